// The two-port tap over pseudo-terminal pairs: loaded as the program loads it, and its line lanes and
// error flags through the port seam.
#include "../device/RecordingSink.h"
#include "LineDeviceWords.h"
#include "PtyPair.h"
#include "WaitUntil.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"
#include "providers/serial/CLineDevice.h"
#include "providers/serial/CSerialPort.h"
#include "providers/tap/CTapSource.h"

#include <atomic>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr std::chrono::milliseconds kNoSettle{0};

std::string Library(const char* name) {
    const char* binDir = std::getenv("VANTREL_BIN_DIR");
    return std::string(binDir != nullptr ? binDir : VANTREL_BIN_DIR) + "/" + name;
}

CMonitorSetting Line115200() {
    CMonitorSetting setting;
    setting.BaudRate = 115200;
    return setting;
}

// The data words only, as (TXD?, byte).
std::vector<std::pair<bool, int>> DataOf(const std::vector<CaptureWord>& words) {
    std::vector<std::pair<bool, int>> data;
    for (const CaptureWord w : words) {
        if (IsDataWord(w)) {
            data.emplace_back(IsTxd(w), DataByte(w));
        }
    }
    return data;
}

// Bytes written before the capture starts are not recorded: a byte is sent on TXD until one arrives,
// then the words so far are left behind.
std::size_t Synchronise(const PtyPair& txd, RecordingSink& sink) {
    for (int attempt = 0; attempt < 400 && sink.WordCount() == 0; ++attempt) {
        txd.Write({0x55});
        sink.WaitFor([](const auto& r) { return !r.words.empty(); }, std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return sink.WordCount();
}

TEST(TapLibrary, RecordsBothLinesWithIdleTimesAndEndsWhenAPortGoesAway) {
    PtyPair txd;
    PtyPair rxd;
    ASSERT_TRUE(txd.Ok() && rxd.Ok());
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver(Library(ProviderLibrary("tap")))) << binding.LastError();
    EXPECT_TRUE(binding.CanStart());
    ASSERT_EQ(binding.Configure("txd=" + txd.Slave() + "\nrxd=" + rxd.Slave()).cause, provider::Cause::None);
    EXPECT_THAT(binding.Describe(), HasSubstr(txd.Slave()));

    CCaptureLink link(binding, kNoSettle);
    RecordingSink sink;
    ASSERT_TRUE(link.Start(Line115200(), sink)) << link.LastFailure().error.text;
    const std::size_t first = Synchronise(txd, sink);
    ASSERT_GT(first, 0U) << "the tap never started";

    // A command, a pause, the answer (with a 0xFF, which the port escapes), a pause, one more byte.
    constexpr auto kPause = std::chrono::milliseconds(200);
    txd.Write({'A', 'T', '\r'});
    std::this_thread::sleep_for(kPause);
    rxd.Write({'O', 'K', 0xFF, '\r', '\n'});
    std::this_thread::sleep_for(kPause);
    txd.Write({'Z'});
    ASSERT_TRUE(sink.WaitFor([&](const auto& r) {
        return DataOf({r.words.begin() + static_cast<std::ptrdiff_t>(first), r.words.end()}).size() >= 9;
    }));
    const std::vector<CaptureWord> all = sink.Snapshot().words;
    const std::vector<CaptureWord> words(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    EXPECT_THAT(DataOf(words), ElementsAreArray(std::vector<std::pair<bool, int>>{{true, 'A'},
                                                                                  {true, 'T'},
                                                                                  {true, '\r'},
                                                                                  {false, 'O'},
                                                                                  {false, 'K'},
                                                                                  {false, 0xFF},
                                                                                  {false, '\r'},
                                                                                  {false, '\n'},
                                                                                  {true, 'Z'}}));
    // An idle-time word before each group after a pause (the time only within a generous bound: a busy
    // machine may wake the reader late).
    std::vector<std::size_t> idleAt;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!IsDataWord(words[i])) {
            ASSERT_TRUE(IsIdleWord(words[i]));
            idleAt.push_back(i);
            EXPECT_GE(IdleMilliseconds(words[i]), 20U);
            EXPECT_LE(IdleMilliseconds(words[i]), 20'000U);
        }
    }
    ASSERT_GE(idleAt.size(), 2U);
    EXPECT_EQ(words[idleAt[idleAt.size() - 2] + 1], CW_DATA | 'O');
    EXPECT_EQ(words[idleAt.back() + 1], CW_DATA | CW_TXD | 'Z');
    EXPECT_GE(IdleMilliseconds(words[idleAt.back()]), static_cast<std::uint32_t>(kPause.count() / 2));

    // The RXD adapter unplugged: the capture ends, and the library says which port went.
    rxd.CloseMaster();
    ASSERT_TRUE(sink.WaitFor([](const auto& r) { return r.ended == 1; }));
    link.Join();
    EXPECT_EQ(sink.Snapshot().lastEnd, CaptureEnd::DeviceLost);
    EXPECT_EQ(link.LostError().cause, provider::Cause::Io);
    EXPECT_THAT(link.LostError().text, HasSubstr("RXD " + rxd.Slave()));
}

// Start sets both ports from the configuration byte: raw, receiver on, no flow control, modem lines
// ignored, errors and breaks marked. A pseudo-terminal keeps the speed and stop bits but always reads
// back 8 data bits without parity, so those two are not seen here.
TEST(TapLibrary, StartSetsBothPortsToTheLinesFraming) {
    PtyPair txd;
    PtyPair rxd;
    ASSERT_TRUE(txd.Ok() && rxd.Ok());
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver(Library(ProviderLibrary("tap")))) << binding.LastError();
    ASSERT_EQ(binding.Configure("txd=" + txd.Slave() + "\nrxd=" + rxd.Slave()).cause, provider::Cause::None);
    CCaptureLink link(binding, kNoSettle);
    RecordingSink sink;
    CMonitorSetting setting;
    setting.BaudRate = 19200;
    setting.DataLegth = 7;
    setting.Parity = 2;
    setting.StopBits = 2;
    ASSERT_TRUE(link.Start(setting, sink)) << link.LastFailure().error.text;
    for (const PtyPair* port : {&txd, &rxd}) {
        termios settings{};
        ASSERT_TRUE(WaitUntil([&] {
            tcgetattr(port->Master(), &settings);
            return cfgetispeed(&settings) == B19200 && (settings.c_cflag & CSTOPB) != 0;
        })) << port->Slave();
        EXPECT_EQ(cfgetospeed(&settings), B19200);
        EXPECT_EQ(settings.c_cflag & (CREAD | CLOCAL | CRTSCTS), static_cast<tcflag_t>(CREAD | CLOCAL));
        EXPECT_EQ(settings.c_iflag & (PARMRK | INPCK | IGNPAR | ISTRIP | IGNBRK | BRKINT | IXON | IXOFF),
                  static_cast<tcflag_t>(PARMRK | INPCK));
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0U);
        EXPECT_EQ(settings.c_oflag & OPOST, 0U);
        EXPECT_EQ(settings.c_cc[VMIN], 1);
    }
    link.Stop();
    link.Join();
}

