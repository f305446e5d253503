// The live journal: the words it holds, its lock, when it goes, and a journal that runs out of room.
#include "ChildProcess.h"
#include "ProcessMaps.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "capture/CCaptureJournal.h"
#include "capture/CJournalBorrowing.h"
#include "capture/CJournalDirectory.h"
#include "capture/CJournalKeeper.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The words 0x02000000 + first, + first + 1, ...: data words that tell their place.
std::vector<CaptureWord> Counting(std::size_t count, CaptureWord first = 0) {
    std::vector<CaptureWord> words(count);
    for (std::size_t i = 0; i < count; ++i) {
        words[i] = 0x02000000u | ((first + static_cast<CaptureWord>(i)) & 0x00FFFFFFu);
    }
    return words;
}

WordStore Store(const std::vector<CaptureWord>& words) {
    WordStore store;
    store.append(words.data(), words.size());
    return store;
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file as words, least significant byte first; a torn last word fails the check.
std::vector<CaptureWord> ReadWords(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size() % 4, 0U) << path << " ends in a torn word";
    std::vector<CaptureWord> words;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        words.push_back(static_cast<CaptureWord>(bytes[i]) | static_cast<CaptureWord>(bytes[i + 1]) << 8 |
                        static_cast<CaptureWord>(bytes[i + 2]) << 16 |
                        static_cast<CaptureWord>(bytes[i + 3]) << 24);
    }
    return words;
}

// Whether some other open file description holds the lock of `path`.
bool LockHeld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.ok());
        m_root = m_temp.path();
        m_dir = m_root / "state" / "vantrel";
    }

    [[nodiscard]] CJournalDirectory Directory(const std::string& program = "vantrel") const {
        return CJournalDirectory(m_dir.string(), program);
    }
    // In a child: the journal directory on a tmpfs of `bytes` bytes of its own. Empty on success, else a
    // reason to skip.
    [[nodiscard]] std::string MountSmallTmpfs(std::size_t bytes) const {
        if (std::string failure = PrivateMounts(); !failure.empty()) {
            return failure;
        }
        fs::create_directories(m_dir);
        // Private as the program's own directory must be (a new tmpfs is open to everyone).
        const std::string size = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("vantrel-test", m_dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return kSkip + "no small tmpfs (" + std::strerror(errno) + ")";
        }
        return {};
    }

    TempDir m_temp;
    fs::path m_root;
    fs::path m_dir;
};

