#include "view/ViewMetrics.h"

#include "capture/ControlLines.h"

#include <algorithm>
#include <cmath>
#include <utility>

const char* CellSample(DisplayCode code) {
    switch (code) {
    case DisplayCode::Binary:
        return " 00000000 PP ";
    case DisplayCode::Hexadecimal:
    case DisplayCode::Decimal:
        return " [STX] PP ";
    case DisplayCode::Ascii:
    case DisplayCode::Jis8:
    case DisplayCode::Ebcdic:
    case DisplayCode::Ebcdik:
        return " AA PP ";
    }
    return ""; // a stored value that is no display code
}

ShownLineList ShownLines(const CViewSetting& setting) {
    ShownLineList lines;
    for (const ControlLineInfo& info : kControlLines) {
        if (setting.ShowsLine(info.line)) {
            lines.lines[lines.count++] = info.line;
        }
    }
    return lines;
}

int LaneCount(const CViewSetting& setting) {
    return 2 + ShownLines(setting).count;
}

CellPadding PaddingAt(int dpiX, int dpiY) {
    const auto scaled = [](int pixels, int dpi) {
        return static_cast<int>(std::lround(static_cast<double>(pixels) * std::max(dpi, 1) / kScreenDpi));
    };
    return {scaled(kPadX, dpiX), scaled(kPadY, dpiY), scaled(kIdleTextInset, dpiY)};
}

ViewMetrics CalcMetrics(QSize rowHeaderText, int cellSampleWidth, int laneCount, const CellPadding& pad) {
    ViewMetrics metrics;
    metrics.pad = pad;
    metrics.rowHeaderWidth = static_cast<int>(2 * pad.x + 1.5 * rowHeaderText.width());
    metrics.laneHeight = static_cast<int>(2 * pad.y + 1.5 * rowHeaderText.height());
    metrics.rowHeight = metrics.laneHeight * laneCount;
    metrics.cellWidth = cellSampleWidth + 2 * pad.x;
    return metrics;
}

PageSize CalcPageSize(QSize client, const ViewMetrics& metrics) {
    return {(client.height() - metrics.laneHeight) / metrics.rowHeight,
            (client.width() - metrics.rowHeaderWidth) / metrics.cellWidth};
}
