#include "capture/CaptureFile.h"

#include "capture/MappedWords.h"
#include "capture/StoreWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <random>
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

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file `path` names once every symbolic link is followed, also when the last link names a file that
// does not exist yet; returns 0 or the errno of the failure.
int FollowLinks(std::string path, std::string* target) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = path;
            return 0;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0) {
            return n < 0 ? errno : ENOENT;
        }
        if (static_cast<std::size_t>(n) == link.size()) {
            return ENAMETOOLONG;
        }
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    return ELOOP;
}

// Opens the file a save writes into: an unnamed file in the target's directory where the file system
// offers one and it can be named later through `fdDirectory`, so that a save killed while writing leaves
// nothing behind; else `<path>.XXXXXX`, whose name is then in *temp.
int OpenTemporary(const std::string& path, const std::string& fdDirectory, std::string* temp) {
    if (::access(fdDirectory.c_str(), X_OK) == 0) {
        const int fd = ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temp->clear();
            return fd;
        }
    }
    *temp = path + ".XXXXXX";
    return ::mkostemp(temp->data(), O_CLOEXEC);
}

// Gives the unnamed file `fd` a free name `<path>.XXXXXX` for the rename, stored in *temp; returns 0 or
// the errno of the failure.
int NameTemporary(int fd, const std::string& path, const std::string& fdDirectory, std::string* temp) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string self = fdDirectory + "/" + std::to_string(fd);
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = path + ".";
        for (int i = 0; i < 6; ++i) {
            *temp += kLetters[random() % (sizeof kLetters - 1)];
        }
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp->c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    const int error = errno;
    temp->clear();
    return error;
}

// Gives the new file the mode of the file it replaces and, where permitted, its owner and group (the
// group alone where only that is permitted); a new file gets the usual permissions. Returns 0 or the
// errno of the failure.
int TakeOwnerAndMode(int fd, const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    }
    // Ownership first: changing it clears the set-id bits that the mode then restores.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), st.st_gid));
    }
    return ::fchmod(fd, st.st_mode & 07777) == 0 ? 0 : errno;
}

} // namespace

std::string FileResult::Reason() const {
    switch (refused) {
    case RefusedFile::Device:
        return "a device is not a capture file";
    case RefusedFile::Pipe:
        return "a named pipe is not a capture file";
    case RefusedFile::Socket:
        return "a socket is not a capture file";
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
    std::string target;
    if (const int error = FollowLinks(path, &target); error != 0) {
        return Failure(error);
    }
    std::string temp;
    Fd fd(OpenTemporary(target, options.fdDirectory, &temp));
    if (fd.get() < 0) {
        return Failure(errno);
    }
    auto fail = [&](int error) {
        if (!temp.empty()) {
            ::unlink(temp.c_str());
        }
        return Failure(error);
    };
    if (const int error = TakeOwnerAndMode(fd.get(), target); error != 0) {
        return fail(error);
    }
    if (const int error = WriteStore(fd.get(), 0, words, options.copyRange, progress); error != 0) {
        return fail(error);
    }
    if (options.syncFile(fd.get()) != 0) {
        return fail(errno);
    }
    if (temp.empty()) {
        if (const int error = NameTemporary(fd.get(), target, options.fdDirectory, &temp); error != 0) {
            return fail(error);
        }
    }
    // Opened by its temporary name, before the rename, so that it is this file whatever comes after.
    Fd reader(written != nullptr ? ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1);
    if (::close(fd.release()) != 0) {
        return fail(errno);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return fail(errno);
    }
    if (written != nullptr) {
        *written = reader.get() >= 0 ? std::make_shared<const FileHandle>(reader.release()) : nullptr;
    }
    // Make the rename itself durable.
    Fd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
    return {};
}