TEST_F(JournalTest, DefaultDirectoryFollowsXdgStateHome) {
    const std::string savedState =
        std::getenv("XDG_STATE_HOME") != nullptr ? std::getenv("XDG_STATE_HOME") : "";
    const bool hadState = std::getenv("XDG_STATE_HOME") != nullptr;
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/someone", 1);
    const struct {
        const char* state;
        const char* expected;
    } cases[] = {
        {"/x/state", "/x/state/vantrel"},
        {"relative", "/home/someone/.local/state/vantrel"}, // a relative path is ignored
        {"", "/home/someone/.local/state/vantrel"},
        {nullptr, "/home/someone/.local/state/vantrel"},
    };
    for (const auto& c : cases) {
        if (c.state != nullptr) {
            ::setenv("XDG_STATE_HOME", c.state, 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        EXPECT_EQ(CJournalDirectory::DefaultPath(), c.expected) << (c.state != nullptr ? c.state : "(unset)");
    }
    ::setenv("HOME", home.c_str(), 1);
    if (hadState) {
        ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    } else {
        ::unsetenv("XDG_STATE_HOME");
    }
}

TEST_F(JournalTest, OnlyTheProgramsOwnJournalNamesAreItsOwn) {
    const CJournalDirectory dir = Directory("vantrel");
    const struct {
        const char* name;
        bool own;
    } cases[] = {
        {"vantrel.123.0.vtr", true},       {"vantrel.1.17.vtr", true}, {"vantrel-copy.123.0.vtr", false},
        {"vantrel.copy.123.0.vtr", false}, {"vantrel.123.vtr", false}, {"vantrel.12x.0.vtr", false},
        {"vantrel.123.0.vtr.tmp", false},  {"vantrel..0.vtr", false},  {"other.123.0.vtr", false},
        {"vantrel.123.0.VTR", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dir.IsOwnName(c.name), c.own) << c.name;
    }
}

TEST_F(JournalTest, CreatedJournalIsPrivateLockedAndNoLeftoverWhileHeld) {
    std::string path;
    int fd = -1;
    ASSERT_TRUE(Directory().Create(&path, &fd).ok);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(m_dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    EXPECT_TRUE(LockHeld(path));
    EXPECT_TRUE(Directory().FindLeftovers().empty());
    // A word in it, for an empty journal is not offered.
    ASSERT_EQ(::write(fd, "\x41\x30\x80\x02", 4), 4);
    ::close(fd);
    EXPECT_FALSE(LockHeld(path));
    const std::vector<LeftoverJournal> left = Directory().FindLeftovers();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].path, path);
}

// Words appended from two threads in batches reach the file whole and in each thread's order, without
// anyone asking, and Flush waits until all of them are there.
TEST_F(JournalTest, AppendedWordsReachTheFileInOrder) {
    std::string path;
    int fd = -1;
    ASSERT_TRUE(Directory().Create(&path, &fd).ok);
    CCaptureJournal journal(path, fd, 0);
    // More than a few of the blocks waiting words are kept in, appended in pieces of a size that lets
    // them end anywhere in a block.
    const std::vector<CaptureWord> first = Counting((std::size_t{1} << 18) + 1000);
    journal.Append({first.data(), 10});
    EXPECT_TRUE(WaitUntil([&] { return ReadBytes(path).size() == 40; })) << "written without a flush";

    std::thread other([&] {
        for (std::size_t i = 10; i < first.size(); i += 4099) {
            journal.Append({first.data() + i, std::min<std::size_t>(4099, first.size() - i)});
        }
    });
    other.join();
    EXPECT_EQ(journal.Flush(), 0);
    EXPECT_EQ(ReadWords(path), first);
    EXPECT_EQ(journal.Bytes(), first.size() * 4);
    EXPECT_EQ(journal.AppendedWords(), first.size());
}

// Append, the reader's call, only copies: with the writer told to wait an hour nothing reaches the file
// until a flush, except a flood, which wakes the writer at once so that memory never holds much.
TEST_F(JournalTest, AppendNeverWritesAndAFloodWakesTheWriterBeforeItsDelay) {
    std::string path;
    int fd = -1;
    ASSERT_TRUE(Directory().Create(&path, &fd).ok);
    CCaptureJournal journal(path, fd, 0, {std::chrono::hours(1), std::chrono::hours(1)});
    const std::vector<CaptureWord> words = Counting(std::size_t{1} << 20);
    journal.Append({words.data(), 10});
    EXPECT_EQ(journal.Bytes(), 0U);
    EXPECT_EQ(ReadBytes(path).size(), 0U) << "the append wrote";

    journal.Append({words.data() + 10, words.size() - 10});
    EXPECT_TRUE(WaitUntil([&] { return journal.Bytes() == words.size() * 4; })) << journal.Bytes();
    EXPECT_EQ(journal.Flush(), 0);
    EXPECT_EQ(ReadWords(path), words);
}

std::atomic<int> syncCalls{0};
std::atomic<long long> sizeAtSync{-1};

int CountingSync(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        sizeAtSync.store(info.st_size);
    }
    syncCalls.fetch_add(1);
    return ::fdatasync(fd);
}

int FailingSync(int /*fd*/) {
    errno = EIO;
    return -1;
}

// Words written are flushed to the disk without anyone asking, with the words in the file by then; a
// sync that fails fails the journal like a write that fails.
TEST_F(JournalTest, WrittenWordsAreSyncedWithoutAFlush) {
    std::string path;
    int fd = -1;
    ASSERT_TRUE(Directory().Create(&path, &fd).ok);
    syncCalls.store(0);
    sizeAtSync.store(-1);
    {
        CCaptureJournal journal(path, fd, 0, {.syncFile = CountingSync});
        const std::vector<CaptureWord> words = Counting(10);
        journal.Append(words);
        EXPECT_TRUE(WaitUntil([&] { return syncCalls.load() > 0; })) << "never synced";
        EXPECT_EQ(sizeAtSync.load(), 40) << "synced before the words were written";
        EXPECT_EQ(ReadWords(path), words);
    }

    ASSERT_TRUE(Directory().Create(&path, &fd).ok);
    std::atomic<int> failure{0};
    CCaptureJournal journal(path, fd, 0, {.syncFile = FailingSync});
    journal.SetFailureHandler([&](int error) { failure.store(error); });
    journal.Append(Counting(10));
    EXPECT_TRUE(WaitUntil([&] { return failure.load() != 0; })) << "the failed sync went unnoticed";
    EXPECT_EQ(failure.load(), EIO);
    EXPECT_EQ(journal.Error(), EIO);
    EXPECT_EQ(journal.Flush(), EIO);
}

