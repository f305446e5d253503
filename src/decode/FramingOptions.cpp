/*
 * Reads the framing options given as text (protocol, gap and terminator) and words the errors for
 * them. Each parser trims its input and returns an error, or nothing on success; it writes its
 * output argument only on success, so a failed parse leaves the caller's value as it was. An error
 * carries the text as given, untrimmed, and Message turns its code into a sentence that names the
 * command-line option.
 */
#include "decode/FramingOptions.h"

#include "decode/HexDigit.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The result is a view into the caller's text and must not outlive it. The casts are needed
// because isspace is undefined for negative values other than EOF.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

// Built from the table, so that a protocol added there also appears in the error message.
std::string ProtocolNames() {
    std::string names;
    for (const auto& info : kFrameProtocols) {
        names += names.empty() ? "" : ", ";
        names += info.name;
    }
    return names;
}

} // namespace

std::vector<std::uint8_t> CrLf() {
    return {0x0D, 0x0A};
}

// A protocol missing from the table gets the first entry, so there is an entry to refer to. The
// reference is to the table itself, not to a copy.
const FrameProtocolInfo& ProtocolInfo(FrameProtocol protocol) {
    for (const auto& info : kFrameProtocols) {
        if (info.protocol == protocol) {
            return info;
        }
    }
    return kFrameProtocols[0];
}

bool IsModbus(FrameProtocol protocol) {
    return protocol == FrameProtocol::ModbusRtu || protocol == FrameProtocol::ModbusAscii;
}

std::optional<FramingOptionError> ParseProtocol(std::string_view text, FrameProtocol& protocol) {
    const std::string name = Lower(Trim(text));
    for (const auto& info : kFrameProtocols) {
        // Only the typed name is lower-cased, so the names in the table must be lower case to be
        // found.
        if (name == info.name) {
            protocol = info.protocol;
            return std::nullopt;
        }
    }
    return FramingOptionError{FramingOptionError::Code::UnknownProtocol, std::string(text)};
}

std::optional<FramingOptionError> ParseGap(std::string_view text, std::uint32_t& milliseconds) {
    const std::string_view digits = Trim(text);
    // Takes digits only: a sign, a decimal point or a unit as in 5ms is refused. The test for
    // empty text is needed because all_of is true for an empty range.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return FramingOptionError{FramingOptionError::Code::GapNotNumber, std::string(text)};
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so that a text of any length stops at the limit long before
        // the 64-bit value could overflow. Leading zeros do no harm: 007 gives 7.
        if (value > kMaxGapMilliseconds) {
            return FramingOptionError{FramingOptionError::Code::GapTooLarge, std::string(text)};
        }
    }
    // Tested on the finished value, so 000 is refused like 0.
    if (value == 0) {
        return FramingOptionError{FramingOptionError::Code::GapZero, std::string(text)};
    }
    milliseconds = static_cast<std::uint32_t>(value);
    return std::nullopt;
}

