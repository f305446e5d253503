#include "providers/serial/CSerialPort.h"

#include "device/UserText.h"
#include "providers/serial/CustomSpeed.h"
#include "providers/serial/TermiosSpeed.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// How long Write waits for room in the port's output before it gives up on a stuck port.
constexpr int kWriteWaitMs = 2000;

} // namespace

CSerialPort::~CSerialPort() {
    Close();
}

provider::Error CSerialPort::Open(const std::string& path) {
    Close();
    m_path = path;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        const char* cannotOpen = QT_TRANSLATE_NOOP("UserText", "%1 を開けません。%2");
        switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return Failure(provider::Cause::PortNotFound, cannotOpen, error);
        case EACCES:
        case EPERM:
            return Failure(provider::Cause::Permission, cannotOpen, error);
        case EBUSY:
            return Failure(provider::Cause::Busy, cannotOpen, error);
        default:
            return Failure(provider::Cause::Other, cannotOpen, error);
        }
    }
    if (!isatty(fd)) {
        ::close(fd);
        return {
            provider::Cause::Settings,
            usertext::Compose(QT_TRANSLATE_NOOP("UserText", "%1 はシリアルポートではありません。"), {path})};
    }
    // The advisory lock other serial programs take too: two programs reading one port split its bytes.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(provider::Cause::Busy,
                       QT_TRANSLATE_NOOP("UserText", "%1 はほかのプログラムが使用中です。%2"), error);
    }
    m_fd = fd;
    // Characters are handed over as soon as they arrive where the driver allows it (USB adapters
    // otherwise hold them for up to 16 ms, which would blur the idle times).
    serial_struct serial{};
    if (ioctl(m_fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ioctl(m_fd, TIOCSSERIAL, &serial);
    }
    return {};
}

void CSerialPort::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

provider::Error CSerialPort::Apply(const SerialFormat& format) {
    termios settings{};
    if (tcgetattr(m_fd, &settings) != 0) {
        return Failure(provider::Cause::Io, QT_TRANSLATE_NOOP("UserText", "%1 の設定を読み取れません。%2"),
                       errno);
    }
    cfmakeraw(&settings);
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | IGNPAR | IGNBRK | BRKINT | ISTRIP);
    settings.c_iflag |= INPCK | PARMRK;
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD | (format.dataBits == 7 ? CS7 : CS8);
    if (format.parity != SerialFormat::Parity::None) {
        settings.c_cflag |= PARENB | (format.parity == SerialFormat::Parity::Odd ? PARODD : 0);
    }
    if (format.stopBits == 2) {
        settings.c_cflag |= CSTOPB;
    }
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    const std::optional<speed_t> speed = SpeedConstant(format.baudRate);
    if (speed) {
        cfsetispeed(&settings, *speed);
        cfsetospeed(&settings, *speed);
    }
    if (tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        return Failure(provider::Cause::Settings,
                       QT_TRANSLATE_NOOP("UserText", "%1 の通信設定を変更できません。%2"), errno);
    }
    if (!speed) {
        if (const int error = SetCustomSpeed(m_fd, format.baudRate); error != 0) {
            return Failure(provider::Cause::Settings,
                           QT_TRANSLATE_NOOP("UserText", "%1 を %3 bps に設定できません。%2"), error,
                           {std::to_string(format.baudRate)});
        }
    }
    return {};
}

void CSerialPort::DiscardInput() {
    tcflush(m_fd, TCIFLUSH);
}

long CSerialPort::Read(std::uint8_t* buffer, std::size_t size, provider::Error& error) {
    const ssize_t got = ::read(m_fd, buffer, size);
    if (got > 0) {
        return static_cast<long>(got);
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return 0;
    }
    // A port whose device has gone (an unplugged adapter, the far end of a pseudo-terminal closed) reads
    // as the end of its input, or fails with EIO.
    error = got == 0 ? provider::Error{provider::Cause::Io,
                                       usertext::Compose(
                                           QT_TRANSLATE_NOOP("UserText",
                                                             "%1 がなくなりました（取り外されましたか？）。"),
                                           {m_path})}
                     : Failure(provider::Cause::Io,
                               QT_TRANSLATE_NOOP("UserText", "%1 からの読み取りに失敗しました。%2"), errno);
    return -1;
}

bool CSerialPort::Write(const std::uint8_t* bytes, std::size_t count, provider::Error& error) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(m_fd, bytes + done, count - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0 && errno != EAGAIN) {
            error = Failure(provider::Cause::Io,
                            QT_TRANSLATE_NOOP("UserText", "%1 への書き込みに失敗しました。%2"), errno);
            return false;
        }
        pollfd wait{m_fd, POLLOUT, 0};
        if (poll(&wait, 1, kWriteWaitMs) <= 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            error = {
                provider::Cause::Io,
                usertext::Compose(
                    QT_TRANSLATE_NOOP("UserText", "%1 に送信できません（ポートがバイトを受け付けません）。"),
                    {m_path})};
            return false;
        }
    }
    return true;
}

std::optional<ISerialPort::ModemBits> CSerialPort::ModemLines() {
    int bits = 0;
    if (ioctl(m_fd, TIOCMGET, &bits) != 0) {
        return std::nullopt;
    }
    return bits;
}

void CSerialPort::SetModemOutputs(bool rts, bool dtr) {
    int bits = 0;
    if (ioctl(m_fd, TIOCMGET, &bits) != 0) {
        return;
    }
    bits = (bits & ~(TIOCM_RTS | TIOCM_DTR)) | (rts ? TIOCM_RTS : 0) | (dtr ? TIOCM_DTR : 0);
    ioctl(m_fd, TIOCMSET, &bits);
}

std::optional<ErrorCounts> CSerialPort::Counts() {
    serial_icounter_struct counts{};
    if (ioctl(m_fd, TIOCGICOUNT, &counts) != 0) {
        return std::nullopt;
    }
    return ErrorCounts{static_cast<std::uint32_t>(counts.frame), static_cast<std::uint32_t>(counts.parity),
                       static_cast<std::uint32_t>(counts.brk)};
}

provider::Error CSerialPort::Failure(provider::Cause cause, const char* pattern, int error,
                                     std::initializer_list<std::string> more) const {
    std::vector<std::string> arguments{m_path, usertext::ErrorNumber(error)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return {cause, usertext::Compose(pattern, arguments)};
}
