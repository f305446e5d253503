/*
 * Turns a filter line into a FrameFilter and tests frames against it. Parsing splits the text into
 * words, reads each as a condition or as summary text, and writes the caller's filter only once
 * the whole line has been read. Matching checks direction, problems and response time first, then
 * the head and the summary, which need the frame's bytes. Text is lower-cased on both sides before
 * it is compared.
 */
#include "decode/FrameFilter.h"

#include "decode/FrameSummary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF,
// and a byte of UTF-8 text can be negative as a plain char.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The words of the filter: runs without spaces, or quoted runs that may hold them.
std::optional<std::vector<std::string>> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            std::string quoted(1, '"'); // marks the word as quoted for the parser
            quoted.append(text.substr(i + 1, end - i - 1));
            words.push_back(std::move(quoted));
            i = end + 1;
            continue;
        }
        // A quote inside a word does not open a quoted run: ab"c d" gives the two words ab"c and
        // d".
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
            ++end;
        }
        words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// The whole text must be a number up to 255: 0x1F gives 31, while 0x alone is read as decimal and
// fails at the x.
std::optional<std::uint8_t> ParseByte(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty() || value > 0xFF) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

// Takes digits with at most one point, so 1.5, .5 and 5. pass, but a sign or an exponent does not.
std::optional<double> ParseMilliseconds(std::string_view text) {
    if (text.empty() || text.size() > 32 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) ||
        std::count(text.begin(), text.end(), '.') > 1 || text == ".") {
        return std::nullopt;
    }
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    return std::strtod(std::string(text).c_str(), nullptr);
}

} // namespace

std::string FrameFilterError::Message(bool english) const {
    if (english) {
        return "Cannot read \"" + word + "\" (tx, rx, err, unit=N, fn=N, rt>N ms or text)";
    }
    return "「" + word + "」が読めません(tx, rx, err, unit=N, fn=N, rt>N ミリ秒 または 文字列)";
}

std::optional<FrameFilterError> ParseFrameFilter(std::string_view text, FrameFilter& filter) {
    const auto words = SplitWords(text);
    if (!words) {
        // The split fails only at a quote with no other after it, so the last quote in the text is
        // the unclosed one.
        return FrameFilterError{std::string(text.substr(text.rfind('"')))};
    }
    FrameFilter parsed;
    std::vector<std::string> texts;
    for (const std::string& word : *words) {
        if (word.starts_with('"')) {
            // Drops the marker SplitWords put in front. A quoted word is text even if it looks
            // like a condition: "err" in quotes searches the summary.
            texts.push_back(Lower(std::string_view(word).substr(1)));
            continue;
        }
        const std::string lower = Lower(word);
        if (lower == "tx" || lower == "rx") {
            parsed.txd = lower == "tx";
        } else if (lower == "err") {
            parsed.errorsOnly = true;
        } else if (lower.starts_with("unit=")) {
            parsed.unit = ParseByte(std::string_view(lower).substr(5));
            if (!parsed.unit) {
                return FrameFilterError{word};
            }
        } else if (lower.starts_with("fn=")) {
            parsed.function = ParseByte(std::string_view(lower).substr(3));
            // HeadMatches strips the 0x80 bit of a frame's function before comparing, so a value
            // from 0x80 up could match no frame.
            if (!parsed.function || *parsed.function >= 0x80) {
                return FrameFilterError{word};
            }
        } else if (lower.starts_with("rt>")) {
            parsed.responseAboveMs = ParseMilliseconds(std::string_view(lower).substr(3));
            if (!parsed.responseAboveMs) {
                return FrameFilterError{word};
            }
        } else if (lower.find_first_of("=<>") != std::string::npos &&
                   (lower.starts_with("unit") || lower.starts_with("fn") || lower.starts_with("rt"))) {
            // A known key with an operator it does not take, such as unit>3 or rt=5, is refused
            // instead of being searched for as text.
            return FrameFilterError{word};
        } else {
            texts.push_back(lower);
        }
    }
    // The texts become one phrase joined by single spaces, so they must stand next to each other
    // in the summary, in this order.
    for (const std::string& t : texts) {
        parsed.text += parsed.text.empty() ? t : " " + t;
    }
    filter = std::move(parsed);
    return std::nullopt;
}

bool FrameMatches(const FrameFilter& filter, FrameProtocol protocol, const Frame& frame,
                  std::span<const std::uint8_t> bytes) {
    if (filter.txd && *filter.txd != frame.txd) {
        return false;
    }
    if (filter.errorsOnly && (frame.problems & ~kProblemOpen) == 0) {
        return false;
    }
    // A frame without a response time fails, and so does one exactly at the limit: rt>2 compares
    // with 2000 microseconds, which 2001 passes and 2000 does not.
    if (filter.responseAboveMs &&
        (!frame.responseMicroseconds ||
         static_cast<double>(*frame.responseMicroseconds) <= *filter.responseAboveMs * 1000.0)) {
        return false;
    }
    // The bytes may be empty when the filter does not need them: the head is then unknown, and
    // HeadMatches lets it pass because neither unit nor function is asked for.
    if (!HeadMatches(filter, ReadFrameHead(protocol, bytes))) {
        return false;
    }
    if (!filter.text.empty()) {
        const std::string summary = Lower(FrameSummary(protocol, bytes, frame.role, frame.problems));
        if (summary.find(filter.text) == std::string::npos) {
            return false;
        }
    }
    return true;
}

bool HeadMatches(const FrameFilter& filter, const FrameHead& head) {
    if (!filter.unit && !filter.function) {
        return true;
    }
    // The mask makes fn=3 take the exception reply 0x83 too, as 0x83 & 0x7F is 3. Once a unit or
    // function is asked for, an unknown head fails.
    return head.known && (!filter.unit || head.unit == *filter.unit) &&
           (!filter.function || (head.function & 0x7F) == *filter.function);
}
