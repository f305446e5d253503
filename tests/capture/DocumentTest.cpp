#include "MemoryLimit.h"
#include "capture/CVantrelDoc.h"
#include "capture/ICaptureObserver.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr CaptureWord Data(std::uint8_t b, bool txd = true) {
    return CW_DATA | (txd ? CW_TXD : 0) | b;
}
constexpr CaptureWord Idle(std::uint32_t ms) {
    return CW_IDLE | ms;
}

// Counts what changes the rows: placed words, a rebuild, a replaced capture.
struct CountingObserver : ICaptureObserver {
    int notifications = 0;
    void OnWordsAppended(const WordsAppended& appended) override {
        notifications += appended.placed > 0 ? 1 : 0;
    }
    void OnLayoutRebuilt() override { ++notifications; }
    void OnCaptureReplaced() override { ++notifications; }
};

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() { doc.AddObserver(&observer); }
    ~DocumentTest() override { doc.RemoveObserver(&observer); }

    void Append(const std::vector<CaptureWord>& words) {
        for (const CaptureWord w : words) {
            doc.AppendWord(w);
        }
    }
    // Rows as raw indices, to compare layouts in one expectation.
    std::vector<std::vector<std::uint64_t>> Layout() const {
        std::vector<std::vector<std::uint64_t>> rows;
        for (std::int64_t r = 0; r < doc.RowCount(); ++r) {
            rows.emplace_back();
            for (std::int64_t c = 0; c < doc.RowLength(r); ++c) {
                rows.back().push_back(doc.RawIndexAt(r, c));
                EXPECT_EQ(doc.WordAt(r, c), doc.RawWord(doc.RawIndexAt(r, c)));
            }
        }
        return rows;
    }

    CViewSetting settings;
    CVantrelDoc doc{RowLayoutOptions::Of(settings)};
    CountingObserver observer;
};

std::vector<std::uint64_t> Range(std::uint64_t from, std::uint64_t to) {
    std::vector<std::uint64_t> v;
    for (auto i = from; i <= to; ++i) {
        v.push_back(i);
    }
    return v;
}