// A mark set after its word was appended (a trigger that sees a frame end) goes into the file too and
// reaches the disk without a flush, whether the word was written already or still waited; a mark of a word
// the file does not hold changes nothing.
TEST_F(JournalTest, MarksSetAfterTheirWordsReachTheFileAndTheDisk) {
    std::string path;
    int fd = -1;
    ASSERT_TRUE(Directory().Create(&path, &fd).ok);
    syncCalls.store(0);
    CCaptureJournal journal(path, fd, 0, {.syncFile = CountingSync});
    std::vector<CaptureWord> words = Counting(10, 0x02000041);
    journal.Append(words);
    journal.Mark(9); // still waiting, most likely
    ASSERT_EQ(journal.Flush(), 0);
    words[9] = WithMark(words[9]);
    EXPECT_EQ(ReadWords(path), words);

    const int synced = syncCalls.load();
    journal.Mark(2);
    words[2] = WithMark(words[2]);
    EXPECT_TRUE(WaitUntil([&] { return ReadWords(path) == words && syncCalls.load() > synced; }))
        << "a mark of a written word never reached the disk";
    journal.Mark(2);
    journal.Mark(10);
    ASSERT_EQ(journal.Flush(), 0);
    EXPECT_EQ(ReadWords(path), words) << "marking twice keeps the mark; a word not in the file is not made";
}

// A program killed after a trigger marked a word leaves the mark in its journal, which a later start
// recovers with the words.
TEST_F(JournalTest, ATriggersMarkSurvivesAKill) {
    std::string path;
    const std::string result = InChild([&]() -> std::string {
        CJournalKeeper keeper(Directory());
        int error = 0;
        CCaptureJournal* journal = keeper.BeginMonitoring(Store({}), &error);
        if (journal == nullptr) {
            return "no journal";
        }
        journal->Append(Counting(100, 0x02000000));
        journal->Mark(40);
        // Within the journal's second, as a crash may come any time after.
        if (!WaitUntil([&] {
                const std::vector<CaptureWord> written = ReadWords(journal->Path());
                return written.size() > 40 && IsMarked(written[40]);
            })) {
            return "the mark never reached the file";
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ::_exit(0); // as a kill: no destructor flushes or closes anything
    });
    ASSERT_EQ(result, "");
    CJournalKeeper later(Directory());
    const std::vector<LeftoverJournal> left = later.Leftovers();
    ASSERT_EQ(left.size(), 1U);
    WordStore recovered;
    ASSERT_TRUE(later.Adopt(left[0].path, recovered).ok);
    ASSERT_EQ(recovered.size(), 100U);
    for (std::size_t i = 0; i < recovered.size(); ++i) {
        EXPECT_EQ(IsMarked(recovered[i]), i == 40) << i;
    }
}

TEST_F(JournalTest, KeeperStartsWithTheDocumentsWordsAndReleasesOnlyWhenTold) {
    CJournalKeeper keeper(Directory());
    EXPECT_FALSE(keeper.HoldsUnsavedWords());
    const std::vector<CaptureWord> opened = Counting(5000, 7);
    int error = -1;
    CCaptureJournal* journal = keeper.BeginMonitoring(Store(opened), &error);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(error, 0);
    const std::string path = journal->Path();
    EXPECT_EQ(ReadWords(path), opened);
    EXPECT_FALSE(keeper.HoldsUnsavedWords()) << "the opened words are in their file";

    const std::vector<CaptureWord> received = Counting(300, 90000);
    journal->Append(received);
    EXPECT_TRUE(keeper.HoldsUnsavedWords());
    // A second Start goes on in the same journal.
    EXPECT_EQ(keeper.BeginMonitoring(Store({}), &error), journal);
    journal->Append(received);
    ASSERT_EQ(journal->Flush(), 0);
    std::vector<CaptureWord> expected = opened;
    expected.insert(expected.end(), received.begin(), received.end());
    expected.insert(expected.end(), received.begin(), received.end());
    EXPECT_EQ(ReadWords(path), expected);

    keeper.Release();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(keeper.Active(), nullptr);
    EXPECT_FALSE(keeper.HoldsUnsavedWords());
}

// A program that ends without releasing its journal (a crash, or the journal closed) leaves it for the
// next start, which takes it over whole, less a torn last word.
TEST_F(JournalTest, LeftoverIsAdoptedWithoutItsTornLastWordOrDeletedOnRequest) {
    const std::vector<CaptureWord> words = Counting(1234);
    std::string path;
    {
        CJournalKeeper keeper(Directory());
        int error = 0;
        CCaptureJournal* journal = keeper.BeginMonitoring(Store({}), &error);
        ASSERT_NE(journal, nullptr);
        journal->Append(words);
        path = journal->Path();
    }
    ASSERT_EQ(ReadWords(path), words) << "the journal stays, whole, when its keeper goes";
    {
        std::ofstream torn(path, std::ios::binary | std::ios::app);
        torn.write("\x41\x30", 2);
    }

    CJournalKeeper later(Directory());
    const std::vector<LeftoverJournal> left = later.Leftovers();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].bytes, words.size() * 4 + 2);
    WordStore recovered;
    ASSERT_TRUE(later.Adopt(left[0].path, recovered).ok);
    ASSERT_EQ(recovered.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(recovered[i], words[i]) << i;
    }
    EXPECT_TRUE(later.HoldsUnsavedWords()) << "a recovered capture is in no file";
    EXPECT_TRUE(LockHeld(path));
    EXPECT_TRUE(later.Leftovers().empty()) << "adopted, so no longer left over";
    EXPECT_EQ(later.Delete(path).error, EBUSY) << "a held journal is never deleted";

    // Received words go on after the recovered ones, the torn word gone.
    int error = 0;
    CCaptureJournal* journal = later.BeginMonitoring(recovered, &error);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->Path(), path);
    const std::vector<CaptureWord> more = Counting(3, 50000);
    journal->Append(more);
    ASSERT_EQ(journal->Flush(), 0);
    std::vector<CaptureWord> expected = words;
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(ReadWords(path), expected);

    later.Close();
    EXPECT_TRUE(fs::exists(path)) << "closing keeps the journal for the next start";
    ASSERT_TRUE(later.Delete(path).ok);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(JournalTest, ProgramsOfOtherNamesKeepTheirOwnJournals) {
    for (const char* program : {"vantrel", "vantrel-copy"}) {
        CJournalKeeper keeper(Directory(program));
        int error = 0;
        ASSERT_NE(keeper.BeginMonitoring(Store(Counting(3)), &error), nullptr);
        keeper.Close();
    }
    const std::vector<LeftoverJournal> mine = Directory("vantrel").FindLeftovers();
    const std::vector<LeftoverJournal> theirs = Directory("vantrel-copy").FindLeftovers();
    ASSERT_EQ(mine.size(), 1U);
    ASSERT_EQ(theirs.size(), 1U);
    EXPECT_EQ(fs::path(mine[0].path).filename().string().rfind("vantrel.", 0), 0U);
    EXPECT_EQ(fs::path(theirs[0].path).filename().string().rfind("vantrel-copy.", 0), 0U);
}

