#pragma once

#include "capture/CaptureWord.h"
#include "device/ProviderApi.h"
#include "providers/serial/SerialFormat.h"

#include <chrono>
#include <string>
#include <vector>

// Where CLineDevice gets its capture words: the two ports of the tap, or the port and pseudo-terminal of
// the relay. Configure, Describe, Open and Close come from the program's thread while the device is
// closed; every other call comes from the device's one reader thread.
class ILineSource {
public:
    ILineSource() = default;
    virtual ~ILineSource() = default;
    ILineSource(const ILineSource&) = delete;
    ILineSource& operator=(const ILineSource&) = delete;

    // Takes the provider's "key=value" settings (VantrelConfigure).
    virtual provider::Error Configure(const std::string& settings) = 0;
    // One line for the status bar: what is monitored.
    [[nodiscard]] virtual std::string Describe() const = 0;
    // What the user must be told once the settings are taken (VantrelNotice); empty when nothing.
    [[nodiscard]] virtual std::string Notice() const { return {}; }
    virtual provider::Error Open() = 0;
    virtual void Close() = 0;
    // Sets the line's framing (from the configuration byte).
    virtual provider::Error Apply(const SerialFormat& format) = 0;
    // Throws away what has been received and not yet taken.
    virtual void DiscardInput() = 0;
    // No idle-time word before the next character: a new capture begins.
    virtual void Restart() = 0;
    // The program has stopped monitoring; the device stays open until the next Start closes it. A source
    // that runs something for the capture (a command) ends it here.
    virtual void End() {}
    // Waits at most `wait` for the line, then appends the words of what arrived. An error means the line
    // is lost (a port went away); the words appended before it still count.
    virtual provider::Error Pump(std::chrono::milliseconds wait, std::vector<CaptureWord>& words) = 0;
};
