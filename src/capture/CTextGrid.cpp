#include "capture/CTextGrid.h"

#include "capture/ControlLines.h"
#include "capture/TextWidth.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

// The two lines of an idle cell, as on screen but never cut off: "%u" and msec up to 1000 ms, else
// "%u.%03u" of the seconds and sec. Formatted by hand, as an export meets many of them.
class IdleParts {
public:
    explicit IdleParts(CaptureWord word) {
        const std::uint32_t v = IdleMilliseconds(word);
        char* p = m_digits + sizeof m_digits;
        std::uint32_t rest = v;
        if (v > 1000) {
            for (int k = 0; k < 3; ++k) {
                *--p = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
            *--p = '.';
        }
        do {
            *--p = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        m_number = {p, static_cast<std::size_t>(m_digits + sizeof m_digits - p)};
        m_unit = v > 1000 ? "sec" : "msec";
    }
    IdleParts(const IdleParts&) = delete;
    IdleParts& operator=(const IdleParts&) = delete;

    [[nodiscard]] std::string_view Number() const { return m_number; }
    [[nodiscard]] std::string_view Unit() const { return m_unit; }

private:
    char m_digits[16];
    std::string_view m_number;
    std::string_view m_unit;
};

int Digits(std::int64_t value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

const char* LaneLabel(const TextLayout& layout, std::size_t lane) {
    if (lane < 2) {
        return lane == 0 ? "TXD" : "RXD";
    }
    return LineInfo(layout.lines[lane - 2]).label;
}

// A blank cell would hide a byte from whoever reads or counts the text: the code's empty texts become the
// byte's value.
CellTexts WithoutBlanks(const CellTexts& texts) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    CellTexts shown = texts;
    for (std::size_t b = 0; b < shown.size(); ++b) {
        if (shown[b].empty()) {
            shown[b] = {'<', kDigits[b >> 4], kDigits[b & 0x0F], '>'};
        }
    }
    return shown;
}

} // namespace

CTextGrid::CTextGrid(const TextLayout& layout, const CellTexts& texts, TextSink sink)
    : m_layout(layout), m_texts(WithoutBlanks(texts)), m_sink(std::move(sink)) {
    m_layout.cols = std::max<std::int64_t>(m_layout.cols, 1);
    for (std::size_t b = 0; b < m_texts.size(); ++b) {
        const std::string& text = m_texts[b];
        m_textWidth[b] = DisplayWidth(text);
    }
    m_buffer.resize(2 * kFlushBytes);
}

CTextGrid::CTextGrid(const CTextGrid& measured, TextSink sink)
    : m_layout(measured.m_layout), m_texts(measured.m_texts), m_textWidth(measured.m_textWidth),
      m_cellText(measured.m_cellText), m_rowNumber(measured.m_rowNumber), m_sink(std::move(sink)) {
    m_buffer.resize(2 * kFlushBytes);
}

CTextGrid::~CTextGrid() {
    FlushLines();
}

void CTextGrid::FlushLines() {
    Flush(ContentEnd());
}

void CTextGrid::Grow(std::size_t bytes) {
    m_buffer.resize(std::max(2 * m_buffer.size(), m_size + bytes));
}

void CTextGrid::Text(std::string_view text) {
    if (text.empty()) {
        return;
    }
    std::memcpy(RoomAfterSpaces(text.size()), text.data(), text.size());
    m_size += text.size();
}

// The line's trailing spaces are found when it ends, not tracked cell by cell: the scan stops at the
// line's last text, its label at the latest, or at the end of the line before.
std::size_t CTextGrid::ContentEnd() const {
    std::size_t end = m_size;
    while (end > 0 && m_buffer[end - 1] == ' ') {
        --end;
    }
    return end;
}

void CTextGrid::EndLine() {
    m_pendingSpaces = 0;
    m_size = ContentEnd();
    *Room(1) = '\n';
    ++m_size;
    if (m_size >= kFlushBytes) {
        Flush(m_size);
    }
}

// Gives the first `bytes` to the sink and keeps the rest.
void CTextGrid::Flush(std::size_t bytes) {
    if (bytes > 0) {
        m_sink(std::string_view(m_buffer.data(), bytes));
    }
    std::memmove(m_buffer.data(), m_buffer.data() + bytes, m_size - bytes);
    m_size -= bytes;
}

void CTextGrid::Measure(CaptureWord word) {
    if (IsDataWord(word)) {
        m_cellText = std::max(m_cellText, m_textWidth[DataByte(word)]);
    } else if (IsIdleWord(word)) {
        // As IdleParts writes it: "%u" and msec, or "%u.%03u" and sec.
        const std::uint32_t v = IdleMilliseconds(word);
        m_cellText = std::max(m_cellText, v > 1000 ? Digits(v / 1000) + 4 : std::max(Digits(v), 4));
    }
}

void CTextGrid::MeasureRows(std::int64_t lastRow, std::int64_t columns) {
    m_rowNumber = std::max(m_rowNumber, Digits(lastRow + 1));
    // A column number stands over the text and the flag.
    m_cellText = std::max(m_cellText, Digits(columns) - 1);
}

void CTextGrid::WriteHeader(std::int64_t columns) {
    Spaces(m_rowNumber + 5);
    for (std::int64_t c = 0; c < columns; ++c) {
        const std::string number = std::to_string(c + 1);
        Spaces(c == 0 ? 1 : 2); // over the text, past the mark
        Text(number);
        Spaces(m_cellText + 1 - static_cast<int>(number.size()));
    }
    EndLine();
}

void CTextGrid::PrepareImages() {
    m_images.assign(256 * kImageBytes, ' ');
    for (std::size_t b = 0; b < 256; ++b) {
        const std::string& text = m_texts[b];
        const auto pad = static_cast<std::size_t>(std::max(m_cellText - m_textWidth[b], 0));
        m_imageBytes[b] = 3 + text.size() + pad;
        if (m_imageBytes[b] <= kImageBytes) {
            std::memcpy(&m_images[b * kImageBytes + 2], text.data(), text.size());
        }
    }
}

// Inlined into WriteRow's loop, which calls it for most cells of an export.
[[gnu::always_inline]] inline void CTextGrid::ByteCell(CaptureWord w) {
    const std::uint8_t b = DataByte(w);
    const std::size_t bytes = m_imageBytes[b];
    char* const p = RoomAfterSpaces(bytes + kImageBytes);
    if (bytes <= kImageBytes) {
        std::memcpy(p, &m_images[b * kImageBytes], kImageBytes);
    } else {
        const std::string& text = m_texts[b];
        std::memset(p, ' ', bytes);
        std::memcpy(p + 2, text.data(), text.size());
    }
    if (IsMarked(w)) {
        p[1] = '*';
    }
    if (const char* flag = FlagLetter(w); flag != nullptr) {
        p[bytes - 1] = *flag;
    }
    m_size += bytes;
}

void CTextGrid::WriteRow(const WordStore& words, std::int64_t row, ExportRange rowWords, ExportRange shown) {
    if (m_images.empty()) {
        PrepareImages();
    }
    // The words that take a cell: any data or idle word, or only data words while idle times are hidden.
    const CaptureWord kindMask = CW_DATA | CW_IDLE;
    const auto takesCell = [this, kindMask](CaptureWord w) {
        return m_layout.showIdle ? (w & kindMask) != 0 : (w & kindMask) == CW_DATA;
    };
    // Each lane goes over the row's words: copied once out of the store's chunks.
    m_rowWords.clear();
    for (std::uint64_t i = rowWords.begin; i < rowWords.end; ++i) {
        m_rowWords.push_back(words[i]);
    }
    const std::size_t lanes = 2 + m_layout.lines.size();
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        const std::string number = lane == 0 ? std::to_string(row + 1) : std::string();
        Spaces(m_rowNumber - static_cast<int>(number.size()));
        Text(number);
        Spaces(1);
        Text(LaneLabel(m_layout, lane));
        // The data words of the lane's own direction, then those of the other, are most of any capture.
        const CaptureWord ownDirection = lane == 0 ? CW_TXD : 0;
        for (std::uint64_t i = rowWords.begin; i < rowWords.end; ++i) {
            const CaptureWord w = m_rowWords[i - rowWords.begin];
            if (!takesCell(w)) {
                continue;
            }
            if (i < shown.begin || i >= shown.end) {
                Spaces(m_cellText + 3);
            } else if (lane < 2 && IsDataWord(w)) {
                if ((w & CW_TXD) == ownDirection) {
                    ByteCell(w);
                } else {
                    Spaces(m_cellText + 3);
                }
            } else {
                WriteCell(lane, w);
            }
            // A row longer than the buffer goes out in pieces; only the spaces after its text stay.
            if (m_size >= kFlushBytes) {
                Flush(ContentEnd());
            }
        }
        EndLine();
    }
}

void CTextGrid::WriteCell(std::size_t lane, CaptureWord w) {
    const bool marked = IsMarked(w);
    if (IsDataWord(w)) {
        // On a control line's lane: WriteRow writes the data lanes' cells itself.
        Spaces(2);
        *RoomAfterSpaces(1) = (w & LineMask(m_layout.lines[lane - 2])) != 0 ? 'H' : 'L';
        ++m_size;
        Spaces(m_cellText);
        return;
    }
    if (lane >= 2) {
        Spaces(m_cellText + 3);
        return;
    }
    const IdleParts parts(w);
    Spaces(lane == 0 && marked ? 1 : 2);
    Text(lane == 0 && marked ? "*" : "");
    Text(lane == 0 ? parts.Number() : parts.Unit());
    Spaces(m_cellText + 1 - static_cast<int>((lane == 0 ? parts.Number() : parts.Unit()).size()));
}
