// The pure parts of the serial providers: the configuration byte as port settings, PARMRK byte stuffing,
// idle times from arrival times, and the line lanes of the two ports.
#include "providers/relay/CRelaySource.h"
#include "providers/serial/CLineRecorder.h"
#include "providers/serial/CParmrkDecoder.h"
#include "providers/serial/ErrorCounts.h"
#include "providers/serial/SerialFormat.h"
#include "providers/tap/CTapSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The low four bits choose the speed, so 0x0C and 0xEC both give 115200 baud. The high four bits
// carry parity, data bits and stop bits.
TEST(SerialFormat, FromTheConfigurationByte) {
    using P = SerialFormat::Parity;
    struct Case {
        std::uint8_t config;
        SerialFormat format;
    };
    // Bit 4 alone (0x1B) and bits 4 and 5 together (0x30) both give odd parity; bit 5 without bit
    // 4 (0xEC) gives even.
    const Case cases[] = {
        {0x07, {9600, 8, P::None, 1}},  {0xEC, {115200, 7, P::Even, 2}}, {0x1B, {57600, 8, P::Odd, 1}},
        {0x09, {31250, 8, P::None, 1}}, {0x00, {110, 8, P::None, 1}},    {0x30, {110, 8, P::Odd, 1}},
        {0x0F, {110, 8, P::None, 1}}, // a code beyond the table: never sent, taken as code 0
    };
    for (const Case& c : cases) {
        // The braces make the byte an int, so a failure prints its number and not a character.
        EXPECT_EQ(SerialFormat::FromConfigByte(c.config), c.format) << int{c.config};
    }
    // 10 bits at 115200 baud; 12 bits (start, 8, parity, 2 stop) at 9600.
    EXPECT_EQ(SerialFormat::FromConfigByte(0x0C).CharacterNanoseconds(), 86'805U);
    // 12 bits divide evenly: 12,000,000,000 / 9600 = 1,250,000 ns. The 10 bits above give
    // 86,805.55..., so the fraction is dropped, not rounded.
    EXPECT_EQ((SerialFormat{9600, 8, P::Odd, 2}).CharacterNanoseconds(), 1'250'000U);
}

// Sequences as a port with PARMRK hands them over (recorded from the line discipline's rules).
TEST(ParmrkDecoder, UndoesTheByteStuffing) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<int, bool>> expected; // value, marked
    };
    // A mark is 0xFF 0x00 followed by one byte, whatever that byte is. In the break case the
    // second 0x00 is therefore the marked value, and 0x0D after it is plain again.
    const Case cases[] = {
        {"plain", {0x41, 0x00, 0x7F}, {{0x41, false}, {0x00, false}, {0x7F, false}}},
        {"escaped 0xFF", {0xFF, 0xFF, 0x42}, {{0xFF, false}, {0x42, false}}},
        {"parity or framing error", {0x41, 0xFF, 0x00, 0x55}, {{0x41, false}, {0x55, true}}},
        {"marked 0xFF", {0xFF, 0x00, 0xFF}, {{0xFF, true}}},
        {"break", {0xFF, 0x00, 0x00, 0x0D}, {{0x00, true}, {0x0D, false}}},
        {"0xFF before a byte it cannot escape", {0xFF, 0x41}, {{0xFF, false}, {0x41, false}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, bool>> whole;
        CParmrkDecoder decoder;
        std::vector<ReceivedByte> out;
        decoder.Feed(c.bytes, out);
        for (const ReceivedByte& b : out) {
            whole.emplace_back(b.value, b.marked);
        }
        EXPECT_THAT(whole, ElementsAreArray(c.expected)) << c.name;

        // The same bytes one read at a time: a sequence split over reads decodes the same.
        CParmrkDecoder split;
        // Feed appends to its output and keeps an unfinished sequence between calls; this loop
        // relies on both.
        std::vector<ReceivedByte> pieces;
        for (const std::uint8_t byte : c.bytes) {
            split.Feed(std::span(&byte, 1), pieces);
        }
        std::vector<std::pair<int, bool>> fromPieces;
        for (const ReceivedByte& b : pieces) {
            fromPieces.emplace_back(b.value, b.marked);
        }
        EXPECT_EQ(fromPieces, whole) << c.name;
    }
    // Input thrown away between reads takes a half sequence with it.
    CParmrkDecoder decoder;
    std::vector<ReceivedByte> out;
    // Half a mark: the decoder now waits for the byte that the mark applies to.
    const std::uint8_t start[] = {0xFF, 0x00};
    const std::uint8_t after[] = {0x41};
    decoder.Feed(start, out);
    decoder.Reset();
    decoder.Feed(after, out);
    ASSERT_EQ(out.size(), 1U);
    // One byte comes out with or without the Reset; only the flag shows that the 0xFF 0x00 was
    // forgotten.
    EXPECT_FALSE(out[0].marked);
}

// Without parity a mark can only be a framing error, so the counts are not needed. With parity,
// the growth from before to after decides; a parity error wins when both grew, and is also assumed
// when there are no counts.
TEST(MarkFlag, TellsParityFromFramingByTheCounts) {
    const ErrorCounts zero{};
    struct Case {
        const char* name;
        bool parity;
        std::optional<ErrorCounts> before, after;
        CaptureWord flag;
    };
    // ErrorCounts lists framing, parity, breaks in that order, so {0, 1, 0} is one parity error.
    const Case cases[] = {
        {"no parity: framing", false, std::nullopt, std::nullopt, CW_F},
        {"parity counted", true, zero, ErrorCounts{0, 1, 0}, CW_P},
        {"framing counted", true, zero, ErrorCounts{1, 0, 0}, CW_F},
        {"break counted", true, zero, ErrorCounts{0, 0, 1}, CW_F},
        {"both counted", true, zero, ErrorCounts{1, 1, 0}, CW_P},
        {"no counts", true, std::nullopt, std::nullopt, CW_P},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkFlag(c.parity, c.before, c.after), c.flag) << c.name;
    }
}

