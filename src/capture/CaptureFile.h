#pragma once

#include "capture/WordStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

// A capture file is the raw words, 4 bytes each, least significant byte first, nothing else.

// The kinds of file an open refuses for what they are: a device may never end, and a named pipe or a
// socket may block while its writer waits.
enum class RefusedFile { None, Device, Pipe, Socket };

struct FileResult {
    bool ok = true;
    int error = 0;                           // errno of the failing call; ENOMEM when the memory ran out
    RefusedFile refused = RefusedFile::None; // with error ENOTSUP
    bool shortened = false; // with error EIO: another program shortened the file the words came from
    [[nodiscard]] std::string Reason() const;
};

// Called now and then while a file is read or written; return false to give up.
using FileProgress = std::function<bool(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

// Reads the whole file into `words` (which is replaced only on success). A trailing fragment of 1 to 3
// bytes becomes one more word with its missing high-order bytes zero. Only regular files are read, and
// the open never blocks. A file larger than the memory the process may use fails with ENOMEM.
FileResult LoadCaptureFile(const std::string& path, WordStore& words, const FileProgress& progress = {});

// Where a save finds its open files by descriptor number to give the unnamed temporary file a name.
// Without that directory (no /proc) the temporary is a named file from the start.
// syncFile flushes the written temporary to disk before it replaces the file (tests put in one that fails).
// copyRange copies words that are still in the file they were mapped from (tests put in one that fails).
struct SaveOptions {
    std::string fdDirectory = "/proc/self/fd";
    int (*syncFile)(int fd) = ::fsync;
    ssize_t (*copyRange)(int fdIn, off_t* offIn, int fdOut, off_t* offOut, std::size_t length,
                         unsigned flags) = ::copy_file_range;
};

// Writes `words` to a temporary file beside the file `path` names, flushes it to disk and renames it over
// that file, so a failure or a crash leaves either the old file or the new one, never a mixture. A
// symbolic link is followed (also one to a file that does not exist yet): the link stays and the file it
// names is replaced. A replaced file keeps its mode and, where permitted, its owner and group. The
// temporary has no name while it is written (where the system allows), so a killed save leaves a stray
// `<file>.XXXXXX` only when killed between naming it and the rename. Words still as they are in the file
// they were mapped from are copied from there by the kernel (a file system that cannot falls back on
// writing them). With `written`, a descriptor open for reading the new file is put there, for the words
// to be mapped from it (null when none could be had: the save is no less done).
FileResult SaveCaptureFile(const std::string& path, const WordStore& words, const FileProgress& progress = {},
                           const SaveOptions& options = {},
                           std::shared_ptr<const FileHandle>* written = nullptr);
