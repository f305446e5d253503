// The frames list's filter: its syntax, and which frames of a decoded Modbus capture pass.
#include "decode/FrameFilter.h"

#include "DecodeFixture.h"
#include "decode/CFrameFilterRun.h"
#include "decode/FramesSettingFraming.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// When `ok` is false, `expected` is never compared, so the bad rows leave it as `{}`.
struct ParseCase {
    const char* text;
    bool ok;
    FrameFilter expected;
};

// Starts from a default filter and lets `set` change only what the row is about. Comparing whole
// filters then also proves that the parser left the other conditions unset: "tx" must not set a
// unit, a function or a response time.
FrameFilter With(auto set) {
    FrameFilter f;
    set(f);
    return f;
}

TEST(FrameFilterTest, ReadsEveryWordOrTellsTheBadOne) {
    // A word without a condition is searched as text and kept in lower case, and quotes hold
    // several words together. Units read in decimal or hex, so 17 and 0x11 give the same filter,
    // and 256 is already out of range. One bad word fails the whole text.
    const std::vector<ParseCase> cases = {
        {"", true, {}},
        {"   ", true, {}},
        {"tx", true, With([](FrameFilter& f) { f.txd = true; })},
        {"RX", true, With([](FrameFilter& f) { f.txd = false; })},
        {"err", true, With([](FrameFilter& f) { f.errorsOnly = true; })},
        {"unit=17", true, With([](FrameFilter& f) { f.unit = 17; })},
        {"unit=0x11", true, With([](FrameFilter& f) { f.unit = 17; })},
        {"fn=3", true, With([](FrameFilter& f) { f.function = 3; })},
        {"rt>12.5", true, With([](FrameFilter& f) { f.responseAboveMs = 12.5; })},
        {"tx unit=1 fn=0x10 rt>3", true, With([](FrameFilter& f) {
             f.txd = true;
             f.unit = 1;
             f.function = 16;
             f.responseAboveMs = 3.0;
         })},
        {"Holding", true, With([](FrameFilter& f) { f.text = "holding"; })},
        {"\"Read Holding\" rx", true, With([](FrameFilter& f) {
             f.text = "read holding";
             f.txd = false;
         })},
        {"unit=256", false, {}},
        {"unit=", false, {}},
        {"unit=x", false, {}},
        {"fn=0x83", false, {}},
        {"rt>", false, {}},
        {"rt>1.2.3", false, {}},
        {"rt>-1", false, {}},
        {"unit<3", false, {}},
        {"\"open quote", false, {}},
    };
    for (const ParseCase& c : cases) {
        FrameFilter filter;
        // A non-default start tests both outcomes: a good text must replace the filter completely,
        // so "before" has to go even for "tx" or an empty text, while a bad one must not touch it.
        filter.text = "before";
        const auto error = ParseFrameFilter(c.text, filter);
        EXPECT_EQ(!error.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(filter, c.expected) << c.text;
        } else {
            EXPECT_EQ(filter.text, "before") << c.text << ": a bad filter leaves the old one";
            EXPECT_FALSE(error->word.empty()) << c.text;
            // The message must quote the word the error holds, so the user can see which part of
            // the filter was refused.
            EXPECT_NE(error->Message(true).find(error->word), std::string::npos) << c.text;
        }
    }
}

// Unit 1 reads holding registers (answered after 5 ms), unit 2 reads coils (answered after 40 ms), unit 1
// writes a register (answer with a bad CRC), unit 3 is never answered.
CaptureBuilder ModbusCapture() {
    // Frames are numbered in the order sent, and the expected lists below rely on it: 0 and 1 are
    // the holding registers read and its reply, 2 and 3 the coils, 4 and 5 the write and its
    // damaged answer, 6 the unanswered request, 7 and 8 a read and its exception. Adding a frame
    // in the middle shifts every later number.
    CaptureBuilder c;
    c.Tx(Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02})).Idle(5);
    c.Rx(Rtu({0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00})).Idle(20);
    c.Tx(Rtu({0x02, 0x01, 0x00, 0x00, 0x00, 0x08})).Idle(40);
    c.Rx(Rtu({0x02, 0x01, 0x01, 0x55})).Idle(20);
    c.Tx(Rtu({0x01, 0x06, 0x00, 0x10, 0x12, 0x34})).Idle(5);
    std::vector<std::uint8_t> bad = Rtu({0x01, 0x06, 0x00, 0x10, 0x12, 0x34});
    // Inverts the last CRC byte only. Unit and function stay readable, so frame 5 still passes
    // "unit=1" and, as an answer, "rt>1".
    bad.back() ^= 0xFF;
    c.Rx(bad).Idle(20);
    c.Tx(Rtu({0x03, 0x03, 0x00, 0x00, 0x00, 0x01})).Idle(100);
    c.Tx(Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02})).Idle(5);
    c.Rx(Rtu({0x01, 0x83, 0x02})).Idle(20);
    return c;
}

