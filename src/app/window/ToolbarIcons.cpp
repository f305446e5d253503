/*
 * Looks up a command id in a table of drawing functions and hands the one found to an icon engine,
 * which does the rendering. The functions draw in the engine's 16x15 units, whatever the final
 * scale. Fill and Box paint whole units, so their edges stay on the pixel grid; slanted and round
 * shapes go through Smooth, which antialiases them alone. Later calls paint over earlier ones, so
 * the order of calls within a drawing is its layering.
 */
#include "app/window/ToolbarIcons.h"

#include "app/window/CPaintedIconEngine.h"
#include "app/window/PixelGlyphs.h"
#include "command/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

namespace {

// One palette for every button so the toolbar reads as one set.
const QColor kInk(0x30, 0x36, 0x3d);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kGreen(0x2e, 0x9e, 0x4a);
const QColor kRed(0xd0, 0x3a, 0x3a);
const QColor kYellow(0xf2, 0xc1, 0x2e);
const QColor kGrey(0xa8, 0xae, 0xb5);
const QColor kTextChip(0x2c, 0x4f, 0x8a);
const QColor kNumberChip(0x6e, 0x45, 0x96);

void Fill(QPainter& p, int x, int y, int w, int h, const QColor& color) {
    p.fillRect(x, y, w, h, color);
}

// A filled box with a one-pixel outline, drawn on the pixel grid so it stays sharp at every scale.
void Box(QPainter& p, int x, int y, int w, int h, const QColor& fill, const QColor& outline = kInk) {
    // The outline is a full rectangle with the fill laid one unit inside it, so a box must be at
    // least 3 units each way to show any fill.
    Fill(p, x, y, w, h, outline);
    Fill(p, x + 1, y + 1, w - 2, h - 2, fill);
}

// Save and restore keep the hint, and the pen and brush that `draw` sets, from reaching later
// drawing. The callback runs before this returns, so it may capture locals by reference.
void Smooth(QPainter& p, const std::function<void()>& draw) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    draw();
    p.restore();
}

// Rows 1, 3 and 5 units wide form the head, then a 3x3 shaft follows, six rows in all. With `cx`
// at 13 the widest row covers columns 11 to 15, the last one on the grid.
void ArrowUp(QPainter& p, int cx, int top, const QColor& color) {
    for (int row = 0; row < 3; ++row) {
        Fill(p, cx - row, top + row, 2 * row + 1, 1, color);
    }
    Fill(p, cx - 1, top + 3, 3, 3, color);
}

// The same shape upside down: the shaft comes first and the head narrows from 5 units to 1, so
// both arrows take the same space for the same `cx` and `top`.
void ArrowDown(QPainter& p, int cx, int top, const QColor& color) {
    Fill(p, cx - 1, top, 3, 3, color);
    for (int row = 0; row < 3; ++row) {
        Fill(p, cx - 2 + row, top + 3 + row, 5 - 2 * row, 1, color);
    }
}

void Lens(QPainter& p, double cx, double cy, double r) {
    Smooth(p, [&] {
        p.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::RoundCap));
        // The handle goes first so that the glass covers its inner end. A factor of 0.7 is close
        // to the cosine of 45 degrees, which puts that end on the rim: for centre 6 and radius 4.5
        // the handle runs from 9.15 to 13.65 on both axes.
        p.drawLine(QPointF(cx + r * 0.7, cy + r * 0.7), QPointF(cx + r * 1.7, cy + r * 1.7));
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xd6, 0xe8, 0xfa));
        p.drawEllipse(QPointF(cx, cy), r, r);
    });
}