// Feeds one recorder with chunks at made-up times, so pauses are exact to the nanosecond. The
// words of successive chunks collect in m_words.
class LineRecorderTest : public ::testing::Test {
protected:
    static constexpr std::uint64_t kMs = 1'000'000;
    static constexpr std::uint64_t kChar = 86'805; // 115200 baud, 8N1

    // The recorder needs the character time to work out when a chunk began from when it arrived.
    void SetUp() override { m_recorder.SetCharacterNanoseconds(kChar); }
    // `at` is when the chunk's last character ended, in nanoseconds. `marked` applies to all its
    // bytes, and CTS and DSR are always on.
    void Chunk(bool txd, std::uint64_t at, std::vector<std::uint8_t> bytes, CaptureWord flag = 0,
               bool marked = false) {
        std::vector<ReceivedByte> chunk;
        for (const std::uint8_t b : bytes) {
            chunk.push_back({b, marked});
        }
        m_recorder.Record(txd, at, chunk, CW_CTS | CW_DSR, flag, m_words);
    }

    CLineRecorder m_recorder;
    std::vector<CaptureWord> m_words;
};

TEST_F(LineRecorderTest, DataWordsCarryDirectionLinesAndFlags) {
    Chunk(true, 10 * kMs, {0x41});
    // Arrives exactly one character after the first chunk, so the pause is zero and no idle word
    // comes between. RXD has no bit of its own: it is the absence of CW_TXD.
    Chunk(false, 10 * kMs + kChar, {0x42}, CW_P, true);
    EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_TXD | CW_CTS | CW_DSR | 0x41,
                                     CW_DATA | CW_CTS | CW_DSR | CW_P | 0x42));
}

TEST_F(LineRecorderTest, PausesOfAMillisecondOrMoreOnBothLinesBecomeIdleWords) {
    const std::uint64_t t0 = 100 * kMs;
    Chunk(true, t0, {1});
    // Back to back on the other line, then a gap just under 1 ms: no idle word.
    Chunk(false, t0 + kChar, {2});
    // The character began 999,999 ns after the other line went quiet. Rounding would make that 1
    // ms, so the limit of a full millisecond must be tested before rounding.
    Chunk(true, t0 + kChar + kMs - 1 + kChar, {3});
    // Four characters arrive together 25 ms after the line went quiet: they began 4 characters earlier.
    const std::uint64_t quiet = t0 + kChar + kMs - 1 + kChar;
    // The four characters take 4 x 86,805 = 347,220 ns; taking that off the arrival time leaves a
    // pause of 25 ms. The idle word stands once, before the first of them.
    Chunk(false, quiet + 25 * kMs + 4 * kChar, {4, 5, 6, 7});
    EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_TXD | CW_CTS | CW_DSR | 1, CW_DATA | CW_CTS | CW_DSR | 2,
                                     CW_DATA | CW_TXD | CW_CTS | CW_DSR | 3, CW_IDLE | 25,
                                     CW_DATA | CW_CTS | CW_DSR | 4, CW_DATA | CW_CTS | CW_DSR | 5,
                                     CW_DATA | CW_CTS | CW_DSR | 6, CW_DATA | CW_CTS | CW_DSR | 7));
}

