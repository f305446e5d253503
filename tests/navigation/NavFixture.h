#pragma once

#include "capture/CVantrelDoc.h"
#include "navigation/INotFoundSignal.h"

#include <cstdint>
#include <vector>

constexpr CaptureWord Tx(char c) {
    return CW_DATA | CW_TXD | static_cast<std::uint8_t>(c);
}
constexpr CaptureWord Rx(char c) {
    return CW_DATA | static_cast<std::uint8_t>(c);
}
constexpr CaptureWord Idle(std::uint32_t ms = 5) {
    return CW_IDLE | ms;
}

// A document laid out with `cols` words per row, idle times shown or hidden.
struct TestDoc {
    TestDoc(std::vector<CaptureWord> words, std::int32_t cols = 4, bool showIdle = true) {
        setting.Cols = cols;
        setting.IdleTime = showIdle ? 1 : 0;
        doc.RebuildRows(RowLayoutOptions::Of(setting));
        doc.AppendWords(words);
    }
    void Relayout(std::int32_t cols, bool showIdle) {
        setting.Cols = cols;
        setting.IdleTime = showIdle ? 1 : 0;
        doc.RebuildRows(RowLayoutOptions::Of(setting));
    }

    CViewSetting setting;
    CVantrelDoc doc{RowLayoutOptions::Of(setting)};
};

class CountingSignal final : public INotFoundSignal {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};