void Ribbon(QPainter& p, int x, int y, int w, int h, const QColor& color) {
    Smooth(p, [&] {
        QPainterPath path;
        // The half-unit offsets centre the one-unit pen on whole cells, so the straight edges do
        // not blur over two.
        path.moveTo(x + 0.5, y + 0.5);
        path.lineTo(x + w - 0.5, y + 0.5);
        path.lineTo(x + w - 0.5, y + h - 0.5);
        // The notch rises half the width from the bottom: a ribbon at 3, 0 of 10 by 15 has its tip
        // at 8, 10 between tails ending at 14.5. The height must therefore exceed half the width.
        path.lineTo(x + w / 2.0, y + h - w / 2.0);
        path.lineTo(x + 0.5, y + h - 0.5);
        path.closeSubpath();
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(color);
        p.drawPath(path);
    });
}

// A rounded tag with a two-letter code, for the display codes.
void Chip(QPainter& p, const QColor& color, const char* text) {
    Smooth(p, [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(0, 2, 16, 11), 2.0, 2.0);
    });
    // The seven glyph rows start at 4 and leave two units of the tag free above and below.
    DrawGlyphs(p, text, GlyphSize::Large, 8, 4, kPaper);
}

// Low, high, low: the level sits at `y` + 4, rises at column 4, falls at column 9 and ends at
// column 14. The vertical strokes share their end cells with the horizontal ones, which leaves no
// gaps at the corners.
void SquareWave(QPainter& p, int y, const QColor& color) {
    Fill(p, 1, y + 4, 4, 1, color);
    Fill(p, 4, y, 1, 5, color);
    Fill(p, 4, y, 6, 1, color);
    Fill(p, 9, y, 1, 5, color);
    Fill(p, 9, y + 4, 6, 1, color);
}

// A control line: its name above a trace of its level.
void LineIcon(QPainter& p, const char* name) {
    // The name takes rows 1 to 5 and the trace rows 9 to 13, so the two never touch.
    DrawGlyphs(p, name, GlyphSize::Small, 8, 1, kInk);
    SquareWave(p, 9, kGreen);
}

void DrawNew(QPainter& p) {
    Box(p, 3, 0, 11, 15, kPaper);
    // Source mode replaces pixels, so a transparent fill erases the corner; under the normal mode
    // it would change nothing. The mode is put back for whatever is drawn next.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    Fill(p, 11, 0, 3, 3, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Erasing the corner took its outline too. These strokes draw the fold's left and lower edges
    // and the diagonal that closes the sheet.
    Fill(p, 10, 0, 1, 4, kInk);
    Fill(p, 10, 3, 4, 1, kInk);
    Fill(p, 11, 1, 1, 1, kInk);
    Fill(p, 12, 2, 1, 1, kInk);
    Fill(p, 13, 3, 1, 1, kInk);
}

void DrawOpen(QPainter& p) {
    Box(p, 0, 3, 9, 3, kYellow);
    // The body overlaps the lower part of the tab, and the slanted flap is painted last to lie in
    // front of both.
    Box(p, 0, 5, 14, 9, QColor(0xd9, 0xa5, 0x1c));
    Smooth(p, [&] {
        const QPointF flap[] = {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {0.5, 13.5}};
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(kYellow);
        p.drawPolygon(flap, 4);
    });
}

void DrawSave(QPainter& p) {
    Box(p, 1, 0, 14, 15, kBlue);
    Box(p, 4, 1, 8, 6, kPaper);
    Fill(p, 5, 3, 6, 1, kGrey);
    Fill(p, 5, 5, 6, 1, kGrey);
    Box(p, 4, 9, 8, 6, kGrey);
    Fill(p, 9, 10, 2, 4, kInk);
}

void DrawPrint(QPainter& p) {
    // The body hides the last row of the upper sheet, and the lower sheet is painted over the
    // body, so paper seems to pass through.
    Box(p, 4, 0, 8, 6, kPaper);
    Box(p, 0, 5, 16, 7, kGrey);
    Fill(p, 12, 7, 2, 1, kGreen);
    Box(p, 3, 9, 10, 6, kPaper);
    Fill(p, 5, 11, 6, 1, kGrey);
}

