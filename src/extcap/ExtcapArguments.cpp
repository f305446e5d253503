/*
 * Turns the command line into an ExtcapParse and chooses the language of the texts. The parser
 * goes through the arguments once from the left: an option naming a question stands alone, any
 * other takes one value, and the first error ends the pass. A repeated setting overwrites the
 * earlier one. Whether the options fit together, such as a capture having its interface and fifo,
 * is left to main. The language has to be settled first, since the parser words its errors in it.
 */
#include "extcap/ExtcapArguments.h"

#include "extcap/ExtcapAnswers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// Options Wireshark gives that this program has no use for, with a value.
constexpr std::array kIgnoredWithValue = {std::string_view("extcap-version"),
                                          std::string_view("extcap-control-in"),
                                          std::string_view("extcap-control-out")};

// True when the locale's language part is exactly the code: "en", "en_US.UTF-8" and "en.UTF-8"
// name "en", but "eng" does not, as 'g' is no separator.
[[nodiscard]] bool NamesLanguage(std::string_view locale, std::string_view code) {
    if (locale.substr(0, code.size()) != code) {
        return false;
    }
    // The size comparison comes first so that the character after the code is read only when there
    // is one.
    return locale.size() == code.size() ||
           std::string_view("_.@").find(locale[code.size()]) != std::string_view::npos;
}

// Accepts plain digits only, without sign or spaces. The limit of nine digits keeps the result at
// 999999999 or less, which fits a 32-bit int, so atoi cannot overflow.
[[nodiscard]] std::optional<int> Number(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::atoi(text.c_str());
}

} // namespace

bool EnglishFromEnvironment() {
    const char* language = std::getenv("LANGUAGE");
    // LANGUAGE is a list by preference, separated by colons. Languages other than these two are
    // passed over: "fr:en:ja" gives English. If no entry names either, the locale variables below
    // decide.
    for (std::string_view rest = language != nullptr ? language : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (NamesLanguage(entry, "en")) {
            return true;
        }
        if (NamesLanguage(entry, "ja")) {
            return false;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides alone, even when it names a third
        // language: LC_ALL=C with LANG=en_US.UTF-8 gives Japanese.
        if (value != nullptr && *value != '\0') {
            return NamesLanguage(value, "en");
        }
    }
    return false;
}

ExtcapParse ParseExtcapArguments(const std::vector<std::string>& args, bool english) {
    ExtcapParse parse;
    ExtcapArguments& a = parse.arguments;
    // Returns a copy of the result that still holds the options read before the error, so a caller
    // has to look at error before using the arguments.
    const auto fail = [&](const std::string& japanese, const std::string& inEnglish) {
        parse.error = english ? inEnglish : japanese;
        return parse;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            return fail("オプションではない引数があります: " + arg, "not an option: " + arg);
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--fifo=/tmp/a=b" gives the value "/tmp/a=b". The value is
        // copied before the name is cut short. "--fifo=" gives an empty value, which is not the
        // same as none.
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        using Q = ExtcapArguments::Query;
        const std::array<std::pair<std::string_view, Q>, 6> queries{{{"extcap-interfaces", Q::Interfaces},
                                                                     {"extcap-dlts", Q::Dlts},
                                                                     {"extcap-config", Q::Config},
                                                                     {"capture", Q::Capture},
                                                                     {"help", Q::Help},
                                                                     {"version", Q::Version}}};
        const auto query =
            std::find_if(queries.begin(), queries.end(), [&name](const auto& q) { return q.first == name; });
        if (query != queries.end()) {
            if (inlineValue) {
                return fail("--" + name + " は値を取りません", "--" + name + " takes no value");
            }
            // --capture wins over the questions Wireshark may leave beside it.
            if (a.query != Q::Capture) {
                // Among the other questions the last one given stands.
                a.query = query->second;
            }
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Moves the loop's index too, so that the value is not read as an option in the next
            // round. It is taken even when it starts with dashes.
            value = args[++i];
        } else {
            return fail("--" + name + " には値が必要です", "--" + name + " needs a value");
        }
        // Checked only once the value has been consumed; skipping earlier would leave the value
        // behind to be refused as "not an option".
        if (std::find(kIgnoredWithValue.begin(), kIgnoredWithValue.end(), name) != kIgnoredWithValue.end()) {
            continue;
        }
        if (name == "extcap-interface") {
            a.interface = value;
        } else if (name == "fifo") {
            a.fifo = value;
        } else if (name == "extcap-capture-filter") {
            a.captureFilter = value;
        } else if (name == "baud") {
            const std::optional<int> speed = Number(value);
            // The empty result is tested first, because *speed may be read only when Number
            // succeeded.
            if (!speed || std::find(std::begin(kExtcapSpeeds), std::end(kExtcapSpeeds), *speed) ==
                              std::end(kExtcapSpeeds)) {
                return fail("--baud: " + value + " は使えない通信速度です",
                            "--baud: " + value + " is not a speed the box offers");
            }
            a.setting.BaudRate = *speed;
        } else if (name == "data-bits") {
            if (value != "7" && value != "8") {
                return fail("--data-bits には 7 か 8 を指定してください", "--data-bits: give 7 or 8");
            }
            a.setting.DataLegth = value[0] - '0';
        } else if (name == "parity") {
            constexpr std::array<std::string_view, 3> kParities{"none", "odd", "even"};
            const auto found = std::find(kParities.begin(), kParities.end(), value);
            if (found == kParities.end()) {
                return fail("--parity には none、odd、even のいずれかを指定してください",
                            "--parity: give none, odd or even");
            }
            // The position in kParities is the number stored: none 0, odd 1, even 2. Reordering
            // the array would change the line's parity.
            a.setting.Parity = static_cast<std::int32_t>(found - kParities.begin());
        } else if (name == "stop-bits") {
            if (value != "1" && value != "2") {
                return fail("--stop-bits には 1 か 2 を指定してください", "--stop-bits: give 1 or 2");
            }
            a.setting.StopBits = value[0] - '0';
        } else if (name == "protocol") {
            // An empty value counts as "none", and either one cancels a protocol given earlier on
            // the line.
            if (value == "none" || value.empty()) {
                a.protocol.reset();
                continue;
            }
            FrameProtocol protocol{};
            if (const auto error = ParseProtocol(value, protocol)) {
                return fail(error->Message(false), error->Message(true));
            }
            a.protocol = protocol;
        } else if (name == "tap-txd") {
            a.tapTxd = value;
        } else if (name == "tap-rxd") {
            a.tapRxd = value;
        } else if (name == "relay-port") {
            a.relayPort = value;
        } else if (name == "relay-link") {
            a.relayLink = value;
        } else {
            // An unknown name gets here only after a value was found for it; as the last argument
            // without one it is reported as needing a value instead.
            return fail("--" + name + " というオプションはありません", "unknown option --" + name);
        }
    }
    return parse;
}
