// Whatever lies where the settings key should be, start-up goes on at once: only a regular file of a
// sane size is read, anything else reads as an empty key. The next save puts a proper key in place of a
// file too large; what is no regular file (a named pipe, a link to a device) it leaves alone and fails,
// as every write of the program does.
#include "TempDir.h"
#include "capture/CSettingsStore.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kKey = "boot_id=b\nCols=dword:00000020\n";

// A key file of exactly `size` bytes that sets Cols to 32: the key, then comment lines.
std::string KeyOfSize(std::size_t size) {
    std::string text = kKey;
    while (text.size() < size) {
        const std::size_t line = std::min<std::size_t>(size - text.size(), 100);
        text += std::string(line - 1, '#') + "\n";
    }
    return text;
}

struct KeyCase {
    const char* name;
    // Puts something at `path`; returns a descriptor to close after the run, -1 for none, -2 on failure.
    std::function<int(const std::string& path)> make;
    int cols;   // what a load gives
    bool saves; // whether a save then puts a key there (else it fails and leaves what is there)
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsFile : public ::testing::TestWithParam<KeyCase> {};

// Load, save and load again in a child process, so that a read that never ends can be stopped.
TEST_P(SettingsFile, LoadsAtOnceAndTheNextSaveRepairsOnlyARegularKey) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir / "registry";
    const int held = GetParam().make(path);
    ASSERT_NE(held, -2) << std::strerror(errno);
    const int cols = GetParam().cols;
    const bool saves = GetParam().saves;
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const CSettingsStore store(path, "b");
        CViewSetting view;
        store.Load(view);
        if (view.Cols != cols) {
            ::_exit(1);
        }
        view.Cols = 8;
        if (store.Save(view) != saves) {
            ::_exit(2);
        }
        if (!saves) {
            ::_exit(0);
        }
        CViewSetting again;
        store.Load(again);
        ::_exit(again.Cols == 8 ? 0 : 3);
    }
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 2000 && !ended; ++waited) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (held >= 0) {
        ::close(held);
    }
    ASSERT_TRUE(ended) << "loading the key did not end within 20 s";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: wrong Cols on load, 2: save did not do as expected, 3: saved value lost";
    if (!saves) {
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "what was there was replaced";
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    }
}

int Fifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0 ? -1 : -2;
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFile, SettingsFile,
    ::testing::Values(KeyCase{"PipeWithoutWriter", Fifo, 16, false},
                      KeyCase{"PipeHeldOpenByAWriter",
                              [](const std::string& path) {
                                  if (Fifo(path) == -2) {
                                      return -2;
                                  }
                                  // Both ends in one descriptor: a writer that never closes while the child
                                  // reads.
                                  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                                  return fd >= 0 && ::write(fd, kKey.data(), kKey.size()) ==
                                                        static_cast<ssize_t>(kKey.size())
                                             ? fd
                                             : -2;
                              },
                              16, false},
                      KeyCase{"LinkToAnEndlessDevice",
                              [](const std::string& path) {
                                  return ::symlink("/dev/zero", path.c_str()) == 0 ? -1 : -2;
                              },
                              16, false},
                      KeyCase{"LargerThanTheLimit",
                              [](const std::string& path) {
                                  std::ofstream(path) << KeyOfSize(CSettingsStore::kMaxKeyBytes + 1);
                                  return -1;
                              },
                              16, true},
                      KeyCase{"AtTheLimit",
                              [](const std::string& path) {
                                  std::ofstream(path) << KeyOfSize(CSettingsStore::kMaxKeyBytes);
                                  return -1;
                              },
                              32, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A flush to disk that fails makes the save fail: the key keeps its old values and no temporary is left.
TEST(SettingsSave, FailedFlushToDiskKeepsTheOldKey) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir / "registry";
    {
        std::ofstream out(path);
        out << kKey;
    }
    const CSettingsStore store(path, "b", [](int) {
        errno = EIO;
        return -1;
    });
    CViewSetting view;
    view.Cols = 8;
    EXPECT_FALSE(store.Save(view));
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, kKey);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

} // namespace
