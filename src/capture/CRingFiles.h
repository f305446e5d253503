#pragma once

#include "capture/CaptureWord.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>

// When a recording goes on in a new file, and how many of its files stay.
struct RingLimits {
    std::uint64_t bytes = 0;   // a new file once the current one holds this many bytes; 0: no limit
    std::uint64_t seconds = 0; // a new file once the current one is this old; 0: no limit
    std::size_t files = 0;     // the oldest files of the recording beyond this many are deleted; 0: all stay
    [[nodiscard]] bool Rings() const { return bytes != 0 || seconds != 0; }
};

// The name of a ring file: "dir/run.vtr", number 1, started 2027-01-03 22:15:00 local time gives
// "dir/run_00001_20270103-221500.vtr"; a name without an extension gets `extension` (".vtr").
[[nodiscard]] std::string RingFileName(const std::string& out, std::string_view extension,
                                       std::uint64_t number, std::time_t start);

// The files of one recording, written one after the other: OUT itself (also "-", standard output), or
// with limits that ring a numbered series beside it. A file is made new (never an existing name, never
// through a symbolic link) and holds only whole writes: a write that fails part way is cut back to the
// write before, so every file stays a whole capture, and the failure (an errno) sticks.
class CRingFiles {
public:
    CRingFiles(std::string out, std::string extension, RingLimits limits);
    ~CRingFiles();
    CRingFiles(const CRingFiles&) = delete;
    CRingFiles& operator=(const CRingFiles&) = delete;

    // Closes the current file (flushed to disk) and makes the next one, which `header` begins. An errno, or
    // 0.
    int Next(std::time_t now, std::string_view header);
    // Whether a write of `bytes` more at `now` belongs in a new file (never for an empty current file).
    [[nodiscard]] bool Due(std::uint64_t bytes, std::time_t now) const;
    // Appends to the current file; an errno, or 0.
    int Write(std::string_view bytes);
    // Sets the mark of the word at byte `offset` of the current file (a mark set after the word was
    // written); an errno, or 0.
    int Mark(std::uint64_t offset);
    // Flushes what was written to the disk; an errno, or 0 (standard output that is no file needs none).
    int Sync();
    // Flushes and closes the current file; an errno, or 0.
    int Close();

    [[nodiscard]] const std::string& Current() const { return m_current; }
    // Bytes in the current file.
    [[nodiscard]] std::uint64_t Bytes() const { return m_bytes; }
    [[nodiscard]] int Error() const { return m_error; }
    [[nodiscard]] bool ToStandardOutput() const { return m_out == "-"; }
    [[nodiscard]] const std::string& Out() const { return m_out; }

private:
    int Fail(int error);

    std::string m_out;
    std::string m_extension;
    RingLimits m_limits;
    std::uint64_t m_number = 0;
    std::string m_current;
    int m_fd = -1;
    bool m_regular = false;
    std::uint64_t m_bytes = 0;
    std::time_t m_started = 0;
    int m_error = 0;
    std::deque<std::string> m_closed; // this recording's earlier files, oldest first
};
