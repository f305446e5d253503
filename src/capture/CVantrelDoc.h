#pragma once

#include "capture/CViewSetting.h"
#include "capture/CaptureWord.h"
#include "capture/JournalTail.h"
#include "capture/PlacedIndex.h"
#include "capture/WordStore.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CDocObserver;

// The one capture: every word in arrival order (m_words) and the display rows derived from it. A row
// holds up to Cols placed words (one when Cols < 1). With idle times shown every word is placed, so row r
// is raw indices [r*Cols, (r+1)*Cols); with them hidden, m_rowIndex lists the raw index of every placed
// word and row r is its run [r*Cols, (r+1)*Cols). The layout (Cols, IdleTime) is taken from the view
// settings when the rows are rebuilt.
class CVantrelDoc {
public:
    explicit CVantrelDoc(const CViewSetting& viewSetting);
    CVantrelDoc(const CVantrelDoc&) = delete;
    CVantrelDoc& operator=(const CVantrelDoc&) = delete;
    virtual ~CVantrelDoc() = default;

    void SetObserver(CDocObserver* observer) { m_observer = observer; }

    // Empties the capture, clears the modified flag and the path.
    bool OnNewDocument();
    [[nodiscard]] bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    [[nodiscard]] const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }
    // The file name of the path, or empty for an untitled document.
    [[nodiscard]] std::string GetTitle() const;

    // Appends to m_words and places the word unless idle times are hidden and it is an idle-time word.
    // Sets the modified flag and notifies the view only when the word was placed. False, with the
    // document as it was, when the memory for it cannot be had.
    bool AppendWord(CaptureWord word);
    // The same for a batch, with one notification; the batch is taken whole or not at all.
    bool AppendWords(std::span<const CaptureWord> words);
    // Takes `words` as the whole capture (a file just read): rows rebuilt, modified flag clear. Throws
    // std::bad_alloc, with the document unchanged, when the rows do not fit in the memory.
    void ReplaceWords(WordStore&& words);
    // From now on full chunks of words borrow them from the journal `tail` once it has them on the disk,
    // and free their memory. The journal holds the words at their raw indices (it began with the
    // document's words); a chunk whose words it holds otherwise stays in memory, and the following ends.
    void FollowJournal(std::shared_ptr<const JournalTail> tail);
    // Lends the full chunks that the journal now has on the disk to it; done after every append, and
    // now and then while monitoring for the words flushed since.
    void BorrowJournaledWords();
    // The words were just saved to `file` (see WordStore::Rebase); the journal is followed no more: it
    // goes with the save. `file` may be null.
    void WordsSaved(const std::shared_ptr<const FileHandle>& file);
    // Lays the rows out again with the current Cols and IdleTime; the modified flag stays.
    void RebuildRows();
    void ClearRows();

    // Read access; rows and columns must be in range.
    [[nodiscard]] std::int64_t RowCount() const;
    [[nodiscard]] std::int64_t RowLength(std::int64_t row) const;
    [[nodiscard]] CaptureWord WordAt(std::int64_t row, std::int64_t column) const;
    [[nodiscard]] std::uint64_t RawIndexAt(std::int64_t row, std::int64_t column) const;
    [[nodiscard]] std::uint64_t RawCount() const { return m_words.size(); }
    [[nodiscard]] CaptureWord RawWord(std::uint64_t index) const { return m_words[index]; }
    [[nodiscard]] const WordStore& Words() const { return m_words; }
    // Words held in display rows, and the raw index of placed word p (rows read in order).
    [[nodiscard]] std::uint64_t PlacedCount() const;
    [[nodiscard]] std::uint64_t PlacedRawIndex(std::uint64_t position) const;
    // The row and column that hold raw index `raw`; false when no row holds it.
    bool FindRowOf(std::uint64_t raw, std::int64_t* row, std::int64_t* column) const;
    // Words per row of the current layout (at least 1).
    [[nodiscard]] std::int64_t LayoutCols() const { return m_layoutCols; }
    [[nodiscard]] bool LayoutShowsIdle() const { return m_layoutShowsIdle; }

    // Marks live in bit 28 of the words themselves. False also when no memory could be had for the mark.
    bool ToggleMark(std::int64_t row, std::int64_t column);
    // First marked word at or after (row, column) in row order; false when none.
    bool FindNextMark(std::int64_t row, std::int64_t column, std::int64_t* foundRow,
                      std::int64_t* foundColumn) const;
    // First marked word at or before (row, column) going backwards; a column below 0 scans nothing of
    // that row. False when none.
    bool FindPrevMark(std::int64_t row, std::int64_t column, std::int64_t* foundRow,
                      std::int64_t* foundColumn) const;
    // Sets the mark of raw word `raw` (a trigger's hit); false when it was marked already, is out of range
    // or no memory could be had for the mark.
    bool MarkWord(std::uint64_t raw);
    // Clears the mark of every placed word; words outside the rows keep theirs. The modified flag stays.
    void ClearAllMarks();

    [[nodiscard]] std::size_t MemoryBytes() const {
        return m_words.CapacityBytes() + m_rowIndex.CapacityBytes();
    }

private:
    void TakeLayout();
    // Appends the raw index of every word of `words` that is no idle-time word.
    static void IndexPlaced(const WordStore& words, PlacedIndex& rowIndex);
    void NotifyRowsChanged();
    [[nodiscard]] std::uint64_t PlacedIndexOf(std::int64_t row, std::int64_t column) const {
        return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(m_layoutCols) +
               static_cast<std::uint64_t>(column);
    }
    [[nodiscard]] CaptureWord PlacedWord(std::uint64_t position) const {
        return m_words[PlacedRawIndex(position)];
    }
    void PositionOf(std::uint64_t position, std::int64_t* row, std::int64_t* column) const;
    // Chunks the journal lends one by one, as soon as each is on the disk, are then mapped once for
    // every kJoinedChunks of them: a process may have some 65,000 mappings, so a chunk each would keep
    // only the first 256 GiB of a capture in the journal, a sixteenth of a mapping each keeps 4 TiB.
    static constexpr std::size_t kJoinedChunks = 16;
    // After chunk `last` was lent: joins the group it ends, if it ends one.
    void JoinJournaled(std::size_t last);

    const CViewSetting& m_viewSetting;
    CDocObserver* m_observer = nullptr;
    WordStore m_words;
    PlacedIndex m_rowIndex; // used only while idle times are hidden
    std::shared_ptr<const JournalTail> m_journal;
    std::size_t m_journalChunk = 0; // the chunks before it are borrowed already or not the journal's
    std::int64_t m_layoutCols = 1;
    bool m_layoutShowsIdle = true;
    bool m_modified = false;
    std::string m_pathName;
};
