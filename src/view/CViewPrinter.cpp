#include "view/CViewPrinter.h"

#include "view/CVantrelView.h"
#include "view/PrintLayout.h"
#include "view/PrintPageRange.h"
#include "view/ViewFont.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <climits>

namespace {

// Measuring a printer leaves its metrics in the view; the ones from before are put back afterwards, so
// the screen and everything that reads Metrics() between paints see no trace of the job.
class MetricsKeeper {
public:
    explicit MetricsKeeper(CVantrelView& view) : m_view(view), m_saved(view.Metrics()) {}
    MetricsKeeper(const MetricsKeeper&) = delete;
    MetricsKeeper& operator=(const MetricsKeeper&) = delete;
    ~MetricsKeeper() { m_view.RestoreMetrics(m_saved); }

private:
    CVantrelView& m_view;
    ViewMetrics m_saved;
};

// Settles the print font size after its estimate; a few steps suffice, the bound only guards odd fonts.
constexpr int kMaxFitSteps = 32;

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The row header and Cols cells; settings are used as stored, so a huge Cols must not overflow.
int GridWidth(const ViewMetrics& metrics, int cols) {
    return ClampToInt(static_cast<std::int64_t>(metrics.cellWidth) * std::max(cols, 0) +
                      metrics.rowHeaderWidth);
}

} // namespace

int CViewPrinter::FitFontPoints(const QPaintDevice* device, int printableWidth) {
    const CViewSetting& setting = m_view.Settings();
    const auto gridAt = [&](int points) {
        m_view.CalcMetrics(device, points);
        return GridWidth(m_view.Metrics(), setting.Cols);
    };
    int points = PrintLayout::FontPoints(printableWidth, gridAt(setting.FontSize), setting.FontSize);
    // At the screen size text advances are rounded to whole pixels, so the grid does not grow in
    // proportion to the font and the first estimate can leave a sixth of the paper empty or run off its
    // edge. The grid at the estimate is close to proportional: estimate again from it, then settle on
    // the largest size whose grid fits.
    points = PrintLayout::FontPoints(printableWidth, gridAt(points), points);
    for (int step = 0; step < kMaxFitSteps && points > 1 && gridAt(points) > printableWidth; ++step) {
        --points;
    }
    for (int step = 0; step < kMaxFitSteps && gridAt(points + 1) <= printableWidth; ++step) {
        ++points;
    }
    return points;
}

PrintPageLayout CViewPrinter::Measure(const QPaintDevice* device, QSize pageSize, std::int64_t page) {
    PrintPageLayout layout;
    layout.fontPoints = FitFontPoints(device, pageSize.width());
    m_view.CalcMetrics(device, layout.fontPoints);
    layout.metrics = m_view.Metrics();
    layout.rowsPerPage =
        PrintLayout::RowsPerPage(pageSize.height(), layout.metrics.laneHeight, layout.metrics.rowHeight);
    layout.firstRow = PrintLayout::FirstRow(page, layout.rowsPerPage);
    layout.pageCount = PrintLayout::PageCount(m_view.Document()->RowCount(), layout.rowsPerPage);
    return layout;
}

PrintPageLayout CViewPrinter::Layout(const QPaintDevice* device, QSize pageSize, std::int64_t page) {
    const MetricsKeeper keeper(m_view);
    return Measure(device, pageSize, page);
}

PrintPageLayout CViewPrinter::OnPrint(QPainter& painter, std::int64_t page, QSize pageSize) {
    const MetricsKeeper keeper(m_view);
    const PrintPageLayout layout = Measure(painter.device(), pageSize, page);
    painter.save();
    DrawPage(painter, layout);
    painter.restore();
    return layout;
}

void CViewPrinter::DrawPage(QPainter& painter, const PrintPageLayout& layout) {
    const ViewMetrics& m = layout.metrics;
    const CVantrelDoc& doc = *m_view.Document();
    // Paper is white already; the cells' texts must not cover the bands with boxes of their own.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(MakeViewFont(layout.fontPoints));
    painter.setPen(m_view.Painter().GridPen());
    const int gridRight = GridWidth(m, m_view.Settings().Cols);
    const int gridBottom =
        ClampToInt(static_cast<std::int64_t>(layout.rowsPerPage) * m.rowHeight + m.laneHeight);
    painter.fillRect(QRect(0, 0, gridRight, gridBottom), Qt::white);
    m_view.DrawColumnHeader(painter, 0);

    int y = m.laneHeight;
    const std::int64_t rows = doc.RowCount();
    if (rows == 0) {
        m_view.DrawRowHeader(painter, 0, 0, y); // an empty capture still shows row 1 and its lanes
        return;
    }
    const std::int64_t end = std::min(rows, layout.firstRow + layout.rowsPerPage);
    for (std::int64_t row = layout.firstRow; row < end; ++row) {
        m_view.DrawRowHeader(painter, row, 0, y);
        const std::int64_t length = doc.RowLength(row);
        int x = m.rowHeaderWidth;
        for (std::int64_t column = 0; column < length && x < gridRight; ++column) {
            if (m_view.DrawWord(painter, doc.WordAt(row, column), x, y) == 1) {
                x += m.cellWidth;
            }
        }
        y += m.rowHeight;
    }
}

QSize CViewPrinter::PageSizeOf(const QPrinter& printer) {
    return printer.pageRect(QPrinter::DevicePixel).toRect().size();
}

int CViewPrinter::PageCount(const QPrinter& printer) {
    return ClampToInt(Layout(&printer, PageSizeOf(printer), 1).pageCount);
}

bool CViewPrinter::Print(QPrinter& printer, int fromPage, int toPage) {
    const QSize pageSize = PageSizeOf(printer);
    const PrintPageRange range = ClipPageRange(fromPage, toPage, PageCount(printer));
    if (range.IsEmpty()) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (int page = range.first; page <= range.last; ++page) {
        if (page > range.first && !printer.newPage()) {
            painter.end();
            return false;
        }
        OnPrint(painter, page, pageSize);
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

bool CViewPrinter::Print(QPrinter& printer) {
    if (printer.printRange() == QPrinter::PageRange) {
        return Print(printer, printer.fromPage(), printer.toPage());
    }
    return Print(printer, 0, 0);
}
