#pragma once

#include "capture/CRowLayout.h"
#include "capture/CaptureWord.h"
#include "capture/MappedWords.h"
#include "capture/RowLayoutOptions.h"
#include "capture/WordStore.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ICaptureObserver;

// The one capture: every word in arrival order (m_words), the display rows derived from it (CRowLayout)
// and the observers told what changed. The rows keep their layout options until RebuildRows is given
// others; emptying and replacing the words keep them too.
class CVantrelDoc {
public:
    explicit CVantrelDoc(RowLayoutOptions layout = {});
    CVantrelDoc(const CVantrelDoc&) = delete;
    CVantrelDoc& operator=(const CVantrelDoc&) = delete;
    virtual ~CVantrelDoc() = default;

    // `observer` is told of every change until it is removed; it must be removed before it goes.
    void AddObserver(ICaptureObserver* observer);
    void RemoveObserver(ICaptureObserver* observer);

    // Empties the capture, clears the modified flag and the path.
    bool OnNewDocument();
    [[nodiscard]] bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    [[nodiscard]] const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }
    // The file name of the path, or empty for an untitled document.
    [[nodiscard]] std::string GetTitle() const;

    // Appends to m_words and places the word unless idle times are hidden and it is an idle-time word.
    // Sets the modified flag only when the word was placed; the observers are told either way. False,
    // with the document as it was and nobody told, when the memory for it cannot be had.
    bool AppendWord(CaptureWord word);
    // The same for a batch, with one notification; the batch is taken whole or not at all.
    bool AppendWords(std::span<const CaptureWord> words);
    // Takes `words` as the whole capture (a file just read): rows rebuilt, modified flag clear. Throws
    // std::bad_alloc, with the document unchanged, when the rows do not fit in the memory.
    void ReplaceWords(WordStore&& words);
    // For the journal's borrowing (CJournalBorrowing): see WordStore::Lend and WordStore::JoinBorrowed.
    bool LendChunk(std::size_t k, std::shared_ptr<const MappedWords> map) {
        return m_words.Lend(k, std::move(map));
    }
    bool JoinBorrowedChunks(std::size_t first, std::size_t count,
                            const std::shared_ptr<const MappedWords>& map) {
        return m_words.JoinBorrowed(first, count, map);
    }
    // The words were just saved to `file` (see WordStore::Rebase). `file` may be null.
    void WordsSaved(const std::shared_ptr<const FileHandle>& file);
    // Another program may have shortened the file the words are read from: the words past the first one
    // gone are dropped (see WordStore::ReadableWords), the rows rebuilt and the modified flag set.
    // Returns how many went; 0, with nothing changed, when every word is there.
    std::uint64_t KeepReadable();
    // Lays the rows out again with `layout`; the modified flag stays.
    void RebuildRows(RowLayoutOptions layout);

    // Read access; rows and columns must be in range.
    [[nodiscard]] std::int64_t RowCount() const { return m_layout.RowCount(); }
    [[nodiscard]] std::int64_t RowLength(std::int64_t row) const { return m_layout.RowLength(row); }
    [[nodiscard]] CaptureWord WordAt(std::int64_t row, std::int64_t column) const {
        return m_words[RawIndexAt(row, column)];
    }
    [[nodiscard]] std::uint64_t RawIndexAt(std::int64_t row, std::int64_t column) const {
        return m_layout.RawIndexAt(row, column);
    }
    [[nodiscard]] std::uint64_t RawCount() const { return m_words.size(); }
    [[nodiscard]] CaptureWord RawWord(std::uint64_t index) const { return m_words[index]; }
    [[nodiscard]] const WordStore& Words() const { return m_words; }
    // Words held in display rows, and the raw index of placed word p (rows read in order).
    [[nodiscard]] std::uint64_t PlacedCount() const { return m_layout.PlacedCount(); }
    [[nodiscard]] std::uint64_t PlacedRawIndex(std::uint64_t position) const {
        return m_layout.PlacedRawIndex(position);
    }
    // The row and column that hold raw index `raw`; false when no row holds it.
    bool FindRowOf(std::uint64_t raw, std::int64_t* row, std::int64_t* column) const {
        return m_layout.FindRowOf(raw, row, column);
    }
    [[nodiscard]] const CRowLayout& Layout() const { return m_layout; }
    // Words per row of the current layout (at least 1).
    [[nodiscard]] std::int64_t LayoutCols() const { return m_layout.Options().cols; }
    [[nodiscard]] bool LayoutShowsIdle() const { return m_layout.Options().showIdle; }

    // Marks live in bit 28 of the words themselves. False also when no memory could be had for the mark.
    // The observers are told of a mark changed.
    bool ToggleMark(std::int64_t row, std::int64_t column);
    // First marked word at or after (row, column) in row order; false when none.
    bool FindNextMark(std::int64_t row, std::int64_t column, std::int64_t* foundRow,
                      std::int64_t* foundColumn) const;
    // First marked word at or before (row, column) going backwards; a column below 0 scans nothing of
    // that row. False when none.
    bool FindPrevMark(std::int64_t row, std::int64_t column, std::int64_t* foundRow,
                      std::int64_t* foundColumn) const;
    // Sets the mark of raw word `raw` (a trigger's hit); false when it was marked already, is out of range
    // or no memory could be had for the mark. The observers are told.
    bool MarkWord(std::uint64_t raw);
    // Clears the mark of every placed word; words outside the rows keep theirs. The modified flag stays;
    // the observers are told once.
    void ClearAllMarks();

    [[nodiscard]] std::size_t MemoryBytes() const {
        return m_words.CapacityBytes() + m_layout.CapacityBytes();
    }

private:
    // Tells every observer through `tell`.
    template <typename Tell> void Notify(Tell tell) const;
    [[nodiscard]] std::uint64_t PlacedIndexOf(std::int64_t row, std::int64_t column) const {
        return m_layout.PlacedIndexOf(row, column);
    }
    [[nodiscard]] CaptureWord PlacedWord(std::uint64_t position) const {
        return m_words[PlacedRawIndex(position)];
    }
    void PositionOf(std::uint64_t position, std::int64_t* row, std::int64_t* column) const {
        m_layout.PositionOf(position, row, column);
    }

    std::vector<ICaptureObserver*> m_observers;
    WordStore m_words;
    CRowLayout m_layout;
    bool m_modified = false;
    std::string m_pathName;
};
