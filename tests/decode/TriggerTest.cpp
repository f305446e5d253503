#include "CaptureBuilder.h"
#include "decode/CTriggerEngine.h"
#include "decode/TriggerRule.h"

#include <gtest/gtest.h>

namespace {

struct TriggerCase {
    const char* name;
    const char* rule;
    const char* protocol; // framing rule, or null
    std::vector<CaptureWord> words;
    std::vector<std::uint64_t> marked; // the hit words, in order
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<CaptureWord> Words(const CaptureBuilder& b) {
    return b.words;
}

constexpr CaptureWord kCtsHigh = CW_CTS;

std::vector<TriggerCase> Cases() {
    const std::vector<std::uint8_t> request = Rtu({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A});
    const std::vector<std::uint8_t> answer = Rtu({0x01, 0x03, 0x02, 0x12, 0x34});
    const std::vector<std::uint8_t> exception = Rtu({0x01, 0x83, 0x02});
    std::vector<std::uint8_t> badCrc = answer;
    badCrc.back() ^= 0xFF;
    return {
        {"BytesOnRxdOnly",
         "on=hex:0D0A,side=rxd",
         nullptr,
         Words(CaptureBuilder().Tx({0x0D, 0x0A}).Rx({0x41, 0x0D, 0x0A})),
         {4}},
        {"BytesOnEitherSideInArrivalOrder",
         "on=hex:0D0A",
         nullptr,
         Words(CaptureBuilder().Tx({0x0D}).Rx({0x0A}).Tx({0x0D, 0x0D, 0x0A})),
         {1, 4}},
        {"BytesSkipIdleWordsAndOverlap",
         "on=text:AA,side=txd",
         nullptr,
         Words(CaptureBuilder().TxText("A").Idle(5).TxText("AA")),
         {2, 3}},
        {"TextMayHoldCommas",
         "on=text:a,b,action=mark",
         nullptr,
         Words(CaptureBuilder().TxText("xa,b")),
         {3}},
        {"ParityFlag",
         "on=parity",
         nullptr,
         Words(CaptureBuilder().Rx({0x41}).Rx({0x42}, CW_P).Rx({0x43}, CW_F)),
         {1}},
        {"FramingFlagIsNotABreak",
         "on=framing,side=rxd",
         nullptr,
         Words(CaptureBuilder().Rx({0x00}, CW_F).Rx({0x43}, CW_F).Tx({0x44}, CW_F)),
         {1}},
        {"BreakIsAZeroWithTheFramingFlag",
         "on=break",
         nullptr,
         Words(CaptureBuilder().Rx({0x00}).Rx({0x00}, CW_F).Tx({0x01}, CW_F)),
         {1}},
        {"RisingEdgeOfCts",
         "on=edge:cts:rise",
         nullptr,
         Words(
             CaptureBuilder().Tx({1}).Tx({2}, kCtsHigh).Idle(3).Rx({3}, kCtsHigh).Rx({4}).Tx({5}, kCtsHigh)),
         {1, 5}},
        {"AnyEdgeOfRtsNotAtTheFirstWord",
         "on=edge:rts",
         nullptr,
         Words(CaptureBuilder().Tx({1}, CW_RTX).Tx({2}, CW_RTX).Tx({3}).Tx({4}, CW_RTX)),
         {2, 3}},
        {"PauseAtLeast",
         "on=pause:20",
         nullptr,
         Words(CaptureBuilder().Tx({1}).Idle(19).Tx({2}).Idle(20).Idle(200)),
         {3, 4}},
        {"SilenceFromTheIdleWord",
         "on=silence:2",
         nullptr,
         Words(CaptureBuilder().Tx({1}).Idle(1999).Idle(2000)),
         {2}},
        {"FrameWithAnError",
         "on=frame-error",
         "modbus-rtu",
         Words(CaptureBuilder().Tx(request).Idle(10).Rx(badCrc).Idle(10)),
         {9}},
        {"ModbusException",
         "on=exception",
         "modbus-rtu",
         Words(CaptureBuilder()
                   .Tx(request)
                   .Idle(10)
                   .Rx(exception)
                   .Idle(10)
                   .Tx(request)
                   .Idle(10)
                   .Rx(answer)
                   .Idle(10)),
         {9}},
        {"SlowResponse",
         "on=slow:50",
         "modbus-rtu",
         Words(CaptureBuilder().Tx(request).Idle(40).Rx(answer).Idle(10).Tx(request).Idle(60).Rx(answer).Idle(
             10)),
         {26}},
        {"FrameRulesNeedAFramingRule",
         "on=exception",
         nullptr,
         Words(CaptureBuilder().Tx(request).Idle(10).Rx(exception).Idle(10)),
         {}},
    };
}

class TriggerKinds : public ::testing::TestWithParam<TriggerCase> {};

std::vector<std::uint64_t> HitWords(CTriggerEngine& engine, const std::vector<CaptureWord>& words,
                                    std::size_t piece) {
    std::vector<std::uint64_t> marked;
    for (std::size_t at = 0; at < words.size(); at += piece) {
        const std::size_t n = std::min(piece, words.size() - at);
        for (const TriggerHit& hit : engine.Feed(std::span(words).subspan(at, n))) {
            marked.push_back(hit.word);
        }
    }
    return marked;
}

TEST_P(TriggerKinds, HitsTheSameWordsWholeAndWordByWord) {
    const TriggerCase& c = GetParam();
    TriggerRule rule;
    const auto error = ParseTriggerRule(c.rule, rule);
    ASSERT_FALSE(error) << error->english;
    std::optional<FramingOptions> framing;
    if (c.protocol != nullptr) {
        framing.emplace();
        ASSERT_FALSE(ParseProtocol(c.protocol, framing->protocol));
    }
    CTriggerEngine whole({rule}, framing);
    EXPECT_EQ(HitWords(whole, c.words, c.words.size()), c.marked);
    CTriggerEngine pieces({rule}, framing);
    EXPECT_EQ(HitWords(pieces, c.words, 1), c.marked);
    EXPECT_EQ(pieces.Seen(), c.words.size());
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerKinds, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerQuiet, ASilenceHitsOnceAtTheLastWordAndNotAgainAtItsIdleWord) {
    TriggerRule rule;
    ASSERT_FALSE(ParseTriggerRule("on=silence:3", rule));
    CTriggerEngine engine({rule}, std::nullopt);
    EXPECT_TRUE(engine.Quiet(std::chrono::seconds(10)).empty()) << "nothing before the first word";
    const std::vector<CaptureWord> first = CaptureBuilder().Tx({1, 2}).words;
    EXPECT_TRUE(engine.Feed(first).empty());
    EXPECT_TRUE(engine.Quiet(std::chrono::milliseconds(2999)).empty());
    EXPECT_EQ(engine.Quiet(std::chrono::seconds(3)), (std::vector<TriggerHit>{{0, 1, 2}}));
    EXPECT_TRUE(engine.Quiet(std::chrono::seconds(4)).empty());
    const std::vector<CaptureWord> after = CaptureBuilder().Idle(4000).Tx({3}).words;
    EXPECT_TRUE(engine.Feed(after).empty()) << "the silence told live is not told again";
    EXPECT_EQ(engine.Quiet(std::chrono::seconds(3)), (std::vector<TriggerHit>{{0, 3, 4}}));
}

TEST(TriggerRules, SeveralRulesReportTheirOwnPlace) {
    TriggerRule a;
    TriggerRule b;
    ASSERT_FALSE(ParseTriggerRule("on=parity", a));
    ASSERT_FALSE(ParseTriggerRule("on=hex:41,action=stop,after=5", b));
    CTriggerEngine engine({a, b}, std::nullopt);
    const std::vector<CaptureWord> words = CaptureBuilder().Rx({0x41}, CW_P).words;
    EXPECT_EQ(engine.Feed(words), (std::vector<TriggerHit>{{0, 0, 1}, {1, 0, 1}}));
}

struct ParseCase {
    const char* text;
    bool ok;
    const char* formatted; // as FormatTriggerRule writes it back; null: the same text
};

TEST(TriggerRules, ParseAndFormat) {
    const ParseCase cases[] = {
        {"on=hex:0D0A,side=rxd,action=stop,after=1000", true, nullptr},
        {"ON=HEX:0d 0a", true, "on=hex:0D0A"},
        {"on=text:OK", true, nullptr},
        {"on=edge:cdc:fall", true, "on=edge:dcd:fall"},
        {"on=silence:10,action=snapshot", true, "on=silence:10,action=snapshot,after=1000"},
        {"on=slow:200,action=stop", true, "on=slow:200,action=stop,after=0"},
        {"on=pause:16777215", true, nullptr},
        {"on=pause:16777216", false, nullptr},
        {"on=pause:0", false, nullptr},
        {"on=hex:0D0", false, nullptr},
        {"on=hex:", false, nullptr},
        {"on=edge:xyz", false, nullptr},
        {"on=edge:cts:up", false, nullptr},
        {"on=parity:1", false, nullptr},
        {"on=pause:5,side=txd", false, nullptr},
        {"on=parity,after=3", false, nullptr},
        {"on=parity,action=snapshot,after=0", false, nullptr},
        {"on=parity,colour=red", false, nullptr},
        {"side=rxd", false, nullptr},
        {"on=parity,on=break", false, nullptr},
        {"on=nothing", false, nullptr},
        {"", false, nullptr},
    };
    for (const ParseCase& c : cases) {
        TriggerRule rule;
        const auto error = ParseTriggerRule(c.text, rule);
        EXPECT_EQ(!error, c.ok) << c.text;
        if (error) {
            EXPECT_FALSE(error->japanese.empty());
            EXPECT_FALSE(error->english.empty());
            continue;
        }
        const std::string formatted = FormatTriggerRule(rule);
        EXPECT_EQ(formatted, c.formatted != nullptr ? c.formatted : c.text);
        TriggerRule again;
        ASSERT_FALSE(ParseTriggerRule(formatted, again)) << formatted;
        EXPECT_EQ(again, rule) << formatted;
    }
}

} // namespace