// Half a millisecond rounds up: 1,499,999 ns gives 1 and 1,500,000 ns gives 2.
TEST_F(LineRecorderTest, IdleTimesAreRoundedToTheNearestMillisecond) {
    const struct {
        std::uint64_t pauseNs;
        std::uint32_t ms;
    } cases[] = {{kMs, 1},
                 {kMs + kMs / 2 - 1, 1},
                 {kMs + kMs / 2, 2},
                 {25 * kMs + kMs / 2 - 1, 25},
                 {25 * kMs + kMs / 2, 26},
                 {26 * kMs - 1, 26}};
    for (const auto& c : cases) {
        m_words.clear();
        // Each case starts again at 1 ms, earlier than the last one ended, so the old time must
        // go. Restart keeps the character time, which SetUp sets only once per test.
        m_recorder.Restart();
        Chunk(true, kMs, {1});
        // One character time is added for the byte itself, so that the pause is exactly pauseNs.
        Chunk(true, kMs + kChar + c.pauseNs, {2});
        EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_TXD | CW_CTS | CW_DSR | 1, CW_IDLE | c.ms,
                                         CW_DATA | CW_TXD | CW_CTS | CW_DSR | 2))
            << c.pauseNs << " ns";
    }
}

TEST_F(LineRecorderTest, LongPausesStopAtTheLargestIdleTimeAndRestartForgetsThePast) {
    Chunk(true, kMs, {1});
    // Nearly 20,000,000 ms of silence, more than one idle word may hold: it becomes a single word
    // with the largest time, not several.
    Chunk(true, kMs + 20'000'000 * kMs, {2});
    ASSERT_EQ(m_words.size(), 3U);
    EXPECT_EQ(m_words[1], CW_IDLE | CLineRecorder::kMaxIdleMs);

    m_words.clear();
    m_recorder.Restart();
    // Without the Restart this byte would follow a pause of about 10,000,000 ms and get an idle
    // word first.
    Chunk(false, 30'000'000 * kMs, {3});
    EXPECT_THAT(m_words, ElementsAre(CW_DATA | CW_CTS | CW_DSR | 3));
}

// The first argument is the port listening on TXD, the second the one on RXD. The sender's RTS and
// DTR arrive at the first port's CTS and DSR inputs, hence CW_RTX and CW_DTR; its carrier and ring
// inputs are ignored.
TEST(SerialLines, ModemInputsOfThePortsGiveTheLanes) {
    EXPECT_EQ(TapLines(std::nullopt, std::nullopt), 0U);
    EXPECT_EQ(TapLines(TIOCM_CTS, 0), CW_RTX);
    EXPECT_EQ(TapLines(TIOCM_DSR, 0), CW_DTR);
    EXPECT_EQ(TapLines(TIOCM_CAR | TIOCM_RNG, 0), 0U);
    EXPECT_EQ(TapLines(0, TIOCM_CTS), CW_CTS);
    EXPECT_EQ(TapLines(0, TIOCM_DSR), CW_DSR);
    EXPECT_EQ(TapLines(0, TIOCM_CAR), CW_CDC);
    EXPECT_EQ(TapLines(TIOCM_CTS | TIOCM_DSR, TIOCM_CTS | TIOCM_DSR | TIOCM_CAR), CW_LINE_MASK);

    // The relay has a single port, which reports its own RTS and DTR outputs beside its inputs, so
    // each bit goes to the lane of the same signal. Lines that cannot be read count as off.
    EXPECT_EQ(RelayLines(std::nullopt), 0U);
    EXPECT_EQ(RelayLines(TIOCM_RTS | TIOCM_DTR), CW_RTX | CW_DTR);
    EXPECT_EQ(RelayLines(TIOCM_CTS | TIOCM_DSR | TIOCM_CAR), CW_CTS | CW_DSR | CW_CDC);
}

} // namespace
