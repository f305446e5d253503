#include "decode/CFrameIndex.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunkBytes = CFrameIndex::kChunkSize * sizeof(FrameEntry);

} // namespace

void CFrameIndex::Release::operator()(FrameEntry* p) const {
    std::free(p);
}

void CFrameIndex::AddChunk() {
    void* memory = std::aligned_alloc(std::max<std::size_t>(kChunkBytes, alignof(FrameEntry)), kChunkBytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    // A hint only: where huge pages are not to be had, small pages serve.
    (void)::madvise(memory, kChunkBytes, MADV_HUGEPAGE);
    Chunk c;
    c.data.reset(static_cast<FrameEntry*>(memory));
    c.first = m_size;
    c.capacity = kChunkSize;
    m_chunks.push_back(std::move(c));
}

void CFrameIndex::ShrinkToFit() {
    if (m_chunks.empty() || m_chunks.back().count == m_chunks.back().capacity) {
        return;
    }
    Chunk& last = m_chunks.back();
    if (last.count == 0) {
        m_chunks.pop_back();
        return;
    }
    // The pages after the last entry go back to the system; no entry moves.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t used = (last.count * sizeof(FrameEntry) + page - 1) / page * page;
    if (page > 0 && used < kChunkBytes && kChunkBytes % page == 0) {
        (void)::madvise(reinterpret_cast<char*>(last.data.get()) + used, kChunkBytes - used, MADV_DONTNEED);
    }
    last.capacity = last.count;
}

void CFrameIndex::SetHead(Chunk& c, const FrameHead& head) {
    if (!c.heads) {
        c.heads = std::make_unique<FrameHead[]>(c.capacity);
    }
    c.heads[c.count] = head;
}

FrameHead CFrameIndex::Head(std::uint64_t n) const {
    const Chunk& c = m_chunks[ChunkOf(n)];
    return c.heads ? c.heads[n - c.first] : FrameHead{};
}

CFrameIndex::Run CFrameIndex::RunAt(std::uint64_t n) const {
    if (n >= m_size) {
        return {};
    }
    const Chunk& c = m_chunks[ChunkOf(n)];
    const std::uint64_t offset = n - c.first;
    return Run{c.data.get() + offset, c.heads ? c.heads.get() + offset : nullptr, c.count - offset};
}

std::size_t CFrameIndex::ChunkOf(std::uint64_t n) const {
    const auto holds = [&](std::size_t k) {
        return k < m_chunks.size() && n >= m_chunks[k].first && n - m_chunks[k].first < m_chunks[k].count;
    };
    if (!holds(m_hint)) {
        if (holds(m_hint + 1)) {
            ++m_hint;
        } else {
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
    for (Chunk& c : other.m_chunks) {
        if (c.count == 0) {
            continue;
        }
        c.first = m_size;
        m_size += c.count;
        m_chunks.push_back(std::move(c));
    }
    other.clear();
}

void CFrameIndex::clear() {
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_size = 0;
    m_hint = 0;
}

std::size_t CFrameIndex::CapacityBytes() const {
    std::size_t bytes = m_chunks.capacity() * sizeof(Chunk);
    for (const Chunk& c : m_chunks) {
        bytes += c.capacity * (sizeof(FrameEntry) + (c.heads ? sizeof(FrameHead) : 0));
    }
    return bytes;
}
