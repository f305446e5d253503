// Files a user may hand to Open: each loads as words or fails with a reason, and a failure leaves the
// words already held untouched.
#include "ChildProcess.h"
#include "TempDir.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The words a file of these bytes holds: little-endian, a short tail completed with zero bytes.
std::vector<CaptureWord> WordsOf(const Bytes& bytes) {
    std::vector<CaptureWord> words((bytes.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        words[i / 4] |= static_cast<CaptureWord>(bytes[i]) << (8 * (i % 4));
    }
    return words;
}

std::vector<CaptureWord> Vector(const WordStore& store) {
    std::vector<CaptureWord> v(store.size());
    for (std::size_t i = 0; i < store.size(); ++i) {
        v[i] = store[i];
    }
    return v;
}

// What the caller held before: a failed load must leave exactly this.
WordStore Held() {
    WordStore held;
    for (CaptureWord w : {0x02803041u, 0x040003E8u, 0x12000041u}) {
        held.push_back(w);
    }
    return held;
}

const Bytes kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
                    0,    0,   1,   0,   0,    0,    1,    8,    6, 0, 0, 0,  0x1F, 0x15, 0xC4, 0x89};

struct ContentCase {
    const char* name;
    Bytes bytes;
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentFile : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentFile, LoadsAsItsBytes) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir / "file";
    WriteBytes(path, GetParam().bytes);
    WordStore words = Held();
    const FileResult result = LoadCaptureFile(path, words);
    ASSERT_TRUE(result.ok) << result.Reason();
    EXPECT_EQ(Vector(words), WordsOf(GetParam().bytes));

    CViewSetting setting;
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    doc.ReplaceWords(std::move(words));
    EXPECT_EQ(doc.RowCount(), GetParam().bytes.empty() ? 0 : 1);
    EXPECT_FALSE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(BadFiles, ContentFile,
                         ::testing::Values(ContentCase{"Empty", {}}, ContentCase{"OneByte", {0xAB}},
                                           ContentCase{"TwoBytes", {0xAB, 0xCD}},
                                           ContentCase{"ThreeBytes", {0xAB, 0xCD, 0xEF}},
                                           ContentCase{"ForeignPng", kPng}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    int error;
    // Makes the path to open inside `dir`; returns an empty string to skip, with the reason in *skip.
    std::function<std::string(const TempDir& dir, std::string* skip)> make;
    RefusedFile refused = RefusedFile::None;
    // Opened by a user without root's rights (a child becomes one when the test runs as root).
    bool plainUser = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class UnopenableFile : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UnopenableFile, FailsWithItsReasonAndKeepsTheWords) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string skip;
    const std::string path = GetParam().make(dir, &skip);
    if (path.empty()) {
        GTEST_SKIP() << skip;
    }
    // What differs from the expected failure; empty when nothing does.
    const auto load = [&path] {
        WordStore words = Held();
        // Gives up after 64 MiB, so an endless source cannot fill the memory.
        const FileResult result = LoadCaptureFile(
            path, words, [](std::uint64_t done, std::uint64_t) { return done < (64u << 20); });
        std::string differences;
        if (result.ok) {
            differences += "opened; ";
        }
        if (result.error != GetParam().error) {
            differences += "error " + std::to_string(result.error) + " (" + result.Reason() + "); ";
        }
        if (result.refused != GetParam().refused) {
            differences += "refused as " + std::to_string(static_cast<int>(result.refused)) + "; ";
        }
        if (result.Reason().empty()) {
            differences += "no reason; ";
        }
        if (Vector(words) != Vector(Held())) {
            differences += "the words changed; ";
        }
        return differences;
    };
    const bool asChild = GetParam().plainUser && ::geteuid() == 0;
    const std::string differences = !asChild ? load() : InChild([&load] {
        const std::string plain = BecomePlainUser();
        return plain.empty() ? load() : plain;
    });
    if (differences.rfind(kSkip, 0) == 0) {
        GTEST_SKIP() << differences.substr(kSkip.size());
    }
    EXPECT_EQ(differences, "");
}

