#pragma once

#include "capture/CaptureWord.h"
#include "capture/JournalClock.h"
#include "capture/JournalTail.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// One open journal: a capture file without header that grows by the words appended to it, so that it is
// a valid capture at every moment. Appending only copies the words into memory; a thread of its own
// writes them to the file within `writeDelay` and flushes them to the disk within `syncDelay` more, so
// neither the reader nor the user interface ever waits for the disk. The file holds whole words only:
// a write that fails part way is cut back to the last whole word.
class CCaptureJournal {
public:
    // A round of the writer begins when words come into an empty queue or the last round ended, and
    // writes what came `writeDelay` later (sooner for a flush, the end or a flood); it syncs once
    // `syncDelay` has passed since the first write not yet on the disk (a flush or the end at once).
    struct Timing {
        std::chrono::milliseconds writeDelay{100};
        std::chrono::milliseconds syncDelay{500};
        // Flushes the written words to the disk; 0, or -1 with errno (tests put in one that counts).
        int (*syncFile)(int fd) = ::fdatasync;
        // The writer's time; null is the steady clock. It must outlive the journal.
        IJournalClock* clock = nullptr;
    };

    // Takes over `fd` (open for writing and locked) of the journal `path`, whose first `bytes` bytes
    // are words already written.
    CCaptureJournal(std::string path, int fd, std::uint64_t bytes, Timing timing);
    CCaptureJournal(std::string path, int fd, std::uint64_t bytes)
        : CCaptureJournal(path, fd, bytes, Timing{}) {}
    // Writes and flushes what was appended, then closes the file, which stays.
    ~CCaptureJournal();
    CCaptureJournal(const CCaptureJournal&) = delete;
    CCaptureJournal& operator=(const CCaptureJournal&) = delete;

    // Called once on the writer thread at the first write failure, with its errno. Set it before the
    // first Append.
    void SetFailureHandler(std::function<void(int error)> handler) { m_onFailure = std::move(handler); }

    // From any thread. Words appended after a failure are not kept.
    void Append(std::span<const CaptureWord> words);
    // From any thread: sets the mark of word `index` (appended before) in the file too, so that a mark set
    // after its word was appended survives a crash like the word. It reaches the disk with the next sync;
    // a word the file does not hold (a failure cut it off) stays as it is.
    void Mark(std::uint64_t index);
    // Waits until every word appended before is written and on the disk, with the marks set before; the
    // errno of a failure, or 0.
    int Flush();
    // Stops writing and deletes the file (unless its name holds another file by now).
    void Remove();

    [[nodiscard]] const std::string& Path() const { return m_path; }
    // The errno of the first failure, or 0.
    [[nodiscard]] int Error() const { return m_error.load(); }
    // The size of the file: the whole words written so far.
    [[nodiscard]] std::uint64_t Bytes() const { return m_bytes.load(); }
    // Words appended through Append since the journal was opened.
    [[nodiscard]] std::uint64_t AppendedWords() const { return m_appended.load(); }
    // The bytes of the words appended that are not yet on the disk: what the memory holds for want of it.
    [[nodiscard]] std::uint64_t BytesNotOnDisk() const {
        return m_startBytes + m_appended.load() * sizeof(CaptureWord) - m_durableBytes.load();
    }
    // The file for mapping what is on the disk; null when it cannot be read.
    [[nodiscard]] std::shared_ptr<const JournalTail> Tail() const { return m_tail; }

private:
    // A write wakes the thread early once this many words wait.
    static constexpr std::size_t kEagerWords = std::size_t{1} << 18;
    // A round flushes to the disk once this many bytes are written and not flushed, whatever the time.
    static constexpr std::uint64_t kEagerSyncBytes = std::uint64_t{32} << 20;
    // Waiting words are kept in blocks of this many that never move, so that appending during a flood
    // the disk cannot keep up with copies each word once, however many wait.
    static constexpr std::size_t kBlockWords = std::size_t{1} << 16;
    // Emptied blocks kept for reuse.
    static constexpr std::size_t kSpareBlocks = 16;
    using Block = std::vector<CaptureWord>;

    void Run();
    // Writes `words` at the end of the file; the errno of a failure, or 0.
    int WriteAtEnd(Block& words);
    // Sets the mark bit of each word of `marks` that the file holds; true when one was written. The errno of
    // a failure in `error`.
    bool WriteMarks(const std::vector<std::uint64_t>& marks, int& error);
    // Under m_mutex: the blocks of a round go back for reuse.
    void Recycle(std::vector<Block>& blocks);
    void Fail(int error);
    void StopThread();

    std::string m_path;
    int m_fd;
    Timing m_timing;
    IJournalClock& m_clock;
    std::function<void(int)> m_onFailure;
    std::atomic<std::uint64_t> m_bytes;
    std::atomic<std::uint64_t> m_appended{0};
    const std::uint64_t m_startBytes;
    std::atomic<std::uint64_t> m_durableBytes; // written and flushed to the disk
    std::atomic<int> m_error{0};
    std::shared_ptr<JournalTail> m_tail;

    std::mutex m_mutex;
    std::condition_variable m_wake; // the writer: words wait, a flush is wanted, or the end
    std::condition_variable m_done; // flushers: a round of writing ended
    std::vector<Block> m_pending;   // in order; each of at most kBlockWords
    std::size_t m_pendingWords = 0;
    std::vector<std::uint64_t> m_marks; // words whose marks are still to be written, by index
    std::uint64_t m_markCount = 0;      // marks asked for so far
    std::uint64_t m_syncedMarks = 0;    // of those, the ones on the disk
    std::vector<Block> m_spare;
    std::uint64_t m_syncedWords = 0; // of the appended ones, those on the disk
    bool m_flushWanted = false;
    bool m_stopping = false;
    bool m_discard = false; // stopping without writing what waits
    std::thread m_thread;
};
