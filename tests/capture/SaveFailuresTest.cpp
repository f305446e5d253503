// Saves that fail for want of room: a file system that fills up part way, and the file size limit. Each
// runs in a child process, which may mount a small file system of its own and lower its own limits
// without touching the machine.
#include "ChildProcess.h"
#include "TempDir.h"
#include "capture/CaptureFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WordStore Words(std::size_t count) {
    WordStore words;
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(0x02000000u | static_cast<CaptureWord>(i & 0xFF));
    }
    return words;
}

// In `dir`, where at most `room` bytes fit: a save larger than the room fails with `error`, keeps the old
// file byte for byte and leaves nothing beside it; the room it took is free again, so a save that fits
// then succeeds.
std::string CheckSaveBeyondRoom(const fs::path& dir, std::size_t room, int error) {
    const std::string path = (dir / "cap.vtr").string();
    if (!SaveCaptureFile(path, Words(4)).ok) {
        return "the first small save failed";
    }
    const std::vector<char> old = ReadBytes(path);
    const FileResult failed = SaveCaptureFile(path, Words(room / 4 + 1024));
    if (failed.ok || failed.error != error) {
        return "the save beyond the room gave " + (failed.ok ? std::string("success") : failed.Reason()) +
               ", not " + std::strerror(error);
    }
    if (ReadBytes(path) != old) {
        return "the old file changed";
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    if (names != std::vector<std::string>{"cap.vtr"}) {
        return "something was left beside the file (" + std::to_string(names.size()) + " entries)";
    }
    if (!SaveCaptureFile(path, Words(room / 8)).ok || ReadBytes(path).size() != room / 8 * 4) {
        return "a save that fits failed after the failed one";
    }
    return {};
}

class SaveFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.ok());
        m_dir = m_temp.path();
    }

    static void Expect(const std::string& result) {
        if (result.rfind(kSkip, 0) == 0) {
            GTEST_SKIP() << result.substr(kSkip.size());
        }
        EXPECT_EQ(result, "");
    }

    TempDir m_temp;
    fs::path m_dir;
};

TEST_F(SaveFailures, FullFileSystemKeepsTheOldFile) {
    constexpr std::size_t kRoom = 64 * 1024;
    Expect(InChild([&] {
        if (std::string failure = PrivateMounts(); !failure.empty()) {
            return failure;
        }
        const std::string size = "size=" + std::to_string(kRoom);
        if (::mount("vantrel-test", m_dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return kSkip + "no small tmpfs (" + std::strerror(errno) + ")";
        }
        return CheckSaveBeyondRoom(m_dir, kRoom, ENOSPC);
    }));
}

TEST_F(SaveFailures, FileSizeLimitKeepsTheOldFile) {
    constexpr std::size_t kLimit = 64 * 1024;
    Expect(InChild([&] {
        // Beyond the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return kSkip + "no file size limit (" + std::strerror(errno) + ")";
        }
        return CheckSaveBeyondRoom(m_dir, kLimit, EFBIG);
    }));
}

// A flush to disk that fails (an I/O error of the disk, or a network file system that lost the data) is
// a failed save: the old file stays byte for byte and nothing is left beside it, whether the temporary
// had a name from the start or not.
TEST_F(SaveFailures, FailedFlushToDiskKeepsTheOldFile) {
    const auto failingSync = [](int) {
        errno = EIO;
        return -1;
    };
    const std::string path = (m_dir / "cap.vtr").string();
    ASSERT_TRUE(SaveCaptureFile(path, Words(4)).ok);
    const std::vector<char> old = ReadBytes(path);
    for (const std::string& fdDirectory : {std::string("/proc/self/fd"), (m_dir / "no-proc").string()}) {
        const FileResult failed =
            SaveCaptureFile(path, Words(100), {}, SaveOptions{fdDirectory, failingSync});
        EXPECT_FALSE(failed.ok) << fdDirectory;
        EXPECT_EQ(failed.error, EIO) << fdDirectory;
        EXPECT_EQ(ReadBytes(path), old) << fdDirectory;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"cap.vtr"}) << fdDirectory;
    }
}

} // namespace
