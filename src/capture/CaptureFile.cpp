#include "capture/CaptureFile.h"

#include "capture/CAtomicFile.h"
#include "capture/MappedWords.h"
#include "capture/StoreWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t kBlockBytes = std::size_t{4} << 20;

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    [[nodiscard]] int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

FileResult Failure(int error) {
    return {false, error};
}

FileResult Refused(RefusedFile kind) {
    return {false, ENOTSUP, kind};
}

// Why a file that is no regular file and no directory is not read.
RefusedFile RefusalOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return RefusedFile::Pipe;
    }
    if (S_ISSOCK(mode)) {
        return RefusedFile::Socket;
    }
    return RefusedFile::Device;
}

CaptureWord FromLittleEndian(CaptureWord w) {
    if constexpr (std::endian::native == std::endian::big) {
        return __builtin_bswap32(w);
    }
    return w;
}

// Reads up to `count` bytes, retrying short reads; returns the bytes read or -1.
ssize_t ReadFully(int fd, unsigned char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, buffer + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Reads the rest of `fd`, from byte `bytes` of `total`, into `words`; 0 or the errno of the failure.
int ReadWords(int fd, WordStore& words, std::uint64_t bytes, std::uint64_t total,
              const FileProgress& progress) {
    for (;;) {
        const std::span<CaptureWord> room = words.Room();
        auto* buffer = reinterpret_cast<unsigned char*>(room.data());
        const std::size_t want = std::min(room.size_bytes(), kBlockBytes);
        const ssize_t got = ReadFully(fd, buffer, want);
        if (got < 0) {
            return errno;
        }
        const auto n = static_cast<std::size_t>(got);
        bytes += n;
        std::size_t whole = n / 4;
        if (n % 4 != 0) {
            // Only the end of the file leaves a fragment: complete it with zero high-order bytes.
            std::memset(buffer + n, 0, 4 - n % 4);
            ++whole;
        }
        for (std::size_t i = 0; i < whole; ++i) {
            room[i] = FromLittleEndian(room[i]);
        }
        words.Commit(whole);
        if (n < want) {
            return 0;
        }
        if (progress && !progress(bytes, total)) {
            return ECANCELED;
        }
    }
}

} // namespace

std::string FileResult::Reason() const {
    switch (refused) {
    case RefusedFile::Device:
        return writing ? "a device is not written as a file" : "a device is not a capture file";
    case RefusedFile::Pipe:
        return writing ? "a named pipe is not written as a file" : "a named pipe is not a capture file";
    case RefusedFile::Socket:
        return writing ? "a socket is not written as a file" : "a socket is not a capture file";
    case RefusedFile::ForeignLink:
        return "another user's symbolic link in a shared directory is not followed";
    case RefusedFile::None:
        break;
    }
    if (shortened) {
        return "another program shortened the file the capture is read from";
    }
    return ok ? std::string() : std::strerror(error);
}

FileResult LoadCaptureFile(const std::string& path, WordStore& words, const FileProgress& progress) {
    // Non-blocking, so that opening a named pipe cannot hang before its type is seen.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is rather than "no such device".
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            return Refused(RefusedFile::Socket);
        }
        return Failure(error);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return Failure(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return Failure(EISDIR);
    }
    // Only a regular file surely ends and never waits for a writer.
    if (!S_ISREG(st.st_mode)) {
        return Refused(RefusalOf(st.st_mode));
    }
    const auto total = static_cast<std::uint64_t>(st.st_size);
    WordStore loaded;
    std::uint64_t bytes = 0;
    int readFd = fd.get();
    std::shared_ptr<const FileHandle> file; // the descriptor, once the mappings share it
    try {
        if (WordStore::CanBorrow() && total >= WordStore::kChunkBytes) {
            // The whole chunks stay in the file: nothing is read now, the page cache serves them later.
            const std::uint64_t mapped = total / WordStore::kChunkBytes * WordStore::kChunkBytes;
            file = std::make_shared<const FileHandle>(fd.get());
            fd.release();
            int error = 0;
            std::shared_ptr<const MappedWords> map =
                MappedWords::Map(file, 0, static_cast<std::size_t>(mapped), &error);
            if (!map) {
                return Failure(error);
            }
            loaded.AppendBorrowed(map, map->Words(),
                                  static_cast<std::size_t>(mapped / WordStore::kChunkBytes));
            // The rest is read into memory of the store's own, which appending goes on filling.
            readFd = file->Fd();
            if (::lseek(readFd, static_cast<off_t>(mapped), SEEK_SET) < 0) {
                return Failure(errno);
            }
            bytes = mapped;
            if (progress && !progress(bytes, total)) {
                return Failure(ECANCELED);
            }
        }
        if (const int error = ReadWords(readFd, loaded, bytes, total, progress); error != 0) {
            return Failure(error);
        }
        // A file cut while it was opened has lost mapped words, which would fault when read: what it
        // still holds is read instead. (A file cut later is beyond help: its reader faults.)
        if (loaded.ChunkCount() > 0 && loaded.Borrowed(0)) {
            if (::fstat(readFd, &st) != 0) {
                return Failure(errno);
            }
            if (static_cast<std::uint64_t>(st.st_size) < bytes) {
                loaded.clear();
                if (::lseek(readFd, 0, SEEK_SET) < 0) {
                    return Failure(errno);
                }
                if (const int error =
                        ReadWords(readFd, loaded, 0, static_cast<std::uint64_t>(st.st_size), progress);
                    error != 0) {
                    return Failure(error);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // More than the process may hold: the words read so far go, the caller's words stay.
        return Failure(ENOMEM);
    }
    words = std::move(loaded);
    return {};
}

FileResult SaveCaptureFile(const std::string& path, const WordStore& words, const FileProgress& progress,
                           const SaveOptions& options, std::shared_ptr<const FileHandle>* written) {
    CAtomicFile file(path, AtomicFileOptions{std::nullopt, options.syncFile, options.fdDirectory});
    if (const FileResult opened = file.Open(); !opened.ok) {
        return opened;
    }
    if (const int error = WriteStore(file.Fd(), 0, words, options.copyRange, progress); error != 0) {
        return Failure(error);
    }
    int reader = -1;
    if (const FileResult committed = file.Commit(written != nullptr ? &reader : nullptr); !committed.ok) {
        return committed;
    }
    if (written != nullptr) {
        *written = reader >= 0 ? std::make_shared<const FileHandle>(reader) : nullptr;
    }
    return {};
}
