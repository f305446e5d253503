#include "view/ViewMetrics.h"

#include <utility>

const char* CellSample(int viewText) {
    switch (viewText) {
    case 0:
        return " 00000000 PP ";
    case 1:
    case 2:
        return " [STX] PP ";
    case 3:
    case 4:
    case 5:
    case 6:
        return " AA PP ";
    default:
        return "";
    }
}

ShownLineList ShownLines(const CViewSetting& setting) {
    ShownLineList lines;
    if (setting.LineStatus != 1) {
        return lines;
    }
    const std::pair<std::int32_t, ControlLine> flags[] = {{setting.Cts, ControlLine::Cts},
                                                          {setting.Dtr, ControlLine::Dtr},
                                                          {setting.Rtx, ControlLine::Rtx},
                                                          {setting.Dsr, ControlLine::Dsr},
                                                          {setting.Cdc, ControlLine::Cdc}};
    for (const auto& [flag, line] : flags) {
        if (flag == 1) {
            lines.lines[lines.count++] = line;
        }
    }
    return lines;
}

int LaneCount(const CViewSetting& setting) {
    return 2 + ShownLines(setting).count;
}

ViewMetrics CalcMetrics(QSize rowHeaderText, int cellSampleWidth, int laneCount) {
    ViewMetrics metrics;
    metrics.rowHeaderWidth = static_cast<int>(2 * kPadX + 1.5 * rowHeaderText.width());
    metrics.laneHeight = static_cast<int>(2 * kPadY + 1.5 * rowHeaderText.height());
    metrics.rowHeight = metrics.laneHeight * laneCount;
    metrics.cellWidth = cellSampleWidth + 2 * kPadX;
    return metrics;
}

PageSize CalcPageSize(QSize client, const ViewMetrics& metrics) {
    return {(client.height() - metrics.laneHeight) / metrics.rowHeight,
            (client.width() - metrics.rowHeaderWidth) / metrics.cellWidth};
}
