#pragma once

#include "device/CD2xxDriver.h"

#include <string>
#include <vector>

// One box a driver library can reach, as its device list tells it.
struct BoxInfo {
    std::string serial;
    std::string description;
    bool busy = false; // open in some program (this one included)
};

// The boxes of driver's device list, in the library's order (the index of --device); nullopt-like
// failure: false when the library has no device list (the status in status).
bool ListBoxes(CD2xxDriver& driver, std::vector<BoxInfo>& boxes, d2xx::Status* status = nullptr);

// Opens the box `device` names: empty opens device 0 with FT_Open, as always; otherwise the box of that
// serial number, or else of that index in the list. By serial number with FT_OpenEx where the library
// has it, else FT_Open with the box's index. A name that matches no box gives kDeviceNotFound and a
// message in error.
d2xx::Status OpenBox(CD2xxDriver& driver, const std::string& device, d2xx::Handle* handle,
                     provider::Error& error);