// The uid of nobody: files and directories another user owns are made by chown, which needs root.
constexpr uid_t kOtherUser = 65534;

// A journal directory that another user owns or may write to (or a link to one) could hold files
// planted to be offered, or take the user's received words: it is neither written nor read.
TEST_F(JournalTest, ADirectoryThatOthersCanChangeIsRefused) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make; // false: cannot be made here (skipped)
        DirectoryFault fault;
    };
    const fs::path elsewhere = m_root / "elsewhere";
    const std::vector<Case> cases{
        {"open to everyone", [](const fs::path& d) { return ::chmod(d.c_str(), 0777) == 0; },
         DirectoryFault::OpenToOthers},
        {"open to the group", [](const fs::path& d) { return ::chmod(d.c_str(), 0770) == 0; },
         DirectoryFault::OpenToOthers},
        {"sticky and open to everyone", [](const fs::path& d) { return ::chmod(d.c_str(), 01777) == 0; },
         DirectoryFault::OpenToOthers},
        {"another user's",
         [](const fs::path& d) {
             return ::geteuid() == 0 && ::chown(d.c_str(), kOtherUser, kOtherUser) == 0;
         },
         DirectoryFault::OtherOwner},
        {"a link to a private directory",
         [&](const fs::path& d) {
             fs::rename(d, elsewhere);
             fs::create_directory_symlink(elsewhere, d);
             return true;
         },
         DirectoryFault::NotDirectory},
    };
    const std::vector<CaptureWord> planted = Counting(5);
    for (const Case& c : cases) {
        fs::remove_all(m_dir);
        fs::remove_all(elsewhere);
        fs::create_directories(m_dir);
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace);
        ASSERT_TRUE(SaveCaptureFile((m_dir / "vantrel.1.0.vtr").string(), Store(planted)).ok);
        if (!c.make(m_dir)) {
            std::cout << "  not made here (needs root): " << c.what << "\n";
            continue;
        }
        const std::vector<std::string> before = Names(m_dir);
        EXPECT_EQ(Directory().Fault(), c.fault) << c.what;
        std::string path;
        int fd = -1;
        const FileResult made = Directory().Create(&path, &fd);
        EXPECT_FALSE(made.ok) << c.what;
        EXPECT_EQ(made.error, EPERM) << c.what;
        EXPECT_EQ(Names(m_dir), before) << c.what << ": nothing is made there";
        EXPECT_TRUE(Directory().FindLeftovers().empty()) << c.what << ": nothing planted there is offered";
        CJournalKeeper keeper(Directory());
        int error = 0;
        EXPECT_EQ(keeper.BeginMonitoring(Store({}), &error), nullptr) << c.what;
        EXPECT_EQ(error, EPERM) << c.what;
    }
    fs::remove_all(m_dir);
    EXPECT_EQ(Directory().Fault(), DirectoryFault::None) << "a missing directory is made when needed";
}

