#include "navigation/PatternSearch.h"

#include "NavFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::optional<std::uint64_t> Find(const CVantrelDoc& doc, const std::string& pattern,
                                  std::optional<std::uint64_t> start, bool backward) {
    return FindPattern(doc, Bytes(pattern), start, backward);
}

struct Case {
    const char* name;
    std::vector<CaptureWord> words;
    bool showIdle;
    std::string pattern;
    std::optional<std::uint64_t> start;
    bool backward;
    std::optional<std::uint64_t> expected;
};

const CaptureWord kDataIdleA = Tx('A') | CW_IDLE; // a data word left out of the rows while idle times hide

const std::vector<Case> kCases{
    {"overlapping start after a partial match",
     {Tx('X'), Tx('A'), Tx('A'), Tx('A'), Tx('B')},
     true,
     "AAB",
     0,
     false,
     2},
    {"backward hit running to the last word", {Tx('A'), Tx('B'), Tx('A'), Tx('B')}, true, "ABA", 3, true, 0},
    {"backward candidate cut off by the end", {Tx('A'), Tx('B'), Tx('A')}, true, "AB", 2, true, 0},
    {"no cursor finds a hit on raw 0", {Tx('A'), Tx('B')}, true, "AB", std::nullopt, false, 0},
    {"no cursor backward finds nothing", {Tx('A'), Tx('B')}, true, "AB", std::nullopt, true, std::nullopt},
    {"cursor word is never a candidate", {Tx('A'), Tx('B'), Tx('A'), Tx('B')}, true, "AB", 0, false, 2},
    {"backward skips the cursor word", {Tx('A'), Tx('B'), Tx('A'), Tx('B')}, true, "AB", 2, true, 0},
    {"forward takes the nearest hit", {Tx('A'), Tx('A'), Tx('A')}, true, "A", 0, false, 1},
    {"backward takes the nearest hit", {Tx('A'), Tx('A'), Tx('A')}, true, "A", 2, true, 1},
    {"other direction breaks a hit", {Tx('A'), Rx('B')}, true, "AB", std::nullopt, false, std::nullopt},
    {"other-direction byte between",
     {Tx('A'), Rx('X'), Tx('B')},
     true,
     "AB",
     std::nullopt,
     false,
     std::nullopt},
    {"receive direction hit", {Tx('A'), Rx('A'), Rx('B')}, true, "AB", std::nullopt, false, 1},
    {"idle words between bytes", {Tx('A'), Idle(), Idle(), Tx('B')}, true, "AB", std::nullopt, false, 0},
    {"idle words between while hidden", {Tx('A'), Idle(), Tx('B')}, false, "AB", std::nullopt, false, 0},
    {"words without kind flag passed over",
     {Tx('A'), 0x00000042, Tx('B')},
     true,
     "AB",
     std::nullopt,
     false,
     0},
    {"idle word carrying the byte is no candidate",
     {Idle(0x41), Tx('B')},
     true,
     "AB",
     std::nullopt,
     false,
     std::nullopt},
    {"hit starting outside the rows, forward",
     {kDataIdleA, Tx('B'), Tx('A'), Tx('B')},
     false,
     "AB",
     std::nullopt,
     false,
     2},
    {"hit starting outside the rows, backward",
     {Tx('A'), Tx('B'), kDataIdleA, Tx('B'), Tx('C')},
     false,
     "AB",
     4,
     true,
     0},
    {"outside-row start is a hit when shown", {kDataIdleA, Tx('B')}, true, "AB", std::nullopt, false, 0},
    {"outside-row word inside a hit counts",
     {Tx('X'), Tx('A'), Tx('B') | CW_IDLE, Tx('C')},
     false,
     "AB",
     0,
     false,
     1},
    {"pattern longer than what is left", {Tx('A'), Tx('B'), Tx('C')}, true, "BCD", 0, false, std::nullopt},
    {"pattern longer than the capture", {Tx('A')}, true, "AA", std::nullopt, false, std::nullopt},
    {"bytes compared raw, no case folding",
     {Tx('a'), Tx('B')},
     true,
     "AB",
     std::nullopt,
     false,
     std::nullopt},
    {"start beyond the end, backward", {Tx('A'), Tx('B')}, true, "B", 50, true, 1},
};

