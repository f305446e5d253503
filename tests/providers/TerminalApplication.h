#pragma once

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

// The user's application with the relay's terminal open, as it would open the serial port (raw).
class TerminalApplication {
public:
    explicit TerminalApplication(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        termios settings{};
        if (m_fd >= 0 && tcgetattr(m_fd, &settings) == 0) {
            cfmakeraw(&settings);
            tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    ~TerminalApplication() { Close(); }
    TerminalApplication(const TerminalApplication&) = delete;
    TerminalApplication& operator=(const TerminalApplication&) = delete;

    [[nodiscard]] bool Ok() const { return m_fd >= 0; }
    void Write(const std::vector<std::uint8_t>& bytes) const {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Sets the terminal's speed and stop bits as a serial program does.
    void Set(speed_t speed, bool twoStopBits = false) const {
        termios settings{};
        tcgetattr(m_fd, &settings);
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
        settings.c_cflag = (settings.c_cflag & ~static_cast<tcflag_t>(CSTOPB)) | (twoStopBits ? CSTOPB : 0);
        tcsetattr(m_fd, TCSANOW, &settings);
    }
    void Close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd;
};
