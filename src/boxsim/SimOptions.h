#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class SimScenario { Demo, Flood, Replay, Unplug, NoDevice, Silent, MidWord };

// The simulated box's settings, read from VANTREL_BOXSIM ("key=value,key=value").
struct SimOptions {
    SimScenario scenario = SimScenario::Demo;
    std::string file;    // replay: the capture file
    std::string hostlog; // every byte the host writes is appended here
    std::uint64_t seed = 1;
    std::optional<std::uint64_t> after; // unplug: bytes before failing; midword: whole words before stopping
};

// Parses text into options; on failure returns false and says why in error.
[[nodiscard]] bool ParseSimOptions(const std::string& text, SimOptions& options, std::string& error);
