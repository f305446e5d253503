// The relay's control lines and settings through its port seam: a pseudo-terminal pair stands in for the
// port, and a port that keeps the modem lines a pseudo-terminal lacks stands in for its driver.
#include "LineDeviceWords.h"
#include "PtyPair.h"
#include "TerminalApplication.h"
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

    // The data word of a byte the device sends.
    std::optional<CaptureWord> FromDevice(std::uint8_t byte) {
        return WordFrom(
            m_line, m_handle, [&] { m_device.Write({byte}); }, byte);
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

    TerminalApplication application(m_source.Terminal().SlavePath());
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
    TerminalApplication application(m_source.Terminal().SlavePath());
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
