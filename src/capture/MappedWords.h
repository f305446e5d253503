#pragma once

#include "capture/CaptureWord.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A descriptor open for reading, shared by the mappings of its file, so that a save can copy their words
// out of the file by the kernel. The inode stays while it is open, also when the file is renamed over or
// deleted.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    [[nodiscard]] int Fd() const { return m_fd; }

private:
    int m_fd;
};

// A private mapping of a region of a capture file, read-only until a part of it is made writable: a
// written page is then the process's own copy, and the file never changes. A page that another program
// cuts off the file reads as zeros (see lost_page_guard).
class MappedWords {
public:
    // Maps `bytes` bytes from the page-aligned `offset` of `file`; null, with the errno in *error, when it
    // cannot. `populate` maps the pages at once (one call instead of a fault a page), for words about to
    // be read whole.
    static std::unique_ptr<MappedWords> Map(std::shared_ptr<const FileHandle> file, std::uint64_t offset,
                                            std::size_t bytes, int* error, bool populate = false);
    ~MappedWords();
    MappedWords(const MappedWords&) = delete;
    MappedWords& operator=(const MappedWords&) = delete;

    [[nodiscard]] CaptureWord* Words() const { return m_words; }
    [[nodiscard]] std::uint64_t Offset() const { return m_offset; }
    [[nodiscard]] const FileHandle& File() const { return *m_file; }
    // Lets the `bytes` bytes (page-aligned) from `begin` be written; false, with errno set, when not.
    // Writable only where written to: a mapping larger than the memory could not be had writable whole.
    bool MakeWritable(CaptureWord* begin, std::size_t bytes) const;

private:
    MappedWords(std::shared_ptr<const FileHandle> file, CaptureWord* words, std::uint64_t offset,
                std::size_t bytes);

    std::shared_ptr<const FileHandle> m_file;
    CaptureWord* m_words;
    std::uint64_t m_offset;
    std::size_t m_bytes;
    int m_guardPlace; // in lost_page_guard: a page lost from the file reads as zeros, not a crash
};
