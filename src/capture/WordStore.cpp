#include "capture/WordStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

WordStore::WordStore(WordStore&& other) noexcept
    : m_chunks(std::move(other.m_chunks)), m_slots(std::move(other.m_slots)), m_maps(std::move(other.m_maps)),
      m_freeMaps(std::move(other.m_freeMaps)), m_size(std::exchange(other.m_size, 0)) {
    // Its readers' words are this store's now, which does not know them.
    other.m_readers.StopAll();
}

WordStore& WordStore::operator=(WordStore&& other) noexcept {
    m_readers.StopAll();
    // What this store held goes with `taken`.
    WordStore taken(std::move(other));
    std::swap(m_chunks, taken.m_chunks);
    std::swap(m_slots, taken.m_slots);
    std::swap(m_maps, taken.m_maps);
    std::swap(m_freeMaps, taken.m_freeMaps);
    std::swap(m_size, taken.m_size);
    return *this;
}

WordStore::~WordStore() {
    m_readers.StopAll();
    // The mappings go with m_maps.
    for (std::size_t k = 0; k < m_slots.size(); ++k) {
        if (!Borrowed(k)) {
            delete[] m_chunks[k];
        }
    }
}

WordStore::Slot WordStore::BorrowedFrom(std::uint32_t map, bool marked) {
    Slot slot;
    slot.map = map;
    slot.writable = marked;
    slot.changed = marked;
    return slot;
}

std::uint32_t WordStore::AddMapping(std::shared_ptr<const MappedWords> map, std::size_t chunks) {
    if (!m_freeMaps.empty()) {
        const std::uint32_t index = m_freeMaps.back();
        m_freeMaps.pop_back();
        m_maps[index] = Mapping{std::move(map), chunks};
        return index;
    }
    // More mappings than a process may have could not be made.
    if (m_maps.size() >= Slot::kOwn) {
        throw std::bad_alloc();
    }
    // The free list's room first, so that releasing never allocates.
    m_freeMaps.reserve(m_maps.size() + 1);
    m_maps.push_back(Mapping{std::move(map), chunks});
    return static_cast<std::uint32_t>(m_maps.size() - 1);
}

void WordStore::Release(std::size_t k) noexcept {
    m_readers.StopAll();
    const std::uint32_t index = m_slots[k].map;
    if (index == Slot::kOwn) {
        delete[] m_chunks[k];
        return;
    }
    Mapping& mapping = m_maps[index];
    if (--mapping.chunks == 0) {
        mapping.map.reset();
        m_freeMaps.push_back(index);
    }
}

void WordStore::DropFrom(std::size_t first) noexcept {
    for (std::size_t k = first; k < m_chunks.size(); ++k) {
        Release(k);
    }
    m_chunks.resize(std::min(first, m_chunks.size()));
    m_slots.resize(m_chunks.size());
}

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
    m_chunks.push_back(heap.release());
    m_slots.emplace_back();
}