std::optional<FramingOptionError> ParseTerminator(std::string_view text, std::vector<std::uint8_t>& bytes) {
    using Code = FramingOptionError::Code;
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty()) {
        return FramingOptionError{Code::TerminatorEmpty, std::string(text)};
    }
    // Spaces and hyphens are dropped for the names only, so "CR LF" and "cr-lf" both become crlf.
    // The hexadecimal reading below starts again from the trimmed text, where a space separates
    // groups and a hyphen is a bad digit.
    std::string named = Lower(trimmed);
    named.erase(std::remove_if(named.begin(), named.end(), [](char c) { return c == ' ' || c == '-'; }),
                named.end());
    if (named == "crlf") {
        bytes = {0x0D, 0x0A};
        return std::nullopt;
    }
    if (named == "cr" || named == "lf") {
        bytes = {static_cast<std::uint8_t>(named == "cr" ? 0x0D : 0x0A)};
        return std::nullopt;
    }
    // Hexadecimal: groups separated by spaces, commas or colons, each with an optional 0x.
    std::vector<std::uint8_t> parsed;
    std::string_view rest = trimmed;
    while (!rest.empty()) {
        const char c = rest.front();
        if (c == ' ' || c == ',' || c == ':' || c == '\t') {
            rest.remove_prefix(1);
            continue;
        }
        // Finds the end of the group, up to the next separator or the end of the text. The group
        // is taken off rest before it is checked, so each round moves forward.
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != ',' && rest[end] != ':' &&
               rest[end] != '\t') {
            ++end;
        }
        std::string_view group = rest.substr(0, end);
        rest.remove_prefix(end);
        // The prefix goes only when something follows it: 0x alone keeps its x and fails as a bad
        // digit.
        if (group.size() > 2 && group[0] == '0' && (group[1] == 'x' || group[1] == 'X')) {
            group.remove_prefix(2);
        }
        // Comes before the count of digits, so 0G1 is reported for its G and not for its odd
        // length. It also ensures that HexDigit gives no negative value in the loop below.
        if (!std::all_of(group.begin(), group.end(),
                         [](char d) { return HexDigit(static_cast<std::uint8_t>(d)) >= 0; })) {
            return FramingOptionError{Code::TerminatorBadDigit, std::string(text)};
        }
        // Each group must hold whole bytes by itself: "0D 0A" and "0D0A" both give two bytes, but
        // "D A" is refused although it has two digits in all.
        if (group.size() % 2 != 0) {
            return FramingOptionError{Code::TerminatorOddDigits, std::string(text)};
        }
        for (std::size_t i = 0; i < group.size(); i += 2) {
            // The first digit of a pair is the high half: 1B gives 1 * 16 + 11 = 27.
            parsed.push_back(static_cast<std::uint8_t>(HexDigit(static_cast<std::uint8_t>(group[i])) * 16 +
                                                       HexDigit(static_cast<std::uint8_t>(group[i + 1]))));
            // Checked after each byte, so a long input stops at the first byte past the limit.
            if (parsed.size() > kMaxTerminatorBytes) {
                return FramingOptionError{Code::TerminatorTooLong, std::string(text)};
            }
        }
    }
    // Text of separators alone, such as ",:", passes the first test for emptiness but yields no
    // byte.
    if (parsed.empty()) {
        return FramingOptionError{Code::TerminatorEmpty, std::string(text)};
    }
    bytes = std::move(parsed);
    return std::nullopt;
}

// The limits 16777215 and 16 are written out in these texts, so a change to kMaxGapMilliseconds or
// kMaxTerminatorBytes must be made here too, in both languages.
std::string FramingOptionError::Message(bool english) const {
    using C = Code;
    const std::string quoted = "\"" + value + "\"";
    switch (code) {
    case C::UnknownProtocol:
        return english ? "--protocol: unknown protocol " + quoted + "; use one of " + ProtocolNames()
                       : "--protocol: " + quoted + " というプロトコルはありません。" + ProtocolNames() +
                             " のいずれかを指定してください";
    case C::GapNotNumber:
        return english ? "--gap: " + quoted + " is not a whole number of milliseconds (1 to 16777215)"
                       : "--gap: " + quoted + " はミリ秒の整数ではありません (1 から 16777215)";
    case C::GapZero:
        return english ? "--gap: a gap of 0 ms would end a frame after every byte; give 1 to 16777215"
                       : "--gap: 0 ms は指定できません。1 から 16777215 を指定してください";
    case C::GapTooLarge:
        return english ? "--gap: " + quoted +
                             " ms is longer than the longest idle time the box reports (16777215 ms)"
                       : "--gap: " + quoted +
                             " ms は本体が報告できる最長のアイドル時間 (16777215 ms) を超えています";
    case C::TerminatorEmpty:
        return english ? "--terminator: no bytes given; use CRLF, CR, LF or hexadecimal bytes such as 0D0A"
                       : "--terminator: バイトがありません。CRLF、CR、LF または 0D0A "
                         "のような16進数を指定してください";
    case C::TerminatorBadDigit:
        return english
                   ? "--terminator: " + quoted + " is not hexadecimal; use CRLF, CR, LF or bytes such as 0D0A"
                   : "--terminator: " + quoted +
                         " は16進数ではありません。CRLF、CR、LF または 0D0A のように指定してください";
    case C::TerminatorOddDigits:
        return english
                   ? "--terminator: " + quoted + " has an odd number of hexadecimal digits; give two per byte"
                   : "--terminator: " + quoted + " の16進数の桁数が奇数です。1バイトを2桁で指定してください";
    case C::TerminatorTooLong:
        return english ? "--terminator: " + quoted + " is longer than 16 bytes"
                       : "--terminator: " + quoted + " は16バイトを超えています";
    }
    // A code without a case above gives an empty message.
    return {};
}
