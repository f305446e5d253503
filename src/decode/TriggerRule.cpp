/*
 * Turns the text form of a trigger rule into a TriggerRule and back. ParseTriggerRule cuts the
 * text into key=value pairs and collects them in a local rule, handing the value of on= to
 * ParseCondition. Checks that involve several keys wait until every pair is read, so the keys may
 * come in any order. The caller's rule is written only when all checks pass; otherwise a message
 * in Japanese and English comes back. FormatTriggerRule writes the shortest form it can, leaving
 * out defaults such as side=any, and shares the table of line names with the parser.
 */
#include "decode/TriggerRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes from 0x80 up, such as those of UTF-8 text.
std::string Lower(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

TriggerRuleError Error(std::string japanese, std::string english) {
    return TriggerRuleError{std::move(japanese), std::move(english)};
}

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for any other character;
// ParseCondition uses the -1 to check all digits before it combines them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

struct LineName {
    const char* name;
    ControlLine line;
};
// Two names may stand for one line. The parser accepts either, but NameOf returns the first entry
// that matches, so the order decides what is written: Rtx becomes "rts" and Cdc becomes "dcd".
constexpr std::array<LineName, 7> kLineNames{{{"cts", ControlLine::Cts},
                                              {"dtr", ControlLine::Dtr},
                                              {"rts", ControlLine::Rtx},
                                              {"rtx", ControlLine::Rtx},
                                              {"dsr", ControlLine::Dsr},
                                              {"dcd", ControlLine::Cdc},
                                              {"cdc", ControlLine::Cdc}}};

const char* NameOf(ControlLine line) {
    for (const LineName& n : kLineNames) {
        if (n.line == line) {
            return n.name;
        }
    }
    // Reached only by a line value that is not in the table.
    return "cts";
}

// Accepts plain decimal digits only: an empty text, a sign, a space or a unit fails. A number too
// large for 64 bits fails through `ec`, one above `max` through the last comparison. In that last
// case `value` has already been written, so callers may use it only after true.
bool ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

// Reads the value of on=, which is a kind with an optional argument after the first colon, and
// returns none on success. On an error `rule` may be partly changed (an edge sets its line before
// its direction is checked), so the caller passes a rule it can throw away.
std::optional<TriggerRuleError> ParseCondition(std::string_view value, TriggerRule& rule) {
    const std::size_t colon = value.find(':');
    const std::string kind = Lower(value.substr(0, colon));
    const std::string_view argument =
        colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
    const auto needsNoArgument = [&](TriggerCondition condition) -> std::optional<TriggerRuleError> {
        // The colon is tested, not the argument, so "parity:" with nothing after it is refused
        // too.
        if (colon != std::string_view::npos) {
            return Error("on=" + kind + " には値を付けません", "on=" + kind + " takes no value");
        }
        rule.condition = condition;
        return std::nullopt;
    };
    // Reads a time given in units of `scale` milliseconds. The limit is divided by the scale so
    // that the product stays within 0xFFFFFF and fits 32 bits: pause and slow take 1 to 16777215,
    // silence takes 1 to 16777 seconds, and silence:5 is stored as 5000.
    const auto milliseconds = [&](TriggerCondition condition,
                                  std::uint64_t scale) -> std::optional<TriggerRuleError> {
        std::uint64_t v = 0;
        if (!ParseNumber(argument, 0xFFFFFF / scale, v) || v == 0) {
            return Error("on=" + kind + ": 1 から " + std::to_string(0xFFFFFF / scale) +
                             " の数を指定してください",
                         "on=" + kind + ": give a number from 1 to " + std::to_string(0xFFFFFF / scale));
        }
        rule.condition = condition;
        rule.milliseconds = static_cast<std::uint32_t>(v * scale);
        return std::nullopt;
    };
    // The hex and text branches only fill `bytes` and then fall through to the shared length check
    // at the end; the other kinds set their condition and return from their own branch.
    if (kind == "hex") {
        std::string digits;
        for (const char c : argument) {
            // Spaces may stand anywhere between the digits: "0D 0A" and "0D0A" give the same two
            // bytes, 13 and 10.
            if (c != ' ') {
                digits += c;
            }
        }
        if (digits.empty() || digits.size() % 2 != 0 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; })) {
            return Error("on=hex: 16 進の 2 桁ずつのバイトを指定してください (例: 0D0A)",
                         "on=hex: give bytes as pairs of hexadecimal digits (for example 0D0A)");
        }
        rule.bytes.clear();
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            rule.bytes.push_back(
                static_cast<std::uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
        }
    } else if (kind == "text") {
        if (argument.empty()) {
            return Error("on=text: 文字列を指定してください", "on=text: give the text to look for");
        }
        // Taken from the original text, not a lowered copy, so the letter case of the search text
        // is kept.
        rule.bytes.assign(argument.begin(), argument.end());
    } else if (kind == "parity") {
        return needsNoArgument(TriggerCondition::Parity);
    } else if (kind == "framing") {
        return needsNoArgument(TriggerCondition::Framing);
    } else if (kind == "break") {
        return needsNoArgument(TriggerCondition::Break);
    } else if (kind == "frame-error") {
        return needsNoArgument(TriggerCondition::FrameError);
    } else if (kind == "exception") {
        return needsNoArgument(TriggerCondition::ModbusException);
    } else if (kind == "pause") {
        return milliseconds(TriggerCondition::Pause, 1);
    } else if (kind == "silence") {
        return milliseconds(TriggerCondition::Silence, 1000);
    } else if (kind == "slow") {
        return milliseconds(TriggerCondition::SlowResponse, 1);
    } else if (kind == "edge") {
        // The argument is split again at its own first colon: "rts:rise" gives the line "rts" and
        // the change "rise". Without a second colon either change counts.
        const std::size_t second = argument.find(':');
        const std::string lineName = Lower(argument.substr(0, second));
        const auto found = std::find_if(kLineNames.begin(), kLineNames.end(),
                                        [&](const LineName& n) { return lineName == n.name; });
        if (found == kLineNames.end()) {
            return Error("on=edge: 制御線 cts、dtr、rts、dsr、dcd のいずれかを指定してください",
                         "on=edge: give one of the control lines cts, dtr, rts, dsr, dcd");
        }
        rule.line = found->line;
        rule.edge = TriggerEdge::Any;
        if (second != std::string_view::npos) {
            const std::string edge = Lower(argument.substr(second + 1));
            if (edge == "rise") {
                rule.edge = TriggerEdge::Rise;
            } else if (edge == "fall") {
                rule.edge = TriggerEdge::Fall;
            } else {
                return Error("on=edge: 変化は rise か fall を指定してください",
                             "on=edge: the change is rise or fall");
            }
        }
        rule.condition = TriggerCondition::LineEdge;
        return std::nullopt;
    } else {
        return Error(
            "on: hex、text、parity、framing、break、edge、pause、silence、frame-error、exception、slow "
            "のいずれかを指定してください",
            "on: give one of hex, text, parity, framing, break, edge, pause, silence, frame-error, "
            "exception, slow");
    }
    // Only hex and text get here. The limit counts bytes, not characters, so a UTF-8 character in
    // a text uses up several.
    if (rule.bytes.size() > kMaxTriggerBytes) {
        return Error("on: バイト列は " + std::to_string(kMaxTriggerBytes) + " バイトまでです",
                     "on: at most " + std::to_string(kMaxTriggerBytes) + " bytes");
    }
    rule.condition = TriggerCondition::Bytes;
    return std::nullopt;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (const std::uint8_t b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

} // namespace

