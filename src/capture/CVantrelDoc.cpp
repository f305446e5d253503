#include "capture/CVantrelDoc.h"

#include "capture/CDocObserver.h"

#include <algorithm>
#include <new>
#include <thread>

CVantrelDoc::CVantrelDoc(const CViewSetting& viewSetting) : m_viewSetting(viewSetting) {
    TakeLayout();
}

void CVantrelDoc::TakeLayout() {
    m_layoutCols = m_viewSetting.Cols >= 1 ? m_viewSetting.Cols : 1;
    m_layoutShowsIdle = m_viewSetting.IdleTime != 0;
}

void CVantrelDoc::NotifyRowsChanged() {
    if (m_observer != nullptr) {
        m_observer->OnRowsChanged();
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
    FollowJournal(nullptr);
    ClearRows();
    NotifyRowsChanged();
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
    const std::uint64_t placedBefore = m_rowIndex.size();
    bool placed = true;
    try {
        m_words.append(words.data(), words.size());
        if (!m_layoutShowsIdle) {
            m_rowIndex.AppendUnlessIdle(words.data(), words.size(), first);
            placed = m_rowIndex.size() != placedBefore;
        }
    } catch (const std::bad_alloc&) {
        // A part of the batch may have gone in; the words and their rows must stay in step.
        m_words.Truncate(first);
        m_rowIndex.Truncate(placedBefore);
        return false;
    }
    if (placed) {
        m_modified = true;
        NotifyRowsChanged();
    }
    BorrowJournaledWords();
    return true;
}

void CVantrelDoc::FollowJournal(std::shared_ptr<const JournalTail> tail) {
    m_journal = WordStore::CanBorrow() ? std::move(tail) : nullptr;
    m_journalChunk = 0;
}

void CVantrelDoc::BorrowJournaledWords() {
    if (!m_journal || ((m_journalChunk + 1) << WordStore::kChunkShift) > m_words.size()) {
        return;
    }
    const std::uint64_t durable = m_journal->DurableBytes();
    for (; ((m_journalChunk + 1) << WordStore::kChunkShift) <= m_words.size(); ++m_journalChunk) {
        if (m_words.Borrowed(m_journalChunk)) {
            continue;
        }
        const std::uint64_t offset = std::uint64_t{m_journalChunk} * WordStore::kChunkBytes;
        if (offset + WordStore::kChunkBytes > durable) {
            return;
        }
        int error = 0;
        std::shared_ptr<const MappedWords> map =
            MappedWords::Map(m_journal->File(), offset, WordStore::kChunkBytes, &error, true);
        if (!map || !m_words.Lend(m_journalChunk, std::move(map))) {
            // No more mappings to be had, or a journal out of step: the words stay in memory.
            m_journal.reset();
            return;
        }
        JoinJournaled(m_journalChunk);
    }
}

void CVantrelDoc::JoinJournaled(std::size_t last) {
    if ((last + 1) % kJoinedChunks != 0) {
        return;
    }
    const std::size_t first = last + 1 - kJoinedChunks;
    int error = 0;
    const std::shared_ptr<const MappedWords> map =
        MappedWords::Map(m_journal->File(), std::uint64_t{first} * WordStore::kChunkBytes,
                         kJoinedChunks * WordStore::kChunkBytes, &error);
    // Should either fail, the chunks keep the mappings they have.
    if (map) {
        m_words.JoinBorrowed(first, kJoinedChunks, map);
    }
}

void CVantrelDoc::WordsSaved(const std::shared_ptr<const FileHandle>& file) {
    FollowJournal(nullptr);
    if (file) {
        m_words.Rebase(file);
    }
}

void CVantrelDoc::ReplaceWords(WordStore&& words) {
    // The row index is built before anything changes, so that running out of memory leaves the
    // document as it was.
    PlacedIndex rowIndex;
    if (m_viewSetting.IdleTime == 0) {
        IndexPlaced(words, rowIndex);
    }
    m_words = std::move(words);
    m_rowIndex = std::move(rowIndex);
    FollowJournal(nullptr);
    TakeLayout();
    m_modified = false;
    NotifyRowsChanged();
}

void CVantrelDoc::IndexPlaced(const WordStore& words, PlacedIndex& rowIndex) {
    static_assert(WordStore::kChunkSize == PlacedIndex::kChunkWords);
    // Threads pay off once the index is larger than the caches.
    constexpr std::size_t kParallelChunks = 8;
    constexpr unsigned kMostThreads = 4;
    const unsigned threads = words.ChunkCount() < kParallelChunks
                                 ? 1
                                 : std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    rowIndex.Build(
        words.ChunkCount(), [&words](std::size_t k) { return words.Chunk(k); }, threads);
}

void CVantrelDoc::ClearRows() {
    m_rowIndex.clear();
    TakeLayout();
}

void CVantrelDoc::RebuildRows() {
    TakeLayout();
    if (m_layoutShowsIdle) {
        m_rowIndex.clear();
    } else {
        m_rowIndex.Reset();
        IndexPlaced(m_words, m_rowIndex);
    }
    NotifyRowsChanged();
}

std::uint64_t CVantrelDoc::PlacedCount() const {
    return m_layoutShowsIdle ? m_words.size() : m_rowIndex.size();
}

std::uint64_t CVantrelDoc::PlacedRawIndex(std::uint64_t position) const {
    return m_layoutShowsIdle ? position : m_rowIndex[position];
}

std::int64_t CVantrelDoc::RowCount() const {
    const std::uint64_t placed = PlacedCount();
    const auto cols = static_cast<std::uint64_t>(m_layoutCols);
    return static_cast<std::int64_t>((placed + cols - 1) / cols);
}

std::int64_t CVantrelDoc::RowLength(std::int64_t row) const {
    const std::uint64_t begin = PlacedIndexOf(row, 0);
    const std::uint64_t placed = PlacedCount();
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(placed - begin, static_cast<std::uint64_t>(m_layoutCols)));
}

CaptureWord CVantrelDoc::WordAt(std::int64_t row, std::int64_t column) const {
    return m_words[RawIndexAt(row, column)];
}

std::uint64_t CVantrelDoc::RawIndexAt(std::int64_t row, std::int64_t column) const {
    return PlacedRawIndex(PlacedIndexOf(row, column));
}

void CVantrelDoc::PositionOf(std::uint64_t position, std::int64_t* row, std::int64_t* column) const {
    const auto cols = static_cast<std::uint64_t>(m_layoutCols);
    *row = static_cast<std::int64_t>(position / cols);
    *column = static_cast<std::int64_t>(position % cols);
}

bool CVantrelDoc::FindRowOf(std::uint64_t raw, std::int64_t* row, std::int64_t* column) const {
    std::int64_t position = -1;
    if (m_layoutShowsIdle) {
        position = raw < m_words.size() ? static_cast<std::int64_t>(raw) : -1;
    } else {
        position = m_rowIndex.Find(raw);
    }
    if (position < 0) {
        return false;
    }
    PositionOf(static_cast<std::uint64_t>(position), row, column);
    return true;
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
    return true;
}

bool CVantrelDoc::MarkWord(std::uint64_t raw) {
    if (raw >= m_words.size() || IsMarked(m_words[raw]) || !m_words.Set(raw, WithMark(m_words[raw]))) {
        return false;
    }
    m_modified = true;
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
    if (m_layoutShowsIdle) {
        for (std::uint64_t raw = 0; raw < m_words.size(); ++raw) {
            clear(raw);
        }
        return;
    }
    for (std::uint64_t p = 0; p < m_rowIndex.size(); ++p) {
        clear(m_rowIndex[p]);
    }
}
