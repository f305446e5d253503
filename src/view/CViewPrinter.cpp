#include "view/CViewPrinter.h"

#include "capture/CVantrelDoc.h"
#include "view/CAtomicFileDevice.h"
#include "view/FileName.h"
#include "view/PrintLayout.h"
#include "view/PrintPageRange.h"
#include "view/ViewFont.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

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

// The margins of the screen at their size on paper, unless they would take more than half the printable
// width by themselves (many columns on narrow paper): then all shrink alike, so that the row still fits
// the width with legible text.
CellPadding PaperPadding(const QPaintDevice* device, int printableWidth, int cols) {
    const CellPadding full = PaddingAt(device->logicalDpiX(), device->logicalDpiY());
    const std::int64_t margins =
        4 * static_cast<std::int64_t>(full.x) * (std::max<std::int64_t>(cols, 0) + 1);
    if (margins <= printableWidth || full.x <= 0) {
        return full;
    }
    const double share = static_cast<double>(std::max(printableWidth, 0)) / static_cast<double>(margins);
    const auto shrink = [share](int pixels) { return static_cast<int>(pixels * share); };
    return {shrink(full.x), shrink(full.y), shrink(full.idleText)};
}

} // namespace

CViewPrinter::CViewPrinter(const CVantrelDoc& doc, const CViewSetting& setting)
    : m_doc(doc), m_setting(setting), m_painter(setting, m_codes, m_metrics) {}

int CViewPrinter::FitFontPoints(const QPaintDevice* device, int printableWidth,
                                const CellPadding& pad) const {
    const auto gridAt = [&](int points) {
        return GridWidth(MeasureViewMetrics(device, points, m_setting, pad), m_setting.Cols);
    };
    int points = PrintLayout::FontPoints(printableWidth, gridAt(m_setting.FontSize), m_setting.FontSize);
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

PrintPageLayout CViewPrinter::Layout(const QPaintDevice* device, QSize pageSize, std::int64_t page) const {
    PrintPageLayout layout;
    const CellPadding pad = PaperPadding(device, pageSize.width(), m_setting.Cols);
    layout.fontPoints = FitFontPoints(device, pageSize.width(), pad);
    layout.metrics = MeasureViewMetrics(device, layout.fontPoints, m_setting, pad);
    layout.rowsPerPage =
        PrintLayout::RowsPerPage(pageSize.height(), layout.metrics.laneHeight, layout.metrics.rowHeight);
    layout.firstRow = PrintLayout::FirstRow(page, layout.rowsPerPage);
    layout.pageCount = PrintLayout::PageCount(m_doc.RowCount(), layout.rowsPerPage);
    return layout;
}

PrintPageLayout CViewPrinter::OnPrint(QPainter& painter, std::int64_t page, QSize pageSize,
                                      const QPaintDevice* device) {
    const PrintPageLayout layout = Layout(device != nullptr ? device : painter.device(), pageSize, page);
    m_metrics = layout.metrics;
    const ViewMetrics& m = m_metrics;
    painter.save();
    // Paper is white already; the cells' texts must not cover the bands with boxes of their own.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(MakeViewFont(layout.fontPoints));
    painter.setPen(m_painter.GridPen());
    const QSize grid(GridWidth(m, m_setting.Cols),
                     ClampToInt(static_cast<std::int64_t>(layout.rowsPerPage) * m.rowHeight + m.laneHeight));
    painter.fillRect(QRect(QPoint(0, 0), grid), Qt::white);
    m_painter.DrawGrid(painter, m_doc, {layout.firstRow, 0, grid, Cell{}});
    painter.restore();
    return layout;
}

QSize CViewPrinter::PageSizeOf(const QPrinter& printer) {
    return printer.pageRect(QPrinter::DevicePixel).toRect().size();
}

int CViewPrinter::PageCount(const QPrinter& printer) const {
    return ClampToInt(Layout(&printer, PageSizeOf(printer), 1).pageCount);
}

void CViewPrinter::Discard(QPrinter& printer, QPainter& painter) {
    printer.abort();
    painter.end();
}

PrintOutcome CViewPrinter::PrintPages(QPagedPaintDevice& device, QPainter& painter, QSize pageSize,
                                      const PrintPageRange& range, const PrintProgress& progress) {
    for (int page = range.first; page <= range.last; ++page) {
        if (progress && !progress(page - range.first, range.Count())) {
            return PrintOutcome::Cancelled;
        }
        if (page > range.first && !device.newPage()) {
            return PrintOutcome::Failed;
        }
        OnPrint(painter, page, pageSize);
    }
    if (progress) {
        progress(range.Count(), range.Count());
    }
    return PrintOutcome::Printed;
}

PrintOutcome CViewPrinter::PrintToPdf(const QPrinter& printer, const PrintPageRange& range,
                                      const PrintProgress& progress, FileResult* written) {
    FileResult result;
    const auto outcome = [&result, written](PrintOutcome what) {
        if (written != nullptr) {
            *written = result;
        }
        return what;
    };
    CAtomicFileDevice file(FileNameOf(printer.outputFileName()));
    result = file.OpenFile();
    if (!result.ok) {
        return outcome(PrintOutcome::Failed);
    }
    // The printer's settings, on a writer of our own device: the PDF is put in place only when complete.
    QPdfWriter pdf(&file);
    pdf.setPdfVersion(printer.pdfVersion());
    pdf.setResolution(printer.resolution());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setTitle(printer.docName());
    pdf.setCreator(printer.creator());
    QPainter painter;
    if (!painter.begin(&pdf)) {
        result = {false, EIO};
        return outcome(PrintOutcome::Failed);
    }
    const QSize pageSize = pdf.pageLayout().paintRectPixels(pdf.resolution()).size();
    const PrintOutcome printed = PrintPages(pdf, painter, pageSize, range, progress);
    painter.end();
    if (printed != PrintOutcome::Printed) {
        result = {false, printed == PrintOutcome::Cancelled ? ECANCELED : EIO};
        return outcome(printed);
    }
    result = file.Commit();
    return outcome(result.ok ? PrintOutcome::Printed : PrintOutcome::Failed);
}

PrintOutcome CViewPrinter::Print(QPrinter& printer, int fromPage, int toPage, const PrintProgress& progress,
                                 FileResult* written) {
    const PrintPageRange range = ClipPageRange(fromPage, toPage, PageCount(printer));
    if (range.IsEmpty()) {
        return PrintOutcome::Failed;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        return PrintToPdf(printer, range, progress, written);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return PrintOutcome::Failed;
    }
    const PrintOutcome printed = PrintPages(printer, painter, PageSizeOf(printer), range, progress);
    if (printed != PrintOutcome::Printed) {
        Discard(printer, painter);
        return printed;
    }
    return painter.end() && printer.printerState() != QPrinter::Error ? PrintOutcome::Printed
                                                                      : PrintOutcome::Failed;
}

PrintOutcome CViewPrinter::Print(QPrinter& printer, const PrintProgress& progress, FileResult* written) {
    if (printer.printRange() == QPrinter::PageRange) {
        return Print(printer, printer.fromPage(), printer.toPage(), progress, written);
    }
    return Print(printer, 0, 0, progress, written);
}
