#pragma once

#include "device/StartFailure.h"

#include <QString>
#include <string>
#include <vector>

// What the program knows about the driver when Start fails.
struct DriverState {
    bool loaded = false;
    std::string path;                 // the library that is bound
    std::vector<std::string> tried;   // the libraries tried when none could be loaded
    std::string loadError;            // one line per library tried
    std::vector<std::string> missing; // entry points the bound library lacks
};

// What the bound library reaches: the box through its USB chip (the vendor's library, ours, the
// simulated box, a library named by path), or one of our serial providers.
enum class DeviceKind { Box, Tap, Relay };

// The kind of device behind the library at `libraryPath`.
[[nodiscard]] DeviceKind DeviceKindOf(const std::string& libraryPath);

// The text shown (and written to stderr) when Start fails: its first line says what failed
// ("USBのオープンに失敗しました。" for the box, the tap's or the relay's own words for those), then the
// cause and what to do about it.
[[nodiscard]] QString OpenFailureMessage(const DriverState& driver, const StartFailure& failure);
