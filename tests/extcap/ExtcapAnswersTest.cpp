// What the extcap program answers Wireshark, and that every choice it offers is a command line it takes.
#include "extcap/ExtcapAnswers.h"

#include "extcap/ExtcapArguments.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The value of {key=...} in `line`; empty when it has none.
std::string Field(const std::string& line, const std::string& key) {
    const std::string open = "{" + key + "=";
    const std::size_t at = line.find(open);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t from = at + open.size();
    return line.substr(from, line.find('}', from) - from);
}

TEST(ExtcapAnswersTest, InterfacesAreListedWithTheVersionFirst) {
    for (const bool d2xx : {false, true}) {
        for (const bool english : {false, true}) {
            const std::vector<std::string> lines =
                Lines(InterfacesAnswer(ListInterfaces(d2xx), "1.2.3.4", english));
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0].rfind("extcap {version=1.2.3.4}{help=", 0), 0U) << lines[0];
            std::vector<std::string> values;
            for (std::size_t i = 1; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].rfind("interface {value=", 0), 0U) << lines[i];
                EXPECT_EQ(Field(lines[i], "display").rfind("Vantrel: ", 0), 0U) << lines[i];
                values.push_back(Field(lines[i], "value"));
            }
            std::vector<std::string> expected{"vantrel-sim", "vantrel-ftdi"};
            if (d2xx) {
                expected.push_back("vantrel-d2xx");
            }
            expected.insert(expected.end(), {"vantrel-tap", "vantrel-relay"});
            EXPECT_EQ(values, expected);
            for (const std::string& value : values) {
                EXPECT_TRUE(FindInterface(value, d2xx));
            }
        }
    }
    EXPECT_TRUE(InterfacesAnswer(ListInterfaces(false), "1", true).find("the simulated box") !=
                std::string::npos);
    EXPECT_TRUE(InterfacesAnswer(ListInterfaces(false), "1", false).find("模擬装置") != std::string::npos);
    EXPECT_FALSE(FindInterface("vantrel-d2xx", false));
    EXPECT_FALSE(FindInterface("eth0", true));
}

TEST(ExtcapAnswersTest, BoxesOfADriverThatListsSeveralGetAnInterfaceEach) {
    ExtcapBoxes boxes;
    boxes.ftdi = {{"FT12AB34", "box", false}, {"FT56CD78", "box", true}, {"bad serial", "box", false}};
    boxes.sim = {{"VTSIM0001", "sim", false}};
    boxes.d2xx = {{"A1", "", false}, {"A2", "", false}};
    std::vector<std::string> values;
    for (const ExtcapInterface& i : ListInterfaces(false, boxes)) {
        values.push_back(i.value + "=" + i.serial);
    }
    EXPECT_EQ(values,
              (std::vector<std::string>{"vantrel-sim=", "vantrel-ftdi=", "vantrel-ftdi-FT12AB34=FT12AB34",
                                        "vantrel-ftdi-FT56CD78=FT56CD78", "vantrel-tap=", "vantrel-relay="}))
        << "one box alone, a serial number Wireshark cannot keep in a name, and D2XX without its library get "
           "none";
    const std::optional<ExtcapInterface> second = FindInterface("vantrel-ftdi-FT56CD78", false, boxes);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->source, ExtcapSource::Ftdi);
    EXPECT_EQ(second->serial, "FT56CD78");
    EXPECT_NE(
        InterfacesAnswer({*second}, "1", true).find("{display=Vantrel: the box through libftdi FT56CD78}"),
        std::string::npos);
    EXPECT_FALSE(FindInterface("vantrel-ftdi-FT56CD78", false, {}));
}

TEST(ExtcapAnswersTest, TheOneLinkTypeIsRtacSerial) {
    for (const ExtcapInterface& i : ListInterfaces(true)) {
        EXPECT_EQ(DltsAnswer(i), "dlt {number=250}{name=RTAC_SERIAL}{display=RTAC Serial}\n");
    }
}

TEST(ExtcapAnswersTest, EveryChoiceOfferedIsTakenAndTheDefaultsAreTheProgramsDefaults) {
    for (const ExtcapInterface& interface : ListInterfaces(true)) {
        SCOPED_TRACE(interface.value);
        std::map<std::string, std::string> calls; // arg number -> call
        std::map<std::string, int> defaults;
        std::vector<std::string> args;
        std::vector<std::string> required;
        for (const std::string& line : Lines(ConfigAnswer(interface, false))) {
            if (line.rfind("arg ", 0) == 0) {
                calls[Field(line, "number")] = Field(line, "call");
                args.push_back(Field(line, "call"));
                EXPECT_FALSE(Field(line, "display").empty());
                EXPECT_FALSE(Field(line, "tooltip").empty());
                if (Field(line, "required") == "true") {
                    required.push_back(Field(line, "call"));
                }
                continue;
            }
            ASSERT_EQ(line.rfind("value ", 0), 0U) << line;
            const std::string call = calls[Field(line, "arg")];
            ASSERT_FALSE(call.empty()) << "a value of no argument: " << line;
            if (Field(line, "default") == "true") {
                ++defaults[call];
            }
            const ExtcapParse parse = ParseExtcapArguments({call, Field(line, "value")}, false);
            EXPECT_EQ(parse.error, "") << line;
        }
        for (const auto& [number, call] : calls) {
            if (call != "--tap-txd" && call != "--tap-rxd" && call != "--relay-port" &&
                call != "--relay-link") {
                EXPECT_EQ(defaults[call], 1) << call << " needs exactly one default";
            }
        }
        const std::vector<std::string> common{"--baud", "--data-bits", "--parity", "--stop-bits",
                                              "--protocol"};
        ASSERT_GE(args.size(), common.size());
        EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 5), common);
        if (interface.source == ExtcapSource::Tap) {
            EXPECT_EQ(required, (std::vector<std::string>{"--tap-txd", "--tap-rxd"}));
        } else if (interface.source == ExtcapSource::Relay) {
            EXPECT_EQ(required, (std::vector<std::string>{"--relay-port", "--relay-link"}));
        } else {
            EXPECT_EQ(args.size(), common.size());
        }
    }
    // What Wireshark passes when nothing is chosen is what the defaults say.
    const ExtcapArguments none = ParseExtcapArguments({}, false).arguments;
    const CMonitorSetting defaults;
    EXPECT_EQ(none.setting.BaudRate, defaults.BaudRate);
    EXPECT_EQ(none.setting.DataLegth, defaults.DataLegth);
    EXPECT_EQ(none.setting.Parity, defaults.Parity);
    EXPECT_EQ(none.setting.StopBits, defaults.StopBits);
    EXPECT_FALSE(none.protocol);
}

TEST(ExtcapAnswersTest, NoTextBreaksTheSyntax) {
    for (const bool english : {false, true}) {
        std::string all = InterfacesAnswer(ListInterfaces(true), "1", english);
        for (const ExtcapInterface& i : ListInterfaces(true)) {
            all += ConfigAnswer(i, english);
        }
        // Every field's text is free of braces and line breaks: each line is a keyword then {k=v} fields.
        const std::regex line(R"(^[a-z]+ (\{[a-z]+=[^{}\n]*\})+$)");
        for (const std::string& l : Lines(all)) {
            EXPECT_TRUE(std::regex_match(l, line)) << l;
        }
    }
}

} // namespace
