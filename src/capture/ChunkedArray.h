#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

// Elements per chunk, as a power of two: 2^20 (4 MiB of words) keeps the chunk count of a long capture
// small. The fuzz builds set it far lower, so that an input does not pay for clearing megabytes and chunk
// boundaries lie within reach of small inputs.
#ifndef VANTREL_STORE_CHUNK_SHIFT
#define VANTREL_STORE_CHUNK_SHIFT 20
#endif

// A growable array stored as fixed-size chunks: appending never copies what is stored, and the storage
// beyond the elements is at most one chunk, so a capture costs its bytes and little more.
template <typename T, unsigned ChunkShift = VANTREL_STORE_CHUNK_SHIFT> class ChunkedArray {
public:
    static constexpr std::size_t kChunkSize = std::size_t{1} << ChunkShift;
    static constexpr std::size_t kChunkMask = kChunkSize - 1;

    ChunkedArray() = default;
    ChunkedArray(ChunkedArray&&) noexcept = default;
    ChunkedArray& operator=(ChunkedArray&&) noexcept = default;
    ChunkedArray(const ChunkedArray&) = delete;
    ChunkedArray& operator=(const ChunkedArray&) = delete;

    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] T operator[](std::size_t i) const { return m_chunks[i >> ChunkShift][i & kChunkMask]; }
    [[nodiscard]] T& at(std::size_t i) { return m_chunks[i >> ChunkShift][i & kChunkMask]; }
    [[nodiscard]] T back() const { return (*this)[m_size - 1]; }

    void push_back(T value) {
        if ((m_size & kChunkMask) == 0 && (m_size >> ChunkShift) == m_chunks.size()) {
            AddChunk();
        }
        m_chunks[m_size >> ChunkShift][m_size & kChunkMask] = value;
        ++m_size;
    }

    void append(const T* values, std::size_t count) {
        while (count > 0) {
            const std::span<T> room = Room();
            const std::size_t n = count < room.size() ? count : room.size();
            std::memcpy(room.data(), values, n * sizeof(T));
            m_size += n;
            values += n;
            count -= n;
        }
    }

    // Writable space right after the last element, never empty: fill a prefix of it, then Commit.
    [[nodiscard]] std::span<T> Room() {
        if ((m_size >> ChunkShift) == m_chunks.size()) {
            AddChunk();
        }
        const std::size_t used = m_size & kChunkMask;
        return {m_chunks[m_size >> ChunkShift].get() + used, kChunkSize - used};
    }
    void Commit(std::size_t count) { m_size += count; }

    [[nodiscard]] std::size_t ChunkCount() const { return (m_size + kChunkMask) >> ChunkShift; }
    // The elements held by chunk k.
    [[nodiscard]] std::span<const T> Chunk(std::size_t k) const {
        const std::size_t begin = k << ChunkShift;
        const std::size_t n = m_size - begin < kChunkSize ? m_size - begin : kChunkSize;
        return {m_chunks[k].get(), n};
    }

    // Makes the array `count` elements long, those beyond the old end unset, to be written with CopyAt.
    void Resize(std::size_t count) {
        while (m_chunks.size() < ((count + kChunkMask) >> ChunkShift)) {
            AddChunk();
        }
        m_size = count;
    }
    // Writes `count` elements from `values` at `at` onwards, within the size.
    void CopyAt(std::size_t at, const T* values, std::size_t count) {
        while (count > 0) {
            const std::size_t used = at & kChunkMask;
            const std::size_t n = count < kChunkSize - used ? count : kChunkSize - used;
            std::memcpy(m_chunks[at >> ChunkShift].get() + used, values, n * sizeof(T));
            at += n;
            values += n;
            count -= n;
        }
    }

    // Drops the elements from `count` on; the chunks stay for reuse.
    void Truncate(std::size_t count) {
        if (count < m_size) {
            m_size = count;
        }
    }

    // Empties the array but keeps its chunks for reuse.
    void Reset() { m_size = 0; }

    void clear() {
        m_chunks.clear();
        m_chunks.shrink_to_fit();
        m_size = 0;
    }

    [[nodiscard]] std::size_t CapacityBytes() const {
        return m_chunks.size() * kChunkSize * sizeof(T) + m_chunks.capacity() * sizeof(m_chunks[0]);
    }

private:
    void AddChunk() { m_chunks.push_back(std::unique_ptr<T[]>(new T[kChunkSize])); }

    std::vector<std::unique_ptr<T[]>> m_chunks;
    std::size_t m_size = 0;
};