TEST_F(DocumentTest, FortyWordsInRowsOfSixteen) {
    for (int i = 0; i < 40; ++i) {
        doc.AppendWord(Data(static_cast<std::uint8_t>(i), i % 3 == 0));
    }
    EXPECT_EQ(Layout(),
              (std::vector<std::vector<std::uint64_t>>{Range(0, 15), Range(16, 31), Range(32, 39)}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, HiddenIdleWordsStayInTheWordsButOutOfTheRows) {
    settings.IdleTime = 0;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    Append({Data('a'), Idle(5), Data('b'), Idle(7)});
    EXPECT_EQ(doc.RawCount(), 4u);
    EXPECT_EQ(Layout(), (std::vector<std::vector<std::uint64_t>>{{0, 2}}));

    settings.IdleTime = 1;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    EXPECT_EQ(Layout(), (std::vector<std::vector<std::uint64_t>>{{0, 1, 2, 3}}));
}

TEST_F(DocumentTest, AnyNonZeroIdleTimeShowsIdleWordsAndBothKindFlagsAreHidden) {
    settings.IdleTime = 7;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    Append({Idle(1), 0x06000041});
    EXPECT_EQ(doc.PlacedCount(), 2u);

    settings.IdleTime = 0;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    EXPECT_EQ(doc.PlacedCount(), 0u);
    EXPECT_EQ(doc.RowCount(), 0);
}

TEST_F(DocumentTest, HiddenIdleWordLeavesModifiedFlagAndViewAlone) {
    settings.IdleTime = 0;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    const int before = observer.notifications;
    doc.AppendWord(Idle(3));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(observer.notifications, before);
    doc.AppendWord(Data('x'));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(observer.notifications, before + 1);
}

TEST_F(DocumentTest, FullRowIsNeverExtendedWhateverTheDirection) {
    settings.Cols = 2;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    Append({Data('a', true), Data('b', true), Data('c', false)});
    EXPECT_EQ(Layout(), (std::vector<std::vector<std::uint64_t>>{{0, 1}, {2}}));
}

TEST_F(DocumentTest, ColsChangeTakesEffectOnRebuild) {
    for (int i = 0; i < 40; ++i) {
        doc.AppendWord(Data('z'));
    }
    settings.Cols = 8;
    EXPECT_EQ(doc.RowCount(), 3) << "the layout changes only when the rows are rebuilt";
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    EXPECT_EQ(doc.RowCount(), 5);
    for (std::int64_t r = 0; r < 5; ++r) {
        EXPECT_EQ(doc.RowLength(r), 8);
    }
}

TEST_F(DocumentTest, ColsBelowOneGivesOneWordPerRow) {
    for (const std::int32_t cols : {0, -1, -2147483647 - 1}) {
        settings.Cols = cols;
        doc.RebuildRows(RowLayoutOptions::Of(settings));
        doc.OnNewDocument();
        Append({Data('a'), Data('b'), Data('c')});
        EXPECT_EQ(Layout(), (std::vector<std::vector<std::uint64_t>>{{0}, {1}, {2}})) << cols;
    }
}

TEST_F(DocumentTest, HugeColsGivesOneRow) {
    settings.Cols = 2147483647;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    Append({Data('a'), Data('b'), Data('c')});
    EXPECT_EQ(Layout(), (std::vector<std::vector<std::uint64_t>>{{0, 1, 2}}));
}

TEST_F(DocumentTest, RebuildKeepsModifiedFlagAndNotifiesOnce) {
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    EXPECT_EQ(doc.RowCount(), 0);
    EXPECT_FALSE(doc.IsModified());

    Append({Data('a'), Idle(1)});
    doc.SetModifiedFlag(false);
    const int before = observer.notifications;
    settings.IdleTime = 0;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(observer.notifications, before + 1);
}

TEST_F(DocumentTest, BatchAppendNotifiesOnce) {
    const std::vector<CaptureWord> batch(1000, Data('q'));
    const int before = observer.notifications;
    doc.AppendWords(batch);
    EXPECT_EQ(observer.notifications, before + 1);
    EXPECT_EQ(doc.RawCount(), 1000u);
    EXPECT_EQ(doc.RowCount(), 63);
}

TEST_F(DocumentTest, NewDocumentEmptiesEverything) {
    Append({Data('a'), Data('b')});
    doc.SetPathName("/tmp/x.vtr");
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.RawCount(), 0u);
    EXPECT_EQ(doc.RowCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "");
}

TEST_F(DocumentTest, TitleIsTheFileName) {
    doc.SetPathName("/home/user/captures/line.vtr");
    EXPECT_EQ(doc.GetTitle(), "line.vtr");
}

TEST_F(DocumentTest, FindRowOfHiddenAndPlacedWords) {
    settings.IdleTime = 0;
    settings.Cols = 2;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    Append({Data('a'), Idle(1), Data('b'), Data('c'), 0x06000041});
    std::int64_t row = -1;
    std::int64_t column = -1;
    EXPECT_TRUE(doc.FindRowOf(3, &row, &column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    EXPECT_FALSE(doc.FindRowOf(1, &row, &column));
    EXPECT_FALSE(doc.FindRowOf(4, &row, &column));
    EXPECT_FALSE(doc.FindRowOf(99, &row, &column));
}

TEST_F(DocumentTest, ToggleMarkTwiceRestoresTheExactWord) {
    const CaptureWord odd = 0xE1A5F1C3 & ~CW_MARK;
    Append({odd, Data('b')});
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(doc.ToggleMark(0, 0));
    EXPECT_EQ(doc.RawWord(0), odd | CW_MARK);
    EXPECT_EQ(doc.WordAt(0, 0), odd | CW_MARK);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.ToggleMark(0, 0));
    EXPECT_EQ(doc.RawWord(0), odd);
    EXPECT_FALSE(doc.ToggleMark(0, 2));
    EXPECT_FALSE(doc.ToggleMark(-1, 0));
}

TEST_F(DocumentTest, MarkSearchesScanRowsInOrderWithoutWrapping) {
    settings.Cols = 4;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    // Row 0: 0..3, row 1: 4..7, row 2: 8..9; marks on 2 and 5.
    for (int i = 0; i < 10; ++i) {
        doc.AppendWord(Data('m') | (i == 2 || i == 5 ? CW_MARK : 0));
    }
    struct Case {
        bool next;
        std::int64_t row, column;
        bool found;
        std::int64_t foundRow, foundColumn;
    };
    const Case cases[] = {
        {true, 0, 0, true, 0, 2},   {true, 0, 2, true, 0, 2},   {true, 0, 3, true, 1, 1},
        {true, 1, 2, false, 0, 0},  {true, 3, 0, false, 0, 0},  {true, 0, 9, true, 1, 1},
        {false, 2, 1, true, 1, 1},  {false, 1, 1, true, 1, 1},  {false, 1, 0, true, 0, 2},
        {false, 0, 1, false, 0, 0}, {false, 1, -1, true, 0, 2}, {false, -1, -2, false, 0, 0},
        {false, 0, 99, true, 0, 2},
    };
    for (const Case& c : cases) {
        std::int64_t r = -7;
        std::int64_t k = -7;
        const bool found =
            c.next ? doc.FindNextMark(c.row, c.column, &r, &k) : doc.FindPrevMark(c.row, c.column, &r, &k);
        EXPECT_EQ(found, c.found) << c.next << " " << c.row << "," << c.column;
        if (c.found && found) {
            EXPECT_EQ(r, c.foundRow) << c.next << " " << c.row << "," << c.column;
            EXPECT_EQ(k, c.foundColumn) << c.next << " " << c.row << "," << c.column;
        }
    }
}

TEST_F(DocumentTest, HiddenIdleWordsKeepTheirMarksAndAreNotFound) {
    Append({Data('a'), Idle(10) | CW_MARK, Data('b')});
    settings.IdleTime = 0;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    std::int64_t r = 0;
    std::int64_t k = 0;
    EXPECT_FALSE(doc.FindNextMark(0, 0, &r, &k));
    doc.ClearAllMarks();
    EXPECT_TRUE(IsMarked(doc.RawWord(1)));
    settings.IdleTime = 1;
    doc.RebuildRows(RowLayoutOptions::Of(settings));
    EXPECT_TRUE(doc.FindNextMark(0, 0, &r, &k));
    EXPECT_EQ(k, 1);
    doc.ClearAllMarks();
    EXPECT_FALSE(IsMarked(doc.RawWord(1)));
}

TEST(PlacedIndexTest, KeepsIndicesPast32Bits) {
    PlacedIndex index;
    const std::uint64_t raws[] = {0, 5, 0xFFFFFFFFull, 0x100000000ull, 0x100000007ull, 0x300000001ull};
    const CaptureWord data = CW_DATA;
    for (const auto raw : raws) {
        index.AppendUnlessIdle(&data, 1, raw);
    }
    for (std::size_t p = 0; p < std::size(raws); ++p) {
        EXPECT_EQ(index[p], raws[p]);
        EXPECT_EQ(index.Find(raws[p]), static_cast<std::int64_t>(p));
    }
    EXPECT_EQ(index.Find(6), -1);
    EXPECT_EQ(index.Find(0x200000000ull), -1);
}

// Every word not idle is placed, in order, whatever the run of idle words, the length of a batch and
// where it starts; batches that end near and cross the 2^32 boundary of the raw index included.
TEST(PlacedIndexTest, PlacesEveryWordNotIdleWhateverTheBatch) {
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    struct Case {
        const char* name;
        std::uint64_t firstRaw;
        std::vector<std::size_t> batches;
        int idlePercent;
    };
    const std::uint64_t nearHigh = 0x100000000ull - 21;
    const Case cases[] = {
        {"short batches", 0, {0, 1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33}, 30},
        {"no idle words", 3, {1, 8, 100, 4099}, 0},
        {"idle words only", 3, {1, 8, 100, 4099}, 100},
        {"mostly idle", 11, {64, 65, 1000, 70000}, 90},
        {"across 2^32", nearHigh, {7, 9, 13, 40, 1}, 50},
        {"one batch across 2^32", nearHigh, {100}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedIndex index;
        std::vector<std::uint64_t> expected;
        std::uint64_t raw = c.firstRaw;
        for (const std::size_t n : c.batches) {
            std::vector<CaptureWord> words(n);
            for (std::size_t i = 0; i < n; ++i) {
                const bool idle = static_cast<int>(next() % 100) < c.idlePercent;
                words[i] = idle ? Idle(next() % 100) : Data(static_cast<std::uint8_t>(next()));
                if (!idle) {
                    expected.push_back(raw + i);
                }
            }
            index.AppendUnlessIdle(words.data(), words.size(), raw);
            raw += n;
        }
        ASSERT_EQ(index.size(), expected.size());
        for (std::size_t p = 0; p < expected.size(); ++p) {
            ASSERT_EQ(index[p], expected[p]) << "position " << p;
        }
    }
}

// Built from scratch on threads, the index is the one appending chunk after chunk makes: for every count
// of threads (also more than chunks), chunks full and partial, none or all of them idle.
TEST(PlacedIndexTest, BuiltOnThreadsAsAppendedInTurn) {
    constexpr std::size_t kChunk = PlacedIndex::kChunkWords;
    std::uint32_t state = 99;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    // Three chunks of words to take the chunks of a capture from, in turn: mixed, all idle, none idle.
    std::vector<CaptureWord> pool(3 * kChunk);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const std::size_t kind = i / kChunk;
        const bool idle = kind == 1 || (kind == 0 && next() % 3 == 0);
        pool[i] = idle ? Idle(next() % 50) : Data(static_cast<std::uint8_t>(next()));
    }
    struct Case {
        std::size_t chunks;
        std::size_t lastWords; // of the last chunk
        unsigned threads;
    };
    const Case cases[] = {{0, 0, 4},   {1, 5, 1},    {1, kChunk, 4}, {3, 1, 2}, {7, kChunk / 2 + 3, 3},
                          {10, 17, 4}, {10, 17, 16}, {9, kChunk, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chunks) + " chunks on " + std::to_string(c.threads) + " threads");
        const auto chunk = [&](std::size_t k) {
            return std::span<const std::uint32_t>(pool.data() + (k % 3) * kChunk,
                                                  k + 1 == c.chunks ? c.lastWords : kChunk);
        };
        PlacedIndex appended;
        for (std::size_t k = 0; k < c.chunks; ++k) {
            appended.AppendUnlessIdle(chunk(k).data(), chunk(k).size(), std::uint64_t{k} * kChunk);
        }
        PlacedIndex built;
        built.AppendUnlessIdle(pool.data(), 100, 0); // what was there goes
        built.Build(c.chunks, chunk, c.threads);
        ASSERT_EQ(built.size(), appended.size());
        for (std::uint64_t p = 0; p < built.size(); ++p) {
            ASSERT_EQ(built[p], appended[p]) << "position " << p;
        }
    }
}

// A batch the memory cannot hold is refused whole: words and rows stay in step, nothing is notified,
// and the document goes on working. Run in a child process with a limited address space.
TEST(DocumentOutOfMemory, ABatchThatDoesNotFitLeavesTheDocumentAsItWas) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    const auto child = [] {
        for (const int idleTime : {1, 0}) {
            CViewSetting settings;
            settings.Cols = 16;
            settings.IdleTime = idleTime;
            CVantrelDoc doc(RowLayoutOptions::Of(settings));
            CountingObserver observer;
            doc.AddObserver(&observer);
            // Odd words are idle-time words, so hidden idle times place half of each batch.
            std::vector<CaptureWord> batch(3'000'000);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                batch[i] = i % 2 == 0 ? Data(static_cast<std::uint8_t>(i)) : Idle(1);
            }
            if (!LimitAddressSpace(std::uint64_t{96} << 20)) {
                std::_Exit(2);
            }
            int taken = 0;
            while (doc.AppendWords(batch)) {
                ++taken;
            }
            const std::uint64_t words = std::uint64_t{batch.size()} * static_cast<std::uint64_t>(taken);
            const std::uint64_t placed = idleTime != 0 ? words : words / 2;
            if (taken == 0 || doc.RawCount() != words || doc.PlacedCount() != placed ||
                observer.notifications != taken) {
                std::_Exit(3);
            }
            if (doc.RawWord(words - 1) != batch.back() ||
                doc.PlacedRawIndex(placed - 1) != (idleTime != 0 ? words - 1 : words - 2)) {
                std::_Exit(4);
            }
            // Still a working document: a word that fits goes in.
            if (!doc.AppendWord(Data(0x41)) || doc.RawCount() != words + 1) {
                std::_Exit(5);
            }
            LiftAddressSpaceLimit();
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

} // namespace
