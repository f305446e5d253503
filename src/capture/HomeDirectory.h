#pragma once

#include <string>

// The user's home directory: $HOME when it is an absolute path, else the user's entry in the password
// database; empty when neither tells.
[[nodiscard]] std::string HomeDirectory();
