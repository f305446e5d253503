// Every writer of files (save, each export, the settings key) writes the same way: through symbolic
// links as the kernel follows them in shared directories, and only ever in place of a regular file.
#include "ChildProcess.h"
#include "ExportAll.h"
#include "TempDir.h"
#include "capture/CSettingsStore.h"
#include "capture/CaptureExport.h"
#include "capture/CaptureFile.h"
#include "capture/WriteTarget.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A uid and gid that no file of the test belongs to: the other user of a shared directory.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

struct Writer {
    const char* name;
    // Writes something to `path`; the result of the write.
    std::function<FileResult(const std::string& path)> write;
    bool tellsRefusal; // the result names what was refused (the settings store only says whether it saved)
};

WordStore SomeWords() {
    WordStore words;
    for (CaptureWord w : {0x02800041u, 0x02000042u, 0x04000010u, 0x02800043u}) {
        words.push_back(w);
    }
    return words;
}

const Writer kWriters[] = {
    {"Save", [](const std::string& path) { return SaveCaptureFile(path, SomeWords()); }, true},
    {"Csv", [](const std::string& path) { return ExportAll(ExportFormat::Csv, path, SomeWords()); }, true},
    {"Text", [](const std::string& path) { return ExportAll(ExportFormat::Text, path, SomeWords()); }, true},
    {"Pcap", [](const std::string& path) { return ExportAll(ExportFormat::Pcap, path, SomeWords()); }, true},
    {"Settings",
     [](const std::string& path) {
         CViewSetting setting;
         setting.Cols = 8;
         return FileResult{CSettingsStore(path, "b").Save(setting), 0};
     },
     false},
};

void PrintTo(const Writer& writer, std::ostream* os) {
    *os << writer.name;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicWriter : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.ok()); }
    [[nodiscard]] FileResult WriteTo(const std::string& path) const { return GetParam().write(path); }

    TempDir m_dir;
};

// A link stays a link and the file it leads to is written, keeping its mode; the temporary lies beside
// that file. Today's export replaced the link by a plain file and left its target as it was.
TEST_P(AtomicWriter, WritesTheFileALinkLeadsToAndKeepsTheLink) {
    fs::create_directory(m_dir / "real");
    struct Case {
        const char* name;
        std::string link;
        std::string target;
        std::vector<std::pair<std::string, std::string>> links; // link -> what it names
        bool targetExists;
    };
    const Case cases[] = {
        {"relative", m_dir / "rel", m_dir / "real/rel", {{m_dir / "rel", "real/rel"}}, true},
        {"absolute", m_dir / "abs", m_dir / "real/abs", {{m_dir / "abs", m_dir / "real/abs"}}, true},
        {"chain",
         m_dir / "chain",
         m_dir / "real/end",
         {{m_dir / "chain", "real/middle"}, {m_dir / "real/middle", "end"}},
         true},
        {"to a new file", m_dir / "new", m_dir / "real/new", {{m_dir / "new", "real/new"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.targetExists) {
            Write(c.target, "old");
            fs::permissions(c.target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        for (const auto& [link, to] : c.links) {
            fs::create_symlink(to, link);
        }
        const FileResult result = WriteTo(c.link);
        ASSERT_TRUE(result.ok) << result.Reason();
        for (const auto& [link, to] : c.links) {
            ASSERT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link).string(), to);
        }
        const std::string written = Read(c.target);
        EXPECT_FALSE(written.empty());
        EXPECT_NE(written, "old");
        if (c.targetExists) {
            // The settings key is always the user's alone.
            const fs::perms kept =
                std::string(GetParam().name) == "Settings"
                    ? fs::perms::owner_read | fs::perms::owner_write
                    : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
            EXPECT_EQ(fs::status(c.target).permissions(), kept);
        }
    }
    EXPECT_EQ(Entries(m_dir / "real"), (std::vector<std::string>{"abs", "end", "middle", "new", "rel"}));
}

// Only a regular file is replaced: a named pipe, a device, a socket or a directory (also one a link leads
// to) stays as it is, the write fails saying why and nothing is left beside it. Today's save and export
// replaced a pipe by a plain file, and as root a device node.
TEST_P(AtomicWriter, RefusesWhatIsNoRegularFile) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& path)> make;
        RefusedFile refused;
        int error;
    };
    const auto socketAt = [](const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    };
    // A device node of our own where we may make one; elsewhere a link to one, which a write as a user
    // other than root could not replace anyway.
    const auto deviceAt = [](const std::string& path) {
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            return true;
        }
        return ::geteuid() != 0 && ::symlink("/dev/null", path.c_str()) == 0;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, RefusedFile::Pipe,
         ENOTSUP},
        {"link to a pipe",
         [this](const std::string& p) {
             return ::mkfifo((m_dir / "fifo-target").c_str(), 0600) == 0 &&
                    ::symlink("fifo-target", p.c_str()) == 0;
         },
         RefusedFile::Pipe, ENOTSUP},
        {"device", deviceAt, RefusedFile::Device, ENOTSUP},
        {"socket", socketAt, RefusedFile::Socket, ENOTSUP},
        {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }, RefusedFile::None,
         EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir / c.name;
        if (!c.make(path)) {
            ADD_FAILURE() << "cannot make a " << c.name << ": " << std::strerror(errno);
            continue;
        }
        const std::vector<std::string> before = Entries(m_dir.path());
        struct stat made {};
        ASSERT_EQ(::lstat(path.c_str(), &made), 0);

        const FileResult result = WriteTo(path);
        EXPECT_FALSE(result.ok);
        if (GetParam().tellsRefusal) {
            EXPECT_EQ(result.refused, c.refused);
            EXPECT_EQ(result.error, c.error);
            EXPECT_TRUE(result.writing);
        }
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, made.st_ino);
        EXPECT_EQ(after.st_mode & S_IFMT, made.st_mode & S_IFMT);
        EXPECT_EQ(Entries(m_dir.path()), before);
    }
}