TEST(TapLibrary, SaysWhichPortIsMissingAndWhatTheSettingsLack) {
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver(Library(ProviderLibrary("tap")))) << binding.LastError();
    CCaptureLink link(binding, kNoSettle);
    RecordingSink sink;
    // Without ports the tap cannot open.
    EXPECT_FALSE(link.Start(Line115200(), sink));
    EXPECT_EQ(link.LastFailure().error.cause, provider::Cause::Settings);

    PtyPair txd;
    ASSERT_TRUE(txd.Ok());
    ASSERT_EQ(binding.Configure("txd=" + txd.Slave() + "\nrxd=/dev/nonexistent-tty").cause,
              provider::Cause::None);
    EXPECT_FALSE(link.Start(Line115200(), sink));
    EXPECT_EQ(link.LastFailure().status, d2xx::kDeviceNotFound);
    EXPECT_EQ(link.LastFailure().error.cause, provider::Cause::PortNotFound);
    EXPECT_THAT(link.LastFailure().error.text, HasSubstr("/dev/nonexistent-tty"));

    EXPECT_EQ(binding.Configure("txd=/dev/a").cause, provider::Cause::Settings);
    EXPECT_EQ(binding.Configure("port=/dev/a").cause, provider::Cause::Settings);
}

// A port whose modem lines and error counts the test sets: pseudo-terminals carry neither. It also
// leaves PARMRK off, so that the marked sequences the test writes reach the decoder as a port with
// PARMRK would hand them over.
class ScriptedPort final : public CSerialPort {
public:
    struct Script {
        std::atomic<int> lines{0};
        std::atomic<std::uint32_t> parityErrors{0};
        std::atomic<std::uint32_t> framingErrors{0};
        std::atomic<std::uint32_t> breaks{0};
    };
    explicit ScriptedPort(Script& script) : m_script(script) {}

