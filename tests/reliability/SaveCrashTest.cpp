// A save killed at any moment leaves the target whole: the complete old file or the complete new one.
#include "TempDir.h"
#include "capture/CaptureFile.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

WordStore Pattern(std::size_t count, CaptureWord salt) {
    WordStore words;
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(static_cast<CaptureWord>(i * 2654435761u) ^ salt);
    }
    return words;
}

// mkostemp's names: the target's name, a dot and six letters or digits.
bool IsTemporaryOf(const std::string& name, const std::string& target) {
    return name.size() == target.size() + 7 && name.compare(0, target.size() + 1, target + ".") == 0 &&
           std::all_of(name.end() - 6, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

unsigned Seed() {
    const char* env = std::getenv("VANTREL_SEED");
    return env != nullptr ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 20240611u;
}

class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : m_pid(pid) {}
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    ~ChildGuard() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Kills the child and returns how it ended.
    int Kill() {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid;
};

TEST(SaveCrash, KilledSaveLeavesTheWholeOldOrTheWholeNewFile) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string name = "capture.vtr";
    const std::string target = dir / name;
    // Distinct content of different lengths, so any mixture or cut is visible.
    const WordStore oldWords = Pattern(std::size_t{1} << 20, 0x5A5A5A5A);
    const WordStore newWords = Pattern((std::size_t{1} << 20) + 777, 0x12345678);

    ASSERT_TRUE(SaveCaptureFile(target, newWords).ok);
    const std::vector<char> newBytes = ReadBytes(target);
    // The quickest of a few saves, so that a good share of the kills lands inside the child's first one.
    auto saveTime = std::chrono::nanoseconds::max();
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        ASSERT_TRUE(SaveCaptureFile(target, oldWords).ok);
        saveTime =
            std::min(saveTime, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start));
    }
    const std::vector<char> oldBytes = ReadBytes(target);
    ASSERT_EQ(newBytes.size(), newWords.size() * 4);
    ASSERT_EQ(oldBytes.size(), oldWords.size() * 4);

    const unsigned seed = Seed();
    std::cout << "seed " << seed << " (VANTREL_SEED), one save takes about "
              << std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() << " us\n";
    std::mt19937 random(seed);
    // From before the first save has begun to well into the second.
    std::uniform_int_distribution<long long> delay(0, 2 * saveTime.count());

    int sawOld = 0;
    int sawNew = 0;
    int leftovers = 0;
    for (int round = 0; round < 100; ++round) {
        if (ReadBytes(target) != oldBytes) {
            ASSERT_TRUE(SaveCaptureFile(target, oldWords).ok);
        }
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) {
                if (!SaveCaptureFile(target, newWords).ok) {
                    ::_exit(2);
                }
            }
        }
        ChildGuard child(pid);
        const long long wait = delay(random);
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed on its own, round " << round;

        const std::vector<char> bytes = ReadBytes(target);
        const bool isOld = bytes == oldBytes;
        const bool isNew = bytes == newBytes;
        ASSERT_TRUE(isOld || isNew) << "round " << round << " killed after " << wait
                                    << " ns: the target holds " << bytes.size()
                                    << " bytes, neither the old file nor the new one";
        sawOld += isOld ? 1 : 0;
        sawNew += isNew ? 1 : 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string entryName = entry.path().filename().string();
            if (entryName == name) {
                continue;
            }
            ASSERT_TRUE(IsTemporaryOf(entryName, name)) << "unexpected file " << entryName;
            ++leftovers;
            std::filesystem::remove(entry.path());
        }
    }
    std::cout << "old " << sawOld << ", new " << sawNew << ", temporary leftovers " << leftovers << "\n";
    EXPECT_GT(sawOld, 0) << "no kill landed before a save completed";
    EXPECT_GT(sawNew, 0) << "no kill landed after a save completed";
    // Where the file system offers unnamed files, the temporary is named only for the rename: a kill
    // rarely lands in that moment (with a named temporary throughout, about every second kill would).
    const int unnamed = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        EXPECT_LE(leftovers, 10);
    }
}

} // namespace
