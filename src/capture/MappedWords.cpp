#include "capture/MappedWords.h"

#include "capture/LostPageGuard.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

FileHandle::~FileHandle() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::unique_ptr<MappedWords> MappedWords::Map(std::shared_ptr<const FileHandle> file, std::uint64_t offset,
                                              std::size_t bytes, int* error, bool populate) {
    const int flags = MAP_PRIVATE | MAP_NORESERVE | (populate ? MAP_POPULATE : 0);
    void* address = ::mmap(nullptr, bytes, PROT_READ, flags, file->Fd(), static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        *error = errno;
        return nullptr;
    }
    return std::unique_ptr<MappedWords>(
        new MappedWords(std::move(file), static_cast<CaptureWord*>(address), offset, bytes));
}

MappedWords::MappedWords(std::shared_ptr<const FileHandle> file, CaptureWord* words, std::uint64_t offset,
                         std::size_t bytes)
    : m_file(std::move(file)), m_words(words), m_offset(offset), m_bytes(bytes),
      m_guardPlace(lost_page_guard::Add(words, bytes)) {}

MappedWords::~MappedWords() {
    lost_page_guard::Remove(m_guardPlace);
    ::munmap(m_words, m_bytes);
}

bool MappedWords::MakeWritable(CaptureWord* begin, std::size_t bytes) const {
    return ::mprotect(begin, bytes, PROT_READ | PROT_WRITE) == 0;
}