void WordStore::ToHeap(std::size_t k) {
    auto heap = std::unique_ptr<CaptureWord[]>(new CaptureWord[kChunkSize]);
    std::memcpy(heap.get(), m_chunks[k], kChunkBytes);
    Release(k);
    m_chunks[k] = heap.release();
    m_slots[k] = Slot{};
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
    m_readers.StopAll();
    if (Borrowed(k) && m_slots[k].writable == 0) {
        if (MapOf(k).MakeWritable(m_chunks[k], kChunkBytes)) {
            m_slots[k].writable = 1;
        } else {
            try {
                ToHeap(k);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    }
    m_slots[k].changed = 1;
    m_chunks[k][i & kChunkMask] = value;
    return true;
}

std::span<const CaptureWord> WordStore::Chunk(std::size_t k) const {
    const std::size_t begin = k << kChunkShift;
    return {m_chunks[k], std::min(m_size - begin, kChunkSize)};
}

void WordStore::Advise(std::size_t k, Access access) const {
    if (k < m_slots.size() && Borrowed(k)) {
        // A borrowed chunk is whole pages at a page boundary; advice only, so a failure changes nothing.
        static_cast<void>(::madvise(m_chunks[k], kChunkBytes,
                                    access == Access::Sequential ? MADV_SEQUENTIAL : MADV_NORMAL));
    }
}

std::size_t WordStore::ReadableWords() const {
    int fd = -1;
    std::uint64_t fileBytes = 0;
    for (std::size_t k = 0; k < ChunkCount(); ++k) {
        if (!Borrowed(k)) {
            continue;
        }
        const MappedWords& map = MapOf(k);
        // Chunks borrow from few files, mostly one after the other: each asked once in a row.
        if (map.File().Fd() != fd) {
            fd = map.File().Fd();
            struct stat info {};
            fileBytes = ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
        }
        const auto at =
            map.Offset() + static_cast<std::uint64_t>(m_chunks[k] - map.Words()) * sizeof(CaptureWord);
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
    // The words from `count` on are written again by the next appends.
    m_readers.StopAll();
    m_size = count;
    // Spare chunks are reused for appending, which borrowed words are not for.
    std::size_t kept = ChunkCount();
    for (std::size_t k = kept; k < m_chunks.size(); ++k) {
        if (Borrowed(k)) {
            Release(k);
        } else {
            m_chunks[kept] = m_chunks[k];
            m_slots[kept] = m_slots[k];
            ++kept;
        }
    }
    m_chunks.resize(kept);
    m_slots.resize(kept);
}

void WordStore::clear() {
    *this = WordStore();
}

std::size_t WordStore::CapacityBytes() const {
    std::size_t own = 0;
    for (std::size_t k = 0; k < m_slots.size(); ++k) {
        own += Borrowed(k) ? 0 : 1;
    }
    return own * kChunkBytes + m_chunks.capacity() * sizeof(m_chunks[0]) + m_slots.capacity() * sizeof(Slot) +
           m_maps.capacity() * sizeof(Mapping) + m_freeMaps.capacity() * sizeof(m_freeMaps[0]);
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
    DropFrom(ChunkCount());
    if (chunks == 0) {
        return;
    }
    RoomForChunks(chunks);
    const Slot slot = BorrowedFrom(AddMapping(map, chunks));
    // One pass over the new chunks, each written once: an open of a long capture is nothing but this.
    for (std::size_t k = 0; k < chunks; ++k) {
        m_chunks.push_back(words + (k << kChunkShift));
        m_slots.push_back(slot);
    }
    m_size += chunks << kChunkShift;
}

bool WordStore::Lend(std::size_t k, std::shared_ptr<const MappedWords> map) {
    const CaptureWord* own = m_chunks[k];
    CaptureWord* mapped = map->Words();
    bool marked = false;
    if (std::memcmp(own, mapped, kChunkBytes) != 0) {
        for (std::size_t i = 0; i < kChunkSize; ++i) {
            const CaptureWord differ = own[i] ^ mapped[i];
            if ((differ & ~CW_MARK) != 0) {
                return false;
            }
            marked = marked || differ != 0;
        }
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
    std::uint32_t index = 0;
    try {
        index = AddMapping(std::move(map), 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Release(k);
    m_chunks[k] = mapped;
    m_slots[k] = BorrowedFrom(index, marked);
    return true;
}

std::optional<WordStore::Source> WordStore::CleanSource(std::size_t k) const {
    if (!Borrowed(k) || m_slots[k].changed != 0) {
        return std::nullopt;
    }
    const MappedWords& map = MapOf(k);
    const auto index = static_cast<std::uint64_t>(m_chunks[k] - map.Words());
    return Source{map.File().Fd(), map.Offset() + index * sizeof(CaptureWord)};
}

void WordStore::Rebase(const std::shared_ptr<const FileHandle>& file) {
    const std::size_t whole = m_size >> kChunkShift;
    std::size_t moving = 0;
    for (std::size_t k = 0; k < whole; ++k) {
        moving += Borrowed(k) && &MapOf(k).File() != file.get() ? 1 : 0;
    }
    if (moving == 0) {
        return;
    }
    // One mapping for them all, as an open makes.
    int error = 0;
    std::shared_ptr<const MappedWords> map = MappedWords::Map(file, 0, whole * kChunkBytes, &error);
    if (!map) {
        return;
    }
    CaptureWord* const words = map->Words();
    std::uint32_t index = 0;
    try {
        index = AddMapping(std::move(map), moving);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (std::size_t k = 0; k < whole; ++k) {
        if (Borrowed(k) && &MapOf(k).File() != file.get()) {
            Release(k);
            m_chunks[k] = words + (k << kChunkShift);
            m_slots[k] = BorrowedFrom(index);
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
        if (!source || m_slots[first + i].writable != 0 || source->fd != map->File().Fd() ||
            source->offset != map->Offset() + i * kChunkBytes) {
            return false;
        }
    }
    if (count == 0) {
        return true;
    }
    std::uint32_t index = 0;
    try {
        index = AddMapping(map, count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Release(first + i);
        m_chunks[first + i] = map->Words() + (i << kChunkShift);
        m_slots[first + i] = BorrowedFrom(index);
    }
    return true;
}
