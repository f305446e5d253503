// The relay's link to its terminal: put in place and taken away by renames only, so that a file another
// program puts at the path is never deleted, however the two interleave.
#include "capture/PlacedLink.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kTarget[] = "/dev/pts/4242";

class PlacedLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vantrel-link-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "ttyRelay").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    [[nodiscard]] std::string Read(const std::string& path) const {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the directory besides the path itself: no temporary is ever left behind.
    [[nodiscard]] std::size_t OtherNames() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            count += entry.path() != m_path;
        }
        return count;
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(PlacedLinkTest, ReplacesOnlyALinkAndRemovesOnlyItsOwn) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        int placed; // PlaceLink's result
    };
    const std::vector<Case> cases{
        {"nothing", [](const std::string&) {}, 0},
        {"an old link", [](const std::string& p) { fs::create_symlink("/dev/pts/1", p); }, 0},
        {"a dangling link", [](const std::string& p) { fs::create_symlink("/nonexistent", p); }, 0},
        {"a file", [](const std::string& p) { std::ofstream(p) << "keep"; }, EEXIST},
        {"a directory", [](const std::string& p) { fs::create_directory(p); }, EEXIST},
        {"a named pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, EEXIST},
    };
    for (const Case& c : cases) {
        c.make(m_path);
        const auto before = fs::symlink_status(m_path).type();
        EXPECT_EQ(PlaceLink(kTarget, m_path), c.placed) << c.what;
        if (c.placed == 0) {
            EXPECT_EQ(fs::read_symlink(m_path), kTarget) << c.what;
            RemoveLink(kTarget, m_path);
            EXPECT_FALSE(fs::exists(fs::symlink_status(m_path))) << c.what;
        } else {
            EXPECT_EQ(fs::symlink_status(m_path).type(), before) << c.what << " is left as it was";
            RemoveLink(kTarget, m_path);
            EXPECT_EQ(fs::symlink_status(m_path).type(), before) << c.what << " is no link to remove";
            if (before == fs::file_type::regular) {
                EXPECT_EQ(Read(m_path), "keep");
            }
        }
        EXPECT_EQ(OtherNames(), 0U) << c.what;
        fs::remove_all(m_path);
    }
    // A link that another program has put there since is not ours to remove.
    ASSERT_EQ(PlaceLink(kTarget, m_path), 0);
    fs::remove(m_path);
    fs::create_symlink("/dev/pts/7", m_path);
    RemoveLink(kTarget, m_path);
    EXPECT_EQ(fs::read_symlink(m_path), "/dev/pts/7");
}

// Another program keeps swapping a file of the user's and a link at the path while the relay places and
// removes its link again and again: the file is never deleted. A hard link beside it counts its names.
TEST_F(PlacedLinkTest, AFileSwappedInMeanwhileIsNeverDeleted) {
    const std::string file = (m_dir / "precious").string();
    const std::string keep = (m_dir / "keep").string();
    std::ofstream(file) << "keep";
    ASSERT_EQ(::link(file.c_str(), keep.c_str()), 0);
    fs::create_symlink("/dev/pts/1", m_path);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop.load()) {
            (void)::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE);
        }
    });
    int placed = 0;
    for (int i = 0; i < 2000; ++i) {
        placed += PlaceLink(kTarget, m_path) == 0;
        RemoveLink(kTarget, m_path);
    }
    stop = true;
    swapper.join();
    struct stat info {};
    ASSERT_EQ(::stat(keep.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2U) << "the file lost its other name";
    EXPECT_EQ(Read(keep), "keep");
    EXPECT_GT(placed, 0);
}

} // namespace
