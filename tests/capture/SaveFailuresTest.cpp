// Saves and exports that fail for want of room: a file system that fills up part way, and the file size
// limit. Each runs in a child process, which may mount a small file system of its own and lower its own
// limits without touching the machine.
#include "ChildProcess.h"
#include "ExportAll.h"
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

// A writer of the program, writing `words` words to `path`: a save or an export.
struct Writer {
    const char* name;
    std::function<FileResult(const std::string& path, std::size_t words)> write;
};

// Each writes at least 4 bytes and at most 128 bytes a word.
const Writer kWriters[] = {
    {"save", [](const std::string& path, std::size_t words) { return SaveCaptureFile(path, Words(words)); }},
    {"CSV export", [](const std::string& path,
                      std::size_t words) { return ExportAll(ExportFormat::Csv, path, Words(words)); }},
    {"text export", [](const std::string& path,
                       std::size_t words) { return ExportAll(ExportFormat::Text, path, Words(words)); }},
};

// In `dir`, where at most `room` bytes fit: a write larger than the room fails with `error`, keeps the
// old file byte for byte and leaves nothing beside it; the room it took is free again, so a write that
// fits then succeeds. Empty when all held, else what did not, for each writer.
std::string CheckWritesBeyondRoom(const fs::path& dir, std::size_t room, int error) {
    std::string failures;
    for (const Writer& writer : kWriters) {
        const std::string path = (dir / "out").string();
        if (!writer.write(path, 4).ok) {
            failures += std::string(writer.name) + ": the first small write failed; ";
            continue;
        }
        const std::vector<char> old = ReadBytes(path);
        const FileResult failed = writer.write(path, room / 4 + 1024);
        if (failed.ok || failed.error != error) {
            failures += std::string(writer.name) + ": the write beyond the room gave " +
                        (failed.ok ? std::string("success") : failed.Reason()) + ", not " +
                        std::strerror(error) + "; ";
            continue;
        }
        if (ReadBytes(path) != old) {
            failures += std::string(writer.name) + ": the old file changed; ";
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        if (names != std::vector<std::string>{"out"}) {
            failures += std::string(writer.name) + ": something was left beside the file (" +
                        std::to_string(names.size()) + " entries); ";
        }
        if (!writer.write(path, room / 256).ok || ReadBytes(path).size() > room / 2) {
            failures += std::string(writer.name) + ": a write that fits failed after the failed one; ";
        }
        fs::remove(path);
    }
    return failures;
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

TEST_F(SaveFailures, FullFileSystemKeepsTheOldFileOfEveryWriter) {
    constexpr std::size_t kRoom = 64 * 1024;
    Expect(InChild([&] {
        if (std::string failure = PrivateMounts(); !failure.empty()) {
            return failure;
        }
        const std::string size = "size=" + std::to_string(kRoom);
        if (::mount("vantrel-test", m_dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return kSkip + "no small tmpfs (" + std::strerror(errno) + ")";
        }
        return CheckWritesBeyondRoom(m_dir, kRoom, ENOSPC);
    }));
}

TEST_F(SaveFailures, FileSizeLimitKeepsTheOldFileOfEveryWriter) {
    constexpr std::size_t kLimit = 64 * 1024;
    Expect(InChild([&] {
        // Beyond the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return kSkip + "no file size limit (" + std::strerror(errno) + ")";
        }
        return CheckWritesBeyondRoom(m_dir, kLimit, EFBIG);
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
