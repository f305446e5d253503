/*
 * Appends captured words to a file from a thread of its own, so that the capturing side only
 * copies into memory. Append and Mark fill queues under m_mutex; Run swaps them out, writes the
 * words and then the marks with the mutex released, syncs the file when that is due and publishes
 * how far it got, which Flush waits for on m_done. The first error sticks in m_error, after which
 * new words and marks are ignored. Stopping still writes and syncs what is queued, whereas Remove
 * drops it and unlinks the file.
 */
#include "capture/CCaptureJournal.h"

#include "capture/StoreWriter.h"
#include "capture/UnlinkIfSame.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

CCaptureJournal::CCaptureJournal(std::string path, int fd, std::uint64_t bytes, Timing timing)
    : m_path(std::move(path)), m_fd(fd), m_timing(timing),
      m_clock(timing.clock != nullptr ? *timing.clock : SteadyJournalClock()), m_bytes(bytes),
      m_startBytes(bytes), m_durableBytes(bytes) {
    // Its own descriptor, so that the mappings outlive this journal (also a removed one).
    if (const int reader = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); reader >= 0) {
        // If the open fails, m_tail stays empty and Run skips it; writing goes on through m_fd.
        m_tail = std::make_shared<JournalTail>(std::make_shared<const FileHandle>(reader), bytes);
    }
    // Started last, because Run uses the members set above at once.
    m_thread = std::thread([this] { Run(); });
}

CCaptureJournal::~CCaptureJournal() {
    // The thread must be gone before the descriptor is closed, as it writes its last words through
    // it.
    StopThread();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void CCaptureJournal::StopThread() {
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so that Run cannot miss it between testing its condition and going
        // to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CCaptureJournal::Append(std::span<const CaptureWord> words) {
    if (words.empty() || m_error.load() != 0) {
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        // Run sleeps without a time limit only while nothing is queued, so the first words must
        // wake it. Later ones find it in a timed wait, which is worth cutting short only for a
        // large backlog.
        wake = m_pendingWords == 0 || m_pendingWords + words.size() >= kEagerWords;
        for (std::span<const CaptureWord> rest = words; !rest.empty();) {
            if (m_pending.empty() || m_pending.back().size() == kBlockWords) {
                if (m_spare.empty()) {
                    m_pending.emplace_back().reserve(kBlockWords);
                } else {
                    m_pending.push_back(std::move(m_spare.back()));
                    m_spare.pop_back();
                }
            }
            Block& last = m_pending.back();
            // Fills the last block before starting another: with blocks of 1000 words, 900 of them
            // taken, 250 new words go 100 here and 150 into the next.
            const std::size_t take = std::min(kBlockWords - last.size(), rest.size());
            last.insert(last.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(take));
            rest = rest.subspan(take);
        }
        m_pendingWords += words.size();
        // Counted under the same lock as the queueing, so that the total Run reads when it swaps
        // the queue covers exactly the words it took.
        m_appended.fetch_add(words.size());
    }
    if (wake) {
        m_wake.notify_one();
    }
}

void CCaptureJournal::Mark(std::uint64_t index) {
    if (m_error.load() != 0) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_marks.push_back(index);
        ++m_markCount;
    }
    m_wake.notify_one();
}

int CCaptureJournal::Flush() {
    std::unique_lock lock(m_mutex);
    // The goals are fixed on entry, so words appended during the wait do not prolong it.
    const std::uint64_t target = m_appended.load();
    const std::uint64_t marks = m_markCount;
    while ((m_syncedWords < target || m_syncedMarks < marks) && m_error.load() == 0 && m_thread.joinable()) {
        // Asked for again on each pass, because Run clears the flag every round, also in one that
        // took its words before this call.
        m_flushWanted = true;
        m_wake.notify_one();
        m_done.wait(lock);
    }
    return m_error.load();
}

void CCaptureJournal::Remove() {
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            // Run checks this before it takes a batch, so queued words are dropped; a round
            // already writing is finished first.
            m_discard = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    if (m_fd >= 0) {
        // Unlinked while still locked, so no other program ever takes it for a left-over journal; a file
        // saved onto its name meanwhile is not the journal and stays.
        (void)UnlinkIfSame(m_path, m_fd);
        ::close(m_fd);
        // Keeps the destructor from closing the descriptor a second time.
        m_fd = -1;
    }
}

void CCaptureJournal::Recycle(std::vector<Block>& blocks) {
    for (Block& block : blocks) {
        // Emptied blocks keep their memory for Append, up to this many; the others are freed
        // below. The caller holds m_mutex, since Append takes from m_spare too.
        if (m_spare.size() == kSpareBlocks) {
            break;
        }
        block.clear();
        m_spare.push_back(std::move(block));
    }
    blocks.clear();
}

bool CCaptureJournal::WriteMarks(const std::vector<std::uint64_t>& marks, int& error) {
    bool wrote = false;
    for (const std::uint64_t index : marks) {
        // The mark is bit 28: bit 4 of the word's last byte in the file's byte order.
        const std::uint64_t offset = index * sizeof(CaptureWord) + 3;
        // Word 5 has its mark in byte 5 * 4 + 3 = 23. A mark for a word that the file does not
        // hold is dropped.
        if (offset >= m_bytes.load()) {
            continue;
        }
        unsigned char high = 0;
        if (::pread(m_fd, &high, 1, static_cast<off_t>(offset)) != 1) {
            error = errno != 0 ? errno : EIO;
            return wrote;
        }
        // Only the one bit is added to the byte read back, so the word's other bits survive and
        // marking twice changes nothing.
        high |= static_cast<unsigned char>(CW_MARK >> 24);
        if (::pwrite(m_fd, &high, 1, static_cast<off_t>(offset)) != 1) {
            error = errno != 0 ? errno : EIO;
            return wrote;
        }
        wrote = true;
    }
    return wrote;
}

