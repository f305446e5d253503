/*
 * Moves a growing document's full chunks out of memory and into mappings of its journal, in chunk
 * order. Follow sets the journal and starts at chunk 0; each Borrow goes on from there as far as
 * the disk has the words, and JoinJournaled replaces each finished group of mappings with one. A
 * chunk that cannot be lent ends the following until Follow is called again.
 */
#include "capture/CJournalBorrowing.h"

#include "capture/CVantrelDoc.h"
#include "capture/WordStore.h"

void CJournalBorrowing::Follow(std::shared_ptr<const JournalTail> tail) {
    m_journal = WordStore::CanBorrow() ? std::move(tail) : nullptr;
    m_journalChunk = 0;
}

bool CJournalBorrowing::Borrow() {
    const std::size_t words = m_doc.Words().size();
    const auto full = [&] { return ((m_journalChunk + 1) << WordStore::kChunkShift) <= words; };
    if (!m_journal || !full()) {
        return false;
    }
    // Read once per call: what reaches the disk during the loop is left to the next call.
    const std::uint64_t durable = m_journal->DurableBytes();
    for (; full(); ++m_journalChunk) {
        if (m_doc.Words().Borrowed(m_journalChunk)) {
            continue;
        }
        const std::uint64_t offset = std::uint64_t{m_journalChunk} * WordStore::kChunkBytes;
        // The chunk must be on the disk to its last byte; m_journalChunk stays put, so the next
        // call resumes here.
        if (offset + WordStore::kChunkBytes > durable) {
            return true;
        }
        int error = 0;
        std::shared_ptr<const MappedWords> map =
            MappedWords::Map(m_journal->File(), offset, WordStore::kChunkBytes, &error, true);
        if (!map || !m_doc.LendChunk(m_journalChunk, std::move(map))) {
            // No more mappings to be had, or a journal out of step: the words stay in memory.
            m_journal.reset();
            return false;
        }
        JoinJournaled(m_journalChunk);
    }
    return false;
}

void CJournalBorrowing::JoinJournaled(std::size_t last) {
    // With groups of 16, chunk 15 joins chunks 0 to 15, while chunk 20 returns here.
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
        m_doc.JoinBorrowedChunks(first, kJoinedChunks, map);
    }
}