void DrawAbout(QPainter& p) {
    Smooth(p, [&] {
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(0.5, 0.0, 14.5, 14.5));
    });
    Fill(p, 7, 3, 2, 2, kPaper);
    Fill(p, 6, 6, 3, 1, kPaper);
    Fill(p, 7, 6, 2, 5, kPaper);
    Fill(p, 6, 11, 4, 1, kPaper);
}

void DrawIdleTime(QPainter& p) {
    Smooth(p, [&] {
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(0.5, 0.0, 14.5, 14.5));
    });
    // The hands share the cell at 7, 7; the red one is painted later and takes it. The four grey
    // cells mark the quarters of the dial.
    Fill(p, 7, 3, 1, 5, kInk);
    Fill(p, 7, 7, 4, 1, kRed);
    Fill(p, 7, 1, 1, 1, kGrey);
    Fill(p, 7, 13, 1, 1, kGrey);
    Fill(p, 1, 7, 1, 1, kGrey);
    Fill(p, 13, 7, 1, 1, kGrey);
}

void DrawLineStatus(QPainter& p) {
    SquareWave(p, 1, kGreen);
    SquareWave(p, 9, kBlue);
}

void DrawLatestData(QPainter& p) {
    for (int y = 1; y <= 7; y += 3) {
        Fill(p, 0, y, 8, 1, kGrey);
    }
    Fill(p, 0, 13, 16, 2, kInk);
    ArrowDown(p, 12, 3, kBlue);
    // Lengthens the arrow's shaft upwards: the arrow itself starts at row 3, so the shaft now
    // covers rows 0 to 5.
    Fill(p, 11, 0, 3, 3, kBlue);
}

// A list of rows, one of them chosen: the frames pane.
void DrawFramesList(QPainter& p) {
    Fill(p, 0, 0, 16, 15, kInk);
    Fill(p, 1, 1, 14, 13, Qt::white);
    for (int y = 2; y <= 11; y += 3) {
        Fill(p, 2, y, 3, 2, kGrey);
        Fill(p, 6, y, 8, 2, kGrey);
    }
    // Painted over the second of the four rows, and across the gap between its two columns, so it
    // reads as one selected bar.
    Fill(p, 2, 5, 12, 2, kBlue);
}

void DrawStart(QPainter& p) {
    Smooth(p, [&] {
        const QPointF play[] = {{3.5, 1.0}, {14.0, 7.5}, {3.5, 14.0}};
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(kGreen);
        p.drawPolygon(play, 3);
    });
}

void DrawStop(QPainter& p) {
    Box(p, 2, 1, 12, 12, kRed);
}

// A serial connector: the line's speed and framing.
void DrawMonitorSetting(QPainter& p) {
    Smooth(p, [&] {
        const QPointF shell[] = {{0.5, 3.5}, {15.5, 3.5}, {13.5, 11.5}, {2.5, 11.5}};
        p.setPen(QPen(kInk, 1.0));
        p.setBrush(kGrey);
        p.drawPolygon(shell, 4);
    });
    // The upper row has pins at columns 3 to 11 and the lower one at 4 to 10, both in steps of 2,
    // which staggers them.
    for (int i = 0; i < 5; ++i) {
        Fill(p, 3 + 2 * i, 6, 1, 1, kInk);
    }
    for (int i = 0; i < 4; ++i) {
        Fill(p, 4 + 2 * i, 9, 1, 1, kInk);
    }
    Fill(p, 7, 12, 2, 3, kInk);
}

// The base is drawn first so that the arrow lies on top where they meet. The arrow takes columns
// 11 to 15 of the top six rows, so bases are kept small and to the left.
void DrawWithArrow(QPainter& p, const std::function<void()>& base, bool up) {
    base();
    if (up) {
        ArrowUp(p, 13, 0, kGreen);
    } else {
        ArrowDown(p, 13, 0, kGreen);
    }
}

