// Where the single-instance lock lives when the session gives no runtime directory.
#include "app/instance/CSingleInstanceLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Without XDG_RUNTIME_DIR the lock lives in a private "vantrel-<uid>" made for it; one that is there
// already and that another user could change is refused, never used.
TEST(SingleInstancePlaceTest, TheFallbackIsMadePrivateAndAPlantedOneIsRefused) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir parent;
    const std::string base = QFile::encodeName(parent.path()).toStdString();
    const std::string place = base + "/vantrel-" + std::to_string(::getuid());
    struct Case {
        const char* what;
        std::function<bool()> plant; // false: cannot be planted as this user (skipped)
        DirectoryFault fault;
    };
    const std::vector<Case> cases{
        {"nothing there", [] { return true; }, DirectoryFault::None},
        {"a directory open to everyone",
         [&] { return ::mkdir(place.c_str(), 0777) == 0 && ::chmod(place.c_str(), 0777) == 0; },
         DirectoryFault::OpenToOthers},
        {"another user's directory",
         [&] {
             return ::geteuid() == 0 && ::mkdir(place.c_str(), 0700) == 0 &&
                    ::chown(place.c_str(), 65534, 65534) == 0;
         },
         DirectoryFault::OtherOwner},
        {"a link to a directory", [&] { return ::symlink(base.c_str(), place.c_str()) == 0; },
         DirectoryFault::NotDirectory},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(place);
        if (!c.plant()) {
            std::cout << "  not planted as this user: " << c.what << "\n";
            continue;
        }
        const LockPlace found = CSingleInstanceLock::FindPlace(base);
        EXPECT_EQ(found.directory, place) << c.what;
        EXPECT_EQ(found.fault, c.fault) << c.what;
        const CSingleInstanceLock lock("vantrel-test", found);
        EXPECT_EQ(lock.Result(), c.fault == DirectoryFault::None ? CSingleInstanceLock::Outcome::Acquired
                                                                 : CSingleInstanceLock::Outcome::Refused)
            << c.what;
        if (c.fault == DirectoryFault::None) {
            struct stat info {};
            ASSERT_EQ(::lstat(place.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700U);
        }
    }
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
