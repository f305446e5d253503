#pragma once

#include <string>
#include <vector>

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
// Leads an argument that is itself a marked pattern without arguments (a reason): it is translated too.
inline constexpr char kNestedMark = '\x1e';
// Leads an argument that is a C library error number: the program puts in its own text for it.
inline constexpr char kErrorNumberMark = '\x1d';

// The argument for a marked pattern, e.g. Nested(QT_TRANSLATE_NOOP("UserText", "...")).
[[nodiscard]] inline std::string Nested(const char* pattern) {
    return kNestedMark + std::string(pattern);
}

// The argument for errno's value `error`.
[[nodiscard]] inline std::string ErrorNumber(int error) {
    return kErrorNumberMark + std::to_string(error);
}

// `pattern` with %1, %2, ... standing for `arguments` in order.
[[nodiscard]] inline std::string Compose(const char* pattern, const std::vector<std::string>& arguments) {
    std::string text = pattern;
    for (const std::string& argument : arguments) {
        text += kSeparator;
        text += argument;
    }
    return text;
}

} // namespace usertext
