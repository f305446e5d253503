#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class SimScenario { Demo, Flood, Replay, Unplug, NoDevice, Silent, MidWord, Modbus, Nmea };

// The simulated box's settings, read from VANTREL_BOXSIM ("key=value,key=value").
struct SimOptions {
    SimScenario scenario = SimScenario::Demo;
    std::string file;    // replay: the capture file
    std::string hostlog; // every byte the host writes is appended here
    std::uint64_t seed = 1;
    std::optional<std::uint64_t> after; // unplug: bytes before failing; midword: whole words before stopping
    // flood: words per second, paced by a monotonic clock (kDefaultFloodRate when not given); 0 floods
    // as fast as the host reads.
    std::optional<std::uint64_t> rate;
    // Boxes the device list shows; box i (from 0) has the serial number SimSerial(i) and talks with the
    // seed seed + i.
    unsigned devices = 1;
    static constexpr unsigned kMaxDevices = 8;
    // modbus: 2 puts the master on TXD and the slaves on RXD, 1 every frame on RXD (two-wire RS-485).
    int lanes = 2;
    bool lanesGiven = false;

    // Far above any real line (a few ten thousand words a second) and still a pace that a desktop keeps
    // up with; the unpaced flood is there for measuring the capture path's own speed.
    static constexpr std::uint64_t kDefaultFloodRate = 1'000'000;
    static constexpr std::uint64_t kMaxFloodRate = 1'000'000'000;
};

// The serial number of simulated box `index` (from 0): VTSIM0001, VTSIM0002, ...
[[nodiscard]] std::string SimSerial(unsigned index);

// Parses text into options; on failure returns false and says why in error.
[[nodiscard]] bool ParseSimOptions(const std::string& text, SimOptions& options, std::string& error);
