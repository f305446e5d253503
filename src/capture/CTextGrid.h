#pragma once

#include "capture/CaptureExport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using TextSink = std::function<void(std::string_view)>;

// The grid as text, the way the screen shows it: one line per lane of a display row (TXD, RXD, then the
// chosen control lines), the row number on the first, the lane label after it, and one cell per word
// that takes a column, in the widths measured beforehand so that the cells stand in columns:
// - a data byte: "*" when marked, its text in the display code (a byte the code has no text for as its
//   value in angle brackets, "<B5>", so that it can be seen and counted), its flag letter "P" or "F";
// - an idle time: its number in full on the TXD lane and its unit (msec, sec) below, as on screen;
// - a control line of a data word: H (high) or L (low).
// Lines carry no trailing spaces and end with "\n". The text goes to `sink` in pieces of some tens of
// kilobytes, the rest when the grid is destroyed, so a row of any length needs little memory.
class CTextGrid {
public:
    CTextGrid(const TextLayout& layout, const CellTexts& texts, TextSink sink);
    // A grid measured as `measured` is, writing to `sink`: rows of one export written on several threads.
    CTextGrid(const CTextGrid& measured, TextSink sink);
    CTextGrid(const CTextGrid&) = delete;
    CTextGrid& operator=(const CTextGrid&) = delete;
    ~CTextGrid();

    // Widens the cells so that `word` fits.
    void Measure(CaptureWord word);
    // Widens the row numbers up to display row `lastRow` (0-based) and the cells for `columns` numbers.
    void MeasureRows(std::int64_t lastRow, std::int64_t columns);

    // The column numbers 1 to `columns` above the cells.
    void WriteHeader(std::int64_t columns);
    // Gives every line written so far to the sink.
    void FlushLines();
    // Display row `row`: the words of `rowWords` that the layout places; those outside `shown` keep their
    // cells empty.
    void WriteRow(const WordStore& words, std::int64_t row, ExportRange rowWords, ExportRange shown);

private:
    // Cells of up to this many bytes are copied whole from prepared images.
    static constexpr std::size_t kImageBytes = 32;

    // Each cell begins with the space that parts it from the label or the cell before. WriteCell writes
    // an idle time's cell on any lane and a data word's on a control line's lane.
    void WriteCell(std::size_t lane, CaptureWord word);
    // The cell of a data byte on its own direction's lane.
    void ByteCell(CaptureWord word);
    // After measuring: the image of every byte's cell with the space before it, "  text  " without mark
    // and flag.
    void PrepareImages();

    // The text not yet given to the sink is m_buffer's first m_size bytes, written through raw pointers
    // (an export writes billions of small pieces). Spaces count as content of the line only when
    // something follows them on it: they are only counted until then (most lanes end in empty cells),
    // and ContentEnd is where the text written so far ends without those among it.
    char* Room(std::size_t bytes) {
        if (m_size + bytes > m_buffer.size()) {
            Grow(bytes);
        }
        return m_buffer.data() + m_size;
    }
    void Spaces(int count) { m_pendingSpaces += static_cast<std::size_t>(std::max(count, 0)); }
    // Room for `bytes` after the spaces counted so far, which are written first.
    char* RoomAfterSpaces(std::size_t bytes) {
        static constexpr char kSpaces[] = "                                ";
        constexpr std::size_t kShort = sizeof kSpaces - 1;
        const std::size_t n = m_pendingSpaces;
        char* p = Room(n + std::max(bytes, kShort));
        // A short run is one copy of known size (it may write spaces past the run, which are overwritten
        // or count for nothing).
        if (n <= kShort) {
            std::memcpy(p, kSpaces, kShort);
        } else {
            std::memset(p, ' ', n);
        }
        m_size += n;
        m_pendingSpaces = 0;
        return p + n;
    }
    void Grow(std::size_t bytes);
    void Text(std::string_view text);
    [[nodiscard]] std::size_t ContentEnd() const;
    void EndLine();
    void Flush(std::size_t bytes);

    TextLayout m_layout;
    CellTexts m_texts;
    std::array<int, 256> m_textWidth{}; // columns on screen
    int m_cellText = 1;                 // columns for the text part of a cell
    std::vector<char> m_images;         // kImageBytes per byte value, once prepared
    std::array<std::size_t, 256> m_imageBytes{};
    int m_rowNumber = 1;
    TextSink m_sink;
    std::string m_buffer;
    std::size_t m_size = 0;
    std::size_t m_pendingSpaces = 0; // counted by Spaces, not yet written
    std::vector<CaptureWord> m_rowWords;
};
