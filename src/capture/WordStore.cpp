#include "capture/WordStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

void WordStore::RoomForChunks(std::size_t count) {
    // Doubling: room for one more each time would move every slot at every chunk, the square of the
    // chunk count for an open. Both first, so that the two lists cannot grow apart on a failure.
    const auto grow = [count](auto& vector) {
        const std::size_t want = vector.size() + count;
        if (want > vector.capacity()) {
            vector.reserve(std::max({std::size_t{16}, want, 2 * vector.capacity()}));
        }
    };
    grow(m_chunks);
    grow(m_slots);
}

void WordStore::AddChunk() {
    auto heap = std::unique_ptr<CaptureWord[]>(new CaptureWord[kChunkSize]);
    RoomForChunks(1);
    m_chunks.push_back(heap.get());
    m_slots.push_back(Slot{std::move(heap), nullptr});
}

void WordStore::ToHeap(std::size_t k) {
    auto heap = std::unique_ptr<CaptureWord[]>(new CaptureWord[kChunkSize]);
    std::memcpy(heap.get(), m_chunks[k], kChunkBytes);
    m_chunks[k] = heap.get();
    m_slots[k] = Slot{std::move(heap), nullptr};
}

void WordStore::append(const CaptureWord* values, std::size_t count) {
    while (count > 0) {
        const std::span<CaptureWord> room = Room();
        const std::size_t n = std::min(count, room.size());
        std::memcpy(room.data(), values, n * sizeof(CaptureWord));
        m_size += n;
        values += n;
        count -= n;
    }
}

std::span<CaptureWord> WordStore::Room() {
    const std::size_t k = m_size >> kChunkShift;
    if (k == m_chunks.size()) {
        AddChunk();
    } else if (Borrowed(k)) {
        ToHeap(k);
    }
    const std::size_t used = m_size & kChunkMask;
    return {m_chunks[k] + used, kChunkSize - used};
}

bool WordStore::Set(std::size_t i, CaptureWord value) {
    const std::size_t k = i >> kChunkShift;
    CaptureWord& word = m_chunks[k][i & kChunkMask];
    if (word == value) {
        return true;
    }
    Slot& slot = m_slots[k];
    if (slot.map && !slot.writable) {
        if (slot.map->MakeWritable(m_chunks[k], kChunkBytes)) {
            slot.writable = true;
        } else {
            try {
                ToHeap(k);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    }
    m_slots[k].changed = true;
    m_chunks[k][i & kChunkMask] = value;
    return true;
}

std::span<const CaptureWord> WordStore::Chunk(std::size_t k) const {
    const std::size_t begin = k << kChunkShift;
    return {m_chunks[k], std::min(m_size - begin, kChunkSize)};
}

void WordStore::Advise(std::size_t k, Access access) const {
    if (k < m_slots.size() && m_slots[k].map) {
        // A borrowed chunk is whole pages at a page boundary; advice only, so a failure changes nothing.
        static_cast<void>(::madvise(m_chunks[k], kChunkBytes,
                                    access == Access::Sequential ? MADV_SEQUENTIAL : MADV_NORMAL));
    }
}

std::size_t WordStore::ReadableWords() const {
    int fd = -1;
    std::uint64_t fileBytes = 0;
    for (std::size_t k = 0; k < ChunkCount(); ++k) {
        const Slot& slot = m_slots[k];
        if (!slot.map) {
            continue;
        }
        // Chunks borrow from few files, mostly one after the other: each asked once in a row.
        if (slot.map->File().Fd() != fd) {
            fd = slot.map->File().Fd();
            struct stat info {};
            fileBytes = ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
        }
        const auto at = slot.map->Offset() +
                        static_cast<std::uint64_t>(m_chunks[k] - slot.map->Words()) * sizeof(CaptureWord);
        const std::uint64_t bytes = Chunk(k).size_bytes();
        if (at + bytes > fileBytes) {
            return (k << kChunkShift) + (fileBytes > at ? (fileBytes - at) / sizeof(CaptureWord) : 0);
        }
    }
    return m_size;
}

void WordStore::Truncate(std::size_t count) {
    if (count >= m_size) {
        return;
    }
    m_size = count;
    // Spare chunks are reused for appending, which borrowed words are not for.
    std::size_t kept = ChunkCount();
    for (std::size_t k = kept; k < m_chunks.size(); ++k) {
        if (!Borrowed(k)) {
            m_chunks[kept] = m_chunks[k];
            m_slots[kept] = std::move(m_slots[k]);
            ++kept;
        }
    }
    m_chunks.resize(kept);
    m_slots.resize(kept);
}

void WordStore::clear() {
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_size = 0;
}

std::size_t WordStore::CapacityBytes() const {
    const auto own = static_cast<std::size_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.heap != nullptr; }));
    return own * kChunkBytes + m_chunks.capacity() * sizeof(m_chunks[0]) + m_slots.capacity() * sizeof(Slot);
}