// Only the user's own regular files with no other name are offered and adopted: a link, a hard link
// to a file elsewhere, another user's file or anything but a regular file is named with its reason and
// never read, written into or cut. A journal without a whole word holds nothing to recover and goes.
TEST_F(JournalTest, OnlyTheUsersOwnPlainJournalsAreOfferedAndTheRestAreNamed) {
    fs::create_directories(m_dir);
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path outside = m_root / "outside.vtr";
    // Five bytes: adopting it would cut the torn last byte.
    { std::ofstream(outside, std::ios::binary) << "\x41\x30\x80\x02\x42"; }
    const auto inDir = [&](const char* name) { return (m_dir / name).string(); };
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        std::optional<JournalRefusal> why; // none: offered
    };
    const std::vector<Case> cases{
        {"vantrel.1.0.vtr", [&](const std::string& p) { return ::symlink(outside.c_str(), p.c_str()) == 0; },
         JournalRefusal::SymbolicLink},
        {"vantrel.2.0.vtr", [&](const std::string& p) { return ::link(outside.c_str(), p.c_str()) == 0; },
         JournalRefusal::HardLinked},
        {"vantrel.3.0.vtr", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; },
         JournalRefusal::NotRegular},
        {"vantrel.4.0.vtr", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         JournalRefusal::NotRegular},
        {"vantrel.5.0.vtr",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "\x41\x30\x80\x02";
             return ::geteuid() == 0 && ::chown(p.c_str(), kOtherUser, kOtherUser) == 0;
         },
         JournalRefusal::OtherOwner},
        {"vantrel.6.0.vtr",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "\x41\x30\x80\x02";
             return ::geteuid() != 0 && ::chmod(p.c_str(), 0) == 0;
         },
         JournalRefusal::Unreadable},
        {"vantrel.7.0.vtr", [](const std::string& p) { return std::ofstream(p).good(); }, std::nullopt},
        {"vantrel.8.0.vtr", [](const std::string& p) { return bool(std::ofstream(p) << "abc"); },
         std::nullopt},
        {"vantrel.9.0.vtr", [](const std::string& p) { return bool(std::ofstream(p) << "\x41\x30\x80\x02"); },
         std::nullopt},
    };
    std::vector<const Case*> made;
    for (const Case& c : cases) {
        if (c.make(inDir(c.name))) {
            made.push_back(&c);
        } else {
            fs::remove(inDir(c.name));
            std::cout << "  not made as this user: " << c.name << "\n";
        }
    }

    CJournalKeeper keeper(Directory());
    const std::vector<LeftoverJournal> offered = keeper.Leftovers();
    ASSERT_EQ(offered.size(), 1U);
    EXPECT_EQ(offered[0].path, inDir("vantrel.9.0.vtr"));
    EXPECT_FALSE(fs::exists(inDir("vantrel.7.0.vtr"))) << "an empty journal goes";
    EXPECT_FALSE(fs::exists(inDir("vantrel.8.0.vtr"))) << "a journal without a whole word goes";

    const std::vector<RefusedJournal> refused = Directory().FindRefused();
    std::vector<std::pair<std::string, JournalRefusal>> expected;
    for (const Case* c : made) {
        if (c->why) {
            expected.emplace_back(inDir(c->name), *c->why);
        }
    }
    ASSERT_EQ(refused.size(), expected.size());
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(refused[i].path, expected[i].first);
        EXPECT_EQ(refused[i].why, expected[i].second) << refused[i].path;
        WordStore words;
        EXPECT_FALSE(keeper.Adopt(refused[i].path, words).ok) << refused[i].path << " is never adopted";
        EXPECT_FALSE(keeper.Delete(refused[i].path).ok) << refused[i].path << " is never deleted";
        EXPECT_TRUE(fs::exists(fs::symlink_status(refused[i].path))) << refused[i].path;
    }
    EXPECT_EQ(fs::file_size(outside), 5U) << "the file elsewhere is not cut";
    EXPECT_EQ(ReadBytes(outside.string()).size(), 5U);
    WordStore words;
    ASSERT_TRUE(keeper.Adopt(offered[0].path, words).ok);
    EXPECT_EQ(words.size(), 1U);
}

// A capture saved onto a journal's name replaced that name: when the journal goes, the saved file
// stays (the journal is removed only while its name is still its own).
TEST_F(JournalTest, AFileSavedOntoTheJournalsNameOutlivesTheJournal) {
    CJournalKeeper keeper(Directory());
    int error = 0;
    CCaptureJournal* journal = keeper.BeginMonitoring(Store(Counting(10)), &error);
    ASSERT_NE(journal, nullptr);
    const std::string path = journal->Path();
    ASSERT_TRUE(SaveCaptureFile(path, Store(Counting(20))).ok);
    keeper.Release();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadWords(path), Counting(20));
}

