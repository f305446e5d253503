#pragma once

#include <QString>
#include <string>

// A text made by usertext::Compose (or a plain UTF-8 text) in the program's language: the pattern
// from the catalogue, the arguments filled in.
[[nodiscard]] QString TranslatedUserText(const std::string& text);
