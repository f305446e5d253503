// The relay's control lines and settings through its port seam: a pseudo-terminal pair stands in for the
// port, and a port that keeps the modem lines a pseudo-terminal lacks stands in for its driver.
#include "PtyPair.h"
#include "WaitUntil.h"
#include "providers/relay/CRelaySource.h"
#include "providers/serial/CLineDevice.h"
#include "providers/serial/CSerialPort.h"

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A port whose modem inputs the test sets and whose outputs (RTS, DTR) it remembers, reading them back
// with the inputs as TIOCMGET does on a real port.
class LinesPort final : public CSerialPort {
public:
    struct Lines {
        std::atomic<int> inputs{0};
        // Up, as another program may have left them.
        std::atomic<int> outputs{TIOCM_RTS | TIOCM_DTR};
    };
    explicit LinesPort(Lines& lines) : m_lines(lines) {}

    std::optional<ModemBits> ModemLines() override { return m_lines.inputs | m_lines.outputs; }
    void SetModemOutputs(bool rts, bool dtr) override {
        m_lines.outputs = (rts ? TIOCM_RTS : 0) | (dtr ? TIOCM_DTR : 0);
    }

private:
    Lines& m_lines;
};

// The user's application with the relay's terminal open.
class Application {
public:
    explicit Application(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        termios settings{};
        if (m_fd >= 0 && tcgetattr(m_fd, &settings) == 0) {
            cfmakeraw(&settings);
            tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    ~Application() { Close(); }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    [[nodiscard]] bool Ok() const { return m_fd >= 0; }
    // Sets the terminal's speed and stop bits as a serial program does.
    void Set(speed_t speed, bool twoStopBits) const {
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

class RelaySeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        ASSERT_EQ(m_source.Configure("port=" + m_device.Slave()).cause, provider::Cause::None);
        ASSERT_EQ(m_line.Open(0, &m_handle), d2xx::kOk);
        // 115200 baud, 8 data bits, no parity, 1 stop bit: the configuration byte, then the start byte.
        const std::uint8_t start[] = {0x0C, 0x0F};
        d2xx::Dword written = 0;
        ASSERT_EQ(m_line.Write(m_handle, start, 2, &written), d2xx::kOk);
        // Once a byte is recorded, the reader has taken the configuration, which sets the terminal too.
        ASSERT_TRUE(FromDevice('s'));
    }
    void TearDown() override { m_line.Close(m_handle); }

    // The next word, or none within a second.
    std::optional<CaptureWord> NextWord() {
        for (int i = 0; i < 100; ++i) {
            d2xx::Dword rx = 0, tx = 0, events = 0;
            if (m_line.GetStatus(m_handle, &rx, &tx, &events) != d2xx::kOk) {
                return std::nullopt;
            }
            if (rx >= 4) {
                std::uint8_t b[4];
                d2xx::Dword got = 0;
                m_line.Read(m_handle, b, 4, &got);
                return (CaptureWord{b[0]} << 24) | (CaptureWord{b[1]} << 16) | (CaptureWord{b[2]} << 8) |
                       b[3];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }
    // The data word of a byte the device sends. Bytes sent before the capture has begun are not
    // recorded, so it is sent again until its word comes (for at most a generous while).
    std::optional<CaptureWord> FromDevice(std::uint8_t byte) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_device.Write({byte});
            std::optional<CaptureWord> word;
            while ((word = NextWord()) && !(IsDataWord(*word) && DataByte(*word) == byte)) {
            }
            if (word) {
                return word;
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] int Outputs() const { return m_lines.outputs; }
    [[nodiscard]] termios DeviceSide() const {
        termios settings{};
        tcgetattr(m_device.Master(), &settings);
        return settings;
    }

    PtyPair m_device;
    LinesPort::Lines m_lines;
    CRelaySource m_source{[this] { return std::make_unique<LinesPort>(m_lines); }};
    CLineDevice m_line{m_source};
    d2xx::Handle m_handle = nullptr;
};

TEST_F(RelaySeamTest, RtsAndDtrFollowTheApplicationsOpenAndHangUpAndAreRecorded) {
    constexpr CaptureWord kOutputs = CW_RTX | CW_DTR;
    m_lines.inputs = TIOCM_CTS | TIOCM_CAR;
    // Without the application the port's outputs are down, as a serial driver leaves them while the
    // port is closed.
    EXPECT_EQ(Outputs(), 0);
    const std::optional<CaptureWord> alone = FromDevice('a');
    ASSERT_TRUE(alone);
    EXPECT_EQ(*alone & ~CW_BYTE_MASK, CW_DATA | CW_CTS | CW_CDC);

    Application application(m_source.Terminal().SlavePath());
    ASSERT_TRUE(application.Ok());
    ASSERT_TRUE(WaitUntil([&] { return Outputs() == (TIOCM_RTS | TIOCM_DTR); }));
    const std::optional<CaptureWord> open = FromDevice('b');
    ASSERT_TRUE(open);
    EXPECT_EQ(*open & ~CW_BYTE_MASK, CW_DATA | kOutputs | CW_CTS | CW_CDC);

    // Speed 0 is the application's hang-up: RTS and DTR drop, and come back with a speed.
    application.Set(B0, false);
    ASSERT_TRUE(WaitUntil([&] { return Outputs() == 0; }));
    const std::optional<CaptureWord> hungUp = FromDevice('c');
    ASSERT_TRUE(hungUp);
    EXPECT_EQ(*hungUp & kOutputs, 0U);
    application.Set(B9600, true);
    ASSERT_TRUE(WaitUntil([&] { return Outputs() == (TIOCM_RTS | TIOCM_DTR); }));

    application.Close();
    ASSERT_TRUE(WaitUntil([&] { return Outputs() == 0; }));
    const std::optional<CaptureWord> closed = FromDevice('d');
    ASSERT_TRUE(closed);
    EXPECT_EQ(*closed & kOutputs, 0U);
}

TEST_F(RelaySeamTest, ThePortFollowsTheApplicationsSpeedAndStopBits) {
    Application application(m_source.Terminal().SlavePath());
    ASSERT_TRUE(application.Ok());
    struct Case {
        speed_t speed;
        bool twoStopBits;
    };
    for (const Case c : {Case{B9600, true}, Case{B57600, false}, Case{B1200, true}}) {
        application.Set(c.speed, c.twoStopBits);
        EXPECT_TRUE(WaitUntil([&] {
            const termios port = DeviceSide();
            return cfgetospeed(&port) == c.speed && ((port.c_cflag & CSTOPB) != 0) == c.twoStopBits;
        })) << c.speed;
    }
    // A hang-up (speed 0) is no speed for the port: it keeps the last one.
    application.Set(B0, false);
    ASSERT_TRUE(WaitUntil([&] { return Outputs() == 0; }));
    const termios port = DeviceSide();
    EXPECT_EQ(cfgetospeed(&port), B1200);
}

} // namespace