// A save to any journal's name in the directory (of this program or another), also through a link or
// another spelling of the directory, would replace a journal; other names are no journal's.
TEST_F(JournalTest, TheJournalsNamesAreKnownWhateverTheWayToThem) {
    fs::create_directories(m_dir);
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(m_dir / "vantrel.77.0.vtr", elsewhere / "link.vtr");
    fs::create_directory_symlink(m_dir, elsewhere / "dir");
    const std::vector<std::pair<fs::path, bool>> cases{
        {m_dir / "vantrel.77.0.vtr", true},
        {m_dir / "vantrel-copy.12.3.vtr", true},
        {m_dir / ".." / "vantrel" / "vantrel.1.2.vtr", true},
        {elsewhere / "link.vtr", true},
        {elsewhere / "dir" / "vantrel.5.5.vtr", true},
        {m_dir / "notes.vtr", false},
        {m_dir / "vantrel.vtr", false},
        {m_dir / "vantrel.1.x.vtr", false},
        {elsewhere / "vantrel.77.0.vtr", false},
    };
    for (const auto& [path, holds] : cases) {
        EXPECT_EQ(Directory().Holds(path.string()), holds) << path;
    }
}

// Where at most `room` bytes fit: the document's words go in, then received words beyond the room make
// the journal fail once with `error`, leaving a file of whole words that begins the capture; words after
// the failure are not taken, and the next Start makes a new journal once there is room again.
std::string CheckJournalBeyondRoom(const fs::path& dir, std::size_t room, int error) {
    CJournalKeeper keeper(CJournalDirectory(dir.string(), "vantrel"));
    std::atomic<int> failures{0};
    std::atomic<int> failedWith{0};
    keeper.SetFailureHandler([&](int e) {
        ++failures;
        failedWith = e;
    });
    const std::vector<CaptureWord> opened = Counting(100);
    int made = 0;
    CCaptureJournal* journal = keeper.BeginMonitoring(Store(opened), &made);
    if (journal == nullptr) {
        return std::string("no journal: ") + std::strerror(made);
    }
    const std::string path = journal->Path();
    // Batches of an odd size, so that the room ends within a word.
    std::vector<CaptureWord> all = opened;
    for (CaptureWord first = 100; all.size() * 4 < room * 2; first += 333) {
        const std::vector<CaptureWord> batch = Counting(333, first);
        journal->Append(batch);
        all.insert(all.end(), batch.begin(), batch.end());
    }
    const int flushed = journal->Flush();
    if (flushed != error || !WaitUntil([&] { return failures.load() > 0; }) || failures.load() != 1 ||
        failedWith.load() != error) {
        return "the journal did not fail once with " + std::string(std::strerror(error)) + " (" +
               std::to_string(failures.load()) + " failures, " + std::strerror(failedWith.load()) + ")";
    }
    journal->Append(Counting(10));
    const std::vector<unsigned char> bytes = ReadBytes(path);
    if (bytes.size() % 4 != 0 || bytes.size() < opened.size() * 4 || bytes.size() != journal->Bytes()) {
        return "the failed journal holds " + std::to_string(bytes.size()) + " bytes";
    }
    const std::vector<CaptureWord> kept = ReadWords(path);
    if (!std::equal(kept.begin(), kept.end(), all.begin())) {
        return "the failed journal is no beginning of the capture";
    }
    if (!keeper.HoldsUnsavedWords()) {
        return "the failed journal's words count as saved";
    }
    keeper.Release();
    if (!Names(dir).empty()) {
        return "the released journal stayed";
    }
    if (keeper.BeginMonitoring(Store(opened), &made) == nullptr) {
        return std::string("no new journal once there was room: ") + std::strerror(made);
    }
    return {};
}

TEST_F(JournalTest, FullFileSystemFailsTheJournalOnceAndKeepsWholeWords) {
    constexpr std::size_t kRoom = 256 * 1024;
    const std::string result = InChild([&] {
        if (std::string failure = MountSmallTmpfs(kRoom); !failure.empty()) {
            return failure;
        }
        return CheckJournalBeyondRoom(m_dir, kRoom, ENOSPC);
    });
    if (result.rfind(kSkip, 0) == 0) {
        GTEST_SKIP() << result.substr(kSkip.size());
    }
    EXPECT_EQ(result, "");
}

TEST_F(JournalTest, FileSizeLimitFailsTheJournalOnceAndKeepsWholeWords) {
    constexpr std::size_t kLimit = 256 * 1024 + 2; // the limit cuts a word
    EXPECT_EQ(InChild([&] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{kLimit, kLimit};
                  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                      return std::string("no file size limit");
                  }
                  return CheckJournalBeyondRoom(m_dir, kLimit, EFBIG);
              }),
              "");
}

