#pragma once

#include "decode/FrameEntry.h"
#include "decode/FrameHead.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Entries per chunk, as a power of two: 2^17 entries are 2 MiB, one huge page, so that a large index
// costs few page faults. The fuzz builds (small store chunks) take small chunks here too.
#if defined(VANTREL_STORE_CHUNK_SHIFT) && VANTREL_STORE_CHUNK_SHIFT < 17
#define VANTREL_FRAME_CHUNK_SHIFT VANTREL_STORE_CHUNK_SHIFT
#else
#define VANTREL_FRAME_CHUNK_SHIFT 17
#endif

// The decoder's frames in order, 16 bytes each, in chunks that never move; a Modbus frame's head (unit and
// function, 3 bytes) beside its entry. The index of frames decoded apart (on another thread) is spliced on
// by taking over its chunks, never copying an entry; a chunk may then hold fewer entries than it could,
// and a frame is found by the numbers its chunk begins with.
// Chunks let go of are kept for the next index, up to kKeptChunks in the process: a decode that follows
// another (other framing options, the capture opened again) writes over pages it already has instead of
// having the system fault in and clear new ones.
class CFrameIndex {
public:
    static constexpr unsigned kChunkShift = VANTREL_FRAME_CHUNK_SHIFT;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
    static constexpr std::size_t kKeptChunks = 128;

    CFrameIndex() = default;
    CFrameIndex(CFrameIndex&& other) noexcept;
    CFrameIndex& operator=(CFrameIndex&& other) noexcept;
    CFrameIndex(const CFrameIndex&) = delete;
    CFrameIndex& operator=(const CFrameIndex&) = delete;
    ~CFrameIndex() = default;

    [[nodiscard]] std::uint64_t size() const {
        return m_tailFirst + static_cast<std::uint64_t>(m_next - m_tail);
    }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] FrameEntry operator[](std::uint64_t n) const { return Slot(n); }
    [[nodiscard]] FrameEntry& at(std::uint64_t n) { return Slot(n); }

    [[nodiscard]] FrameHead Head(std::uint64_t n) const;

    void push_back(const FrameEntry& entry, const FrameHead& head = {}) {
        if (m_next == m_end) {
            AddChunk();
        }
        // Once a chunk keeps heads, every frame of it writes one: the room for them is not cleared.
        if (m_tailHeads != nullptr) {
            m_tailHeads[m_next - m_tail] = head;
        } else if (head.known) {
            AddHeads();
            m_tailHeads[m_next - m_tail] = head;
        }
        // Field by field: an entry just built a field at a time is read back from those stores at once,
        // where a copy as a whole would wait for them to reach the cache.
        FrameEntry& e = *m_next++;
        e.firstAndBytes = entry.firstAndBytes;
        e.span = entry.span;
        e.flags = entry.flags;
        e.replyDistance = entry.replyDistance;
    }

    // The entries from `n` on that lie in one chunk, with their heads (null where none is known): a pass
    // over many frames reads them without a look-up per frame.
    struct Run {
        const FrameEntry* entries = nullptr;
        const FrameHead* heads = nullptr;
        std::uint64_t count = 0;
    };
    [[nodiscard]] Run RunAt(std::uint64_t n) const;

    // Appends every entry of `other`, which ends empty.
    void Splice(CFrameIndex&& other);
    // Gives back the room after the last entry: for an index that is to be spliced on to another.
    void ShrinkToFit();
    void clear();
    [[nodiscard]] std::size_t CapacityBytes() const;

private:
    // Gives a chunk's entries or heads to the kept ones, or back to the system.
    template <class T> struct Release { void operator()(T* p) const; };
    struct Chunk {
        std::unique_ptr<FrameEntry[], Release<FrameEntry>> data;
        std::unique_ptr<FrameHead[], Release<FrameHead>> heads; // only once a frame of the chunk has one
        std::uint64_t first = 0;                                // the number of its first entry
        std::size_t count = 0;                                  // the last chunk's own is m_next - m_tail
        std::size_t capacity = 0;
    };

    void AddChunk();
    // The last chunk's count brought up to date, and the append pointers taken from the last chunk.
    void SyncTail();
    void TakeTail();
    [[nodiscard]] std::size_t Count(std::size_t k) const {
        return k + 1 == m_chunks.size() ? static_cast<std::size_t>(m_next - m_tail) : m_chunks[k].count;
    }
    // Room for the heads of the last chunk, those of its frames so far unknown.
    void AddHeads();
    [[nodiscard]] std::size_t ChunkOf(std::uint64_t n) const;
    [[nodiscard]] FrameEntry& Slot(std::uint64_t n) const;

    std::vector<Chunk> m_chunks;
    // Appending writes at m_next, in the last chunk (from m_tail, whose first entry is number m_tailFirst)
    // until m_end.
    FrameEntry* m_tail = nullptr;
    FrameEntry* m_next = nullptr;
    FrameEntry* m_end = nullptr;
    FrameHead* m_tailHeads = nullptr; // the last chunk's heads, if it has any yet
    std::uint64_t m_tailFirst = 0;
    mutable std::size_t m_hint = 0; // the chunk of the latest look-up: most look-ups are near it
};