// Decodes the whole capture first and then filters it in one run, returning the numbers of the
// frames that pass.
std::vector<std::uint64_t> Passing(const char* text) {
    const WordStore words = ModbusCapture().Store();
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    decoder.DecodeTo(words, words.size());
    FrameFilter filter;
    EXPECT_FALSE(ParseFrameFilter(text, filter)) << text;
    CFrameFilterRun run(decoder, words, filter);
    std::vector<std::uint64_t> out;
    // The deadline is an hour away so that the clock does not cut the run short; the true result
    // confirms that it got to the end.
    EXPECT_TRUE(run.RunUntil(std::chrono::steady_clock::now() + std::chrono::hours(1), out));
    return out;
}

TEST(FrameFilterTest, PassesTheFramesOfADecodedCapture) {
    struct Case {
        const char* text;
        std::vector<std::uint64_t> frames;
    };
    // Conditions are joined by "and": "holding unit=2" finds nothing because unit 2 only reads
    // coils. "err" takes the bad CRC (5) and the unanswered request (6), but not the exception
    // (8). "fn=3" does pass frame 8, whose function byte is 0x83. "rt>30" leaves just the reply
    // that came after 40 ms, and requests never pass an "rt" condition.
    const std::vector<Case> cases = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"tx", {0, 2, 4, 6, 7}},
        {"rx", {1, 3, 5, 8}},
        {"err", {5, 6}},
        {"unit=1", {0, 1, 4, 5, 7, 8}},
        {"unit=1 rx", {1, 5, 8}},
        {"fn=3", {0, 1, 6, 7, 8}},
        {"fn=3 unit=3", {6}},
        {"rt>30", {3}},
        {"rt>1", {1, 3, 5, 8}},
        {"coils", {2, 3}},
        {"\"illegal data address\"", {8}},
        {"holding unit=2", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Passing(c.text), c.frames) << c.text;
    }
}

TEST(FrameFilterTest, GoesOnWithFramesClosedLater) {
    const CaptureBuilder capture = ModbusCapture();
    WordStore words;
    CFrameDecoder decoder(Options(FrameProtocol::ModbusRtu));
    FrameFilter filter;
    ASSERT_FALSE(ParseFrameFilter("rx", filter));
    // The run is made over an empty store and an empty decoder and has to see both grow, so they
    // must outlive it.
    CFrameFilterRun run(decoder, words, filter);
    std::vector<std::uint64_t> out;
    for (const CaptureWord w : capture.words) {
        // Each round appends a word, decodes up to it and then filters. `out` is kept across the
        // rounds, so a frame reported twice, or skipped while it was still open, would show in the
        // final list.
        words.append(&w, 1);
        decoder.DecodeTo(words, words.size());
        run.RunUntil(std::chrono::steady_clock::now() + std::chrono::hours(1), out);
    }
    EXPECT_EQ(out, (std::vector<std::uint64_t>{1, 3, 5, 8}));
}

} // namespace

namespace {

// The pane's framing kept in the settings store's 32-bit values, and back.
TEST(FramesSettingFramingTest, KeepsTheChosenRule) {
    struct Case {
        std::optional<FramingOptions> framing;
        std::optional<FramingOptions> back;
    };
    // Each framing changes only the fields its rule needs; the others keep their defaults, which
    // must also come back unchanged.
    FramingOptions gap;
    gap.protocol = FrameProtocol::Gap;
    gap.gapMilliseconds = 25;
    FramingOptions etx;
    etx.protocol = FrameProtocol::Lines;
    etx.terminator = {0x10, 0x03};
    // Same rule as `etx` with a terminator of four bytes. It does not survive the settings store:
    // the table expects the protocol back with CR LF in its place.
    FramingOptions longTerminator = etx;
    longTerminator.terminator = {1, 2, 3, 4};
    FramingOptions crlf = etx;
    crlf.terminator = CrLf();
    FramingOptions nmea;
    nmea.protocol = FrameProtocol::Nmea;
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt}, {gap, gap}, {etx, etx}, {longTerminator, crlf}, {nmea, nmea}};
    // `std::nullopt` stands for no framing chosen, and storing it must read back as none rather
    // than as a default rule.
    for (const Case& c : cases) {
        CFramesSetting setting;
        StoreFraming(c.framing, setting);
        const auto back = FramingOf(setting);
        ASSERT_EQ(back.has_value(), c.back.has_value());
        if (back) {
            EXPECT_EQ(back->protocol, c.back->protocol);
            EXPECT_EQ(back->gapMilliseconds, c.back->gapMilliseconds);
            EXPECT_EQ(back->terminator, c.back->terminator);
        }
    }
    CFramesSetting odd;
    odd.FrameProtocol = 9;
    EXPECT_FALSE(FramingOf(odd)) << "a value no release wrote reads as none";
    // With a protocol value that does read as a framing, a negative gap falls back to the default
    // instead of discarding the whole setting.
    odd.FrameProtocol = 1;
    odd.FrameGap = -4;
    EXPECT_EQ(FramingOf(odd)->gapMilliseconds, kDefaultGapMilliseconds);
}

} // namespace
