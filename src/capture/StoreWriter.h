#pragma once

#include "capture/CaptureFile.h"
#include "capture/WordStore.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// How words still in the file they were mapped from are copied out of it: copy_file_range, or a test's
// stand-in.
using CopyRange = ssize_t (*)(int fdIn, off_t* offIn, int fdOut, off_t* offOut, std::size_t length,
                              unsigned flags);

// Writes every word of `words`, least significant byte first, into `fd` from byte `offset` on. A chunk
// whose words are as in the file it was mapped from is copied from there by the kernel; where the file
// systems cannot, the words are written. `progress` is asked after every chunk. Returns 0 or the errno
// of the failure (ECANCELED when `progress` gave up).
int WriteStore(int fd, std::uint64_t offset, const WordStore& words, CopyRange copyRange,
               const FileProgress& progress = {});

// Writes the `count` bytes at `data` into `fd` from `*offset` on, retrying short writes; *offset moves on
// by each byte written, also by those of a write that then fails. Returns 0 or the errno of the failure.
int WriteFully(int fd, const unsigned char* data, std::size_t count, off_t* offset);
