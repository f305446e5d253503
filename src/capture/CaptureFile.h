#pragma once

#include "capture/WordStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

// A capture file is the raw words, 4 bytes each, least significant byte first, nothing else.

// The kinds of file an open or a write refuses for what they are: a device may never end (or is no place
// for a file), a named pipe or a socket may block while its peer waits. ForeignLink: a symbolic link
// that another user left in a directory everyone may write to, which a write does not follow.
enum class RefusedFile { None, Device, Pipe, Socket, ForeignLink };

struct FileResult {
    bool ok = true;
    int error = 0;                           // errno of the failing call; ENOMEM when the memory ran out
    RefusedFile refused = RefusedFile::None; // with error ENOTSUP
    bool writing = false;                    // the refusal was of a write, not of a read
    bool shortened = false; // with error EIO: another program shortened the file the words came from
    [[nodiscard]] std::string Reason() const;
};

// Called now and then while a file is read or written; return false to give up.
using FileProgress = std::function<bool(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

// Reads the whole file into `words` (which is replaced only on success). A trailing fragment of 1 to 3
// bytes becomes one more word with its missing high-order bytes zero. Only regular files are read, and
// the open never blocks. A file larger than the memory the process may use fails with ENOMEM.
FileResult LoadCaptureFile(const std::string& path, WordStore& words, const FileProgress& progress = {});

// Where a save finds its open files by descriptor number (see AtomicFileOptions), how it flushes the
// written temporary to disk and how it copies words that are still in the file they were mapped from
// (tests put in ones that fail).
struct SaveOptions {
    std::string fdDirectory = "/proc/self/fd";
    int (*syncFile)(int fd) = ::fsync;
    ssize_t (*copyRange)(int fdIn, off_t* offIn, int fdOut, off_t* offOut, std::size_t length,
                         unsigned flags) = ::copy_file_range;
};

// Writes `words` to `path` as every file is written (see CAtomicFile): a failure or a crash leaves either
// the old file or the new one, never a mixture; a symbolic link is followed (also one to a file that does
// not exist yet) where the rule for shared directories allows, the link stays and the file it names is
// replaced, keeping its mode and, where permitted, its owner and group; only a regular file is replaced.
// Words still as they are in the file they were mapped from are copied from there by the kernel (a file
// system that cannot falls back on writing them). With `written`, a descriptor open for reading the new
// file is put there, for the words to be mapped from it (null when none could be had: the save is no
// less done).
FileResult SaveCaptureFile(const std::string& path, const WordStore& words, const FileProgress& progress = {},
                           const SaveOptions& options = {},
                           std::shared_ptr<const FileHandle>* written = nullptr);
