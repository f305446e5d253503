#pragma once

#include "providers/serial/ISerialPort.h"

// A serial port (or any terminal device, a pseudo-terminal in tests) through termios.
class CSerialPort : public ISerialPort {
public:
    CSerialPort() = default;
    ~CSerialPort() override;

    provider::Error Open(const std::string& path) override;
    void Close() override;
    [[nodiscard]] int Fd() const override { return m_fd; }
    [[nodiscard]] const std::string& Path() const override { return m_path; }
    provider::Error Apply(const SerialFormat& format) override;
    void DiscardInput() override;
    long Read(std::uint8_t* buffer, std::size_t size, provider::Error& error) override;
    bool Write(const std::uint8_t* bytes, std::size_t count, provider::Error& error) override;
    [[nodiscard]] std::optional<ModemBits> ModemLines() override;
    void SetModemOutputs(bool rts, bool dtr) override;
    [[nodiscard]] std::optional<ErrorCounts> Counts() override;

private:
    // A failure told by `pattern` (marked for the catalogue): %1 is the port, %2 the reason for errno's
    // `error`, %3 on the further arguments.
    [[nodiscard]] provider::Error Failure(provider::Cause cause, const char* pattern, int error,
                                          std::initializer_list<std::string> more = {}) const;

    int m_fd = -1;
    std::string m_path;
};
