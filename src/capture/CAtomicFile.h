#pragma once

#include "capture/CaptureFile.h"
#include "capture/WriteTarget.h"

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
    // Where the process finds its open files by descriptor number, to give the unnamed temporary a name.
    // Without it (no /proc) the temporary is a named file from the start.
    std::string fdDirectory = "/proc/self/fd";
};

// The one way every file of the program is written (captures, exports, PDFs, settings): into a
// temporary beside the file written (unnamed where the file system allows), flushed to disk and renamed
// over it only by Commit. A failure, a cancel or a crash leaves the previous file, or no file, under the
// name, never a part. The name's symbolic links are followed as ResolveWriteTarget says (the links stay,
// the file they lead to is replaced), and only a regular file is replaced. A replaced file keeps its
// mode and, where permitted, its owner and group. Writes are buffered; the first failure sticks and is
// reported by Commit, which succeeds only when every write, the flush to disk, the close and the
// rename did.
class CAtomicFile {
public:
    explicit CAtomicFile(std::string path, AtomicFileOptions options = {});
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;
    // Throws away what was written unless Commit succeeded.
    ~CAtomicFile();

    [[nodiscard]] FileResult Open();
    // The temporary's descriptor, for a writer that places its bytes itself (pwrite, copy_file_range)
    // instead of appending them; such a writer must not also Append.
    [[nodiscard]] int Fd() const { return m_fd; }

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
    // The first failure of the writes so far (an errno), or 0.
    [[nodiscard]] int Error() const { return m_error; }

    // Writes the rest, flushes it to disk and puts the file in place. With `reader`, a descriptor open
    // for reading the new file is put there (-1 when none could be had: the write is no less done).
    [[nodiscard]] FileResult Commit(int* reader = nullptr);

private:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
    void Flush();
    void Discard();

    std::string m_path;
    AtomicFileOptions m_options;
    std::string m_target; // the name with its links followed: the file Commit replaces or creates
    std::string m_temp;   // the temporary's name; empty while it has none
    int m_fd = -1;
    int m_error = 0;
    std::string m_buffer; // written up to m_size
    std::size_t m_size = 0;
};
