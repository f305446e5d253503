#pragma once

#include "capture/CStoreReaders.h"
#include "capture/CaptureWord.h"
#include "capture/MappedWords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Words per chunk, as a power of two: 2^20 (4 MiB of words) keeps the chunk count of a long capture
// small. The fuzz builds set it far lower, so that an input does not pay for clearing megabytes and chunk
// boundaries lie within reach of small inputs.
#ifndef VANTREL_STORE_CHUNK_SHIFT
#define VANTREL_STORE_CHUNK_SHIFT 20
#endif

// The raw capture words in arrival order: index = raw index. The words are kept in chunks of a fixed size:
// appending never copies what is stored, and the storage beyond the words is at most one chunk. A full
// chunk may borrow its words from a private mapping of a capture file (an opened file, the journal)
// instead of holding them in memory of its own: the page cache holds them then, and a changed word (a
// mark) is a copy of its page only, never written to the file.
class WordStore {
public:
    static constexpr unsigned kChunkShift = VANTREL_STORE_CHUNK_SHIFT;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
    static constexpr std::size_t kChunkMask = kChunkSize - 1;
    static constexpr std::size_t kChunkBytes = kChunkSize * sizeof(CaptureWord);

    WordStore() = default;
    WordStore(WordStore&& other) noexcept;
    WordStore& operator=(WordStore&& other) noexcept;
    WordStore(const WordStore&) = delete;
    WordStore& operator=(const WordStore&) = delete;
    ~WordStore();

    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] CaptureWord operator[](std::size_t i) const {
        return m_chunks[i >> kChunkShift][i & kChunkMask];
    }
    [[nodiscard]] CaptureWord back() const { return (*this)[m_size - 1]; }

    void push_back(CaptureWord value) { append(&value, 1); }
    void append(const CaptureWord* values, std::size_t count);
    // Writable space right after the last word, never empty: fill a prefix of it, then Commit.
    [[nodiscard]] std::span<CaptureWord> Room();
    void Commit(std::size_t count) { m_size += count; }

    // Changes word i; false, with the store as it was, when no memory could be had for the change.
    bool Set(std::size_t i, CaptureWord value);

    [[nodiscard]] std::size_t ChunkCount() const { return (m_size + kChunkMask) >> kChunkShift; }
    // The words held by chunk k.
    [[nodiscard]] std::span<const CaptureWord> Chunk(std::size_t k) const;

    // How the words of chunk k are about to be read, for the system's reading of the file behind it
    // (see ScanReadAhead); nothing for a chunk held in memory.
    enum class Access { Normal, Sequential };
    void Advise(std::size_t k, Access access) const;

    // The words from the first on that are still in their files: another program may have shortened a
    // file whose words are borrowed, and the words that were past its new end are gone (they read as
    // zeros). size() when none is gone.
    [[nodiscard]] std::size_t ReadableWords() const;

    // Drops the words from `count` on; chunks of memory of its own stay for reuse.
    void Truncate(std::size_t count);
    void clear();

    // Who reads the words on other threads: every change that frees, moves or changes stored words stops
    // them first. The store's own, never moved with its words.
    [[nodiscard]] CStoreReaders& Readers() const { return m_readers; }

    // The memory the store holds of its own; borrowed words are the page cache's.
    [[nodiscard]] std::size_t CapacityBytes() const;

    // Whether chunks can borrow mapped words here: the file's byte order is the host's, and a chunk is a
    // whole number of pages.
    [[nodiscard]] static bool CanBorrow();
    // Appends `chunks` full chunks whose words are at `words` on inside `map`. The store must end at a
    // chunk boundary.
    void AppendBorrowed(const std::shared_ptr<const MappedWords>& map, CaptureWord* words,
                        std::size_t chunks = 1);
    // Lets the full chunk k, held in memory, borrow its words from `map` (one chunk long, the same words
    // apart from marks, which are copied into it) and frees its memory. False, with nothing changed, when
    // the words differ otherwise or the marks cannot be copied.
    bool Lend(std::size_t k, std::shared_ptr<const MappedWords> map);
    [[nodiscard]] bool Borrowed(std::size_t k) const { return m_slots[k].map != Slot::kOwn; }
    // Lets the full chunks first..first + count - 1, each borrowed unchanged from the same file at its own
    // place there, borrow from `map` instead: that region of the file mapped once, so that a long capture
    // takes few of the mappings a process may have. False, with nothing changed, when one of them is no
    // such chunk.
    bool JoinBorrowed(std::size_t first, std::size_t count, const std::shared_ptr<const MappedWords>& map);
    // The words were just saved to `file`, from its start: borrowed chunks borrow them from there instead
    // (marks included, which the file now holds), so that the files they came from (a journal removed
    // after the save, a file the save replaced) give back their room. Nothing changes when the file
    // cannot be mapped.
    void Rebase(const std::shared_ptr<const FileHandle>& file);

    // Where a file holds chunk k's words unchanged: a save can copy them from there.
    struct Source {
        int fd;
        std::uint64_t offset;
    };
    [[nodiscard]] std::optional<Source> CleanSource(std::size_t k) const;

private:
    // What chunk k's words are: memory of the store's own (m_chunks[k], from new[]), or pages of the
    // mapping m_maps[map]. Four bytes a chunk and no reference count of its own, so that the open of a
    // long capture, which borrows every chunk, writes little more than the chunk pointers.
    struct Slot {
        static constexpr std::uint32_t kOwn = (std::uint32_t{1} << 30) - 1;
        std::uint32_t map : 30 = kOwn;
        std::uint32_t writable : 1 = 0; // the borrowed pages may be written (copy on write)
        std::uint32_t changed : 1 = 0;  // a borrowed word differs from its file
    };
    static_assert(sizeof(Slot) == 4);
    // A mapping that chunks borrow from, let go with the last of them.
    struct Mapping {
        std::shared_ptr<const MappedWords> map; // null while the entry is free
        std::size_t chunks = 0;                 // how many chunks borrow from it
    };

    [[nodiscard]] static Slot BorrowedFrom(std::uint32_t map, bool marked = false);
    [[nodiscard]] const MappedWords& MapOf(std::size_t k) const { return *m_maps[m_slots[k].map].map; }
    // An entry of m_maps for `map`, borrowed by `chunks` chunks.
    std::uint32_t AddMapping(std::shared_ptr<const MappedWords> map, std::size_t chunks);
    // Chunk k lets go of its words: frees its memory, or no longer borrows from its mapping. Its slot and
    // pointer are the caller's to set.
    void Release(std::size_t k) noexcept;
    // Releases the chunks from `first` on and drops them.
    void DropFrom(std::size_t first) noexcept;
    // Room for `count` more chunks in both lists, doubling them when full.
    void RoomForChunks(std::size_t count);
    void AddChunk();
    // Gives the borrowed chunk k memory of its own, with its words.
    void ToHeap(std::size_t k);

    mutable CStoreReaders m_readers;
    std::vector<CaptureWord*> m_chunks; // the words of each chunk, wherever they are
    std::vector<Slot> m_slots;
    std::vector<Mapping> m_maps;
    std::vector<std::uint32_t> m_freeMaps; // entries of m_maps to reuse; room for all of them
    std::size_t m_size = 0;
};
