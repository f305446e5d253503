// The meaning of the view settings' fields and the control-line table that the grid, the exports and the
// commands share.
#include "capture/CViewSetting.h"
#include "capture/ControlLines.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// The value 2 shows the difference between off and zero: it is not on, and a toggle takes it to 0,
// so a second toggle is needed to reach 1.
TEST(ViewSetting, OnlyOneIsOnAndTheToggleSendsEveryOtherValueToZero) {
    struct Case {
        std::int32_t value;
        bool on;
        std::int32_t toggled;
    };
    for (const Case c : {Case{0, false, 1}, Case{1, true, 0}, Case{2, false, 0}, Case{-1, false, 0},
                         Case{INT_MAX, false, 0}, Case{INT_MIN, false, 0}}) {
        EXPECT_EQ(CViewSetting::IsOn(c.value), c.on) << c.value;
        EXPECT_EQ(CViewSetting::Toggled(c.value), c.toggled) << c.value;
        CViewSetting setting;
        setting.NewScroll = c.value;
        setting.LineStatus = c.value;
        setting.IdleTime = c.value;
        EXPECT_EQ(setting.FollowsNewest(), c.on) << c.value;
        EXPECT_EQ(setting.ShowsLineStatus(), c.on) << c.value;
        // The rows and the line commands count any value but 0.
        EXPECT_EQ(setting.ShowsIdle(), c.value != 0) << c.value;
        // With the value 2 the newest row is not followed and line status is hidden, yet idle rows
        // show and the line commands are enabled.
        EXPECT_EQ(setting.LineCommandsEnabled(), c.value != 0) << c.value;
    }
}

// Nine combinations are tried per line and just one of them, 1 with 1, gives a lane. The 2 is
// there because a test for non-zero would wrongly accept it.
TEST(ViewSetting, ALineHasALaneOnlyWhileLineStatusAndItsFlagAreOne) {
    for (const ControlLineInfo& info : kControlLines) {
        for (const std::int32_t lineStatus : {0, 1, 2}) {
            for (const std::int32_t flag : {0, 1, 2}) {
                CViewSetting setting;
                setting.LineStatus = lineStatus;
                // The table holds a pointer to member, so this sets the flag that belongs to the
                // line. The other flags keep their defaults, and a ShowsLine that read one of
                // those could not follow all three values.
                setting.*info.field = flag;
                EXPECT_EQ(setting.ShowsLine(info.line), lineStatus == 1 && flag == 1)
                    << info.label << " LineStatus " << lineStatus << " flag " << flag;
            }
        }
    }
}

// Values below 1 become 1, so -5 gives 1, while larger ones pass unchanged up to INT_MAX with no
// upper cap.
TEST(ViewSetting, RowColsAreAtLeastOne) {
    for (const auto& [cols, perRow] : {std::pair{16, 16}, std::pair{1, 1}, std::pair{0, 1}, std::pair{-5, 1},
                                       std::pair{INT_MIN, 1}, std::pair{INT_MAX, INT_MAX}}) {
        CViewSetting setting;
        setting.Cols = cols;
        EXPECT_EQ(setting.RowCols(), perRow) << cols;
    }
}

// Each line against the box's bit layout and the pcap line byte of LINKTYPE_RTAC_SERIAL (CTS 0x01,
// DCD 0x02, DSR 0x04, RTS 0x08, DTR 0x10), and against the view setting named after it.
TEST(ControlLines, EachLineHasItsLabelBitsAndField) {
    struct Expected {
        ControlLine line;
        std::string label;
        CaptureWord mask;
        std::int32_t CViewSetting::*field;
        std::uint8_t pcapBit;
    };
    const Expected expected[] = {
        {ControlLine::Cts, "CTS", 0x00002000, &CViewSetting::Cts, 0x01},
        {ControlLine::Dtr, "DTR", 0x00001000, &CViewSetting::Dtr, 0x10},
        {ControlLine::Rtx, "RTX", 0x00000800, &CViewSetting::Rtx, 0x08},
        {ControlLine::Dsr, "DSR", 0x00000400, &CViewSetting::Dsr, 0x04},
        {ControlLine::Cdc, "CDC", 0x00000200, &CViewSetting::Cdc, 0x02},
    };
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // kControlLines.
    ASSERT_EQ(kControlLines.size(), std::size(expected));
    CaptureWord all = 0;
    for (std::size_t i = 0; i < kControlLines.size(); ++i) {
        // Has to be a reference: the address check below compares it with what LineInfo returns,
        // and a copy would have another address.
        const ControlLineInfo& info = kControlLines[i];
        EXPECT_EQ(info.line, expected[i].line) << i;
        EXPECT_EQ(info.label, expected[i].label) << i;
        EXPECT_EQ(info.mask, expected[i].mask) << info.label;
        EXPECT_EQ(info.field, expected[i].field) << info.label;
        EXPECT_EQ(info.pcapBit, expected[i].pcapBit) << info.label;
        EXPECT_EQ(&LineInfo(info.line), &info) << info.label;
        all |= info.mask;
    }
    // The five masks together make 0x3E00, so a line missing from CW_LINE_MASK, or a bit in it
    // that belongs to no line, fails here.
    EXPECT_EQ(all, CW_LINE_MASK);
}

} // namespace
