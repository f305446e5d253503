#pragma once

#include "providers/serial/CLineRecorder.h"
#include "providers/serial/CPortReceiver.h"
#include "providers/serial/ILineSource.h"
#include "providers/serial/ISerialPort.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The five line-state bits from the two ports' modem-status inputs: the TXD port's CTS gives RTS ("RTX")
// and its DSR gives DTR (the lines of the side that sends on TXD); the RXD port's CTS, DSR and DCD give
// CTS, DSR and DCD ("CDC"). A port without modem lines gives low levels.
[[nodiscard]] CaptureWord TapLines(const std::optional<ISerialPort::ModemBits>& txdPort,
                                   const std::optional<ISerialPort::ModemBits>& rxdPort);

// The software tap: one port receives the line's TXD, another its RXD (a Y-cable); every character
// becomes a data word of its direction, pauses on both lines become idle-time words.
class CTapSource final : public ILineSource {
public:
    using PortFactory = std::function<std::unique_ptr<ISerialPort>()>;

    // Ports come from factory (a CSerialPort unless a test gives another).
    explicit CTapSource(PortFactory factory = {});

    // "txd=PORT" and "rxd=PORT" lines: the two ports.
    provider::Error Configure(const std::string& settings) override;
    [[nodiscard]] std::string Describe() const override;
    provider::Error Open() override;
    void Close() override;
    provider::Error Apply(const SerialFormat& format) override;
    void DiscardInput() override;
    void Restart() override;
    provider::Error Pump(std::chrono::milliseconds wait, std::vector<CaptureWord>& words) override;

private:
    struct Side {
        bool txd = false;
        std::string path;
        std::unique_ptr<ISerialPort> port;
        CPortReceiver receiver;
    };
    // Takes what one port has received.
    provider::Error Take(Side& side, std::vector<CaptureWord>& words);

    PortFactory m_factory;
    std::array<Side, 2> m_sides;
    SerialFormat m_format;
    CLineRecorder m_recorder;
};
