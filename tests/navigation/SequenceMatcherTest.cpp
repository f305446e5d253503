/*
 * Checks the search for a byte sequence among captured words, where a word may hold a byte of
 * either direction, idle time or nothing known. A table lists captures with their complete hits,
 * and repeated forward search, repeated backward search and the counter must all arrive at that
 * same list or its size. Further tests pin where a search starts, which sequences are refused, and
 * how the counter resumes after a partial step or appended words. A hit holds the indexes of its
 * first and last word, both inclusive, and true for TXD.
 */
#include "navigation/SequenceMatcher.h"

#include "NavFixture.h"
#include "capture/WordStore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Puts `filler` idle words in front. They match no byte, so the hits keep their shape and just
// move up by `filler`.
WordStore StoreOf(const std::vector<CaptureWord>& words, std::size_t filler = 0) {
    WordStore store;
    for (std::size_t i = 0; i < filler; ++i) {
        store.push_back(Idle(1));
    }
    store.append(words.data(), words.size());
    return store;
}

// Unless told otherwise, looks in both directions and keeps the case.
ByteSequence Seq(const std::string& text, SequenceLane lane = SequenceLane::Either, bool ignoreCase = false) {
    return {{text.begin(), text.end()}, lane, ignoreCase};
}

struct Case {
    const char* name;
    std::vector<CaptureWord> words;
    ByteSequence sequence;
    std::vector<SequenceHit> hits; // every hit, in the order of their first word
    // gtest finds this by its name and prints the case's name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// In "the other direction between the bytes", Rx A is word 0 and Rx B word 3, so the hit is {0, 3,
// false}. "partial match falls back" has three A before the last B: the third A must keep two
// bytes matched instead of starting over, which gives {4, 6}. '@' and '`' differ by the same bit
// as upper and lower case letters, yet must not be folded.
const std::vector<Case> kCases{
    {"consecutive bytes of one direction", {Tx('X'), Tx('A'), Tx('B'), Tx('Y')}, Seq("AB"), {{1, 2, true}}},
    {"idle words between the bytes", {Tx('A'), Idle(), Idle(), Tx('B')}, Seq("AB"), {{0, 3, true}}},
    {"the other direction between the bytes",
     {Rx('A'), Tx('Q'), Idle(), Rx('B')},
     Seq("AB"),
     {{0, 3, false}}},
    {"a hit never mixes the directions", {Tx('A'), Rx('B'), Idle(), Rx('A'), Tx('C')}, Seq("AB"), {}},
    {"overlapping hits", {Tx('A'), Tx('A'), Tx('A')}, Seq("AA"), {{0, 1, true}, {1, 2, true}}},
    {"partial match falls back",
     {Tx('A'), Tx('A'), Tx('B'), Tx('A'), Tx('A'), Tx('A'), Tx('B')},
     Seq("AAB"),
     {{0, 2, true}, {4, 6, true}}},
    {"TXD only", {Tx('A'), Rx('A'), Tx('B'), Rx('B')}, Seq("AB", SequenceLane::Txd), {{0, 2, true}}},
    {"RXD only", {Tx('A'), Rx('A'), Tx('B'), Rx('B')}, Seq("AB", SequenceLane::Rxd), {{1, 3, false}}},
    {"either direction, ordered by the first byte",
     {Rx('A'), Tx('A'), Tx('B'), Rx('B')},
     Seq("AB"),
     {{0, 3, false}, {1, 2, true}}},
    {"case kept", {Tx('a'), Tx('B')}, Seq("AB"), {}},
    {"case ignored",
     {Tx('a'), Tx('B'), Tx('A'), Tx('b')},
     Seq("Ab", SequenceLane::Either, true),
     {{0, 1, true}, {2, 3, true}}},
    {"case ignored folds letters only", {Tx('@'), Tx('`')}, Seq("`@", SequenceLane::Either, true), {}},
    {"words of no kind are passed over", {Tx('A'), CaptureWord{0}, Tx('B')}, Seq("AB"), {{0, 2, true}}},
    {"one byte", {Idle(), Rx('\r'), Tx('\r')}, Seq("\r"), {{1, 1, false}, {2, 2, true}}},
    {"capture ends inside a match", {Tx('A'), Tx('B')}, Seq("ABC"), {}},
};

class SequenceMatcherCases : public testing::TestWithParam<Case> {};

// Every hit from the start, one after the other.
std::vector<SequenceHit> AllForward(const WordStore& store, const ByteSequence& sequence) {
    std::vector<SequenceHit> hits;
    std::uint64_t begin = 0;
    while (const std::optional<SequenceHit> hit = FindNextSequence(store, sequence, begin)) {
        hits.push_back(*hit);
        // Goes on one word after the hit's first word, not after its last, or overlapping hits
        // would be lost: "AA" in three A gives {0, 1} from 0 and {1, 2} from 1.
        begin = hit->first + 1;
    }
    return hits;
}

// The end is exclusive and applies to a hit's first word, so moving it to that word drops the hit
// just found but still allows an earlier one that overlaps it. Inserting at the front restores the
// forward order, so one expected list serves both searches.
std::vector<SequenceHit> AllBackward(const WordStore& store, const ByteSequence& sequence) {
    std::vector<SequenceHit> hits;
    std::uint64_t end = store.size();
    while (const std::optional<SequenceHit> hit = FindPrevSequence(store, sequence, end)) {
        hits.insert(hits.begin(), *hit);
        end = hit->first;
    }
    return hits;
}

TEST_P(SequenceMatcherCases, FindsEveryHitForwardBackwardAndCounted) {
    const Case& c = GetParam();
    // The same words once at the start and once across the boundary of the store's first chunk.
    for (const std::size_t filler : {std::size_t{0}, WordStore::kChunkSize - 1}) {
        // With kChunkSize - 1 idle words in front, the case's first word is the last of the first
        // chunk and its second word opens the next chunk.
        const WordStore store = StoreOf(c.words, filler);
        std::vector<SequenceHit> expected = c.hits;
        for (SequenceHit& hit : expected) {
            hit.first += filler;
            hit.last += filler;
        }
        EXPECT_EQ(AllForward(store, c.sequence), expected) << c.name << " filler " << filler;
        EXPECT_EQ(AllBackward(store, c.sequence), expected) << c.name << " filler " << filler;
        CSequenceCounter counter(c.sequence);
        // The step is as large as the store, so a single call reaches the end.
        EXPECT_TRUE(counter.Advance(store, store.size()));
        EXPECT_EQ(counter.Hits(), expected.size()) << c.name << " filler " << filler;
        // The words the overview strip marks: those from a hit's first to its last word, no other.
        std::vector<RawSpan> eachWord;
        std::vector<bool> inHit;
        // Starts one idle word before the case, to see that marking does not spill over to the
        // left, without walking the whole filler. With no filler it starts at 0, as 0 - 1 would
        // wrap around.
        for (std::uint64_t i = filler == 0 ? 0 : filler - 1; i < store.size(); ++i) {
            // A span's end is exclusive while a hit's last word is inclusive; one span per word
            // makes the marking comparable word by word.
            eachWord.push_back({i, i + 1});
            inHit.push_back(std::any_of(expected.begin(), expected.end(),
                                        [&](const SequenceHit& h) { return h.first <= i && i <= h.last; }));
        }
        EXPECT_EQ(MarkedPixels(counter.Marked().Spans(), eachWord), inHit) << c.name << " filler " << filler;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SequenceMatcherCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // gtest takes only letters, digits and underscores in a test name, so
                             // "one byte" becomes "one_byte". Names in the table must stay
                             // distinct after this.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // The cast keeps isalnum defined for characters that are negative
                                 // as plain char.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(SequenceMatcherTest, ForwardAndBackwardStartWhereTold) {
    const WordStore store = StoreOf({Tx('A'), Tx('B'), Idle(), Tx('A'), Tx('B')});
    // Starting at 1 passes over the hit at word 0, because its first word lies before the start.
    EXPECT_EQ(FindNextSequence(store, Seq("AB"), 1), (SequenceHit{3, 4, true}));
    EXPECT_EQ(FindNextSequence(store, Seq("AB"), 4), std::nullopt);
    // A hit that begins before the end given but ends after it is found.
    EXPECT_EQ(FindPrevSequence(store, Seq("AB"), 4), (SequenceHit{3, 4, true}));
    // An end of 3 shuts out the hit whose first word is 3, and leaves the one at 0.
    EXPECT_EQ(FindPrevSequence(store, Seq("AB"), 3), (SequenceHit{0, 1, true}));
    EXPECT_EQ(FindPrevSequence(store, Seq("AB"), 0), std::nullopt);
}

// Both refusals look like "no hit": the default sequence has no bytes, the other has one more than
// allowed.
TEST(SequenceMatcherTest, RefusesAnEmptyOrTooLongSequence) {
    const WordStore store = StoreOf({Tx('A')});
    EXPECT_EQ(FindNextSequence(store, ByteSequence{}, 0), std::nullopt);
    ByteSequence longSequence{std::vector<std::uint8_t>(kMostSequenceBytes + 1, 'A')};
    EXPECT_EQ(FindNextSequence(store, longSequence, 0), std::nullopt);
    EXPECT_EQ(FindPrevSequence(store, longSequence, 1), std::nullopt);
}

TEST(SequenceMatcherTest, CounterGoesOnInStepsAndWithWordsAppended) {
    WordStore store = StoreOf({Tx('\r'), Rx('x'), Tx('\n'), Tx('\r')});
    CSequenceCounter counter(Seq("\r\n"));
    // The second argument bounds the words taken in this call, and false tells that words remain.
    // CR at word 0 and LF at word 2 make the first hit; the Rx word between them does not break
    // it.
    EXPECT_FALSE(counter.Advance(store, 3));
    EXPECT_EQ(counter.Position(), 3u);
    EXPECT_EQ(counter.Hits(), 1u);
    // One word is left, so the end is reached although three were allowed.
    EXPECT_TRUE(counter.Advance(store, 3));
    // The match begun by the last word completes with the words appended.
    const std::vector<CaptureWord> more{Idle(), Tx('\n')};
    store.append(more.data(), more.size());
    EXPECT_TRUE(counter.Advance(store, 100));
    EXPECT_EQ(counter.Hits(), 2u);
    // The hits cover words 0 to 2 and 3 to 5, and the marks join into a single span that ends
    // before 6.
    EXPECT_EQ(counter.Marked().Spans(), (std::vector<RawSpan>{{0, 6}})); // two hits that touch
    // Drops the position, the count and the marks together; otherwise the second pass would add to
    // the first and give 4.
    counter.Restart();
    EXPECT_TRUE(counter.Marked().Spans().empty());
    EXPECT_TRUE(counter.Advance(store, 100));
    EXPECT_EQ(counter.Hits(), 2u);
}

} // namespace
