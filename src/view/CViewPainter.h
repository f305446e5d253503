#pragma once

#include "capture/CViewSetting.h"
#include "capture/CaptureWord.h"
#include "view/Cell.h"
#include "view/DisplayCodes.h"
#include "view/ViewMetrics.h"
#include "view/WordHighlight.h"

#include <QBrush>
#include <QPen>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

class CVantrelDoc;
class QPainter;

// What one picture of the grid shows: display rows from firstRow, each from its word firstColumn, as far
// as `area` (from the top left of the surface) reaches; the cursor frame around the word `cursor`, if
// that word is drawn; each cell shaded as `shade` says of its raw index and word (none without it).
struct GridSlice {
    std::int64_t firstRow = 0;
    int firstColumn = 0;
    QSize area;
    Cell cursor;
    std::function<CellShade(std::uint64_t raw, CaptureWord word)> shade = {};
};

// The painters of the grid, shared by the screen and the printer. The caller has selected the view font
// and GridPen() into the painter, filled the area white and measured the metrics for that surface. The
// painters set the text background colour only; whether it shows is the caller's background mode
// (opaque on screen, transparent on paper).
class CViewPainter {
public:
    CViewPainter(const CViewSetting& setting, const CDisplayCodes& codes, const ViewMetrics& metrics);
    CViewPainter(const CViewPainter&) = delete;
    CViewPainter& operator=(const CViewPainter&) = delete;

    // The column header and the rows of `slice` with their cells: the screen's whole window and a
    // printed page alike. Rows and cells start as long as their top left lies inside the area; an
    // empty capture shows the header of row 1.
    void DrawGrid(QPainter& painter, const CVantrelDoc& doc, const GridSlice& slice) const;
    // The corner and the column numbers firstColumn + 1 .. Cols (as far as the surface reaches).
    void DrawColumnHeader(QPainter& painter, int firstColumn) const;
    // The header of display row `row` (row number row + 1 and the lane labels) with top left (x, y).
    void DrawRowHeader(QPainter& painter, std::int64_t row, int x, int y) const;
    // One word in the cell with top left (x, y); 1 when it took a column, 0 when it draws no cell.
    int DrawWord(QPainter& painter, CaptureWord word, int x, int y) const;
    // The red frame around the cell with top left (x, y), over all lanes.
    void DrawCursorFrame(QPainter& painter, int x, int y) const;
    // A see-through shade over the cell with top left (x, y), over all lanes; nothing for CellShade::None.
    void DrawShade(QPainter& painter, CellShade shade, int x, int y) const;

    [[nodiscard]] const QPen& GridPen() const { return m_gridPen; }

    // Rectangles are (left, top, right, bottom) with right and bottom exclusive, shrunk by the insets
    // a (left), b (top), c (right), d (bottom).
    static void FillInset(QPainter& painter, const QRect& rect, int a, int b, int c, int d,
                          const QBrush& brush);
    // Outlines the shrunk rectangle with the current pen.
    static void FrameInset(QPainter& painter, const QRect& rect, int a, int b, int c, int d);
    static void DrawTextInset(QPainter& painter, const QRect& rect, int a, int b, int c, int d,
                              const QString& text, int flags);
    static void DrawSegment(QPainter& painter, int x1, int y1, int x2, int y2);

private:
    void DrawDataWord(QPainter& painter, CaptureWord word, int x, int y) const;
    void DrawIdleWord(QPainter& painter, CaptureWord word, int x, int y) const;

    const CViewSetting& m_setting;
    const CDisplayCodes& m_codes;
    const ViewMetrics& m_metrics;

    QBrush m_headerBrush{QColor(135, 206, 235)};
    QBrush m_txdBrush{QColor(175, 238, 238)};
    QBrush m_rxdBrush{QColor(173, 255, 47)};
    QBrush m_markBrush{QColor(0, 0, 255)};
    QBrush m_idleBrush{QColor(255, 255, 255)};
    QBrush m_lineHighBrush{QColor(192, 192, 192)};
    QPen m_gridPen;
};
