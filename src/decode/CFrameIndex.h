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
// function, 3 bytes) beside its entry. The index of frames decoded
// apart (on another thread) is spliced on by taking over its chunks, never copying an entry; a chunk may
// then hold fewer entries than it could, and a frame is found by the numbers its chunk begins with.
class CFrameIndex {
public:
    static constexpr unsigned kChunkShift = VANTREL_FRAME_CHUNK_SHIFT;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;

    CFrameIndex() = default;
    CFrameIndex(CFrameIndex&&) noexcept = default;
    CFrameIndex& operator=(CFrameIndex&&) noexcept = default;
    CFrameIndex(const CFrameIndex&) = delete;
    CFrameIndex& operator=(const CFrameIndex&) = delete;
    ~CFrameIndex() = default;

    [[nodiscard]] std::uint64_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] FrameEntry operator[](std::uint64_t n) const { return Slot(n); }
    [[nodiscard]] FrameEntry& at(std::uint64_t n) { return Slot(n); }

    [[nodiscard]] FrameHead Head(std::uint64_t n) const;

    void push_back(const FrameEntry& entry, const FrameHead& head = {}) {
        if (m_chunks.empty() || m_chunks.back().count == m_chunks.back().capacity) {
            AddChunk();
        }
        Chunk& c = m_chunks.back();
        if (head.known) {
            SetHead(c, head);
        }
        c.data[c.count++] = entry;
        ++m_size;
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
    struct Release {
        void operator()(FrameEntry* p) const;
    };
    struct Chunk {
        std::unique_ptr<FrameEntry[], Release> data;
        std::unique_ptr<FrameHead[]> heads; // only once a frame of the chunk has one
        std::uint64_t first = 0;            // the number of its first entry
        std::size_t count = 0;
        std::size_t capacity = 0;
    };

    void AddChunk();
    static void SetHead(Chunk& c, const FrameHead& head);
    [[nodiscard]] std::size_t ChunkOf(std::uint64_t n) const;
    [[nodiscard]] FrameEntry& Slot(std::uint64_t n) const;

    std::vector<Chunk> m_chunks;
    std::uint64_t m_size = 0;
    mutable std::size_t m_hint = 0; // the chunk of the latest look-up: most look-ups are near it
};
