#pragma once

#include <array>
#include <cstdint>

enum class ControlLine;

// How the capture is laid out and drawn. Every field is a plain 32-bit integer; an on/off field counts
// as on only when it equals 1. Values are used as stored, without range checks.
class CViewSetting {
public:
    virtual ~CViewSetting() = default;

    std::int32_t Cols = 16;
    std::int32_t FontSize = 9;
    std::int32_t ViewText = 3;
    std::int32_t NewScroll = 0;
    std::int32_t IdleTime = 1;
    std::int32_t LineStatus = 0;
    std::int32_t Cts = 0;
    std::int32_t Dtr = 0;
    std::int32_t Rtx = 0;
    std::int32_t Dsr = 0;
    std::int32_t Cdc = 0;
    // The overview strip beside the grid.
    std::int32_t Overview = 1;

    // What the fields mean; each rule is spelled here only. An on/off field counts as on only when it
    // equals 1 (check marks, lanes, the latest-data option).
    [[nodiscard]] static constexpr bool IsOn(std::int32_t value) { return value == 1; }
    // The toggle of every on/off command: 0 becomes 1, any other value 0.
    [[nodiscard]] static constexpr std::int32_t Toggled(std::int32_t value) { return value == 0 ? 1 : 0; }
    // The rows place idle-time words for any IdleTime but 0: a stored value the toggle never writes
    // hides no word.
    [[nodiscard]] bool ShowsIdle() const { return IdleTime != 0; }
    [[nodiscard]] bool ShowsLineStatus() const { return IsOn(LineStatus); }
    // The line has a lane: line status shown and the line's flag on.
    [[nodiscard]] bool ShowsLine(ControlLine line) const;
    // The five line commands can be chosen while LineStatus is not 0.
    [[nodiscard]] bool LineCommandsEnabled() const { return LineStatus != 0; }
    // The cursor and the view follow newly arrived words.
    [[nodiscard]] bool FollowsNewest() const { return IsOn(NewScroll); }
    // Words per display row: a Cols below 1 lays out one.
    [[nodiscard]] std::int64_t RowCols() const { return Cols >= 1 ? Cols : 1; }
    [[nodiscard]] bool ShowsOverview() const { return IsOn(Overview); }

    struct Field {
        const char* name;
        std::int32_t CViewSetting::*member;
    };
    // The order in which the fields are loaded and saved.
    static constexpr std::array<Field, 12> kStoreOrder{{
        {"Cols", &CViewSetting::Cols},
        {"FontSize", &CViewSetting::FontSize},
        {"IdleTime", &CViewSetting::IdleTime},
        {"LineStatus", &CViewSetting::LineStatus},
        {"Cts", &CViewSetting::Cts},
        {"Dtr", &CViewSetting::Dtr},
        {"Dsr", &CViewSetting::Dsr},
        {"Rtx", &CViewSetting::Rtx},
        {"Cdc", &CViewSetting::Cdc},
        {"NewScroll", &CViewSetting::NewScroll},
        {"ViewText", &CViewSetting::ViewText},
        {"Overview", &CViewSetting::Overview},
    }};
};
