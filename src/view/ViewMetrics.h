#pragma once

#include "capture/CViewSetting.h"
#include "capture/CaptureWord.h"
#include "view/DisplayCode.h"

#include <QSize>
#include <array>

// Inner margins of cells, headers and lanes on the screen, and the extra inset of an idle time's text.
inline constexpr int kPadX = 5;
inline constexpr int kPadY = 10;
inline constexpr int kIdleTextInset = 3;

// The resolution the margins above are drawn at: the screen's logical pixels.
inline constexpr int kScreenDpi = 96;

// The inner margins in pixels of one surface.
struct CellPadding {
    int x = kPadX;
    int y = kPadY;
    int idleText = kIdleTextInset;
};

// The margins on a surface of dpiX x dpiY dots per inch, of the same physical size as on the screen: a
// printer's pixels are far smaller, and margins kept in pixels would shrink to nothing on paper.
[[nodiscard]] CellPadding PaddingAt(int dpiX, int dpiY);

// Pixel sizes of the grid on one surface. The initial values stand until the first measurement.
struct ViewMetrics {
    int cellWidth = 50;
    int laneHeight = 15; // also the height of the column header row
    int rowHeaderWidth = 50;
    int rowHeight = 15; // laneHeight x lane count
    CellPadding pad;
};

// The text whose width sizes the row header: a seven-digit row number and a lane label.
inline constexpr const char* kRowHeaderSample = "[1000000 TXD]";

// The text whose width sizes a cell under `code`; empty for a value that is no display code.
[[nodiscard]] const char* CellSample(DisplayCode code);

// The control lines that have a lane, in lane order; none unless LineStatus is 1. Only 1 counts as on.
struct ShownLineList {
    std::array<ControlLine, 5> lines{};
    int count = 0;
    [[nodiscard]] const ControlLine* begin() const { return lines.data(); }
    [[nodiscard]] const ControlLine* end() const { return lines.data() + count; }
};
[[nodiscard]] ShownLineList ShownLines(const CViewSetting& setting);

// TXD and RXD plus one lane per shown control line.
[[nodiscard]] int LaneCount(const CViewSetting& setting);

// The metrics from measured sizes: the row header sample's advance and line height, the cell sample's
// advance, and the lane count, with the inner margins `pad` of the surface.
[[nodiscard]] ViewMetrics CalcMetrics(QSize rowHeaderText, int cellSampleWidth, int laneCount,
                                      const CellPadding& pad = {});

// Whole rows below the column header and whole cells right of the row header; truncated toward zero,
// so 0 in a small window and negative when the window is narrower than the row header by a whole cell.
struct PageSize {
    int rows = 0;
    int columns = 0;
};
[[nodiscard]] PageSize CalcPageSize(QSize client, const ViewMetrics& metrics);
