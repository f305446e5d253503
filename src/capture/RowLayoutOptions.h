#pragma once

#include "capture/CViewSetting.h"

#include <cstdint>

// How the display rows are laid out: `cols` placed words per row (at least 1), idle-time words placed
// only when `showIdle`.
struct RowLayoutOptions {
    std::int64_t cols = 16;
    bool showIdle = true;

    [[nodiscard]] static RowLayoutOptions Of(const CViewSetting& setting) {
        return {setting.RowCols(), setting.ShowsIdle()};
    }
    friend bool operator==(const RowLayoutOptions&, const RowLayoutOptions&) = default;
};