std::optional<TriggerRuleError> ParseTriggerRule(std::string_view text, TriggerRule& rule) {
    TriggerRule parsed;
    bool haveCondition = false;
    bool haveSide = false;
    // Kept optional because a missing after= differs from after=0: a snapshot without it gets the
    // default, while a snapshot with 0 is refused.
    std::optional<std::uint64_t> after;
    // text: may hold commas only as its last field, so a pair is cut at a comma followed by a known key.
    while (!text.empty()) {
        std::size_t end = text.find(',');
        std::string_view pair = text.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            return Error("トリガー: key=value の形で指定してください: " + std::string(pair),
                         "trigger: give key=value pairs: " + std::string(pair));
        }
        // Keys are compared in lower case, so "ON=" works like "on=".
        const std::string key = Lower(pair.substr(0, equals));
        if (key == "on" && Lower(pair.substr(equals + 1, 5)) == "text:") {
            // The text runs to the next ",key=" of a known key, or to the end.
            std::size_t at = equals + 1;
            for (;;) {
                end = text.find(',', at);
                if (end == std::string_view::npos) {
                    break;
                }
                // Seven characters are enough to hold the longest key looked for, "action=". In
                // "on=text:a,b,side=txd" the first comma is followed by "b,side=" and belongs to
                // the text; the second is followed by "side=tx" and ends it, which leaves "a,b".
                const std::string next = Lower(text.substr(end + 1, 7));
                if (next.starts_with("side=") || next.starts_with("action=") || next.starts_with("after=") ||
                    next.starts_with("on=")) {
                    break;
                }
                at = end + 1;
            }
            // `end` now marks the comma that ends the text, and the step to the next pair at the
            // bottom of the loop relies on it.
            pair = text.substr(0, end);
        }
        const std::string_view value = pair.substr(equals + 1);
        if (key == "on") {
            // Only on= is refused when repeated; for side, action and after the last one given
            // wins.
            if (haveCondition) {
                return Error("トリガー: on= は 1 つだけ指定してください", "trigger: give on= only once");
            }
            if (auto error = ParseCondition(value, parsed)) {
                return error;
            }
            haveCondition = true;
        } else if (key == "side") {
            const std::string side = Lower(value);
            if (side == "txd") {
                parsed.side = TriggerSide::Txd;
            } else if (side == "rxd") {
                parsed.side = TriggerSide::Rxd;
            } else if (side == "any") {
                parsed.side = TriggerSide::Any;
            } else {
                return Error("side: txd、rxd、any のいずれかを指定してください",
                             "side: give txd, rxd or any");
            }
            haveSide = true;
        } else if (key == "action") {
            const std::string action = Lower(value);
            if (action == "mark") {
                parsed.action = TriggerAction::Mark;
            } else if (action == "stop") {
                parsed.action = TriggerAction::Stop;
            } else if (action == "snapshot") {
                parsed.action = TriggerAction::Snapshot;
            } else {
                return Error("action: mark、stop、snapshot のいずれかを指定してください",
                             "action: give mark, stop or snapshot");
            }
        } else if (key == "after") {
            std::uint64_t n = 0;
            if (!ParseNumber(value, std::uint64_t{1} << 40, n)) {
                return Error("after: ワード数を 0 以上の整数で指定してください",
                             "after: give a number of words, 0 or more");
            }
            after = n;
        } else {
            return Error("トリガー: 不明なキー " + key + " (on、side、action、after)",
                         "trigger: unknown key " + key + " (on, side, action, after)");
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    if (!haveCondition) {
        return Error("トリガー: on= で条件を指定してください", "trigger: give the condition with on=");
    }
    const bool sided =
        parsed.condition == TriggerCondition::Bytes || parsed.condition == TriggerCondition::Parity ||
        parsed.condition == TriggerCondition::Framing || parsed.condition == TriggerCondition::Break;
    // Tests whether side= was written, not its value, so even side=any is refused with a condition
    // that has no side.
    if (haveSide && !sided) {
        return Error("side= はバイト列、パリティ、フレーミング、ブレークの条件にだけ指定できます",
                     "side= applies only to bytes, parity, framing and break");
    }
    if (after && parsed.action == TriggerAction::Mark) {
        return Error("after= は action=stop か snapshot と共に指定してください",
                     "after= is only used with action=stop or snapshot");
    }
    // An optional without a value does not equal 0, so a snapshot with no after= passes here and
    // takes the default below.
    if (parsed.action == TriggerAction::Snapshot && after == std::uint64_t{0}) {
        return Error("after: スナップショットのワード数は 1 以上です",
                     "after: a snapshot needs at least 1 word");
    }
    parsed.after = after.value_or(parsed.action == TriggerAction::Snapshot ? kDefaultSnapshotWords : 0);
    rule = std::move(parsed);
    return std::nullopt;
}

std::string FormatTriggerRule(const TriggerRule& rule) {
    std::string s = "on=";
    // Space, comma, control characters and bytes from 0x7F up force the hex form. Without commas a
    // written text can never be cut at something like ",side=" when read back. The bytes 41 42
    // become text:AB, while 0D 0A become hex:0D0A.
    const bool printable =
        !rule.bytes.empty() && std::all_of(rule.bytes.begin(), rule.bytes.end(),
                                           [](std::uint8_t b) { return b > 0x20 && b < 0x7F && b != ','; });
    bool sided = true;
    switch (rule.condition) {
    case TriggerCondition::Bytes:
        s += printable ? "text:" + std::string(rule.bytes.begin(), rule.bytes.end())
                       : "hex:" + Hex(rule.bytes);
        break;
    case TriggerCondition::Parity:
        s += "parity";
        break;
    case TriggerCondition::Framing:
        s += "framing";
        break;
    case TriggerCondition::Break:
        s += "break";
        break;
    case TriggerCondition::LineEdge:
        s += std::string("edge:") + NameOf(rule.line) +
             (rule.edge == TriggerEdge::Rise   ? ":rise"
              : rule.edge == TriggerEdge::Fall ? ":fall"
                                               : "");
        sided = false;
        break;
    case TriggerCondition::Pause:
        s += "pause:" + std::to_string(rule.milliseconds);
        sided = false;
        break;
    case TriggerCondition::Silence:
        // Undoes the parser's scaling to milliseconds, so 5000 is written as silence:5; the parser
        // stores whole seconds only, so nothing is lost for its rules.
        s += "silence:" + std::to_string(rule.milliseconds / 1000);
        sided = false;
        break;
    case TriggerCondition::FrameError:
        s += "frame-error";
        sided = false;
        break;
    case TriggerCondition::ModbusException:
        s += "exception";
        sided = false;
        break;
    case TriggerCondition::SlowResponse:
        s += "slow:" + std::to_string(rule.milliseconds);
        sided = false;
        break;
    }
    // `sided` stays true for the same four conditions for which the parser accepts side=; writing
    // it for others would give a text the parser refuses.
    if (sided && rule.side != TriggerSide::Any) {
        s += rule.side == TriggerSide::Txd ? ",side=txd" : ",side=rxd";
    }
    // Mark is the default action and is left out together with its `after`, since the parser
    // refuses after= without stop or snapshot.
    if (rule.action == TriggerAction::Stop) {
        s += ",action=stop,after=" + std::to_string(rule.after);
    } else if (rule.action == TriggerAction::Snapshot) {
        s += ",action=snapshot,after=" + std::to_string(rule.after);
    }
    return s;
}