std::string Regular(const TempDir& dir) {
    const std::string path = dir / "capture.vtr";
    WriteBytes(path, kPng);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, UnopenableFile,
    ::testing::Values(
        FailureCase{"Missing", ENOENT, [](const TempDir& dir, std::string*) { return dir / "missing.vtr"; }},
        FailureCase{"Directory", EISDIR,
                    [](const TempDir& dir, std::string*) { return dir.path().string(); }},
        FailureCase{"BelowAFile", ENOTDIR,
                    [](const TempDir& dir, std::string*) { return Regular(dir) + "/capture.vtr"; }},
        FailureCase{"SymlinkLoop", ELOOP,
                    [](const TempDir& dir, std::string*) {
                        std::filesystem::create_symlink("loop.vtr", dir / "loop.vtr");
                        return dir / "loop.vtr";
                    }},
        FailureCase{"NameTooLong", ENAMETOOLONG,
                    [](const TempDir& dir, std::string*) { return dir / std::string(300, 'x'); }},
        FailureCase{"Unreadable", EACCES,
                    [](const TempDir& dir, std::string*) {
                        // The directory open to the plain user, the file to nobody.
                        ::chmod(dir.path().c_str(), 0755);
                        const std::string path = Regular(dir);
                        ::chmod(path.c_str(), 0);
                        return path;
                    },
                    RefusedFile::None, true},
        FailureCase{"EndlessDevice", ENOTSUP,
                    [](const TempDir&, std::string*) { return std::string("/dev/zero"); },
                    RefusedFile::Device}),
    [](const auto& info) { return std::string(info.param.name); });

// A named pipe or a socket is refused for what it is, at once: a pipe whose writer keeps it open would
// otherwise hold the reader for ever.
TEST(BadFiles, PipesAndSocketsAreRefusedWithoutWaiting) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    struct Case {
        const char* name;
        RefusedFile refused;
        std::function<int(const std::string& path)> make; // returns a descriptor to close afterwards, or -1
    };
    const Case cases[] = {
        {"PipeWithoutWriter", RefusedFile::Pipe,
         [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0 ? -1 : -2; }},
        {"PipeHeldOpenByAWriter", RefusedFile::Pipe,
         [](const std::string& path) {
             if (::mkfifo(path.c_str(), 0600) != 0) {
                 return -2;
             }
             // Both ends in one descriptor: the pipe has a writer that never closes while the load runs.
             const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
             return writer >= 0 && ::write(writer, "\x41\x30", 2) == 2 ? writer : -2;
         }},
        {"Socket", RefusedFile::Socket,
         [](const std::string& path) {
             const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             path.copy(address.sun_path, sizeof address.sun_path - 1);
             return sock >= 0 && ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                            ::listen(sock, 1) == 0
                        ? sock
                        : -2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        const int held = c.make(path);
        ASSERT_NE(held, -2) << std::strerror(errno);
        WordStore words = Held();
        auto load = std::async(std::launch::async, [&] { return LoadCaptureFile(path, words); });
        const bool blocked = load.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
        if (blocked) {
            // Release the blocked load so that the test can end: a writer comes and goes.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
        }
        if (held >= 0) {
            ::close(held);
        }
        const FileResult result = load.get();
        EXPECT_FALSE(blocked) << "the load waited for the writer";
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, ENOTSUP) << result.Reason();
        EXPECT_EQ(result.refused, c.refused);
        EXPECT_EQ(Vector(words), Vector(Held()));
    }
}

struct VanishCase {
    const char* name;
    bool unlinkIt;
    std::uint64_t newSize; // when not unlinked
};

void PrintTo(const VanishCase& c, std::ostream* os) {
    *os << c.name;
}

class VanishingFile : public ::testing::TestWithParam<VanishCase> {};

// The file is cut or removed after the first block has been read (or mapped): what loads is a prefix of
// what the file held, everything the file still holds (and at least what was read before, where it is
// read rather than mapped), never other bytes.
TEST_P(VanishingFile, LoadsAPrefixOfItsContent) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir / "capture.vtr";
    Bytes bytes((10u << 20) + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i * 131 + i / 4099);
    }
    WriteBytes(path, bytes);
    const VanishCase& c = GetParam();
    std::uint64_t readBefore = 0;
    WordStore words = Held();
    const FileResult result = LoadCaptureFile(path, words, [&](std::uint64_t done, std::uint64_t) {
        if (readBefore == 0) {
            readBefore = done;
            if (c.unlinkIt) {
                ::unlink(path.c_str());
            } else {
                ::truncate(path.c_str(), static_cast<off_t>(c.newSize));
            }
        }
        return true;
    });
    ASSERT_TRUE(result.ok) << result.Reason();
    ASSERT_GT(readBefore, 0u);
    const std::uint64_t kept = c.unlinkIt               ? bytes.size()
                               : WordStore::CanBorrow() ? c.newSize
                                                        : std::max(readBefore, c.newSize);
    const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    EXPECT_EQ(Vector(words), WordsOf(prefix));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, VanishingFile,
                         ::testing::Values(VanishCase{"Unlinked", true, 0},
                                           VanishCase{"CutToNothing", false, 0},
                                           VanishCase{"CutInsideAWord", false, (6u << 20) + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
