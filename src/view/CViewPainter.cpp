/*
 * Paints the grid from the document and a slice that gives the first row and column, the area, the
 * cursor and the shading. DrawGrid goes down the rows and along their words, moving right by one
 * cell for each word DrawWord reports as drawn. A row is a stack of lanes of equal height: TXD,
 * RXD, then the control lines shown. Later strokes cover earlier ones, so order matters
 * throughout: mark, band, text, frame, then shade and cursor. The caller sets font, pen and opaque
 * text background beforehand; the methods here set only the background colour they need.
 */
#include "view/CViewPainter.h"

#include "capture/CVantrelDoc.h"
#include "capture/ControlLines.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// A rectangle given by its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
    // QRect::right() is one less than left plus width: edges 10 and 30 make a width of 20 and a
    // right() of 29. Code here that needs the exclusive edge therefore adds the width itself.
    return {left, top, right - left, bottom - top};
}

constexpr int kSingleLeft = Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kSingleRight = Qt::TextSingleLine | Qt::AlignRight | Qt::AlignVCenter;
constexpr int kSingleCentre = Qt::TextSingleLine | Qt::AlignCenter;

const QColor kFlagColour(255, 0, 0);

QString LineLabel(ControlLine line) {
    return QString::fromLatin1(LineInfo(line).label);
}

