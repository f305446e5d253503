#pragma once

#include "capture/CaptureFile.h"

#include <string>

// Where a write to a file name lands: the name itself, or where its symbolic links lead (also to a file
// that does not exist yet), followed only as the kernel follows links in shared directories: a link in
// a sticky directory that everyone may write to (like /tmp) is followed only when it belongs to the
// user or to the directory's owner; any other is refused, so that nobody can steer a write elsewhere by
// planting a link. A target that exists must be a regular file: a directory fails with EISDIR, and a
// device, a named pipe or a socket is refused, since replacing it would remove it and writing into it
// may block or never end.
struct WriteTarget {
    FileResult result;   // why the name cannot be written (result.writing is set)
    std::string path;    // the file to replace or create
    bool exists = false; // path names a regular file now
    bool linked = false; // links were followed to reach path
};

[[nodiscard]] WriteTarget ResolveWriteTarget(const std::string& path);

// The directory part of a file name: "." for a bare name, "/" for a name just below the root.
[[nodiscard]] std::string DirectoryOf(const std::string& path);
