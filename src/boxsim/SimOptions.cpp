/*
 * Turns a text such as "scenario=flood,rate=20k" into a SimOptions, or into one message saying
 * what is wrong. ParseSimOptions starts from the defaults, splits the text at commas and each item
 * at its first equals sign, and passes key and value to ParseItem, which checks that value alone.
 * Rules that join two settings wait until the last item is read, so keys may come in any order.
 * The first failure ends the parse and leaves the options partly filled, so they are of use only
 * after a true result.
 */
#include "boxsim/SimOptions.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>

namespace {

// Built by appending: GCC 12 warns wrongly (-Wrestrict) about "literal" + std::string temporaries.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted.push_back('\'');
    return quoted;
}

// The size must match the number of entries: a spare one would have an empty name and let
// "scenario=" through as Demo.
constexpr std::array<std::pair<std::string_view, SimScenario>, 9> kScenarios{{
    {"demo", SimScenario::Demo},
    {"flood", SimScenario::Flood},
    {"replay", SimScenario::Replay},
    {"unplug", SimScenario::Unplug},
    {"nodevice", SimScenario::NoDevice},
    {"silent", SimScenario::Silent},
    {"midword", SimScenario::MidWord},
    {"modbus", SimScenario::Modbus},
    {"nmea", SimScenario::Nmea},
}};

[[nodiscard]] bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be digits: "12x" stops short of the end, "-1" and " 5" do not start with
    // a digit, and a number too large for 64 bits sets ec.
    return !text.empty() && result.ec == std::errc{} && result.ptr == end;
}

// Words per second, with an optional k (thousand) or M (million); "max" for no pacing.
[[nodiscard]] bool ParseRate(std::string_view text, std::optional<std::uint64_t>& rate, std::string& error) {
    if (text == "max") {
        // Zero means unpaced, which is why a typed 0 is refused below.
        rate = 0;
        return true;
    }
    std::string_view digits = text;
    std::uint64_t scale = 1;
    if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'M')) {
        scale = digits.back() == 'k' ? 1'000 : 1'000'000;
        // A lone "k" leaves no digits, which ParseNumber refuses.
        digits.remove_suffix(1);
    }
    std::uint64_t number = 0;
    // Dividing the limit instead of multiplying the number avoids overflow: with M the limit is
    // 1000, so 1000M passes and 1001M fails.
    if (!ParseNumber(digits, number) || number == 0 || number > SimOptions::kMaxFloodRate / scale) {
        error = "'rate' needs words per second from 1 to 1000M, or max, not " + Quoted(text);
        return false;
    }
    rate = number * scale;
    return true;
}

[[nodiscard]] bool ParseItem(std::string_view key, std::string_view value, SimOptions& options,
                             std::string& error) {
    if (key == "scenario") {
        for (const auto& [name, scenario] : kScenarios) {
            if (name == value) {
                options.scenario = scenario;
                return true;
            }
        }
        error = "unknown scenario '" + std::string(value) + "'";
        return false;
    }
    if (key == "file") {
        // The value may contain an equals sign but no comma, since the text was split there first.
        options.file = value;
        return true;
    }
    if (key == "hostlog") {
        options.hostlog = value;
        return true;
    }
    if (key == "rate") {
        return ParseRate(value, options.rate, error);
    }
    if (key == "devices") {
        std::uint64_t number = 0;
        if (!ParseNumber(value, number) || number == 0 || number > SimOptions::kMaxDevices) {
            error = "'devices' needs a number from 1 to " + std::to_string(SimOptions::kMaxDevices) +
                    ", not " + Quoted(value);
            return false;
        }
        // The range check above makes this narrowing lossless.
        options.devices = static_cast<unsigned>(number);
        return true;
    }
    if (key == "lanes") {
        if (value != "1" && value != "2") {
            error = "'lanes' needs 1 or 2, not " + Quoted(value);
            return false;
        }
        options.lanes = value == "1" ? 1 : 2;
        // The default is already 2, so only this flag can tell a given lanes=2 from none.
        options.lanesGiven = true;
        return true;
    }
    if (key == "seed" || key == "after") {
        std::uint64_t number = 0;
        if (!ParseNumber(value, number)) {
            error = Quoted(key) + " needs a number, not " + Quoted(value);
            return false;
        }
        if (key == "seed") {
            options.seed = number;
        } else {
            // Being optional, a given 0 stays distinct from no value.
            options.after = number;
        }
        return true;
    }
    error = "unknown key ";
    error += Quoted(key);
    return false;
}

} // namespace

std::string SimSerial(unsigned index) {
    char serial[16];
    // The buffer fits exactly the longest case: 5 letters, 10 digits of a 32-bit number and the
    // closing zero.
    std::snprintf(serial, sizeof serial, "VTSIM%04u", index + 1);
    return serial;
}

bool ParseSimOptions(const std::string& text, SimOptions& options, std::string& error) {
    options = SimOptions{};
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (item.empty()) {
            // Lets doubled and trailing commas pass.
            continue;
        }
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            error = Quoted(item) + " is not key=value";
            return false;
        }
        if (!ParseItem(item.substr(0, equals), item.substr(equals + 1), options, error)) {
            return false;
        }
    }
    if (options.scenario == SimScenario::Replay && options.file.empty()) {
        error = "scenario=replay needs file=PATH";
        return false;
    }
    // Tests whether a rate was given, not its value, so rate=max, stored as 0, is refused here
    // too.
    if (options.rate && options.scenario != SimScenario::Flood) {
        error = "rate= paces scenario=flood only";
        return false;
    }
    if (options.lanesGiven && options.scenario != SimScenario::Modbus) {
        error = "lanes= belongs to scenario=modbus only";
        return false;
    }
    return true;
}