// The room the status bar warns of is that of the journal's own file system, and it shrinks as the
// journal grows; a file system that cannot be asked tells nothing rather than a guess.
TEST_F(JournalTest, FreeBytesAreThoseOfTheJournalsFileSystem) {
    constexpr std::size_t kRoom = 8u << 20;
    const std::string result = InChild([&] {
        if (std::string failure = MountSmallTmpfs(kRoom); !failure.empty()) {
            return failure;
        }
        CJournalKeeper keeper(CJournalDirectory(m_dir.string(), "vantrel"));
        const std::optional<std::uint64_t> empty = keeper.FreeBytes();
        if (!empty || *empty > kRoom || *empty < kRoom / 2) {
            return "an empty 8 MiB file system has " + std::to_string(empty.value_or(0)) + " bytes free";
        }
        int error = 0;
        CCaptureJournal* journal = keeper.BeginMonitoring(WordStore{}, &error);
        if (journal == nullptr) {
            return std::string("no journal: ") + std::strerror(error);
        }
        journal->Append(Counting(std::size_t{1} << 20));
        if (journal->Flush() != 0) {
            return std::string("the journal failed");
        }
        const std::optional<std::uint64_t> used = keeper.FreeBytes();
        if (!used || *empty - *used < (std::uint64_t{4} << 20)) {
            return "4 MiB of journal left " + std::to_string(used.value_or(0)) + " of " +
                   std::to_string(*empty) + " bytes free";
        }
        keeper.SetSpaceProbe([](const char*, struct statvfs*) {
            errno = EIO;
            return -1;
        });
        if (keeper.FreeBytes()) {
            return std::string("a file system that cannot be asked has room");
        }
        return std::string();
    });
    if (result.rfind(kSkip, 0) == 0) {
        GTEST_SKIP() << result.substr(kSkip.size());
    }
    EXPECT_EQ(result, "");
}

} // namespace

namespace {

// The document's full chunks, once the journal has their words on the disk, borrow them from the journal's
// file and free their memory: the same words, with the marks set meanwhile, also after the journal is
// removed by a save.
class JournalBackedWords : public JournalTest {
protected:
    void SetUp() override {
        if (!WordStore::CanBorrow()) {
            GTEST_SKIP() << "chunks are not whole pages here: the words stay in memory";
        }
        JournalTest::SetUp();
    }

