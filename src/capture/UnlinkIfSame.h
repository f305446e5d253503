#pragma once

#include <string>

// Removes the name `path` only while it still names the file open at `fd`, so that a file put at that
// name since (a capture saved onto it) stays. 0 when removed, else the errno: ESTALE when the name holds
// another file now.
[[nodiscard]] int UnlinkIfSame(const std::string& path, int fd);
