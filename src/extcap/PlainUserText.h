#pragma once

#include <string>

// A text made by usertext::Compose (device/UserText.h) as this program shows it, without the window's
// catalogue: the pattern with its arguments filled in, an error number as the C library's text.
[[nodiscard]] std::string PlainUserText(const std::string& composed);
