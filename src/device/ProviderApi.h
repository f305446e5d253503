#pragma once

#include <string>

// Entry points of our own D2XX-compatible libraries beyond the ten D2XX ones. Each is optional: the
// vendor's library has none of them, so the program falls back on the D2XX status codes.
namespace provider {

// Why the last call of a provider failed, for the message the user sees.
enum class Cause : int {
    None = 0,
    NoDevice = 1,     // nothing to open is attached
    Busy = 2,         // claimed by a kernel driver or another program
    Permission = 3,   // the device node may not be opened by this user
    PortNotFound = 4, // a serial port named in the settings does not exist
    Io = 5,           // the device failed or went away while in use
    Settings = 6,     // the provider's own settings are wrong or missing
    Other = 7,
};

inline constexpr const char* kLastErrorName = "VantrelLastError";
inline constexpr const char* kConfigureName = "VantrelConfigure";
inline constexpr const char* kDescribeName = "VantrelDescribe";
inline constexpr const char* kNoticeName = "VantrelNotice";
inline constexpr const char* kEndName = "VantrelEnd";

extern "C" {
// Copies the text of the last failure (UTF-8, cut to size, always terminated) and returns its Cause.
using LastErrorFn = int(char* text, unsigned size);
// Applies settings given as "key=value" lines; 0 on success, else a Cause (details in LastError).
using ConfigureFn = int(const char* settings);
// Copies a one-line description of what the provider drives (shown in the status bar).
using DescribeFn = void(char* text, unsigned size);
// Copies what the user must be told once the settings are taken (empty when nothing), like DescribeFn.
using NoticeFn = void(char* text, unsigned size);
// The program's reader of the open device `handle` has ended (Stop, or the device failed); the handle
// stays open until FT_Close. A provider that runs something for the capture (a command) ends it.
using EndFn = void(void* handle);
}

// A failure as the program keeps it.
struct Error {
    Cause cause = Cause::None;
    std::string text;
};

} // namespace provider
