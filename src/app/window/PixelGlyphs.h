#pragma once

class QColor;
class QPainter;

// Small letters drawn cell by cell, so toolbar labels stay sharp at 16 pixels and at every integer
// scale. Large cells are 5x7, small ones 3x5.
enum class GlyphSize { Small, Large };

// Draws `text` centred on `centreX`, its top at `top`, one pixel between letters.
void DrawGlyphs(QPainter& painter, const char* text, GlyphSize size, int centreX, int top,
                const QColor& color);
