#pragma once

#include "capture/CaptureFile.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

// How a CAtomicFile writes where the defaults do not fit.
struct AtomicFileOptions {
    // The file's permissions; without them a new file gets the usual ones and a replaced file keeps its own.
    std::optional<mode_t> mode;
    // Flushes the written file to disk before it replaces the old one (tests put in one that fails).
    int (*syncFile)(int fd) = ::fsync;
};

// A file written the way Save writes a capture: into a temporary beside the final name (unnamed where
// the file system allows), flushed to disk and renamed over the final name only by Commit. A failure, a
// cancel or a crash leaves the previous file, or no file, under the final name, never a part. Writes are
// buffered; the first failure sticks and is reported by Commit.
class CAtomicFile {
public:
    explicit CAtomicFile(std::string path, AtomicFileOptions options = {});
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;
    // Throws away what was written unless Commit succeeded.
    ~CAtomicFile();

    [[nodiscard]] FileResult Open();
    void Append(std::string_view bytes) {
        if (bytes.empty()) {
            return; // an empty view may hold no pointer at all, which memcpy must not get
        }
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        m_size += bytes.size();
    }
    // Space for `bytes` more bytes at the end, to be written in place and then counted with Appended.
    [[nodiscard]] char* Room(std::size_t bytes) {
        if (m_size + bytes > m_buffer.size()) {
            Flush();
            if (bytes > m_buffer.size()) {
                m_buffer.resize(bytes);
            }
        }
        return m_buffer.data() + m_size;
    }
    void Appended(std::size_t bytes) { m_size += bytes; }
    // Writes the rest, flushes it to disk and puts the file in place.
    [[nodiscard]] FileResult Commit();

private:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
    void Flush();
    void Discard();

    std::string m_path;
    AtomicFileOptions m_options;
    std::string m_temp; // the temporary's name; empty while it has none
    int m_fd = -1;
    int m_error = 0;
    std::string m_buffer; // written up to m_size
    std::size_t m_size = 0;
};
