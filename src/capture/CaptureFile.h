#pragma once

#include "capture/WordStore.h"

#include <cstdint>
#include <functional>
#include <string>

// A capture file is the raw words, 4 bytes each, least significant byte first, nothing else.
struct FileResult {
    bool ok = true;
    int error = 0; // errno of the failing call
    [[nodiscard]] std::string Reason() const;
};

// Called now and then while a file is read or written; return false to give up.
using FileProgress = std::function<bool(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

// Reads the whole file into `words` (which is replaced only on success). A trailing fragment of 1 to 3
// bytes becomes one more word with its missing high-order bytes zero.
FileResult LoadCaptureFile(const std::string& path, WordStore& words, const FileProgress& progress = {});

// Writes `words` to a temporary file beside `path`, flushes it to disk and renames it over `path`, so a
// failure or a crash leaves either the old file or the new one, never a mixture. The temporary has no
// name while it is written (where the file system allows), so a killed save leaves a stray
// `<path>.XXXXXX` only when killed between naming it and the rename.
FileResult SaveCaptureFile(const std::string& path, const WordStore& words,
                           const FileProgress& progress = {});
