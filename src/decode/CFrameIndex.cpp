/*
 * Keeps frame entries in chunks of fixed address, found by number. The append pointers run ahead
 * of the last chunk's stored count, so whatever changes the chunk list calls SyncTail before and
 * TakeTail after. Blocks let go of pass through a process-wide pool, one for entries and one for
 * heads, each under its own mutex.
 */
#include "decode/CFrameIndex.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t kChunkBytes = CFrameIndex::kChunkSize * sizeof(FrameEntry);
constexpr std::size_t kHeadsBytes = CFrameIndex::kChunkSize * sizeof(FrameHead);

// Chunks' entries or heads no index holds, for the next one; threads decoding apart take and give them
// back at once.
template <class T> struct Kept {
    std::mutex mutex;
    std::vector<T*> blocks;
};

template <class T> Kept<T>& KeptOf() {
    static auto* kept = new Kept<T>; // never destroyed: indexes may let go of chunks at exit
    return *kept;
}

// Null when none is kept. A block comes back with its old contents, so the caller must not count
// on zeros.
template <class T> T* TakeKept() {
    Kept<T>& kept = KeptOf<T>();
    const std::lock_guard lock(kept.mutex);
    if (kept.blocks.empty()) {
        return nullptr;
    }
    T* p = kept.blocks.back();
    kept.blocks.pop_back();
    return p;
}

} // namespace

template <class T> void CFrameIndex::Release<T>::operator()(T* p) const {
    if (p == nullptr) {
        return;
    }
    Kept<T>& kept = KeptOf<T>();
    {
        const std::lock_guard lock(kept.mutex);
        if (kept.blocks.size() < kKeptChunks) {
            kept.blocks.push_back(p);
            return;
        }
    }
    std::free(p);
}

// The operator's body is seen only in this file, while the header's unique_ptrs call it from
// others; these lines provide it for both types.
template struct CFrameIndex::Release<FrameEntry>;
template struct CFrameIndex::Release<FrameHead>;

CFrameIndex::CFrameIndex(CFrameIndex&& other) noexcept {
    *this = std::move(other);
}

CFrameIndex& CFrameIndex::operator=(CFrameIndex&& other) noexcept {
    if (this != &other) {
        // The other's last count is current only in its pointers, so it is stored before they are
        // taken away.
        other.SyncTail();
        m_chunks = std::move(other.m_chunks);
        m_tail = std::exchange(other.m_tail, nullptr);
        m_next = std::exchange(other.m_next, nullptr);
        m_end = std::exchange(other.m_end, nullptr);
        m_tailHeads = std::exchange(other.m_tailHeads, nullptr);
        m_tailFirst = std::exchange(other.m_tailFirst, 0);
        m_hint = std::exchange(other.m_hint, 0);
        other.m_chunks.clear();
    }
    return *this;
}

void CFrameIndex::SyncTail() {
    if (!m_chunks.empty()) {
        m_chunks.back().count = static_cast<std::size_t>(m_next - m_tail);
    }
}

void CFrameIndex::TakeTail() {
    if (m_chunks.empty()) {
        m_tail = m_next = m_end = nullptr;
        m_tailHeads = nullptr;
        m_tailFirst = 0;
        return;
    }
    Chunk& c = m_chunks.back();
    m_tailHeads = c.heads.get();
    m_tail = c.data.get();
    m_next = m_tail + c.count;
    m_end = m_tail + c.capacity;
    m_tailFirst = c.first;
}

void CFrameIndex::AddChunk() {
    SyncTail();
    // Numbers go on from the entries present, not from the room: after a first chunk shrunk to 100
    // entries the next begins at 100.
    const std::uint64_t first = size();
    void* memory = TakeKept<FrameEntry>();
    if (memory == nullptr) {
        // Aligned to its own size, so that a 2 MiB chunk can be one huge page.
        memory = std::aligned_alloc(std::max<std::size_t>(kChunkBytes, alignof(FrameEntry)), kChunkBytes);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        // A hint only: where huge pages are not to be had, small pages serve.
        (void)::madvise(memory, kChunkBytes, MADV_HUGEPAGE);
    }
    Chunk c;
    c.data.reset(static_cast<FrameEntry*>(memory));
    c.first = first;
    c.capacity = kChunkSize;
    m_chunks.push_back(std::move(c));
    TakeTail();
}

