/*
 * Writes a new file beside the target and swaps it in whole. Open creates the temporary and sets
 * its permissions, appended bytes gather in m_buffer, Flush passes them to the descriptor, and
 * Commit syncs, names, closes and renames. m_fd and m_temp record what still has to be undone;
 * Discard works from them after a failure and in the destructor, and a successful Commit leaves
 * both cleared.
 */
#include "capture/CAtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives the unnamed file `fd` a free name `<path>.XXXXXX` for the rename; returns 0 or an errno.
int NameTemporary(int fd, const std::string& path, std::string* temp) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = path + ".";
        for (int i = 0; i < 6; ++i) {
            *temp += kLetters[random() % (sizeof kLetters - 1)];
        }
        // AT_SYMLINK_FOLLOW makes the link point to the open file itself, not to its /proc entry.
        // An existing name fails with EEXIST and is left alone, so another one is tried, up to 100
        // times.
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

} // namespace

CAtomicFile::CAtomicFile(std::string path, AtomicFileOptions options)
    : m_path(std::move(path)), m_options(options) {}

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
    m_fd = ::open(DirectoryOf(m_path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_temp = m_path + ".XXXXXX";
        m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
        if (m_fd < 0) {
            m_temp.clear();
            return {false, errno};
        }
    }
    // Unless told otherwise, a new file gets the usual permissions and a replaced one keeps its own.
    struct stat st {};
    mode_t mode = 0666;
    if (m_options.mode) {
        mode = *m_options.mode;
    } else if (::stat(m_path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // fchmod does not apply the umask, so it is taken out by hand: 0666 with a mask of 022
        // gives 0644.
        mode &= ~mask;
    }
    if (::fchmod(m_fd, mode) != 0) {
        const int error = errno;
        Discard();
        return {false, error};
    }
    m_buffer.resize(kBufferBytes);
    return {};
}

void CAtomicFile::Flush() {
    const char* data = m_buffer.data();
    std::size_t count = m_size;
    while (count > 0 && m_error == 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, data, count);
        if (n < 0) {
            // An interrupted write is tried again; any other error sets m_error, which ends this
            // loop and keeps later flushes from writing.
            if (errno != EINTR) {
                m_error = errno;
            }
            continue;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    // Emptied after a failure too, so callers can go on appending and learn of the error from
    // Commit.
    m_size = 0;
}

FileResult CAtomicFile::Commit() {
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
        if (const int error = NameTemporary(m_fd, m_path, &m_temp); error != 0) {
            return fail(error);
        }
    }
    const int fd = m_fd;
    // Cleared before the close, so that Discard does not close the same descriptor number again
    // when close reports an error.
    m_fd = -1;
    if (::close(fd) != 0) {
        return fail(errno);
    }
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        return fail(errno);
    }
    m_temp.clear();
    // Make the rename itself durable.
    const int dir = ::open(DirectoryOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}
