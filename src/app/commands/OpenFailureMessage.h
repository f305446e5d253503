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

// The text shown (and written to stderr) when Start fails: "USBのオープンに失敗しました。", then the
// cause and what to do about it.
[[nodiscard]] QString OpenFailureMessage(const DriverState& driver, const StartFailure& failure);
