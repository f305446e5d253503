// Settings values at the ends of their range: stored and read back unchanged, and the document lays out
// a capture with any Cols and IdleTime.
#include "LayoutInvariants.h"
#include "TempDir.h"
#include "capture/CSettingsStore.h"
#include "capture/CVantrelDoc.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

constexpr std::array<std::int32_t, 9> kExtremes = {
    std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 2, 7, 255, 65536,
    std::numeric_limits<std::int32_t>::max()};

// Shift s gives field i the value kExtremes[(i + s) % 9]: over all shifts every field takes every value,
// each time beside fields holding other values.
template <typename Record> Record Filled(std::size_t shift) {
    Record record;
    for (std::size_t i = 0; i < Record::kStoreOrder.size(); ++i) {
        record.*Record::kStoreOrder[i].member = kExtremes[(i + shift) % kExtremes.size()];
    }
    return record;
}

template <typename Record> void ExpectSame(const Record& got, const Record& want, std::size_t shift) {
    for (const auto& field : Record::kStoreOrder) {
        EXPECT_EQ(got.*field.member, want.*field.member) << field.name << ", shift " << shift;
    }
}

TEST(SettingsExtremes, EveryFieldKeepsEveryValueThroughSaveAndLoad) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const CSettingsStore store(dir / "vantrel/registry", "boot-1");
    for (std::size_t shift = 0; shift < kExtremes.size(); ++shift) {
        const auto view = Filled<CViewSetting>(shift);
        const auto monitor = Filled<CMonitorSetting>(shift + 4);
        ASSERT_TRUE(store.Save(view));
        ASSERT_TRUE(store.Save(monitor));
        // Loaded over records that differ in every field from what was saved.
        auto viewLoaded = Filled<CViewSetting>(shift + 1);
        auto monitorLoaded = Filled<CMonitorSetting>(shift + 5);
        store.Load(viewLoaded);
        store.Load(monitorLoaded);
        ExpectSame(viewLoaded, view, shift);
        ExpectSame(monitorLoaded, monitor, shift);
    }
}

class ExtremeLayout : public ::testing::TestWithParam<std::int32_t> {};

// Data words, idle-time words, a word with both kind flags and a word of neither kind.
WordStore MixedCapture() {
    WordStore words;
    for (std::uint32_t i = 0; i < 300; ++i) {
        const std::uint32_t kinds[] = {CW_DATA | CW_TXD | i % 256, CW_IDLE | i, CW_DATA | CW_IDLE | 0x41,
                                       i << 8};
        words.push_back(kinds[i % 7 % 4]);
    }
    return words;
}

TEST_P(ExtremeLayout, AnyColsAndIdleTimeLayOutTheWholeCapture) {
    const std::int32_t cols = GetParam();
    for (const std::int32_t idleTime : kExtremes) {
        CViewSetting setting;
        setting.Cols = cols;
        setting.IdleTime = idleTime;
        CVantrelDoc doc(RowLayoutOptions::Of(setting));
        doc.ReplaceWords(MixedCapture());
        ASSERT_EQ(layout_check::CheckRows(doc, cols, idleTime), "") << "IdleTime " << idleTime;

        // Marks at the first and last placed word are found from every end of the rows.
        const std::int64_t lastRow = doc.RowCount() - 1;
        ASSERT_TRUE(doc.ToggleMark(0, 0));
        ASSERT_TRUE(doc.ToggleMark(lastRow, doc.RowLength(lastRow) - 1));
        for (const std::int64_t row : {std::int64_t{-1}, std::int64_t{0}, lastRow, lastRow + 1}) {
            for (const std::int64_t column : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                                              std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
                ASSERT_EQ(layout_check::CheckMarkSearch(doc, row, column), "")
                    << "IdleTime " << idleTime << " row " << row << " column " << column;
            }
        }

        // Empty again, and back: nothing is left of the old layout.
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.RowCount(), 0);
        const WordStore again = MixedCapture();
        doc.AppendWords(again.Chunk(0));
        ASSERT_EQ(layout_check::CheckRows(doc, cols, idleTime), "")
            << "IdleTime " << idleTime << ", appended";
    }
}

INSTANTIATE_TEST_SUITE_P(SettingsExtremes, ExtremeLayout, ::testing::ValuesIn(kExtremes),
                         [](const auto& info) {
                             const std::int32_t v = info.param;
                             return v < 0 ? "Minus" + std::to_string(-static_cast<std::int64_t>(v))
                                          : std::to_string(v);
                         });

} // namespace
