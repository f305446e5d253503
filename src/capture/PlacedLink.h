#pragma once

#include <string>

// A symbolic link put in place and taken away without ever deleting another file that a second
// program puts at its path meanwhile: every step that replaces or removes is a single rename.

// Puts a link to `target` at `path`: made under a temporary name beside it, then renamed into place
// while `path` holds nothing or a symbolic link (which it replaces). Any other file there is left as it
// was: EEXIST. 0 when placed, else the errno that stopped it (ENOTSUP where the file system cannot
// exchange two names, so that an old link there could only be replaced in two steps).
[[nodiscard]] int PlaceLink(const std::string& target, const std::string& path);

// Removes the link at `path` if it still names `target`; anything else there stays.
void RemoveLink(const std::string& target, const std::string& path);