// A cosmetic pen keeps its width in device pixels even when the painter is scaled. Square caps and
// mitred joins keep the corners of the frames sharp.
QPen CosmeticPen(const QColor& colour, int width) {
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

CViewPainter::CViewPainter(const CViewSetting& setting, const CDisplayCodes& codes,
                           const ViewMetrics& metrics)
    : m_setting(setting), m_codes(codes), m_metrics(metrics), m_gridPen(CosmeticPen(QColor(0, 0, 0), 1)) {}

// The four insets are left, top, right and bottom. A negative one widens the rectangle on that
// side, which the high trace of a control line uses.
void CViewPainter::FillInset(QPainter& painter, const QRect& rect, int a, int b, int c, int d,
                             const QBrush& brush) {
    painter.fillRect(rect.adjusted(a, b, -c, -d), brush);
}

void CViewPainter::FrameInset(QPainter& painter, const QRect& rect, int a, int b, int c, int d) {
    const int left = rect.left() + a;
    const int top = rect.top() + b;
    // The exclusive edge: with no inset, a cell at 100 of width 40 has its right line at 140,
    // where the next cell has its left line, so neighbours share one line.
    const int right = rect.left() + rect.width() - c;
    const int bottom = rect.top() + rect.height() - d;
    // The first point is repeated to close the outline. A polyline is never filled, whatever brush
    // the painter has.
    const QPoint path[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    painter.drawPolyline(path, 5);
}

void CViewPainter::DrawTextInset(QPainter& painter, const QRect& rect, int a, int b, int c, int d,
                                 const QString& text, int flags) {
    painter.drawText(rect.adjusted(a, b, -c, -d), flags, text);
}

void CViewPainter::DrawSegment(QPainter& painter, int x1, int y1, int x2, int y2) {
    painter.drawLine(x1, y1, x2, y2);
}

void CViewPainter::DrawGrid(QPainter& painter, const CVantrelDoc& doc, const GridSlice& slice) const {
    const ViewMetrics& m = m_metrics;
    DrawColumnHeader(painter, slice.firstColumn);
    int y = m.laneHeight;
    const std::int64_t rows = doc.RowCount();
    if (rows == 0) {
        DrawRowHeader(painter, 0, 0, y); // an empty capture still shows row 1 and its lanes
        return;
    }
    // The test is on the row's top edge, so a last row that fits only in part is still drawn and
    // cut off by the surface.
    for (std::int64_t row = slice.firstRow; row >= 0 && row < rows && y < slice.area.height(); ++row) {
        DrawRowHeader(painter, row, 0, y);
        const std::int64_t length = doc.RowLength(row);
        int x = m.rowHeaderWidth;
        for (std::int64_t column = slice.firstColumn; column < length && x < slice.area.width(); ++column) {
            const std::uint64_t raw = doc.RawIndexAt(row, column);
            const CaptureWord word = doc.RawWord(raw);
            // A word that is neither data nor idle gives 0: it takes no cell, and the next word is
            // drawn at the same x.
            if (DrawWord(painter, word, x, y) == 1) {
                if (slice.shade) {
                    DrawShade(painter, slice.shade(raw, word), x, y);
                }
                // After the shade, so that the tint does not dull the frame.
                if (row == slice.cursor.row && column == slice.cursor.column) {
                    DrawCursorFrame(painter, x, y);
                }
                x += m.cellWidth;
            }
        }
        y += m.rowHeight;
    }
}

void CViewPainter::DrawColumnHeader(QPainter& painter, int firstColumn) const {
    const ViewMetrics& m = m_metrics;
    painter.setBackground(m_headerBrush);
    const QRect corner = Edges(0, 0, m.rowHeaderWidth, m.laneHeight);
    FillInset(painter, corner, 0, 0, 0, 0, m_headerBrush);
    FrameInset(painter, corner, 0, 0, 0, 0);
    QRect cell = Edges(m.rowHeaderWidth, 0, m.rowHeaderWidth + m.cellWidth, m.laneHeight);
    // Cells right of the surface would be cut off anyway; most of a wide header lies there.
    const QPaintDevice* device = painter.device();
    // The surface is mapped back into the painter's coordinates: on a surface 1000 pixels wide
    // with the painter scaled by 2, the last visible x is 499.
    const int surfaceRight =
        painter.deviceTransform().inverted().mapRect(QRect(0, 0, device->width(), device->height())).right();
    for (int column = firstColumn; column < m_setting.Cols && cell.left() <= surfaceRight; ++column) {
        FillInset(painter, cell, 0, 0, 0, 0, m_headerBrush);
        DrawTextInset(painter, cell, 0, 0, 0, 0, QString::number(column + 1), kSingleCentre);
        FrameInset(painter, cell, 0, 0, 0, 0);
        cell.translate(m.cellWidth, 0);
    }
}

void CViewPainter::DrawRowHeader(QPainter& painter, std::int64_t row, int x, int y) const {
    const ViewMetrics& m = m_metrics;
    const int padX = m.pad.x;
    const int padY = m.pad.y;
    painter.setBackground(m_headerBrush);
    const QRect header = Edges(x, y, x + m.rowHeaderWidth, y + m.rowHeight);
    FillInset(painter, header, 0, 0, 0, 0, m_headerBrush);
    // Centred over the height of the whole row, whereas each label on the right is centred in its
    // own lane.
    DrawTextInset(painter, header, padX, padY, padX, padY, QString::number(row + 1), kSingleLeft);
    QRect lane = Edges(x, y, x + m.rowHeaderWidth, y + m.laneHeight);
    DrawTextInset(painter, lane, padX, padY, padX, padY, QStringLiteral("TXD"), kSingleRight);
    lane.translate(0, m.laneHeight);
    DrawTextInset(painter, lane, padX, padY, padX, padY, QStringLiteral("RXD"), kSingleRight);
    // DrawDataWord goes through the same ShownLines in the same order, which keeps each label
    // level with its trace.
    for (const ControlLine line : ShownLines(m_setting)) {
        lane.translate(0, m.laneHeight);
        DrawTextInset(painter, lane, padX, padY, padX, padY, LineLabel(line), kSingleRight);
    }
    FrameInset(painter, header, 0, 0, 0, 0);
}

int CViewPainter::DrawWord(QPainter& painter, CaptureWord word, int x, int y) const {
    // The mark goes down first, so the bands cover it and it shows only where they leave gaps.
    if (IsMarked(word)) {
        // One pixel right of the cell, so the mark also shows between neighbouring bands.
        FillInset(painter, Edges(x + 1, y, x + m_metrics.cellWidth + 1, y + m_metrics.rowHeight), 0, 0, 0, 0,
                  m_markBrush);
    }
    if (IsDataWord(word)) {
        DrawDataWord(painter, word, x, y);
        return 1;
    }
    if (IsIdleWord(word)) {
        DrawIdleWord(painter, word, x, y);
        return 1;
    }
    return 0;
}

void CViewPainter::DrawDataWord(QPainter& painter, CaptureWord word, int x, int y) const {
    const ViewMetrics& m = m_metrics;
    const int padX = m.pad.x;
    const int padY = m.pad.y;
    const bool txd = IsTxd(word);
    QRect lane = Edges(x, y, x + m.cellWidth, y + m.laneHeight);
    if (!txd) {
        lane.translate(0, m.laneHeight);
    }
    const QBrush& band = txd ? m_txdBrush : m_rxdBrush;
    // Inset only above and below, so the bands of neighbouring words join into one strip.
    FillInset(painter, lane, 0, padY, 0, padY, band);
    painter.setBackground(band);
    DrawTextInset(painter, lane, padX, padY, padX, padY,
                  m_codes.CellText(DisplayCodeOf(m_setting.ViewText), DataByte(word)), kSingleLeft);
    FrameInset(painter, lane, 0, padY, 0, padY);
    // No flag gives a null pointer. The letter comes after the frame, at the right end of the
    // lane, and its opaque text background makes the coloured box behind it.
    if (const char* flag = FlagLetter(word)) {
        painter.setBackground(kFlagColour);
        DrawTextInset(painter, lane, 0, 0, 0, 0, QString::fromLatin1(flag), kSingleRight);
    }
    // Brings both directions to the RXD lane before the control lines. With laneHeight 20 and y =
    // 0, a TXD lane moves from 0 to 20 and an RXD lane is there already, so the first control line
    // lands at 40.
    if (txd) {
        lane.translate(0, m.laneHeight);
    }
    for (const ControlLine line : ShownLines(m_setting)) {
        lane.translate(0, m.laneHeight);
        const int left = lane.left();
        const int right = lane.left() + lane.width();
        const int bottom = lane.top() + lane.height();
        if (LineState(word, line) == 1) {
            // Fill and trace sit one pixel to the right: a cell at 100 of width 40 is filled from
            // 101 up to 141, which leaves its left border free.
            FillInset(painter, lane, 1, padY, -1, padY, m_lineHighBrush);
            DrawSegment(painter, left + 1, lane.top() + padY, right + 1, lane.top() + padY);
        } else {
            // The low trace sits the horizontal margin above the lane's bottom, below the high box.
            DrawSegment(painter, left, bottom - padX, right, bottom - padX);
        }
    }
}

void CViewPainter::DrawIdleWord(QPainter& painter, CaptureWord word, int x, int y) const {
    const ViewMetrics& m = m_metrics;
    const CellPadding& pad = m.pad;
    // Covers the TXD and RXD lanes together, as an idle time belongs to neither direction; the
    // control lanes below get no trace.
    const QRect cell = Edges(x, y, x + m.cellWidth, y + 2 * m.laneHeight);
    FillInset(painter, cell, 0, pad.y, 0, pad.y, m_idleBrush);
    painter.setBackground(m_idleBrush);
    DrawTextInset(painter, cell, pad.x, pad.y + pad.idleText, pad.x, pad.y + pad.idleText,
                  QString::fromStdString(IdleTimeText(word)), Qt::AlignLeft | Qt::AlignTop);
    FrameInset(painter, cell, 0, pad.y, 0, pad.y);
}

void CViewPainter::DrawShade(QPainter& painter, CellShade shade, int x, int y) const {
    if (shade == CellShade::None) {
        return;
    }
    // See-through, so that the lanes' colours, the mark and the text still show beneath.
    static const QColor kSelected(0, 90, 200, 80);
    static const QColor kHit(255, 140, 0, 130);
    painter.fillRect(Edges(x, y, x + m_metrics.cellWidth, y + m_metrics.rowHeight),
                     shade == CellShade::Selected ? kSelected : kHit);
}

void CViewPainter::DrawCursorFrame(QPainter& painter, int x, int y) const {
    const QPen previous = painter.pen();
    painter.setPen(CosmeticPen(QColor(255, 0, 0), 2));
    // A pen two pixels wide straddles its path, hence the uneven insets. In a cell at 100 of width
    // 40 the vertical lines run at 102 and 139 and cover 101 to 102 and 138 to 139, so the frame
    // stays inside the cell and the next cell does not cut it.
    FrameInset(painter, Edges(x, y, x + m_metrics.cellWidth, y + m_metrics.rowHeight), 2, 2, 1, 1);
    // The grid pen is set once for the whole painting, so the cells that follow need it back.
    painter.setPen(previous);
}
