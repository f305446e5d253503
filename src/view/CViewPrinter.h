#pragma once

#include "view/ViewMetrics.h"

#include <QSize>
#include <cstdint>

class CVantrelView;
class QPaintDevice;
class QPainter;
class QPrinter;

// How one printed page of the capture is laid out on a surface.
struct PrintPageLayout {
    int fontPoints = 1;         // the largest view font size at which the grid fits the printable width
    ViewMetrics metrics;        // the grid at that size, in pixels of the surface
    int rowsPerPage = 1;        // whole display rows below the column header, at least 1
    std::int64_t firstRow = 0;  // the first display row of the page
    std::int64_t pageCount = 1; // pages of the whole capture, at least 1
};

// Prints a view's capture: every column of every row, the font scaled so that the grid fills the
// printable width, as many whole rows per page as fit below the page's own column header. Pages are
// independent of each other and of the screen's scroll positions and cursor. Every operation leaves the
// view's metrics, positions and cursor as it found them.
class CViewPrinter {
public:
    explicit CViewPrinter(CVantrelView& view) : m_view(view) {}
    CViewPrinter(const CViewPrinter&) = delete;
    CViewPrinter& operator=(const CViewPrinter&) = delete;

    // The layout of page `page` (from 1) of `pageSize` pixels of `device`.
    [[nodiscard]] PrintPageLayout Layout(const QPaintDevice* device, QSize pageSize, std::int64_t page = 1);
    // Renders page `page` with `painter`, whose origin is the top left of a printable area of `pageSize`
    // pixels. A page past the end of the capture shows the column header only.
    PrintPageLayout OnPrint(QPainter& painter, std::int64_t page, QSize pageSize);

    // Pages of the capture on the printer's current paper, from the layout of its first page.
    [[nodiscard]] int PageCount(const QPrinter& printer);
    // Prints the pages fromPage..toPage clipped to the capture's pages (see ClipPageRange: 0, 0 prints
    // all). False when no page is in the range or the printer fails.
    bool Print(QPrinter& printer, int fromPage, int toPage);
    // Prints the printer's own page range (as a print dialog left it), or all pages.
    bool Print(QPrinter& printer);

    // The printable area of the printer's current page in its device pixels.
    [[nodiscard]] static QSize PageSizeOf(const QPrinter& printer);

private:
    // The largest whole point size at which the row header and Cols cells fit `printableWidth`.
    int FitFontPoints(const QPaintDevice* device, int printableWidth);
    PrintPageLayout Measure(const QPaintDevice* device, QSize pageSize, std::int64_t page);
    void DrawPage(QPainter& painter, const PrintPageLayout& layout);

    CVantrelView& m_view;
};
