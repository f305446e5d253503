#pragma once

#include <initializer_list>
#include <string>

// Texts for the user made in the layers without Qt (providers, device): the Japanese pattern, marked
// for the catalogue, and its arguments travel as one string; the program looks the pattern up in its
// catalogue (context "UserText") and fills in the arguments, so such texts follow its language too.
// lupdate collects the patterns by this marker, which Qt itself defines the same way.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace usertext {

// Between the pattern and each argument; never part of a path or a message.
inline constexpr char kSeparator = '\x1f';

// `pattern` with %1, %2, ... standing for `arguments` in order.
[[nodiscard]] inline std::string Compose(const char* pattern, std::initializer_list<std::string> arguments) {
    std::string text = pattern;
    for (const std::string& argument : arguments) {
        text += kSeparator;
        text += argument;
    }
    return text;
}

} // namespace usertext