bool WordStore::CanBorrow() {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 && kChunkBytes % static_cast<std::size_t>(page) == 0;
}

void WordStore::AppendBorrowed(const std::shared_ptr<const MappedWords>& map, CaptureWord* words,
                               std::size_t chunks) {
    // Spare chunks go: the borrowed ones come right after the words.
    const std::size_t first = ChunkCount();
    m_chunks.resize(first);
    m_slots.resize(first);
    RoomForChunks(chunks);
    // One pass over the new slots, each written once: an open of a long capture is nothing but this.
    for (std::size_t k = 0; k < chunks; ++k) {
        m_chunks.push_back(words + (k << kChunkShift));
        m_slots.push_back(Slot{nullptr, map});
    }
    m_size += chunks << kChunkShift;
}

bool WordStore::Lend(std::size_t k, std::shared_ptr<const MappedWords> map) {
    const CaptureWord* own = m_chunks[k];
    CaptureWord* mapped = map->Words();
    if (std::memcmp(own, mapped, kChunkBytes) == 0) {
        m_chunks[k] = mapped;
        m_slots[k] = Slot{nullptr, std::move(map)};
        return true;
    }
    bool marked = false;
    for (std::size_t i = 0; i < kChunkSize; ++i) {
        const CaptureWord differ = own[i] ^ mapped[i];
        if ((differ & ~CW_MARK) != 0) {
            return false;
        }
        marked = marked || differ != 0;
    }
    if (marked) {
        if (!map->MakeWritable(mapped, kChunkBytes)) {
            return false;
        }
        // Word by word, so that only the pages with a mark become copies.
        for (std::size_t i = 0; i < kChunkSize; ++i) {
            if (mapped[i] != own[i]) {
                mapped[i] = own[i];
            }
        }
    }
    m_chunks[k] = mapped;
    m_slots[k] = Slot{nullptr, std::move(map), marked, marked};
    return true;
}

std::optional<WordStore::Source> WordStore::CleanSource(std::size_t k) const {
    const Slot& slot = m_slots[k];
    if (!slot.map || slot.changed) {
        return std::nullopt;
    }
    const auto index = static_cast<std::uint64_t>(m_chunks[k] - slot.map->Words());
    return Source{slot.map->File().Fd(), slot.map->Offset() + index * sizeof(CaptureWord)};
}

void WordStore::Rebase(const std::shared_ptr<const FileHandle>& file) {
    const std::size_t whole = m_size >> kChunkShift;
    const auto elsewhere = [&](const Slot& slot) { return slot.map && &slot.map->File() != file.get(); };
    if (whole == 0 ||
        std::none_of(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(whole), elsewhere)) {
        return;
    }
    // One mapping for them all, as an open makes.
    int error = 0;
    const std::shared_ptr<const MappedWords> map = MappedWords::Map(file, 0, whole * kChunkBytes, &error);
    if (!map) {
        return;
    }
    for (std::size_t k = 0; k < whole; ++k) {
        if (elsewhere(m_slots[k])) {
            m_chunks[k] = map->Words() + (k << kChunkShift);
            m_slots[k] = Slot{nullptr, map};
        }
    }
}

bool WordStore::JoinBorrowed(std::size_t first, std::size_t count,
                             const std::shared_ptr<const MappedWords>& map) {
    if (first + count > (m_size >> kChunkShift)) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<Source> source = CleanSource(first + i);
        if (!source || m_slots[first + i].writable || source->fd != map->File().Fd() ||
            source->offset != map->Offset() + i * kChunkBytes) {
            return false;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        m_chunks[first + i] = map->Words() + (i << kChunkShift);
        m_slots[first + i] = Slot{nullptr, map};
    }
    return true;
}
