#include "boxsim/SimOptions.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

TEST(SimOptionsTest, FloodRateInWordsPerSecond) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> rate;
    } cases[] = {
        {"scenario=flood", std::nullopt},      {"scenario=flood,rate=max", 0},
        {"rate=250k,scenario=flood", 250'000}, {"scenario=flood,rate=3M", 3'000'000},
        {"scenario=flood,rate=1", 1},          {"scenario=flood,rate=1000M", 1'000'000'000},
    };
    for (const auto& c : cases) {
        SimOptions options;
        std::string error;
        ASSERT_TRUE(ParseSimOptions(c.text, options, error)) << c.text << ": " << error;
        EXPECT_EQ(options.rate, c.rate) << c.text;
    }
}

TEST(SimOptionsTest, RefusesRatesItCannotPace) {
    const char* cases[] = {"scenario=flood,rate=0",   "scenario=flood,rate=",
                           "scenario=flood,rate=k",   "scenario=flood,rate=1001M",
                           "scenario=flood,rate=-1",  "scenario=flood,rate=1.5M",
                           "scenario=flood,rate=12x", "scenario=flood,rate=MAX",
                           "scenario=demo,rate=10",   "rate=10"};
    for (const char* text : cases) {
        SimOptions options;
        std::string error;
        EXPECT_FALSE(ParseSimOptions(text, options, error)) << text;
        EXPECT_NE(error.find("rate"), std::string::npos) << text << ": " << error;
    }
}

TEST(SimOptionsTest, DevicesFromOneToEight) {
    const struct {
        const char* text;
        unsigned devices;
    } cases[] = {{"", 1}, {"devices=1", 1}, {"devices=2,scenario=flood", 2}, {"devices=8", 8}};
    for (const auto& c : cases) {
        SimOptions options;
        std::string error;
        ASSERT_TRUE(ParseSimOptions(c.text, options, error)) << c.text << ": " << error;
        EXPECT_EQ(options.devices, c.devices) << c.text;
    }
    for (const char* text : {"devices=0", "devices=9", "devices=", "devices=two"}) {
        SimOptions options;
        std::string error;
        EXPECT_FALSE(ParseSimOptions(text, options, error)) << text;
        EXPECT_NE(error.find("devices"), std::string::npos) << text << ": " << error;
    }
    EXPECT_EQ(SimSerial(0), "VTSIM0001");
    EXPECT_EQ(SimSerial(1), "VTSIM0002");
}

TEST(SimOptionsTest, LanesOfTheModbusScenario) {
    const struct {
        const char* text;
        bool ok;
        int lanes;
    } cases[] = {
        {"scenario=modbus", true, 2},         {"scenario=modbus,lanes=1", true, 1},
        {"lanes=2,scenario=modbus", true, 2}, {"scenario=modbus,lanes=3", false, 0},
        {"scenario=modbus,lanes=", false, 0}, {"scenario=nmea,lanes=1", false, 0},
        {"scenario=demo,lanes=2", false, 0},
    };
    for (const auto& c : cases) {
        SimOptions options;
        std::string error;
        ASSERT_EQ(ParseSimOptions(c.text, options, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(options.scenario, SimScenario::Modbus) << c.text;
            EXPECT_EQ(options.lanes, c.lanes) << c.text;
        } else {
            EXPECT_NE(error.find("lanes"), std::string::npos) << c.text << ": " << error;
        }
    }
}

} // namespace