void DrawClearMarks(QPainter& p) {
    Ribbon(p, 2, 0, 9, 14, kGrey);
    Smooth(p, [&] {
        p.setPen(QPen(kRed, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 7), QPointF(15, 13));
        p.drawLine(QPointF(15, 7), QPointF(9, 13));
    });
}

using Painter = std::function<void(QPainter&)>;

// Built at the first call and kept from then on. Letters used in a label must exist in the glyph
// table for its size, large for Chip and small for LineIcon, or they come out blank.
const std::map<int, Painter>& Painters() {
    static const std::map<int, Painter> painters{
        {ID_FILE_NEW, DrawNew},
        {ID_FILE_OPEN, DrawOpen},
        {ID_FILE_SAVE, DrawSave},
        {ID_FILE_PRINT, DrawPrint},
        {ID_APP_ABOUT, DrawAbout},
        {ID_EDIT_SEARCH, [](QPainter& p) { Lens(p, 6, 6, 4.5); }},
        {ID_SEARCH_PREV,
         [](QPainter& p) {
             DrawWithArrow(
                 p, [&] { Lens(p, 5, 7, 3.5); }, true);
         }},
        {ID_SEARCH_NEXT,
         [](QPainter& p) {
             DrawWithArrow(
                 p, [&] { Lens(p, 5, 7, 3.5); }, false);
         }},
        {ID_MARK_TOGGLE, [](QPainter& p) { Ribbon(p, 3, 0, 10, 15, kRed); }},
        {ID_MARK_PREV,
         [](QPainter& p) {
             DrawWithArrow(
                 p, [&] { Ribbon(p, 1, 1, 8, 14, kRed); }, true);
         }},
        {ID_MARK_NEXT,
         [](QPainter& p) {
             DrawWithArrow(
                 p, [&] { Ribbon(p, 1, 1, 8, 14, kRed); }, false);
         }},
        {ID_MARK_CLEAR, DrawClearMarks},
        {ID_VIEW_ASCII, [](QPainter& p) { Chip(p, kTextChip, "Aa"); }},
        {ID_VIEW_JIS8, [](QPainter& p) { Chip(p, kTextChip, "J8"); }},
        {ID_VIEW_EBCDIC, [](QPainter& p) { Chip(p, kTextChip, "EB"); }},
        {ID_VIEW_EBCDIK, [](QPainter& p) { Chip(p, kTextChip, "EK"); }},
        {ID_VIEW_BINARY, [](QPainter& p) { Chip(p, kNumberChip, "01"); }},
        {ID_VIEW_DECIMAL, [](QPainter& p) { Chip(p, kNumberChip, "99"); }},
        {ID_VIEW_HEX, [](QPainter& p) { Chip(p, kNumberChip, "FF"); }},
        {ID_VIEW_IDLETIME, DrawIdleTime},
        {ID_VIEW_LINESTATUS, DrawLineStatus},
        {ID_VIEW_CTS, [](QPainter& p) { LineIcon(p, "CTS"); }},
        {ID_VIEW_DTR, [](QPainter& p) { LineIcon(p, "DTR"); }},
        {ID_VIEW_RTX, [](QPainter& p) { LineIcon(p, "RTX"); }},
        {ID_VIEW_DSR, [](QPainter& p) { LineIcon(p, "DSR"); }},
        {ID_VIEW_CDC, [](QPainter& p) { LineIcon(p, "CDC"); }},
        {ID_VIEW_NEWSCROLL, DrawLatestData},
        {ID_MONITOR_START, DrawStart},
        {ID_MONITOR_STOP, DrawStop},
        {ID_MONITOR_SETTING, DrawMonitorSetting},
        {ID_VIEW_FRAMES, DrawFramesList},
    };
    return painters;
}

} // namespace

QIcon ToolbarIcon(int id) {
    const auto found = Painters().find(id);
    if (found == Painters().end()) {
        return {};
    }
    // QIcon takes ownership of the engine, and the engine gets its own copy of the painter.
    return QIcon(new CPaintedIconEngine(found->second));
}
