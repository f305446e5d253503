#pragma once

#include <array>
#include <cstdint>

// The frames pane's settings, kept in the settings store beside the view's and the monitor's: the
// framing rule chosen (0 none, 1 gap, 2 lines, 3 Modbus RTU, 4 Modbus ASCII, 5 NMEA 0183), the gap in
// ms, the lines' terminator (its byte count in the top byte, up to three bytes below, first byte
// lowest; 0 keeps CR LF), whether the pane is shown, the side of the window it is docked to (Qt's
// dock area number) and the tab it shows (0 the frames, 1 the transactions).
class CFramesSetting {
public:
    std::int32_t FrameProtocol = 0;
    std::int32_t FrameGap = 10;
    std::int32_t FrameTerminator = 0;
    std::int32_t FramesShown = 0;
    std::int32_t FramesArea = 8; // the bottom
    std::int32_t FramesTab = 0;

    struct Field {
        const char* name;
        std::int32_t CFramesSetting::*member;
    };
    static constexpr std::array<Field, 6> kStoreOrder{{
        {"FrameProtocol", &CFramesSetting::FrameProtocol},
        {"FrameGap", &CFramesSetting::FrameGap},
        {"FrameTerminator", &CFramesSetting::FrameTerminator},
        {"FramesShown", &CFramesSetting::FramesShown},
        {"FramesArea", &CFramesSetting::FramesArea},
        {"FramesTab", &CFramesSetting::FramesTab},
    }};
};
