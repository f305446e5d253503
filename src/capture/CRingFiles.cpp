/*
 * Writes one recording as a run of files, or to standard output. Next closes the current file,
 * deletes the oldest ones over the limit, makes the new file and writes its header; Write then
 * appends, and Due tells beforehand whether a write calls for another Next. These steps share the
 * descriptor, the byte count, which moves only after a whole write, and the first error, after
 * which Write and Next refuse further work.
 */
#include "capture/CRingFiles.h"

#include "capture/StoreWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string RingFileName(const std::string& out, std::string_view extension, std::uint64_t number,
                         std::time_t start) {
    const std::size_t slash = out.rfind('/');
    const std::size_t dot = out.rfind('.');
    // A dot counts only in the last path part, and not right after the slash: "a.b/run" and
    // "dir/.run" both get `extension`.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExtension ? out.substr(0, dot) : out;
    const std::string ext = hasExtension ? out.substr(dot) : std::string(extension);
    std::tm local{};
    localtime_r(&start, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "_%05llu_%04d%02d%02d-%02d%02d%02d",
                  static_cast<unsigned long long>(number), local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return stem + stamp + ext;
}

CRingFiles::CRingFiles(std::string out, std::string extension, RingLimits limits)
    : m_out(std::move(out)), m_extension(std::move(extension)), m_limits(limits) {}

CRingFiles::~CRingFiles() {
    (void)Close();
}

int CRingFiles::Fail(int error) {
    if (m_error == 0) {
        m_error = error;
    }
    return error;
}

int CRingFiles::Next(std::time_t now, std::string_view header) {
    if (const int error = Close(); error != 0) {
        return error;
    }
    // Close returns 0 when no file is open, so an error kept from earlier, such as a failed open,
    // has to be checked on its own.
    if (m_error != 0) {
        return m_error;
    }
    // The file about to be made counts among the ones kept.
    while (m_limits.files != 0 && !m_closed.empty() && m_closed.size() >= m_limits.files) {
        (void)::unlink(m_closed.front().c_str());
        // With files = 3 and three closed files, the oldest goes and two stay, which makes three
        // with the new one.
        m_closed.pop_front();
    }
    ++m_number;
    m_started = now;
    m_bytes = 0;
    if (ToStandardOutput()) {
        m_current = m_out;
        m_fd = STDOUT_FILENO;
        struct stat info {};
        // Standard output redirected to a file can be cut back and flushed like one; a pipe or
        // terminal cannot.
        m_regular = ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
    } else {
        m_current = m_limits.Rings() ? RingFileName(m_out, m_extension, m_number, now) : m_out;
        // Never an existing file: a recording started again by a service keeps what the last one wrote.
        m_fd = ::open(m_current.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            return Fail(errno);
        }
        m_regular = true;
    }
    return Write(header);
}

bool CRingFiles::Due(std::uint64_t bytes, std::time_t now) const {
    if (m_fd < 0 || m_bytes == 0 || ToStandardOutput()) {
        return false;
    }
    // A file may reach the limit exactly: at a limit of 1000 with 990 bytes held, 10 more still
    // fit and 11 call for a new file.
    return (m_limits.bytes != 0 && m_bytes + bytes > m_limits.bytes) ||
           (m_limits.seconds != 0 && now - m_started >= static_cast<std::time_t>(m_limits.seconds));
}

int CRingFiles::Write(std::string_view bytes) {
    if (m_error != 0) {
        return m_error;
    }
    if (m_fd < 0) {
        return Fail(EBADF);
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    // A pipe may take only part of the bytes, so the loop goes on from there; what was sent cannot
    // be taken back.
    if (!m_regular) {
        while (left > 0) {
            const ssize_t n = ::write(m_fd, data, left);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return Fail(n < 0 ? errno : EIO);
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        m_bytes += bytes.size();
        return 0;
    }
    auto end = static_cast<off_t>(m_bytes);
    if (const int error = WriteFully(m_fd, data, left, &end); error != 0) {
        // Back to the last whole write, so that the file stays a whole capture; should that fail too,
        // a reader drops the torn end.
        [[maybe_unused]] const int cut = ::ftruncate(m_fd, static_cast<off_t>(m_bytes));
        (void)::fdatasync(m_fd);
        return Fail(error);
    }
    m_bytes = static_cast<std::uint64_t>(end);
    return 0;
}

int CRingFiles::Mark(std::uint64_t offset) {
    if (m_fd < 0 || !m_regular || offset + sizeof(CaptureWord) > m_bytes) {
        return 0;
    }
    // The mark is bit 28: bit 4 of the word's last byte, as the file keeps words least significant byte
    // first.
    const auto at = static_cast<off_t>(offset + 3);
    unsigned char high = 0;
    if (::pread(m_fd, &high, 1, at) != 1) {
        return errno != 0 ? errno : EIO;
    }
    high |= static_cast<unsigned char>(CW_MARK >> 24);
    return ::pwrite(m_fd, &high, 1, at) == 1 ? 0 : errno;
}

int CRingFiles::Sync() {
    if (m_fd < 0 || !m_regular) {
        return 0;
    }
    return ::fdatasync(m_fd) == 0 ? 0 : Fail(errno);
}

int CRingFiles::Close() {
    if (m_fd < 0) {
        return 0;
    }
    const int synced = Sync();
    // Standard output belongs to the whole process and stays open.
    if (m_fd != STDOUT_FILENO && ::close(m_fd) != 0 && synced == 0) {
        Fail(errno);
    }
    // Cleared even when close failed, so that neither a second Close nor the destructor uses a
    // descriptor number that may belong to another file by then.
    m_fd = -1;
    if (!ToStandardOutput()) {
        m_closed.push_back(m_current);
    }
    return m_error;
}
