/*
 * Runs whole captures against the simulated box's library and checks what arrives at the host. A
 * test puts its scenario into the VANTREL_BOXSIM variable, starts a CCaptureLink on the bound
 * driver and waits on a RecordingSink, which the link fills while the test thread watches. The
 * variable has to be set before the link starts, and a test that needs a settled record stops and
 * joins the link before it takes the snapshot. The fixture's sink outlives its links, so words and
 * end counts add up over several starts within one test. What the box received from the host is
 * read back from a log file in a directory of the test's own.
 */
#include "../device/RecordingSink.h"
#include "WaitUntil.h"
#include "boxsim/CModbusSource.h"
#include "boxsim/CNmeaSource.h"
#include "boxsim/FloodPattern.h"
#include "capture/CaptureFile.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/CWordAssembler.h"
#include "device/ConfigByte.h"
#include "device/DriverPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::ElementsAreArray;
namespace fs = std::filesystem;

// The simulated box bound exactly as the program binds it, configured per test through its variable.
class BoxSimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment variable overrides the directory compiled in as the macro of nearly the
        // same name, so the tests can also run against libraries placed elsewhere.
        const char* binDir = std::getenv("VANTREL_BIN_DIR");
        const std::string dir = binDir != nullptr ? binDir : VANTREL_BIN_DIR;
        ASSERT_TRUE(m_binding.LoadDriver(dir + "/" + ProviderLibrary("sim"))) << m_binding.LastError();
        ASSERT_TRUE(m_binding.CanStart());
        // Process id and test name together keep tests that run at the same time from sharing a
        // directory or a host.log.
        m_dir = fs::temp_directory_path() / ("vantrel-boxsim-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // Several tests return with their capture still running. The link therefore goes first,
        // while the sink and the binding it uses still exist and before its directory is removed.
        m_link.reset();
        unsetenv("VANTREL_BOXSIM");
        fs::remove_all(m_dir);
    }

    bool Start(const std::string& options, const CMonitorSetting& setting = {}) {
        setenv("VANTREL_BOXSIM", options.c_str(), 1);
        // The assignment destroys an earlier link before the new one starts, so a test may call
        // Start in a loop. m_link is set even when the start fails, which lets callers ask
        // Running() afterwards.
        m_link = std::make_unique<CCaptureLink>(m_binding, std::chrono::milliseconds(0));
        return m_link->Start(setting, m_sink);
    }
    // Reads the whole log afresh at each call. A file that does not exist yet gives an empty
    // vector, so a test can poll this before the box has written anything.
    [[nodiscard]] std::vector<std::uint8_t> HostLog() const {
        std::ifstream in(m_dir / "host.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    [[nodiscard]] std::string HostLogOption() const { return "hostlog=" + (m_dir / "host.log").string(); }

    CDriverBinding m_binding;
    RecordingSink m_sink;
    std::unique_ptr<CCaptureLink> m_link;
    fs::path m_dir;
};

TEST_F(BoxSimFixture, HostLogShowsConfigurationThenStartByte) {
    CMonitorSetting setting;
    setting.BaudRate = 57600;
    setting.Parity = 1;
    ASSERT_TRUE(Start("scenario=demo," + HostLogOption(), setting));
    ASSERT_TRUE(m_sink.WaitFor([](const auto& r) { return !r.words.empty(); }));
    // The first byte follows the line setting: 57600 baud with parity 1 gives 0x1B here, while the
    // default setting gives 0x07 in the silent test. The start byte 0x0F is the same in both. The
    // exact match also rules out further bytes.
    EXPECT_THAT(HostLog(), ElementsAreArray({0x1B, 0x0F}));
}

TEST_F(BoxSimFixture, DemoTalksLikeAHostAndADevice) {
    ASSERT_TRUE(Start("scenario=demo,seed=7"));
    // Two line feeds leave enough talk in the record for the checks on both directions below.
    ASSERT_TRUE(m_sink.WaitFor([](const auto& r) {
        return std::count_if(r.words.begin(), r.words.end(),
                             [](CaptureWord w) { return DataByte(w) == '\n'; }) >= 2;
    }));
    m_link->Stop();
    m_link->Join();
    const auto record = m_sink.Snapshot();
    EXPECT_EQ(record.words.front(), CW_IDLE | 20U);
    bool sawTxd = false;
    bool sawRxd = false;
    for (const CaptureWord w : record.words) {
        if (!IsDataWord(w)) {
            EXPECT_TRUE(IsIdleWord(w)) << std::hex << w;
            continue;
        }
        EXPECT_EQ(w & (CW_DTR | CW_DSR), CW_DTR | CW_DSR) << std::hex << w;
        // RTX or CTS may be raised exactly when the word is TXD: a TXD word with neither fails,
        // and so does an RXD word with either.
        EXPECT_EQ((w & (CW_RTX | CW_CTS)) != 0, IsTxd(w)) << std::hex << w;
        (IsTxd(w) ? sawTxd : sawRxd) = true;
    }
    EXPECT_TRUE(sawTxd);
    EXPECT_TRUE(sawRxd);
    EXPECT_GE(record.paints, 1);
}

TEST_F(BoxSimFixture, SameSeedSameConversation) {
    std::vector<std::vector<CaptureWord>> runs;
    for (int run = 0; run < 2; ++run) {
        // Each run has its own sink and link, so nothing carries over from the first. Both are cut
        // to 12 words, since how many arrive before the stop depends on timing.
        RecordingSink sink;
        setenv("VANTREL_BOXSIM", "scenario=demo,seed=42", 1);
        CCaptureLink link(m_binding, std::chrono::milliseconds(0));
        ASSERT_TRUE(link.Start(CMonitorSetting{}, sink));
        ASSERT_TRUE(sink.WaitFor([](const auto& r) { return r.words.size() >= 12; }));
        link.Stop();
        link.Join();
        auto words = sink.Snapshot().words;
        words.resize(12);
        runs.push_back(words);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(BoxSimFixture, FloodDeliversInBoundedBatches) {
    // A million words come in very many batches. The sink need not keep them one by one, because
    // the check uses only the largest size, maxBatch.
    m_sink.KeepBatches(false);
    ASSERT_TRUE(Start("scenario=flood,rate=max"));
    ASSERT_TRUE(m_sink.WaitFor([](const auto& r) { return r.words.size() >= 1'000'000; }));
    m_link->Stop();
    m_link->Join();
    const auto record = m_sink.Snapshot();
    EXPECT_LE(record.maxBatch, CWordAssembler::kMaxBatchWords);
    EXPECT_TRUE(std::all_of(record.words.begin(), record.words.end(),
                            [](CaptureWord w) { return IsDataWord(w) || IsIdleWord(w); }));
}

// A paced flood never runs ahead of its rate (a loaded machine can only make it slower), and its words
// follow the pattern without a gap across the pacing steps and the pattern's end.
TEST_F(BoxSimFixture, PacedFloodKeepsItsRate) {
    m_sink.KeepBatches(false);
    constexpr double kRate = 200'000;
    // Taken before the start, so the measured time can only be too long. That makes the allowance
    // too generous at worst and never raises a false alarm.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start("scenario=flood,rate=200k"));
    const auto ahead = [&] {
        // The count is read before the clock. The other way round, words arriving between the two
        // reads would be held against too short a time.
        const std::size_t words = m_sink.WordCount();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The 1 allows for a first word at time zero. After 0.1 s the limit is 200000 * 0.1 + 1 =
        // 20001 words.
        return static_cast<double>(words) > kRate * elapsed.count() + 1;
    };
    const std::vector<std::uint8_t> bytes = MakeFloodPattern(1, 65536);
    const std::vector<CaptureWord> pattern = CWordAssembler::Assemble(bytes);
    bool wasAhead = false;
    ASSERT_TRUE(WaitUntil([&] {
        // Once true it stays true, so a burst seen at one poll still fails the test after the
        // clock has caught up.
        wasAhead = wasAhead || ahead();
        // The extra 10,000 words, about 50 ms at this rate, carry the capture past the pattern's
        // end so that the wrap is checked too.
        return m_sink.WordCount() >= pattern.size() + 10'000;
    }));
    EXPECT_FALSE(wasAhead);
    m_link->Stop();
    m_link->Join();
    EXPECT_FALSE(ahead());
    const auto words = m_sink.Snapshot().words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The modulo restarts the pattern: the word at index pattern.size() must equal pattern[0]
        // again. ASSERT stops at the first mismatch, as one lost word would shift all that follow.
        ASSERT_EQ(words[i], pattern[i % pattern.size()]) << "word " << i;
    }
}

TEST_F(BoxSimFixture, ReplayReproducesACapture) {
    WordStore file;
    // Besides ordinary data and idle words the list has an all-zero word and one with unusual
    // bits, so a replay that interpreted words and rebuilt them would be found out.
    const CaptureWord words[] = {CW_IDLE | 3,
                                 CW_DATA | CW_TXD | CW_RTX | 'H',
                                 CW_DATA | CW_TXD | 'i',
                                 CW_IDLE | 2,
                                 CW_DATA | CW_CTS | 'O',
                                 CW_DATA | CW_P | 'K',
                                 0x00000000,
                                 0x9A00FF41 | CW_MARK,
                                 CW_IDLE | 1};
    file.append(words, std::size(words));
    const std::string path = (m_dir / "small.vtr").string();
    ASSERT_TRUE(SaveCaptureFile(path, file).ok);
    ASSERT_TRUE(Start("scenario=replay,file=" + path));
    ASSERT_TRUE(
        m_sink.WaitFor([&](const auto& r) { return r.words.size() >= std::size(words) && r.paints >= 1; }));
    // The match is exact in number as well as order: the nine words of the file and nothing after
    // them.
    EXPECT_THAT(m_sink.Snapshot().words, ElementsAreArray(words));
}

// The protocol scenarios reach the host word for word as their sources make them, for the line set at
// Start.
TEST_F(BoxSimFixture, ProtocolScenariosDeliverTheirSourcesWords) {
    CMonitorSetting setting;
    setting.BaudRate = 115200;
    setting.Parity = 2;
    // The box learns the line from the configuration byte alone, so the sources here take the
    // format decoded from that same byte and not from the setting.
    const LineFormat format = LineFormat::FromConfigByte(MakeConfigByte(setting));
    // Seed 2 and one lane have to agree with the options in the table below, or the two sides
    // would make different traffic.
    CModbusSource modbus(format, 2, 1);
    CNmeaSource nmea(format, 2);
    const struct {
        const char* options;
        CWordSource& source;
    } cases[] = {{"scenario=modbus,lanes=1,seed=2", modbus}, {"scenario=nmea,seed=2", nmea}};
    constexpr std::size_t kWords = 300;
    for (const auto& c : cases) {
        RecordingSink sink;
        setenv("VANTREL_BOXSIM", c.options, 1);
        CCaptureLink link(m_binding, std::chrono::milliseconds(0));
        ASSERT_TRUE(link.Start(setting, sink)) << c.options;
        ASSERT_TRUE(sink.WaitFor([&](const auto& r) { return r.words.size() >= kWords; })) << c.options;
        link.Stop();
        link.Join();
        std::vector<CaptureWord> expected(kWords);
        for (CaptureWord& w : expected) {
            SimWord word;
            // Each source is read from its first word, as the box's own is after a start, so the
            // words line up by index without searching.
            ASSERT_TRUE(c.source.Next(word));
            w = word.word;
        }
        std::vector<CaptureWord> words = sink.Snapshot().words;
        words.resize(kWords);
        EXPECT_EQ(words, expected) << c.options;
    }
}

// The GPS's second burst of sentences comes a second after its first: the box keeps the line's pace (a
// loaded machine can only make it later).
TEST_F(BoxSimFixture, NmeaScenarioKeepsTheLinesPace) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start("scenario=nmea"));
    const auto sentences = [](const std::vector<CaptureWord>& words) {
        // The test for a data word matters: an idle word whose low byte happened to equal '$'
        // would otherwise count as a sentence.
        return std::count_if(words.begin(), words.end(),
                             [](CaptureWord w) { return IsDataWord(w) && DataByte(w) == '$'; });
    };
    // One second's burst has seven sentences, so the eighth '$' is the first character of the
    // second burst.
    ASSERT_TRUE(m_sink.WaitFor([&](const auto& r) { return sentences(r.words) > 7; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(BoxSimFixture, UnplugEndsTheCapture) {
    ASSERT_TRUE(Start("scenario=unplug,after=40"));
    ASSERT_TRUE(m_sink.WaitFor([](const auto& r) { return r.ended == 1; }));
    m_link->Join();
    EXPECT_FALSE(m_link->Running());
    // For this scenario "after" counts bytes, and a word takes four: 40 bytes are 10 words.
    EXPECT_EQ(m_sink.WordCount(), 10U);

    // Plugged in again: the next Start closes the dead handle and carries on.
    setenv("VANTREL_BOXSIM", "scenario=demo", 1);
    // Calls the link itself, because the fixture's Start would build a new one and never restart a
    // link whose box has gone. The sink still holds the 10 old words, so only a count above 10
    // proves new ones.
    ASSERT_TRUE(m_link->Start(CMonitorSetting{}, m_sink));
    ASSERT_TRUE(m_sink.WaitFor([](const auto& r) { return r.words.size() > 10; }));
    EXPECT_TRUE(m_link->Running());
}

TEST_F(BoxSimFixture, UnplugInsideAWordEndsTheCaptureAfterTheWholeWords) {
    // These leave one, two and three bytes beyond ten whole words. The incomplete word must be
    // dropped, neither delivered nor allowed to hold up the end.
    for (const int after : {41, 42, 43}) {
        // The sink is shared by all three passes, so each one measures from the counts it found.
        const int endedBefore = m_sink.Snapshot().ended;
        const std::size_t wordsBefore = m_sink.WordCount();
        ASSERT_TRUE(Start("scenario=unplug,after=" + std::to_string(after))) << after;
        ASSERT_TRUE(m_sink.WaitFor([&](const auto& r) { return r.ended == endedBefore + 1; })) << after;
        m_link->Join();
        EXPECT_EQ(m_sink.WordCount() - wordsBefore, 10U) << after;
    }
}

TEST_F(BoxSimFixture, MidWordStopKeepsTheWholeWordsAndPaints) {
    ASSERT_TRUE(Start("scenario=midword,after=3"));
    // Here "after" counts words: three whole ones arrive and the next stays incomplete. The paint
    // must come all the same, not wait for the missing bytes.
    ASSERT_TRUE(m_sink.WaitFor([](const auto& r) { return r.words.size() == 3 && r.paints >= 1; }));
    EXPECT_TRUE(m_link->Running());
    m_link->Stop();
    m_link->Join();
    const auto record = m_sink.Snapshot();
    EXPECT_EQ(record.words.size(), 3U);
    // A stop asked for by the host does not count as an end; in the unplug tests, where the box
    // goes away, the count does rise.
    EXPECT_EQ(record.ended, 0);
}

TEST_F(BoxSimFixture, SilentBoxTakesBytesAndSendsNothing) {
    ASSERT_TRUE(Start("scenario=silent," + HostLogOption()));
    // No word will ever arrive to wait for, so the log is polled until the configuration and start
    // bytes are both in it.
    ASSERT_TRUE(WaitUntil([&] { return HostLog().size() >= 2; }));
    // Room for a wrong word to show; a busy machine can only hide one, never make one up.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(m_link->Running());
    EXPECT_EQ(m_sink.WordCount(), 0U);
    EXPECT_THAT(HostLog(), ElementsAreArray({0x07, 0x0F}));
}

TEST_F(BoxSimFixture, OpenFailsForNoDeviceAndBadOptions) {
    // Bad options show up as a failed start: an unknown scenario, an unknown key, a value that is
    // no number, a replay with no file or an absent one, and numbers out of range such as rate 0
    // or three lanes.
    const char* cases[] = {"scenario=nodevice",
                           "scenario=bogus",
                           "colour=red",
                           "seed=x",
                           "scenario=replay",
                           "scenario=replay,file=/nonexistent.vtr",
                           "scenario=flood,rate=0",
                           "scenario=modbus,lanes=3"};
    for (const char* options : cases) {
        EXPECT_FALSE(Start(options)) << options;
        EXPECT_FALSE(m_link->Running()) << options;
    }
}

TEST_F(BoxSimFixture, ManyStartStopCyclesLeaveNoThread) {
    m_sink.KeepBatches(false);
    CCaptureLink link(m_binding, std::chrono::milliseconds(0));
    const auto cycle = [&](int n) {
        setenv("VANTREL_BOXSIM", n % 2 == 0 ? "scenario=flood" : "scenario=demo", 1);
        ASSERT_TRUE(link.Start(CMonitorSetting{}, m_sink)) << n;
        // Only every twentieth cycle waits for a new word. The others stop straight after the
        // start, which exercises a stop before the capture has properly got going.
        if (n % 20 == 0) {
            const std::size_t had = m_sink.WordCount();
            ASSERT_TRUE(m_sink.WaitFor([&](const auto& r) { return r.words.size() > had; })) << n;
        }
        // There is no join here, so the next cycle's Start meets a link that was only just told to
        // stop and has to cope with that.
        link.Stop();
    };
    // The first run may start helper threads of the runtime (sanitizers); count after it.
    cycle(0);
    link.Join();
    const long before = ThreadsOfThisProcess();
    for (int n = 1; n < 200; ++n) {
        cycle(n);
    }
    link.Join();
    EXPECT_FALSE(link.Running());
    // The system may still count a thread for a moment after it was joined, so the number is
    // polled rather than read once.
    EXPECT_TRUE(WaitUntil([&] { return ThreadsOfThisProcess() <= before; }))
        << ThreadsOfThisProcess() << " threads, " << before << " before the cycles";
    EXPECT_EQ(m_sink.Snapshot().ended, 0);
}

} // namespace