    // Receives `words` as monitoring does: into the journal, then into the document.
    static void Receive(CCaptureJournal& journal, CVantrelDoc& doc, const std::vector<CaptureWord>& words) {
        journal.Append(words);
        ASSERT_TRUE(doc.AppendWords(words));
    }
    static bool Mark(CVantrelDoc& doc, std::uint64_t raw) {
        std::int64_t row = 0;
        std::int64_t column = 0;
        return doc.FindRowOf(raw, &row, &column) && doc.ToggleMark(row, column);
    }
    // A journal begun with the document's words, which the document follows from now on.
    static CCaptureJournal* BeginFollowed(CJournalKeeper& keeper, CVantrelDoc& doc,
                                          CJournalBorrowing& borrowing) {
        int error = 0;
        CCaptureJournal* journal = keeper.BeginMonitoring(doc.Words(), &error);
        EXPECT_NE(journal, nullptr) << std::strerror(error);
        if (journal != nullptr) {
            borrowing.Follow(journal->Tail());
        }
        return journal;
    }
    static std::vector<CaptureWord> Raw(const CVantrelDoc& doc) {
        std::vector<CaptureWord> words;
        for (std::uint64_t i = 0; i < doc.RawCount(); ++i) {
            words.push_back(doc.RawWord(i));
        }
        return words;
    }
};

TEST_F(JournalBackedWords, FlushedChunksAreTheJournalsAndKeepTheirMarks) {
    constexpr std::size_t kChunk = WordStore::kChunkSize;
    CJournalKeeper keeper(Directory());
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    ASSERT_TRUE(doc.AppendWords(Counting(kChunk / 2, 1)));
    CJournalBorrowing borrowing(doc);
    CCaptureJournal* journal = BeginFollowed(keeper, doc, borrowing);
    ASSERT_NE(journal, nullptr);
    Receive(*journal, doc, Counting(kChunk, 50));
    // Marks set while the chunk is still in memory go with it into the mapping, not into the journal.
    ASSERT_TRUE(Mark(doc, 3));
    ASSERT_TRUE(Mark(doc, kChunk - 1));
    Receive(*journal, doc, Counting(2 * kChunk + 9, 7000));
    const std::vector<CaptureWord> expected = Raw(doc);
    ASSERT_EQ(journal->Flush(), 0);
    borrowing.Borrow();
    const std::size_t full = doc.RawCount() / kChunk;
    for (std::size_t k = 0; k < full; ++k) {
        EXPECT_TRUE(doc.Words().Borrowed(k)) << "chunk " << k;
    }
    EXPECT_FALSE(doc.Words().Borrowed(full));
    EXPECT_LE(doc.MemoryBytes(), 2 * WordStore::kChunkBytes);
    EXPECT_EQ(Raw(doc), expected);
    std::vector<CaptureWord> journalWords = ReadWords(journal->Path());
    EXPECT_EQ(journalWords[3], expected[3] & ~CW_MARK) << "a mark reached the journal";

    // A mark on a borrowed chunk; then the save, after which the journal goes.
    ASSERT_TRUE(Mark(doc, kChunk + 5));
    const std::string saved = (m_root / "saved.vtr").string();
    ASSERT_TRUE(SaveCaptureFile(saved, doc.Words()).ok);
    keeper.Release();
    std::vector<CaptureWord> marked = expected;
    marked[kChunk + 5] |= CW_MARK;
    EXPECT_EQ(Raw(doc), marked);
    EXPECT_EQ(ReadWords(saved), marked);
}

// Chunks the journal lends one by one are then mapped sixteen at a time, so that a long capture takes few
// of the mappings a process may have; a group with a marked chunk keeps its own mappings, and the mark.
TEST_F(JournalBackedWords, LentChunksAreMappedTogether) {
    constexpr std::size_t kChunk = WordStore::kChunkSize;
    constexpr std::size_t kChunks = 33;
    CJournalKeeper keeper(Directory());
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    CJournalBorrowing borrowing(doc);
    CCaptureJournal* journal = BeginFollowed(keeper, doc, borrowing);
    ASSERT_NE(journal, nullptr);
    const std::uint64_t marked = 20 * kChunk + 5;
    for (std::size_t k = 0; k < kChunks; ++k) {
        Receive(*journal, doc, Counting(kChunk, static_cast<CaptureWord>(k * kChunk)));
        if (k == marked / kChunk) {
            ASSERT_TRUE(Mark(doc, marked));
        }
    }
    std::vector<CaptureWord> expected = Counting(kChunks * kChunk);
    expected[marked] |= CW_MARK;
    ASSERT_EQ(journal->Flush(), 0);
    borrowing.Borrow();
    for (std::size_t k = 0; k < kChunks; ++k) {
        ASSERT_TRUE(doc.Words().Borrowed(k)) << "chunk " << k;
    }
    EXPECT_EQ(Raw(doc), expected);
    // Chunks 0-15 in one mapping, 16-31 (one marked) and 32 in one each: 18, instead of 33.
    EXPECT_LE(MappingsOf(journal->Path()), 18);
}

// A journal that holds other words than the document at the same places (a document that lost words it
// could not store) lends it nothing: its words stay in memory, whole.
TEST_F(JournalBackedWords, JournalOutOfStepLendsNothing) {
    constexpr std::size_t kChunk = WordStore::kChunkSize;
    CJournalKeeper keeper(Directory());
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    CJournalBorrowing borrowing(doc);
    CCaptureJournal* journal = BeginFollowed(keeper, doc, borrowing);
    ASSERT_NE(journal, nullptr);
    journal->Append(Counting(10, 3)); // words the document never took
    Receive(*journal, doc, Counting(2 * kChunk, 100));
    ASSERT_EQ(journal->Flush(), 0);
    borrowing.Borrow();
    EXPECT_FALSE(doc.Words().Borrowed(0));
    EXPECT_EQ(Raw(doc), Counting(2 * kChunk, 100));
}

} // namespace

namespace {

// A journal made for an opened capture begins with its words, copied from the file by the kernel for the
// chunks still as they are there, written for the rest (a marked chunk, the last partial one).
TEST_F(JournalBackedWords, JournalOfAnOpenedCaptureBeginsWithItsWords) {
    constexpr std::size_t kChunk = WordStore::kChunkSize;
    const std::string path = (m_root / "opened.vtr").string();
    ASSERT_TRUE(SaveCaptureFile(path, Store(Counting(3 * kChunk + 3, 11))).ok);
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    WordStore opened;
    ASSERT_TRUE(LoadCaptureFile(path, opened).ok);
    doc.ReplaceWords(std::move(opened));
    ASSERT_TRUE(Mark(doc, kChunk + 1));
    CJournalKeeper keeper(Directory());
    int error = 0;
    const CCaptureJournal* journal = keeper.BeginMonitoring(doc.Words(), &error);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(ReadWords(journal->Path()), Raw(doc));
}

} // namespace
