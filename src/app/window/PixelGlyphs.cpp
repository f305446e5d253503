/*
 * Draws short labels from bitmaps written as strings, where '#' is a painted cell and any other
 * character leaves the background alone. DrawGlyphs works out the label's width, picks the table
 * for the size and has DrawCell fill one unit square per '#'. Each table is built at its first use
 * and is case-sensitive, so a label with a new letter needs a new entry here.
 */
#include "app/window/PixelGlyphs.h"

#include <QColor>
#include <QPainter>
#include <array>
#include <cstring>
#include <map>

namespace {

using Large = std::array<const char*, 7>;
using Small = std::array<const char*, 5>;

const std::map<char, Large>& LargeGlyphs() {
    static const std::map<char, Large> glyphs{
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    };
    return glyphs;
}

const std::map<char, Small>& SmallGlyphs() {
    static const std::map<char, Small> glyphs{
        {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    };
    return glyphs;
}

template <typename Rows>
void DrawCell(QPainter& painter, const Rows& rows, int x, int top, const QColor& color) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        // Stopping at the terminator lets one template serve both cell widths. A glyph must list
        // all its rows: an omitted one would be a null pointer, read here.
        for (int column = 0; rows[row][column] != '\0'; ++column) {
            if (rows[row][column] == '#') {
                painter.fillRect(x + column, top + row, 1, 1, color);
            }
        }
    }
}

} // namespace

void DrawGlyphs(QPainter& painter, const char* text, GlyphSize size, int centreX, int top,
                const QColor& color) {
    const int cellWidth = size == GlyphSize::Large ? 5 : 3;
    const int count = static_cast<int>(std::strlen(text));
    // Two large letters take 2 * 5 + 1 = 11 units; centred on 8 they start at 8 - 11 / 2 = 3 and
    // fill columns 3 to 13. Three small letters come to the same 11.
    const int width = count * cellWidth + (count - 1);
    int x = centreX - width / 2;
    for (int i = 0; i < count; ++i) {
        if (size == GlyphSize::Large) {
            if (const auto found = LargeGlyphs().find(text[i]); found != LargeGlyphs().end()) {
                DrawCell(painter, found->second, x, top, color);
            }
        } else if (const auto found = SmallGlyphs().find(text[i]); found != SmallGlyphs().end()) {
            DrawCell(painter, found->second, x, top, color);
        }
        // A character without a glyph still advances, leaving a blank cell, so the rest of the
        // label stays centred as measured.
        x += cellWidth + 1;
    }
}
