// The stream driver: capture words from a command's output or a FIFO, loaded as the program loads it,
// and its device over a small ring that must keep every word.
#include "../device/RecordingSink.h"
#include "BinDir.h"
#include "LineDeviceWords.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"
#include "providers/serial/CLineDevice.h"
#include "providers/stream/CStreamSource.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr std::chrono::milliseconds kNoSettle{0};

// Words of every kind, the two of the file format's example first; their bytes include a shell's
// favourite characters (';', '$', '`', '\n'), which must arrive as words and never be run.
std::vector<CaptureWord> SampleWords(std::size_t count) {
    std::vector<CaptureWord> words{0x02803041, 0x040003E8, 0x3B24600A, 0x2824287E, 0x00000000, 0xFFFFFFFF};
    // i starts at 0 whatever the list already holds, so the seventh word is 0 and the eighth
    // 2654435761.
    for (std::uint32_t i = 0; words.size() < count; ++i) {
        // The product wraps at 32 bits; the multiplier is odd, so no two values of i give the same
        // word, and a lost, repeated or swapped word shows up in the comparison.
        words.push_back(i * 2654435761U);
    }
    // Cuts the fixed words when fewer than six are asked for.
    words.resize(count);
    return words;
}

// Little-endian whatever the host: 0x02803041 becomes the bytes 41 30 80 02.
std::string Bytes(const std::vector<CaptureWord>& words) {
    std::string bytes;
    for (const CaptureWord w : words) {
        bytes += {static_cast<char>(w), static_cast<char>(w >> 8), static_cast<char>(w >> 16),
                  static_cast<char>(w >> 24)};
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, so a command started
    // afterwards finds the whole file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Ended: gone, or a zombie that only waits for whoever reaps orphans here.
bool Gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // No stat file means that the process has ended and been reaped.
    if (!std::getline(stat, line)) {
        return true;
    }
    // The command name stands in parentheses and may hold a ')' itself, so the last one counts: in
    // "412 (sleep) Z 1" the three characters from there are ") Z".
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && line.compare(end, 3, ") Z") == 0;
}

// Gives 0 while the file is missing or still empty, so callers poll until the result is above 0.
pid_t PidIn(const std::string& path) {
    pid_t pid = 0;
    std::ifstream(path) >> pid;
    return pid;
}

struct StreamLink {
    CDriverBinding binding;
    // Held by pointer because it is made only after the driver is loaded and configured, and so
    // that a test can destroy it while the sink lives on.
    std::unique_ptr<CCaptureLink> link;
    RecordingSink sink;

    explicit StreamLink(const std::string& settings) {
        EXPECT_TRUE(binding.LoadDriver(InBinDir(ProviderLibrary("stream")))) << binding.LastError();
        EXPECT_EQ(binding.Configure(settings).cause, provider::Cause::None);
        link = std::make_unique<CCaptureLink>(binding, kNoSettle);
    }
    bool Start() { return link->Start(CMonitorSetting{}, sink); }
    bool WaitForEnd() {
        return sink.WaitFor([](const RecordingSink::Record& r) { return r.ended > 0; });
    }
};

TEST(StreamLibrary, ShowsEveryWordOfACommandAndEndsNamingHowItEnded) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // 80,000 bytes, more than the 65,536 a Linux pipe holds by default.
    const std::vector<CaptureWord> words = SampleWords(20000);
    WriteFile(dir / "words.vtr", Bytes(words));
    const std::string cat = "cat '" + (dir / "words.vtr") + "'";
    struct Case {
        std::string command;
        std::string told;  // in the message, beside the command
        std::string extra; // bytes after the words
    };
    // The same words with four endings: a normal exit, an exit code, the shell killing itself ($$
    // is its own pid), and two bytes too few to make a word.
    const std::vector<Case> cases{
        {cat, "終了コード 0", ""},
        {cat + "; exit 3", "終了コード 3", ""},
        {cat + "; kill -KILL $$", "シグナル 9", ""},
        {cat + "; printf 'ab'", "2 バイト", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        StreamLink stream("command=" + c.command);
        EXPECT_THAT(stream.binding.Describe(), HasSubstr(c.command));
        ASSERT_TRUE(stream.Start()) << stream.link->LastFailure().error.text;
        ASSERT_TRUE(stream.WaitForEnd());
        const RecordingSink::Record record = stream.sink.Snapshot();
        // Even exit code 0 ends the capture as DeviceLost; only the message tells the endings
        // apart.
        EXPECT_EQ(record.lastEnd, CaptureEnd::DeviceLost);
        // The odd 'ab' must not appear as a padded word 20,001.
        EXPECT_THAT(record.words, ElementsAreArray(words));
        const std::string lost = stream.link->LostError().text;
        EXPECT_THAT(lost, HasSubstr(c.command));
        // The number and the word around it are arguments of the message's pattern.
        const std::string number = c.told.substr(c.told.find(' ') + 1);
        EXPECT_THAT(lost, HasSubstr(number));
        EXPECT_EQ(stream.link->LostError().cause, provider::Cause::Io);
    }
}

TEST(StreamLibrary, ReadsAFifoFromItsWriterWithWordsSplitAcrossWritesAndKeepsThemAfterTheEnd) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string fifo = dir / "words.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    StreamLink stream("file=" + fifo);
    EXPECT_THAT(stream.binding.Describe(), HasSubstr(fifo));
    // Open does not wait for the writer; the stream waits for it without ending.
    ASSERT_TRUE(stream.Start()) << stream.link->LastFailure().error.text;
    // A read from a FIFO without a writer returns 0 bytes, just like the end of a file; the pause
    // gives the driver time to meet that and still not end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(stream.sink.Snapshot().ended, 0);

    const std::vector<CaptureWord> words = SampleWords(3000);
    const std::string bytes = Bytes(words);
    // Opening for writing blocks until someone has the FIFO open for reading; the started stream
    // already does.
    const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // A word cut in two by the writer's pause.
    const std::size_t cut = 4 * 1000 + 2;
    ASSERT_EQ(write(writer, bytes.data(), cut), static_cast<ssize_t>(cut));
    ASSERT_TRUE(stream.sink.WaitFor([](const RecordingSink::Record& r) { return r.words.size() >= 1000; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The 4,002 bytes sent are 1,000 words and half of the next, which must be held back until its
    // other half comes.
    EXPECT_EQ(stream.sink.WordCount(), 1000U);
    // These 7,998 bytes begin in the middle of a word: if the two held bytes were dropped, every
    // later word would be shifted.
    ASSERT_EQ(write(writer, bytes.data() + cut, bytes.size() - cut),
              static_cast<ssize_t>(bytes.size() - cut));
    // This is the only writer, so closing it is what ends the stream.
    close(writer);

    ASSERT_TRUE(stream.WaitForEnd());
    EXPECT_THAT(stream.sink.Snapshot().words, ElementsAreArray(words));
    EXPECT_THAT(stream.link->LostError().text, HasSubstr(fifo));
}

TEST(StreamLibrary, StopEndsTheCommandAndItsGroupAndStartRunsItAgain) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    WriteFile(dir / "words.vtr", Bytes(SampleWords(10)));
    // A command that stays after its words, once ending on SIGTERM, once ignoring it (then SIGKILL).
    const std::vector<std::string> stays{"", "trap '' TERM; "};
    // An ignored signal stays ignored in child processes, so with the trap the sleep also outlives
    // SIGTERM.
    for (const std::string& trap : stays) {
        SCOPED_TRACE(trap);
        const std::string pidFile = dir / "pid";
        std::filesystem::remove(pidFile);
        // The sleep runs in the background so that its pid can be written down, and "wait" keeps
        // the shell alive beside it.
        StreamLink stream("command=" + trap + "cat '" + (dir / "words.vtr") + "'; sleep 600 & echo $! > '" +
                          pidFile + "'; wait");
        ASSERT_TRUE(stream.Start());
        ASSERT_TRUE(stream.sink.WaitFor([](const RecordingSink::Record& r) { return r.words.size() == 10; }));
        // The pid is written after the words, so having all ten does not mean that the file is
        // there yet.
        ASSERT_TRUE(WaitUntil([&] { return PidIn(pidFile) > 0; }));
        const pid_t sleeper = PidIn(pidFile);

        stream.link->Stop();
        stream.link->Join();
        // The shell's child, in the command's group, goes too.
        EXPECT_TRUE(WaitUntil([&] { return Gone(sleeper); })) << sleeper;
        // A stop that was asked for is not reported to the sink as an end.
        EXPECT_EQ(stream.sink.Snapshot().ended, 0);

        // The next Start runs the command again.
        std::filesystem::remove(pidFile);
        ASSERT_TRUE(stream.Start());
        // The sink keeps the ten words of the first run, so the second brings it to 20.
        EXPECT_TRUE(stream.sink.WaitFor([](const RecordingSink::Record& r) { return r.words.size() == 20; }));
        ASSERT_TRUE(WaitUntil([&] { return PidIn(pidFile) > 0; }));
        const pid_t again = PidIn(pidFile);
        // Destroying the link without a Stop must end the command too.
        stream.link.reset();
        EXPECT_TRUE(WaitUntil([&] { return Gone(again); })) << again;
    }
}

TEST(StreamLibrary, RefusesSettingsThatNameNoStreamOrAFileThatCannotBeRead) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    CStreamSource source;
    // In turn: nothing, two streams at once, a key that names no stream, and an empty command.
    for (const std::string settings : {"", "command=a\nfile=b", "port=/dev/ttyS0", "command="}) {
        EXPECT_EQ(source.Configure(settings).cause, provider::Cause::Settings) << settings;
    }
    struct Case {
        std::string path;
        provider::Cause cause;
    };
    // A directory does exist, so it counts as a wrong setting and not as a missing port.
    const std::vector<Case> cases{{dir / "missing.vtr", provider::Cause::PortNotFound},
                                  {dir.path().string(), provider::Cause::Settings}};
    for (const Case& c : cases) {
        // Configure accepts a path it cannot read; the failure comes from Open.
        ASSERT_EQ(source.Configure("file=" + c.path).cause, provider::Cause::None);
        const provider::Error error = source.Open();
        EXPECT_EQ(error.cause, c.cause) << c.path;
        EXPECT_THAT(error.text, HasSubstr(c.path));
    }
}

TEST(StreamDevice, KeepsEveryWordWhileTheProgramReadsSlowerThanTheStreamComes) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::vector<CaptureWord> words = SampleWords(50000);
    WriteFile(dir / "words.vtr", Bytes(words));
    CStreamSource source;
    ASSERT_EQ(source.Configure("file=" + (dir / "words.vtr")).cause, provider::Cause::None);
    // A ring of a few words: the stream must wait for room, never drop.
    CLineDevice device(
        source,
        LineDeviceLimits{.ringBytes = 64, .pumpWait = std::chrono::milliseconds(10), .waitForRoom = true});
    d2xx::Handle handle = nullptr;
    ASSERT_EQ(device.Open(0, &handle), d2xx::kOk);
    // The configuration byte, then the start byte.
    const std::uint8_t start[] = {0x07, 0x0F};
    d2xx::Dword written = 0;
    ASSERT_EQ(device.Write(handle, start, 2, &written), d2xx::kOk);
    std::vector<CaptureWord> got;
    // Ends when NextWord has no more to give, which here must be after the file's last word.
    while (auto word = NextWord(device, handle)) {
        got.push_back(*word);
    }
    EXPECT_EQ(got.size(), words.size());
    EXPECT_TRUE(got == words);
    EXPECT_THAT(device.LastError().text, HasSubstr("words.vtr"));
    device.Close(handle);
}

// Through OpenSSH to this machine, where a server runs and takes this user's key without asking.
TEST(StreamLibrary, ThroughSshToThisMachine) {
    // BatchMode makes ssh fail where it would ask for a password, and accept-new records an
    // unknown host key, so the command below, which lacks that option, does not stop at that
    // question.
    if (std::system("command -v ssh >/dev/null 2>&1 && timeout 10 ssh -o BatchMode=yes -o ConnectTimeout=5 "
                    "-o StrictHostKeyChecking=accept-new localhost true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no SSH server on localhost that takes this user's key";
    }
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::vector<CaptureWord> words = SampleWords(5000);
    WriteFile(dir / "words.vtr", Bytes(words));
    // The remote side is this same machine, so its cat finds the temporary file under the same
    // path.
    StreamLink stream("command=ssh -o BatchMode=yes localhost cat '" + (dir / "words.vtr") + "'");
    ASSERT_TRUE(stream.Start());
    ASSERT_TRUE(stream.WaitForEnd());
    EXPECT_THAT(stream.sink.Snapshot().words, ElementsAreArray(words));
    EXPECT_THAT(stream.link->LostError().text, HasSubstr("ssh"));
}

} // namespace
