#include "capture/CVantrelDoc.h"

#include "capture/ICaptureObserver.h"

#include <algorithm>
#include <new>

CVantrelDoc::CVantrelDoc(RowLayoutOptions layout) : m_layout(layout) {}

void CVantrelDoc::AddObserver(ICaptureObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void CVantrelDoc::RemoveObserver(ICaptureObserver* observer) {
    std::erase(m_observers, observer);
}

template <typename Tell> void CVantrelDoc::Notify(Tell tell) const {
    for (ICaptureObserver* observer : m_observers) {
        tell(*observer);
    }
}

std::string CVantrelDoc::GetTitle() const {
    const auto slash = m_pathName.find_last_of('/');
    return slash == std::string::npos ? m_pathName : m_pathName.substr(slash + 1);
}

bool CVantrelDoc::OnNewDocument() {
    m_modified = false;
    m_pathName.clear();
    m_words.clear();
    m_layout.Clear();
    Notify([](ICaptureObserver& o) { o.OnCaptureReplaced(); });
    return true;
}

bool CVantrelDoc::AppendWord(CaptureWord word) {
    return AppendWords({&word, 1});
}

bool CVantrelDoc::AppendWords(std::span<const CaptureWord> words) {
    if (words.empty()) {
        return true;
    }
    const std::uint64_t first = m_words.size();
    const std::uint64_t placedBefore = m_layout.PlacedCount();
    std::uint64_t placed = 0;
    try {
        m_words.append(words.data(), words.size());
        placed = m_layout.Append(words.data(), words.size(), first);
    } catch (const std::bad_alloc&) {
        // A part of the batch may have gone in; the words and their rows must stay in step.
        m_words.Truncate(first);
        m_layout.Truncate(first, placedBefore);
        return false;
    }
    if (placed > 0) {
        m_modified = true;
    }
    Notify([appended = WordsAppended{first, words.size(), placed}](ICaptureObserver& o) {
        o.OnWordsAppended(appended);
    });
    return true;
}

void CVantrelDoc::WordsSaved(const std::shared_ptr<const FileHandle>& file) {
    if (file) {
        m_words.Rebase(file);
    }
}

std::uint64_t CVantrelDoc::KeepReadable() {
    const std::size_t readable = m_words.ReadableWords();
    const std::uint64_t lost = m_words.size() - readable;
    if (lost == 0) {
        return 0;
    }
    m_words.Truncate(readable);
    m_modified = true;
    RebuildRows(m_layout.Options());
    return lost;
}

void CVantrelDoc::ReplaceWords(WordStore&& words) {
    // The rows are laid out aside before anything changes, so that running out of memory leaves the
    // document as it was.
    CRowLayout layout;
    layout.Rebuild(words, m_layout.Options());
    m_words = std::move(words);
    m_layout = std::move(layout);
    m_modified = false;
    Notify([](ICaptureObserver& o) { o.OnCaptureReplaced(); });
}

void CVantrelDoc::RebuildRows(RowLayoutOptions layout) {
    m_layout.Rebuild(m_words, layout);
    Notify([](ICaptureObserver& o) { o.OnLayoutRebuilt(); });
}

bool CVantrelDoc::ToggleMark(std::int64_t row, std::int64_t column) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= RowLength(row)) {
        return false;
    }
    const std::uint64_t raw = RawIndexAt(row, column);
    if (!m_words.Set(raw, m_words[raw] ^ CW_MARK)) {
        return false;
    }
    m_modified = true;
    Notify([](ICaptureObserver& o) { o.OnMarksChanged(); });
    return true;
}

bool CVantrelDoc::MarkWord(std::uint64_t raw) {
    if (raw >= m_words.size() || IsMarked(m_words[raw]) || !m_words.Set(raw, WithMark(m_words[raw]))) {
        return false;
    }
    m_modified = true;
    Notify([](ICaptureObserver& o) { o.OnMarksChanged(); });
    return true;
}

bool CVantrelDoc::FindNextMark(std::int64_t row, std::int64_t column, std::int64_t* foundRow,
                               std::int64_t* foundColumn) const {
    const std::int64_t rows = RowCount();
    if (row >= rows) {
        return false;
    }
    std::uint64_t position = 0;
    if (row >= 0) {
        // A start column past the row's last word continues with the next row.
        position = column >= RowLength(row) ? PlacedIndexOf(row + 1, 0)
                                            : PlacedIndexOf(row, std::max<std::int64_t>(column, 0));
    }
    const std::uint64_t placed = PlacedCount();
    for (std::uint64_t p = position; p < placed; ++p) {
        if (IsMarked(PlacedWord(p))) {
            PositionOf(p, foundRow, foundColumn);
            return true;
        }
    }
    return false;
}

bool CVantrelDoc::FindPrevMark(std::int64_t row, std::int64_t column, std::int64_t* foundRow,
                               std::int64_t* foundColumn) const {
    if (row < 0 || RowCount() == 0) {
        return false;
    }
    std::int64_t position = 0; // one past the last position to scan
    if (row >= RowCount()) {
        position = static_cast<std::int64_t>(PlacedCount());
    } else if (column < 0) {
        position = static_cast<std::int64_t>(PlacedIndexOf(row, 0));
    } else {
        const std::int64_t last = std::min(column, RowLength(row) - 1);
        position = static_cast<std::int64_t>(PlacedIndexOf(row, last)) + 1;
    }
    for (std::int64_t p = position - 1; p >= 0; --p) {
        if (IsMarked(PlacedWord(static_cast<std::uint64_t>(p)))) {
            PositionOf(static_cast<std::uint64_t>(p), foundRow, foundColumn);
            return true;
        }
    }
    return false;
}

void CVantrelDoc::ClearAllMarks() {
    // Only marked words are written: a word of a mapped file written is a page copied into memory.
    auto clear = [this](std::uint64_t raw) {
        if (IsMarked(m_words[raw])) {
            m_words.Set(raw, m_words[raw] & ~CW_MARK);
        }
    };
    const std::uint64_t placed = PlacedCount();
    for (std::uint64_t p = 0; p < placed; ++p) {
        clear(PlacedRawIndex(p));
    }
    Notify([](ICaptureObserver& o) { o.OnMarksChanged(); });
}
