// Any UTF-16 text through the search dialog's decimal and hexadecimal checks, against the rules written
// out plainly; an accepted number must become the one byte that is searched for.
#include "navigation/InputCheck.h"
#include "navigation/SearchState.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

constexpr int kNotDigits = -1;

// The value of text made only of digits of `base` (at most three), or kNotDigits when another character
// occurs.
int DigitsValue(const QString& text, int base) {
    int value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = 99;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (u >= u'a' && u <= u'f') {
            digit = u - u'a' + 10;
        } else if (u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        }
        if (digit >= base) {
            return kNotDigits;
        }
        value = value * base + digit; // at most 3 digits reach here
    }
    return value;
}

void CheckVerdict(const InputCheck& got, InputVerdict want, const char* message) {
    Require(got.verdict == want, "verdict");
    Require(got.message == (want == InputVerdict::Accept ? QString() : QString::fromUtf8(message)),
            "a refusal carries its message, an acceptance none");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data), static_cast<qsizetype>(size / 2));

    InputVerdict decimal = InputVerdict::Accept;
    const int decimalValue = text.size() <= 3 ? DigitsValue(text, 10) : kNotDigits;
    if (text.size() > 3) {
        decimal = InputVerdict::RefuseKeepFocus;
    } else if (decimalValue == kNotDigits || decimalValue > 255) {
        decimal = InputVerdict::RefuseFocusEdit;
    }
    CheckVerdict(CheckDecimalInput(text), decimal, kDecimalInputMessage);

    InputVerdict hex = InputVerdict::Accept;
    const int hexValue = text.size() <= 2 ? DigitsValue(text, 16) : kNotDigits;
    if (text.size() > 2) {
        hex = InputVerdict::RefuseFocusEdit;
    } else if (hexValue == kNotDigits) {
        hex = InputVerdict::RefuseKeepFocus;
    }
    CheckVerdict(CheckHexInput(text), hex, kHexInputMessage);

    // What an accepted entry searches for; any text searches for the low bytes of its code units.
    const bool empty = text.isEmpty();
    if (decimal == InputVerdict::Accept) {
        const auto pattern = BuildPattern(text, SearchMode::Decimal);
        Require(empty ? pattern.empty()
                      : pattern == std::vector<std::uint8_t>{static_cast<std::uint8_t>(decimalValue)},
                "an accepted decimal entry is its byte");
    }
    if (hex == InputVerdict::Accept) {
        const auto pattern = BuildPattern(text, SearchMode::Hexadecimal);
        Require(empty ? pattern.empty()
                      : pattern == std::vector<std::uint8_t>{static_cast<std::uint8_t>(hexValue)},
                "an accepted hexadecimal entry is its byte");
    }
    for (const SearchMode mode : {SearchMode::Decimal, SearchMode::Hexadecimal}) {
        Require(BuildPattern(text, mode).size() == (empty ? 0U : 1U), "a number is one byte");
    }
    const auto bytes = BuildPattern(text, SearchMode::Text);
    Require(bytes.size() == static_cast<std::size_t>(text.size()), "one byte per code unit");
    for (qsizetype i = 0; i < text.size(); ++i) {
        Require(bytes[static_cast<std::size_t>(i)] == (text[i].unicode() & 0xFF),
                "the low byte of each code unit");
    }
    Require(BuildPattern(text, SearchMode::None).empty(), "no mode, nothing to search");
    return 0;
}
