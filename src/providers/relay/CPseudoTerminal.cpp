#include "providers/relay/CPseudoTerminal.h"

#include "capture/PlacedLink.h"
#include "device/UserText.h"
#include "providers/serial/TermiosSpeed.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

CPseudoTerminal::~CPseudoTerminal() {
    if (!m_linkPath.empty()) {
        RemoveLink(m_slavePath, m_linkPath);
    }
    if (m_master >= 0) {
        ::close(m_master);
    }
}

provider::Error CPseudoTerminal::Create(const std::string& linkPath) {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        return {provider::Cause::Other,
                usertext::Compose(QT_TRANSLATE_NOOP("UserText", "疑似端末を作れません。%1"),
                                  {usertext::ErrorNumber(errno)})};
    }
    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        return {provider::Cause::Other,
                usertext::Compose(QT_TRANSLATE_NOOP("UserText", "疑似端末の名前を得られません。%1"),
                                  {usertext::ErrorNumber(errno)})};
    }
    m_slavePath = name;
    // Opened and closed once, the master reports a hang-up until the application opens the slave, so
    // Connected tells whether it has.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave >= 0) {
        ::close(slave);
    }
    Apply(SerialFormat{});
    if (linkPath.empty()) {
        return {};
    }
    if (const int error = PlaceLink(m_slavePath, linkPath); error == EEXIST) {
        return {
            provider::Cause::Settings,
            usertext::Compose(
                QT_TRANSLATE_NOOP(
                    "UserText", "%1 はシンボリックリンクでないファイルとしてあるため、そのままにしました。"),
                {linkPath})};
    } else if (error != 0) {
        return {provider::Cause::Settings,
                usertext::Compose(QT_TRANSLATE_NOOP("UserText", "リンク %1 を作れません。%2"),
                                  {linkPath, usertext::ErrorNumber(error)})};
    }
    m_linkPath = linkPath;
    return {};
}

bool CPseudoTerminal::Connected() const {
    pollfd state{m_master, POLLIN, 0};
    return poll(&state, 1, 0) >= 0 && (state.revents & POLLHUP) == 0;
}

long CPseudoTerminal::Read(std::uint8_t* buffer, std::size_t size) {
    const ssize_t got = ::read(m_master, buffer, size);
    if (got > 0) {
        return static_cast<long>(got);
    }
    return got < 0 && (errno == EAGAIN || errno == EINTR) ? 0 : -1;
}

void CPseudoTerminal::Write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(m_master, bytes, count);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
}

std::optional<CPseudoTerminal::Settings> CPseudoTerminal::Current() const {
    // The master's settings calls act on the slave's terminal.
    termios settings{};
    if (tcgetattr(m_master, &settings) != 0) {
        return std::nullopt;
    }
    const std::optional<int> baud = BaudRateOf(cfgetospeed(&settings));
    if (!baud) {
        return std::nullopt;
    }
    return Settings{*baud, (settings.c_cflag & CSTOPB) != 0 ? 2 : 1};
}

void CPseudoTerminal::Apply(const SerialFormat& format) {
    termios settings{};
    if (tcgetattr(m_master, &settings) != 0) {
        return;
    }
    cfmakeraw(&settings);
    settings.c_cflag =
        (settings.c_cflag & ~static_cast<tcflag_t>(CSTOPB)) | (format.stopBits == 2 ? CSTOPB : 0);
    if (const std::optional<speed_t> speed = SpeedConstant(format.baudRate)) {
        cfsetispeed(&settings, *speed);
        cfsetospeed(&settings, *speed);
    }
    tcsetattr(m_master, TCSANOW, &settings);
}
