#pragma once

#include <array>
#include <cstdint>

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

    struct Field {
        const char* name;
        std::int32_t CViewSetting::*member;
    };
    // The order in which the fields are loaded and saved.
    static constexpr std::array<Field, 11> kStoreOrder{{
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
    }};
};