    provider::Error Apply(const SerialFormat& format) override {
        provider::Error error = CSerialPort::Apply(format);
        termios settings{};
        tcgetattr(Fd(), &settings);
        settings.c_iflag &= ~static_cast<tcflag_t>(PARMRK);
        tcsetattr(Fd(), TCSANOW, &settings);
        return error;
    }
    std::optional<ModemBits> ModemLines() override { return m_script.lines.load(); }
    std::optional<ErrorCounts> Counts() override {
        return ErrorCounts{m_script.framingErrors.load(), m_script.parityErrors.load(),
                           m_script.breaks.load()};
    }

private:
    Script& m_script;
};

class TapSeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_txd.Ok() && m_rxd.Ok());
        ASSERT_EQ(m_source.Configure("txd=" + m_txd.Slave() + "\nrxd=" + m_rxd.Slave()).cause,
                  provider::Cause::None);
        ASSERT_EQ(m_device.Open(0, &m_handle), d2xx::kOk);
        // 115200 baud, even parity: the configuration byte, then the start byte.
        const std::uint8_t start[] = {0x2C, 0x0F};
        d2xx::Dword written = 0;
        ASSERT_EQ(m_device.Write(m_handle, start, 2, &written), d2xx::kOk);
    }
    void TearDown() override { m_device.Close(m_handle); }

    // The data word of `expect` sent on `pair`.
    std::optional<CaptureWord> Send(const PtyPair& pair, const std::vector<std::uint8_t>& bytes,
                                    std::uint8_t expect) {
        return WordFrom(
            m_device, m_handle, [&] { pair.Write(bytes); }, expect);
    }

    PtyPair m_txd;
    PtyPair m_rxd;
    ScriptedPort::Script m_txdScript;
    ScriptedPort::Script m_rxdScript;
    int m_made = 0;
    CTapSource m_source{
        [this] { return std::make_unique<ScriptedPort>(m_made++ == 0 ? m_txdScript : m_rxdScript); }};
    CLineDevice m_device{m_source};
    d2xx::Handle m_handle = nullptr;
};

TEST_F(TapSeamTest, LanesComeFromBothPortsAndMarksFromTheirCounts) {
    m_txdScript.lines = TIOCM_CTS | TIOCM_DSR; // the sending side's RTS and DTR
    m_rxdScript.lines = TIOCM_CAR;             // the other side's DCD
    const std::optional<CaptureWord> plain = Send(m_txd, {'a'}, 'a');
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain & ~CW_BYTE_MASK, CW_DATA | CW_TXD | CW_RTX | CW_DTR | CW_CDC);

    m_rxdScript.parityErrors = 1;
    const std::optional<CaptureWord> parity = Send(m_rxd, {0xFF, 0x00, 'p'}, 'p');
    ASSERT_TRUE(parity);
    EXPECT_EQ(*parity & (CW_P | CW_F | CW_TXD), CW_P);

    m_rxdScript.framingErrors = 1;
    const std::optional<CaptureWord> framing = Send(m_rxd, {0xFF, 0x00, 'f'}, 'f');
    ASSERT_TRUE(framing);
    EXPECT_EQ(*framing & (CW_P | CW_F | CW_TXD), CW_F);

    // A break: PARMRK hands it over as a marked 0x00, and the box's receiver sees a 00 with a framing
    // error.
    m_txdScript.breaks = 1;
    const std::optional<CaptureWord> brk = Send(m_txd, {0xFF, 0x00, 0x00}, 0x00);
    ASSERT_TRUE(brk);
    EXPECT_EQ(*brk & (CW_P | CW_F | CW_TXD | CW_BYTE_MASK), CW_F | CW_TXD);
}

} // namespace
