#include "capture/CAtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the temporary a write goes into: an unnamed file in the target's directory where the file
// system offers one and it can be named later through `fdDirectory`, so that a write killed part way
// leaves nothing behind; else `<target>.XXXXXX`, whose name is then in *temp.
int OpenTemporary(const std::string& target, const std::string& fdDirectory, std::string* temp) {
    if (::access(fdDirectory.c_str(), X_OK) == 0) {
        const int fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temp->clear();
            return fd;
        }
    }
    *temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp->data(), O_CLOEXEC);
    if (fd < 0) {
        temp->clear();
    }
    return fd;
}

// Gives the unnamed file `fd` a free name `<target>.XXXXXX` for the rename, stored in *temp; returns 0 or
// the errno of the failure.
int NameTemporary(int fd, const std::string& target, const std::string& fdDirectory, std::string* temp) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string self = fdDirectory + "/" + std::to_string(fd);
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = target + ".";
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

// Gives the new file the owner and group of the file it replaces where permitted (the group alone where
// only that is permitted), and `mode`, else the replaced file's mode, else the usual permissions of a
// new file. Returns 0 or the errno of the failure.
int TakeOwnerAndMode(int fd, const WriteTarget& target, std::optional<mode_t> mode) {
    struct stat st {};
    if (!target.exists || ::stat(target.path.c_str(), &st) != 0) {
        if (!mode) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        return ::fchmod(fd, *mode) == 0 ? 0 : errno;
    }
    // Ownership first: changing it clears the set-id bits that the mode then restores.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), st.st_gid));
    }
    return ::fchmod(fd, mode ? *mode : st.st_mode & 07777) == 0 ? 0 : errno;
}

} // namespace

CAtomicFile::CAtomicFile(std::string path, AtomicFileOptions options)
    : m_path(std::move(path)), m_options(std::move(options)) {}

CAtomicFile::~CAtomicFile() {
    Discard();
}

void CAtomicFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

FileResult CAtomicFile::Open() {
    const WriteTarget target = ResolveWriteTarget(m_path);
    if (!target.result.ok) {
        return target.result;
    }
    m_target = target.path;
    m_fd = OpenTemporary(m_target, m_options.fdDirectory, &m_temp);
    if (m_fd < 0) {
        return {false, errno};
    }
    if (const int error = TakeOwnerAndMode(m_fd, target, m_options.mode); error != 0) {
        Discard();
        return {false, error};
    }
    m_buffer.resize(kBufferBytes);
    m_size = 0;
    m_error = 0;
    return {};
}

void CAtomicFile::Flush() {
    const char* data = m_buffer.data();
    std::size_t count = m_size;
    while (count > 0 && m_error == 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, data, count);
        if (n < 0) {
            if (errno != EINTR) {
                m_error = errno;
            }
            continue;
        }
        if (n == 0) {
            m_error = EIO;
            break;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    m_size = 0;
}

FileResult CAtomicFile::Commit(int* reader) {
    if (reader != nullptr) {
        *reader = -1;
    }
    if (m_fd < 0) {
        return {false, EBADF};
    }
    Flush();
    auto fail = [this](int error) {
        Discard();
        return FileResult{false, error};
    };
    if (m_error != 0) {
        return fail(m_error);
    }
    if (m_options.syncFile(m_fd) != 0) {
        return fail(errno);
    }
    if (m_temp.empty()) {
        if (const int error = NameTemporary(m_fd, m_target, m_options.fdDirectory, &m_temp); error != 0) {
            return fail(error);
        }
    }
    // Opened by its temporary name, before the rename, so that it is this file whatever comes after.
    const int opened = reader != nullptr ? ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        if (opened >= 0) {
            ::close(opened);
        }
        return fail(error);
    }
    m_temp.clear();
    if (reader != nullptr) {
        *reader = opened;
    }
    // Make the rename itself durable.
    const int dir = ::open(DirectoryOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}
