#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The readers of a word store's words on other threads (a count in the background). A reader takes a
// Lease on the store's thread together with the chunks it reads; whatever then frees, moves or changes
// words calls StopAll first, which tells every lease to stop and waits until each has let go. A reader
// checks Stopped() often and ends its lease at once when it is true: its result is void then.
class CStoreReaders {
public:
    class Lease {
    public:
        explicit Lease(CStoreReaders& readers);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        [[nodiscard]] bool Stopped() const {
            return m_readers.m_generation.load(std::memory_order_acquire) != m_generation;
        }

    private:
        CStoreReaders& m_readers;
        std::uint64_t m_generation;
    };

    CStoreReaders() = default;
    CStoreReaders(const CStoreReaders&) = delete;
    CStoreReaders& operator=(const CStoreReaders&) = delete;

    // Returns at once when nobody reads.
    void StopAll() noexcept;

private:
    std::mutex m_mutex;
    std::condition_variable m_left;
    std::atomic<int> m_active{0};
    std::atomic<std::uint64_t> m_generation{0};
};