void CFrameIndex::ShrinkToFit() {
    SyncTail();
    if (m_chunks.empty() || m_chunks.back().count == m_chunks.back().capacity) {
        return;
    }
    Chunk& last = m_chunks.back();
    if (last.count == 0) {
        m_chunks.pop_back();
        TakeTail();
        return;
    }
    // The pages after the last entry go back to the system; no entry moves.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded up to a whole page, so the page with the last entry stays: 100 entries of 16 bytes
    // are 1600 bytes, which keeps 4096 where pages have that size.
    const std::size_t used = (last.count * sizeof(FrameEntry) + page - 1) / page * page;
    if (page > 0 && used < kChunkBytes && kChunkBytes % page == 0) {
        (void)::madvise(reinterpret_cast<char*>(last.data.get()) + used, kChunkBytes - used, MADV_DONTNEED);
    }
    // With no room left the next push_back opens a new chunk. The block itself keeps its full
    // length and can be filled again from the pool.
    last.capacity = last.count;
    TakeTail();
}

void CFrameIndex::AddHeads() {
    void* memory = TakeKept<FrameHead>();
    if (memory == nullptr) {
        memory = std::malloc(kHeadsBytes);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
    }
    Chunk& c = m_chunks.back();
    c.heads.reset(static_cast<FrameHead*>(memory));
    m_tailHeads = c.heads.get();
    // Frames appended before this one had no known head, and the block may hold old ones, so
    // theirs are set to the default.
    std::fill(m_tailHeads, m_tailHeads + (m_next - m_tail), FrameHead{});
}

FrameHead CFrameIndex::Head(std::uint64_t n) const {
    const Chunk& c = m_chunks[ChunkOf(n)];
    return c.heads ? c.heads[n - c.first] : FrameHead{};
}

CFrameIndex::Run CFrameIndex::RunAt(std::uint64_t n) const {
    if (n >= size()) {
        return {};
    }
    const std::size_t k = ChunkOf(n);
    const Chunk& c = m_chunks[k];
    const std::uint64_t offset = n - c.first;
    return Run{c.data.get() + offset, c.heads ? c.heads.get() + offset : nullptr, Count(k) - offset};
}

// Needs n below size(). Tries the latest chunk, then the one after it, which serves passes in
// order, and only then searches. Even const look-ups write m_hint, so threads sharing an index
// must take turns.
std::size_t CFrameIndex::ChunkOf(std::uint64_t n) const {
    const auto holds = [&](std::size_t k) {
        return k < m_chunks.size() && n >= m_chunks[k].first && n - m_chunks[k].first < Count(k);
    };
    if (!holds(m_hint)) {
        if (holds(m_hint + 1)) {
            ++m_hint;
        } else {
            // Finds the first chunk that begins after n and steps back one: with chunks beginning
            // at 0, 100 and 300, n = 150 stops at 300 and gives chunk 1.
            const auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), n,
                                             [](std::uint64_t v, const Chunk& c) { return v < c.first; });
            m_hint = static_cast<std::size_t>(it - m_chunks.begin()) - 1;
        }
    }
    return m_hint;
}

FrameEntry& CFrameIndex::Slot(std::uint64_t n) const {
    const Chunk& c = m_chunks[ChunkOf(n)];
    return c.data[n - c.first];
}

void CFrameIndex::Splice(CFrameIndex&& other) {
    SyncTail();
    other.SyncTail();
    // Counted in a local, as size() follows the old tail until TakeTail. Onto 500 entries, chunks
    // of 100 and 40 are renumbered to begin at 500 and 600.
    std::uint64_t size = this->size();
    for (Chunk& c : other.m_chunks) {
        if (c.count == 0) {
            continue;
        }
        c.first = size;
        size += c.count;
        m_chunks.push_back(std::move(c));
    }
    TakeTail();
    other.clear();
}

void CFrameIndex::clear() {
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    TakeTail();
    m_hint = 0;
}

std::size_t CFrameIndex::CapacityBytes() const {
    std::size_t bytes = m_chunks.capacity() * sizeof(Chunk);
    for (const Chunk& c : m_chunks) {
        // Heads count in full even for a shrunk chunk, since ShrinkToFit gives back only entry
        // pages.
        bytes += c.capacity * sizeof(FrameEntry) + (c.heads ? kHeadsBytes : 0);
    }
    return bytes;
}
