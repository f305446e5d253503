#pragma once

#include "capture/CViewSetting.h"
#include "capture/CaptureFile.h"
#include "view/CViewPainter.h"
#include "view/DisplayCodes.h"
#include "view/ViewMetrics.h"

#include <QSize>
#include <cstdint>
#include <functional>

class CVantrelDoc;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;
struct PrintPageRange;

// How one printed page of the capture is laid out on a surface.
struct PrintPageLayout {
    int fontPoints = 1;         // the largest view font size at which the grid fits the printable width
    ViewMetrics metrics;        // the grid at that size, in pixels of the surface
    int rowsPerPage = 1;        // whole display rows below the column header, at least 1
    std::int64_t firstRow = 0;  // the first display row of the page
    std::int64_t pageCount = 1; // pages of the whole capture, at least 1
};

// How a print job ended. A cancelled or failed job leaves no output file behind, and a PDF it was to
// replace stays as it was.
enum class PrintOutcome { Printed, Cancelled, Failed };

// Told before each page of a job: pages printed so far and pages of the job. Returns false to cancel.
using PrintProgress = std::function<bool(int done, int total)>;

// Prints a capture: every column of every row, the font scaled so that the grid fills the printable
// width, as many whole rows per page as fit below the page's own column header. Pages are independent of
// each other and of any window: the printer measures with its own metrics, for the surface's resolution,
// over the document and settings it only reads.
class CViewPrinter {
public:
    // Both must outlive the printer.
    CViewPrinter(const CVantrelDoc& doc, const CViewSetting& setting);
    CViewPrinter(const CViewPrinter&) = delete;
    CViewPrinter& operator=(const CViewPrinter&) = delete;

    // The layout of page `page` (from 1) of `pageSize` pixels of `device`.
    [[nodiscard]] PrintPageLayout Layout(const QPaintDevice* device, QSize pageSize,
                                         std::int64_t page = 1) const;
    // Renders page `page` with `painter`, whose origin is the top left of a printable area of `pageSize`
    // pixels of `device` (the painter's own device when null). A page past the end of the capture shows
    // the column header only.
    PrintPageLayout OnPrint(QPainter& painter, std::int64_t page, QSize pageSize,
                            const QPaintDevice* device = nullptr);

    // Pages of the capture on the printer's current paper, from the layout of its first page.
    [[nodiscard]] int PageCount(const QPrinter& printer) const;
    // Prints the pages fromPage..toPage clipped to the capture's pages (see ClipPageRange: 0, 0 prints
    // all), asking `progress` (if set) before each page. Failed when no page is in the range or the
    // printer fails. A printer set to a PDF file writes it as every file is written (see CAtomicFile):
    // the PDF is put in place only when complete, and `written` (if set) tells why it could not be.
    PrintOutcome Print(QPrinter& printer, int fromPage, int toPage, const PrintProgress& progress = {},
                       FileResult* written = nullptr);
    // Prints the printer's own page range (as a print dialog left it), or all pages.
    PrintOutcome Print(QPrinter& printer, const PrintProgress& progress = {}, FileResult* written = nullptr);

    // The printable area of the printer's current page in its device pixels.
    [[nodiscard]] static QSize PageSizeOf(const QPrinter& printer);

private:
    // The largest whole point size at which the row header and Cols cells fit `printableWidth`.
    [[nodiscard]] int FitFontPoints(const QPaintDevice* device, int printableWidth,
                                    const CellPadding& pad) const;
    // Ends a job that stopped early: the printer drops what it can.
    static void Discard(QPrinter& printer, QPainter& painter);
    // Renders the pages of `range` onto `device`, whose painter is active.
    PrintOutcome PrintPages(QPagedPaintDevice& device, QPainter& painter, QSize pageSize,
                            const PrintPageRange& range, const PrintProgress& progress);
    // Writes the pages of `range` as the PDF file the printer is set to, with its paper and resolution.
    PrintOutcome PrintToPdf(const QPrinter& printer, const PrintPageRange& range,
                            const PrintProgress& progress, FileResult* written);

    const CVantrelDoc& m_doc;
    const CViewSetting& m_setting;
    CDisplayCodes m_codes;
    ViewMetrics m_metrics; // the page being drawn
    CViewPainter m_painter;
};
