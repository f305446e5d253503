/*
 * Splits a composed text at its separators into a pattern and arguments, then replaces %1 to %9 in
 * the pattern in one pass.
 */
#include "extcap/PlainUserText.h"

#include "device/UserText.h"

#include <cstdlib>
#include <cstring>
#include <vector>

std::string PlainUserText(const std::string& composed) {
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t cut = composed.find(usertext::kSeparator, from);
        // For the last part cut is npos, and substr limits the huge length to the end of the text.
        parts.push_back(composed.substr(from, cut - from));
        if (cut == std::string::npos) {
            break;
        }
        from = cut + 1;
    }
    std::string text;
    const std::string& pattern = parts.front();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A character below '0' wraps to a huge number and fails the range test. Part 0 is the
        // pattern itself, so arguments count from 1.
        const std::size_t n = i + 1 < pattern.size() ? static_cast<std::size_t>(pattern[i + 1] - '0') : 0;
        if (pattern[i] != '%' || n < 1 || n > 9 || n >= parts.size()) {
            text += pattern[i];
            continue;
        }
        const std::string& argument = parts[n];
        if (!argument.empty() && argument[0] == usertext::kNestedMark) {
            text += argument.substr(1);
        } else if (!argument.empty() && argument[0] == usertext::kErrorNumberMark) {
            text += std::strerror(std::atoi(argument.c_str() + 1));
        } else {
            text += argument;
        }
        // Skips the digit.
        ++i;
    }
    return text;
}
