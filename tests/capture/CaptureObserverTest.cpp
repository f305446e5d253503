// What the capture tells its observers: each change once, with what changed.
#include "capture/CVantrelDoc.h"
#include "capture/ICaptureObserver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr CaptureWord kData = CW_DATA | CW_TXD | 0x41;
constexpr CaptureWord kIdle = CW_IDLE | 7;

// Every notification as text, in order.
struct RecordingObserver : ICaptureObserver {
    std::vector<std::string> told;
    void OnWordsAppended(const WordsAppended& a) override {
        told.push_back("appended " + std::to_string(a.first) + "+" + std::to_string(a.count) + " placed " +
                       std::to_string(a.placed));
    }
    void OnLayoutRebuilt() override { told.emplace_back("rebuilt"); }
    void OnMarksChanged() override { told.emplace_back("marks"); }
    void OnCaptureReplaced() override { told.emplace_back("replaced"); }
};

using Told = std::vector<std::string>;

WordStore Store(const std::vector<CaptureWord>& words) {
    WordStore store;
    store.append(words.data(), words.size());
    return store;
}

TEST(CaptureObserver, AppendsTellTheRawWordsAndHowManyWerePlaced) {
    for (const bool showIdle : {true, false}) {
        CVantrelDoc doc({4, showIdle});
        RecordingObserver observer;
        doc.AddObserver(&observer);
        ASSERT_TRUE(doc.AppendWords(std::vector<CaptureWord>{kData, kIdle, kData}));
        ASSERT_TRUE(doc.AppendWord(kIdle));
        ASSERT_TRUE(doc.AppendWords({})); // nothing appended, nothing told
        const Told expected = showIdle ? Told{"appended 0+3 placed 3", "appended 3+1 placed 1"}
                                       : Told{"appended 0+3 placed 2", "appended 3+1 placed 0"};
        EXPECT_EQ(observer.told, expected) << "showIdle " << showIdle;
        doc.RemoveObserver(&observer);
    }
}

TEST(CaptureObserver, RebuildMarksAndReplaceAreToldOnceEach) {
    CVantrelDoc doc({4, true});
    RecordingObserver observer;
    doc.AddObserver(&observer);
    doc.AppendWords(std::vector<CaptureWord>{kData, kIdle, kData, kData, kData});
    observer.told.clear();

    doc.RebuildRows({2, false});
    ASSERT_TRUE(doc.ToggleMark(0, 1));
    EXPECT_FALSE(doc.ToggleMark(9, 0)); // no such word: nothing changed, nothing told
    doc.ClearAllMarks();
    doc.ReplaceWords(Store({kData, kData}));
    doc.OnNewDocument();
    EXPECT_EQ(observer.told, (Told{"rebuilt", "marks", "marks", "replaced", "replaced"}));
    // The layout's options survive the replaced and the emptied capture.
    EXPECT_EQ(doc.Layout().Options(), (RowLayoutOptions{2, false}));
    doc.RemoveObserver(&observer);
}

TEST(CaptureObserver, EveryObserverIsToldUntilRemoved) {
    CVantrelDoc doc;
    RecordingObserver first;
    RecordingObserver second;
    doc.AddObserver(&first);
    doc.AddObserver(&second);
    doc.AddObserver(&first); // once is enough
    doc.AppendWord(kData);
    doc.RemoveObserver(&first);
    doc.AppendWord(kData);
    EXPECT_EQ(first.told, (Told{"appended 0+1 placed 1"}));
    EXPECT_EQ(second.told, (Told{"appended 0+1 placed 1", "appended 1+1 placed 1"}));
    doc.RemoveObserver(&second);
}

// An observer sees the capture already changed when it is told.
TEST(CaptureObserver, ToldAfterTheChange) {
    struct Checking : ICaptureObserver {
        const CVantrelDoc* doc = nullptr;
        std::vector<std::uint64_t> rawCounts;
        std::vector<std::int64_t> rowCounts;
        void OnWordsAppended(const WordsAppended& a) override {
            rawCounts.push_back(doc->RawCount());
            EXPECT_EQ(a.first + a.count, doc->RawCount());
        }
        void OnLayoutRebuilt() override { rowCounts.push_back(doc->RowCount()); }
    } observer;
    CVantrelDoc doc({2, true});
    observer.doc = &doc;
    doc.AddObserver(&observer);
    doc.AppendWords(std::vector<CaptureWord>{kData, kData, kData});
    doc.RebuildRows({1, true});
    EXPECT_EQ(observer.rawCounts, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(observer.rowCounts, (std::vector<std::int64_t>{3}));
    doc.RemoveObserver(&observer);
}

} // namespace