class PatternSearchCases : public testing::TestWithParam<Case> {};

TEST_P(PatternSearchCases, FindsNearestHit) {
    const Case& c = GetParam();
    TestDoc t(c.words, 4, c.showIdle);
    EXPECT_EQ(Find(t.doc, c.pattern, c.start, c.backward), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PatternSearchCases, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) {
        name += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
    }
    return name;
});

TEST(PatternSearch, EmptyPatternAndEmptyDocumentFindNothing) {
    TestDoc filled({Tx('A')});
    EXPECT_EQ(FindPattern(filled.doc, {}, std::nullopt, false), std::nullopt);
    TestDoc empty({});
    EXPECT_EQ(Find(empty.doc, "A", std::nullopt, false), std::nullopt);
    EXPECT_EQ(Find(empty.doc, "A", 0, true), std::nullopt);
}

// The definition of a hit, written out plainly.
bool IsHit(const std::vector<CaptureWord>& words, std::size_t d, const std::vector<std::uint8_t>& pattern) {
    if (!IsDataWord(words[d]) || DataByte(words[d]) != pattern[0]) {
        return false;
    }
    std::size_t k = 1;
    for (std::size_t i = d + 1; i < words.size() && k < pattern.size(); ++i) {
        if (IsDataWord(words[i])) {
            if (IsTxd(words[i]) != IsTxd(words[d]) || DataByte(words[i]) != pattern[k]) {
                return false;
            }
            ++k;
        }
    }
    return k == pattern.size();
}

// Every hit is found from every cursor, in both directions, on captures dense with near misses.
TEST(PatternSearch, AgreesWithThePlainDefinitionOnRandomCaptures) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<CaptureWord> words(90);
        for (CaptureWord& w : words) {
            const unsigned kind = random() % 8;
            const char byte = static_cast<char>('A' + random() % 2);
            w = kind == 0 ? Idle(byte) : (kind == 1 ? Rx(byte) : Tx(byte));
        }
        std::vector<std::uint8_t> pattern(1 + random() % 4);
        for (auto& b : pattern) {
            b = static_cast<std::uint8_t>('A' + random() % 2);
        }
        TestDoc t(words, 16, round % 2 == 0);
        for (std::size_t s = 0; s < words.size(); ++s) {
            std::optional<std::uint64_t> forward;
            for (std::size_t d = s + 1; d < words.size() && !forward; ++d) {
                if (IsHit(words, d, pattern)) {
                    forward = d;
                }
            }
            std::optional<std::uint64_t> backward;
            for (std::size_t d = s; d-- > 0 && !backward;) {
                if (IsHit(words, d, pattern)) {
                    backward = d;
                }
            }
            ASSERT_EQ(FindPattern(t.doc, pattern, s, false), forward) << "round " << round << " start " << s;
            ASSERT_EQ(FindPattern(t.doc, pattern, s, true), backward) << "round " << round << " start " << s;
        }
    }
}

// Hits straddling the storage chunks and at every offset of a scan block.
TEST(PatternSearch, FindsHitsAcrossChunkBoundaries) {
    const std::size_t chunk = WordStore::kChunkSize;
    std::vector<CaptureWord> words(chunk + 100, Tx('x'));
    for (const std::size_t at : {chunk - 1, std::size_t{31}, std::size_t{32}, std::size_t{33}, chunk + 40}) {
        std::vector<CaptureWord> copy = words;
        copy[at] = Tx('A');
        copy[at + 1] = Idle();
        copy[at + 2] = Tx('B');
        TestDoc t(copy, 16);
        EXPECT_EQ(Find(t.doc, "AB", std::nullopt, false), at) << at;
        EXPECT_EQ(Find(t.doc, "AB", copy.size() - 1, true), at) << at;
        EXPECT_EQ(Find(t.doc, "AB", at, false), std::nullopt) << at;
        EXPECT_EQ(Find(t.doc, "AB", at, true), std::nullopt) << at;
    }
}

} // namespace
