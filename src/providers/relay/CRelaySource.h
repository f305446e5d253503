#pragma once

#include "providers/relay/CPseudoTerminal.h"
#include "providers/serial/CLineRecorder.h"
#include "providers/serial/CPortReceiver.h"
#include "providers/serial/ILineSource.h"
#include "providers/serial/ISerialPort.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The five line-state bits of the relay's port: its inputs CTS, DSR and DCD, and its outputs RTS and DTR
// as the relay sets them for the application.
[[nodiscard]] CaptureWord RelayLines(const std::optional<ISerialPort::ModemBits>& port);

// The relay tap: the application talks to a pseudo-terminal instead of the serial port; every byte it
// writes goes to the port and is a TXD word, every byte from the port goes to it and is an RXD word.
// The pseudo-terminal is made by Configure and lives as long as the provider, so the application may
// keep it open across monitoring sessions; the port is opened by Open, and relaying runs while it is
// open (the device stays open after the program stops monitoring).
class CRelaySource final : public ILineSource {
public:
    using PortFactory = std::function<std::unique_ptr<ISerialPort>()>;

    // The port comes from factory (a CSerialPort unless a test gives another).
    explicit CRelaySource(PortFactory factory = {});

    // "port=PORT" and, optionally, "link=PATH": makes the pseudo-terminal and tells its path on stderr.
    provider::Error Configure(const std::string& settings) override;
    [[nodiscard]] std::string Describe() const override;
    [[nodiscard]] std::string Notice() const override;
    [[nodiscard]] const CPseudoTerminal& Terminal() const { return m_terminal; }

    provider::Error Open() override;
    void Close() override;
    provider::Error Apply(const SerialFormat& format) override;
    void DiscardInput() override;
    void Restart() override;
    provider::Error Pump(std::chrono::milliseconds wait, std::vector<CaptureWord>& words) override;

private:
    // The port follows the speed and stop bits the application sets; RTS and DTR are up while the
    // application has the terminal open at a speed other than 0.
    provider::Error FollowApplication();
    provider::Error FromPort(std::vector<CaptureWord>& words);
    provider::Error FromApplication(std::vector<CaptureWord>& words);

    PortFactory m_factory;
    std::string m_portPath;
    CPseudoTerminal m_terminal;
    std::unique_ptr<ISerialPort> m_port;
    CPortReceiver m_receiver;
    SerialFormat m_format;
    CLineRecorder m_recorder;
    std::optional<CPseudoTerminal::Settings> m_followed;
    std::optional<bool> m_outputsUp;
    std::vector<std::uint8_t> m_chunk;   // from the application
    std::vector<ReceivedByte> m_written; // the application's characters as the line carries them
    std::vector<std::uint8_t> m_plain;
};