// The kernel's rule for links in shared directories (fs.protected_symlinks): in a sticky directory that
// everyone may write to, a link is followed only when it is the user's own or the directory owner's.
// Another user's link there (planted to make us overwrite, or create, a file of ours) is refused and
// the file it names stays untouched; it is followed anywhere else.
TEST_P(AtomicWriter, FollowsAnotherUsersLinkOnlyWhereTheKernelWould) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to plant a link as another user";
    }
    // The other user must reach the shared directories inside ours.
    fs::permissions(m_dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string victim = m_dir / "important.txt";
    const std::string missing = m_dir / "profile";
    struct Case {
        const char* name;
        mode_t dirMode;
        uid_t dirOwner;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky shared directory", 01777, 0, kOtherUser, false},
        {"our own link in a sticky shared directory", 01777, kOtherUser, 0, true},
        {"the directory owner's link in a sticky shared directory", 01777, kOtherUser, kOtherUser, true},
        {"another user's link in a shared directory without the sticky bit", 0777, 0, kOtherUser, true},
        {"another user's link in a sticky directory only a group writes", 01775, 0, kOtherUser, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shared = m_dir / ("shared" + std::to_string(++n));
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.dirOwner, kOtherGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.dirMode), 0);
        for (const std::string& target : {victim, missing}) {
            SCOPED_TRACE(target);
            Write(victim, "mine");
            fs::remove(missing);
            const std::string link = shared + "/capture";
            fs::remove(link);
            const std::string planted = InChild([&] {
                if (c.linkOwner != 0 && (::setgid(kOtherGroup) != 0 || ::setuid(c.linkOwner) != 0)) {
                    return std::string("cannot become the other user: ") + std::strerror(errno);
                }
                return ::symlink(target.c_str(), link.c_str()) == 0
                           ? std::string()
                           : std::string("symlink: ") + std::strerror(errno);
            });
            ASSERT_EQ(planted, "");
            struct stat st {};
            ASSERT_EQ(::lstat(link.c_str(), &st), 0);
            ASSERT_EQ(st.st_uid, c.linkOwner);

            const FileResult result = WriteTo(link);
            EXPECT_EQ(result.ok, c.followed) << result.Reason();
            EXPECT_TRUE(fs::is_symlink(link));
            if (c.followed) {
                EXPECT_TRUE(fs::exists(target));
                EXPECT_NE(Read(target), "mine");
            } else {
                if (GetParam().tellsRefusal) {
                    EXPECT_EQ(result.refused, RefusedFile::ForeignLink);
                }
                EXPECT_EQ(Read(victim), "mine");
                EXPECT_FALSE(fs::exists(missing));
                EXPECT_EQ(Entries(shared), std::vector<std::string>{"capture"});
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, AtomicWriter, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// What the overwrite question names: the file a link leads to, and whether anything would be replaced.
TEST(WriteTarget, NamesTheFileThatIsWritten) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    Write(dir / "file", "x");
    fs::create_symlink("file", dir / "link");
    fs::create_symlink("nothing", dir / "dangling");

    const WriteTarget plain = ResolveWriteTarget(dir / "file");
    EXPECT_TRUE(plain.result.ok);
    EXPECT_EQ(plain.path, dir / "file");
    EXPECT_TRUE(plain.exists);
    EXPECT_FALSE(plain.linked);

    const WriteTarget linked = ResolveWriteTarget(dir / "link");
    EXPECT_TRUE(linked.result.ok);
    EXPECT_EQ(linked.path, dir / "file");
    EXPECT_TRUE(linked.exists);
    EXPECT_TRUE(linked.linked);

    const WriteTarget dangling = ResolveWriteTarget(dir / "dangling");
    EXPECT_TRUE(dangling.result.ok);
    EXPECT_EQ(dangling.path, dir / "nothing");
    EXPECT_FALSE(dangling.exists);
    EXPECT_TRUE(dangling.linked);

    const WriteTarget fresh = ResolveWriteTarget(dir / "fresh");
    EXPECT_TRUE(fresh.result.ok);
    EXPECT_FALSE(fresh.exists);
    EXPECT_FALSE(fresh.linked);

    fs::create_symlink("loop", dir / "loop");
    EXPECT_EQ(ResolveWriteTarget(dir / "loop").result.error, ELOOP);
}

} // namespace
