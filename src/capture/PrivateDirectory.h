#pragma once

#include <string>
#include <sys/stat.h>

// Why a directory is no place of the user's own that nobody else can change, or None. A directory that
// others can write to lets them plant files and links under the names the program will use.
enum class DirectoryFault { None, NotDirectory, OtherOwner, OpenToOthers };

// From the directory's own status (lstat or fstat: a symbolic link is NotDirectory).
[[nodiscard]] DirectoryFault PrivateDirectoryFault(const struct stat& info);
// From the path, not following a last symbolic link; None when nothing is there (made when needed).
[[nodiscard]] DirectoryFault PrivateDirectoryFault(const std::string& path);
