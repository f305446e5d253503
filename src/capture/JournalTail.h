#pragma once

#include "capture/MappedWords.h"

#include <atomic>
#include <cstdint>
#include <memory>

// What of a journal its document may map in place of words it holds in memory: the journal's file, open
// for reading, and how many of its bytes are written and flushed to the disk. The journal's writer
// thread raises the count; the document reads it on its own thread. Shared, so that it outlives the
// journal for the words mapped from it.
class JournalTail {
public:
    JournalTail(std::shared_ptr<const FileHandle> file, std::uint64_t durableBytes)
        : m_file(std::move(file)), m_durable(durableBytes) {}

    [[nodiscard]] const std::shared_ptr<const FileHandle>& File() const { return m_file; }
    [[nodiscard]] std::uint64_t DurableBytes() const { return m_durable.load(std::memory_order_acquire); }
    void SetDurableBytes(std::uint64_t bytes) { m_durable.store(bytes, std::memory_order_release); }

private:
    std::shared_ptr<const FileHandle> m_file;
    std::atomic<std::uint64_t> m_durable;
};