void CCaptureJournal::Run() {
    std::vector<Block> batch;
    std::vector<std::uint64_t> marks;
    // True while the file holds writes not yet synced; unsyncedSince is when the oldest of them
    // was made, so steady traffic cannot keep pushing the sync back.
    bool unsynced = false;
    IJournalClock::Clock::time_point unsyncedSince;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_discard) {
            return;
        }
        // With unsynced data the thread goes on to the timed wait instead, and so comes back to
        // test the sync delay even if nothing more arrives.
        if (m_pendingWords == 0 && m_marks.empty() && !unsynced) {
            if (m_stopping) {
                return;
            }
            m_clock.WaitUntil(lock, m_wake, IJournalClock::Clock::time_point::max(),
                              [this] { return m_stopping || m_pendingWords > 0 || !m_marks.empty(); });
            continue;
        }
        // Words that arrive meanwhile go out with the same write.
        m_clock.WaitUntil(lock, m_wake, m_clock.Now() + m_timing.writeDelay,
                          [this] { return m_stopping || m_flushWanted || m_pendingWords >= kEagerWords; });
        if (m_discard) {
            return;
        }
        // The batch was emptied by Recycle in the round before, so the swap leaves an empty queue
        // behind.
        batch.swap(m_pending);
        m_pendingWords = 0;
        marks.swap(m_marks);
        const std::uint64_t taken = m_appended.load();
        const std::uint64_t marksTaken = m_markCount;
        const bool hurry = std::exchange(m_flushWanted, false) || m_stopping;
        // From here to the next lock the disk may be slow without holding up Append.
        lock.unlock();

        int error = 0;
        if (!batch.empty() && m_error.load() == 0) {
            for (Block& block : batch) {
                error = WriteAtEnd(block);
                if (error != 0) {
                    break;
                }
            }
            if (!unsynced) {
                unsynced = true;
                unsyncedSince = m_clock.Now();
            }
        }
        // After the words, so that a mark of a word of this round finds it in the file.
        if (error == 0 && !marks.empty() && m_error.load() == 0 && WriteMarks(marks, error) && !unsynced) {
            unsynced = true;
            unsyncedSince = m_clock.Now();
        }
        marks.clear();
        // Only this thread changes m_bytes once it runs, so this is exactly the amount the sync
        // below covers.
        const std::uint64_t written = m_bytes.load();
        // A flood flushes by amount too: the memory holds what is not on the disk.
        const bool much = written - m_durableBytes.load() >= kEagerSyncBytes;
        if (error == 0 && unsynced &&
            (hurry || much || m_clock.Now() - unsyncedSince >= m_timing.syncDelay)) {
            error = m_timing.syncFile(m_fd) == 0 ? 0 : errno;
            unsynced = false;
            if (error == 0) {
                // Raised only after a successful sync, so that the tail is not told of bytes the
                // disk may lack.
                m_durableBytes.store(written);
                if (m_tail) {
                    m_tail->SetDurableBytes(written);
                }
            }
        }
        if (error != 0) {
            unsynced = false;
            Fail(error);
        }

        lock.lock();
        Recycle(batch);
        if (error != 0) {
            // Words may have been queued while the write was failing; they are dropped too.
            Recycle(m_pending);
            m_pendingWords = 0;
        } else if (!unsynced) {
            // With nothing unsynced, all rounds up to this one are on disk, so the running totals
            // hold. Dropped marks count as done as well, or Flush would wait for them without end.
            m_syncedWords = taken;
            m_syncedMarks = marksTaken;
        }
        // Sent after a round without progress too; Flush then tests again and repeats its request.
        m_done.notify_all();
    }
}

int CCaptureJournal::WriteAtEnd(Block& words) {
    if constexpr (std::endian::native == std::endian::big) {
        for (CaptureWord& w : words) {
            // The file is little-endian. The swap is done in place, so a block must pass through
            // here only once.
            w = __builtin_bswap32(w);
        }
    }
    auto end = static_cast<off_t>(m_bytes.load());
    // `end` comes back as the place the write reached: at 4106, m_bytes becomes 4104, the last
    // whole word.
    const int error = WriteFully(m_fd, reinterpret_cast<const unsigned char*>(words.data()),
                                 words.size() * sizeof(CaptureWord), &end);
    // Only whole words count; a torn one is cut off when the write failed.
    m_bytes.store(static_cast<std::uint64_t>(end) / sizeof(CaptureWord) * sizeof(CaptureWord));
    return error;
}

void CCaptureJournal::Fail(int error) {
    int none = 0;
    // Only the first failure gets past this, so its errno is kept and the callback runs at most
    // once.
    if (!m_error.compare_exchange_strong(none, error)) {
        return;
    }
    // The file keeps whole words only, so it stays a valid capture.
    // Should even this fail, a reader drops the torn last word.
    [[maybe_unused]] const int cut = ::ftruncate(m_fd, static_cast<off_t>(m_bytes.load()));
    if (m_onFailure) {
        // Runs on the writer thread without m_mutex held. The callback must not call Remove or
        // destroy the journal, as either would make the thread join itself.
        m_onFailure(error);
    }
}
