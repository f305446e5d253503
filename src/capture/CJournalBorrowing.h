#pragma once

#include "capture/JournalTail.h"

#include <cstddef>
#include <memory>

class CVantrelDoc;

// While monitoring, lets the document's full chunks borrow their words from the journal once it has them
// on the disk, so that the memory holds only what the disk has not taken yet. The journal holds the words
// at their raw indices (it began with the document's words); a chunk whose words it holds otherwise stays
// in memory, and the following ends. Driven by whoever runs the monitoring session.
class CJournalBorrowing {
public:
    explicit CJournalBorrowing(CVantrelDoc& doc) : m_doc(doc) {}
    CJournalBorrowing(const CJournalBorrowing&) = delete;
    CJournalBorrowing& operator=(const CJournalBorrowing&) = delete;

    // From now on full chunks borrow from the journal `tail` (null: from none).
    void Follow(std::shared_ptr<const JournalTail> tail);
    [[nodiscard]] bool Following() const { return m_journal != nullptr; }
    // Lends the full chunks that the journal now has on the disk to it. True while full chunks remain in
    // memory that the journal is still to take.
    bool Borrow();

private:
    // Chunks the journal lends one by one, as soon as each is on the disk, are then mapped once for
    // every kJoinedChunks of them: a process may have some 65,000 mappings, so a chunk each would keep
    // only the first 256 GiB of a capture in the journal, a sixteenth of a mapping each keeps 4 TiB.
    static constexpr std::size_t kJoinedChunks = 16;
    // After chunk `last` was lent: joins the group it ends, if it ends one.
    void JoinJournaled(std::size_t last);

    CVantrelDoc& m_doc;
    std::shared_ptr<const JournalTail> m_journal;
    std::size_t m_journalChunk = 0; // the chunks before it are borrowed already or not the journal's
};
