#include "providers/tap/CTapSource.h"

#include "device/UserText.h"
#include "providers/serial/CSerialPort.h"
#include "providers/serial/ProviderSettings.h"

#include <map>
#include <poll.h>
#include <sys/ioctl.h>

namespace {

[[nodiscard]] bool Has(const std::optional<ISerialPort::ModemBits>& bits, int line) {
    return bits && (*bits & line) != 0;
}

} // namespace

CaptureWord TapLines(const std::optional<ISerialPort::ModemBits>& txdPort,
                     const std::optional<ISerialPort::ModemBits>& rxdPort) {
    return (Has(txdPort, TIOCM_CTS) ? CW_RTX : 0) | (Has(txdPort, TIOCM_DSR) ? CW_DTR : 0) |
           (Has(rxdPort, TIOCM_CTS) ? CW_CTS : 0) | (Has(rxdPort, TIOCM_DSR) ? CW_DSR : 0) |
           (Has(rxdPort, TIOCM_CAR) ? CW_CDC : 0);
}

CTapSource::CTapSource(PortFactory factory)
    : m_factory(factory ? std::move(factory) : [] { return std::make_unique<CSerialPort>(); }) {
    m_sides[0].txd = true;
    m_recorder.SetCharacterNanoseconds(m_format.CharacterNanoseconds());
}

provider::Error CTapSource::Configure(const std::string& settings) {
    std::map<std::string, std::string> values;
    if (provider::Error error = ParseProviderSettings(settings, {"txd", "rxd"}, values);
        error.cause != provider::Cause::None) {
        return error;
    }
    if (values["txd"].empty() || values["rxd"].empty()) {
        return {provider::Cause::Settings,
                QT_TRANSLATE_NOOP("UserText", "タップには 2 つのポートが必要です: --tap TXD_PORT,RXD_PORT")};
    }
    if (values["txd"] == values["rxd"]) {
        return {
            provider::Cause::Settings,
            usertext::Compose(
                QT_TRANSLATE_NOOP("UserText",
                                  "タップには別々の 2 つのポートが必要です（%1 が 2 回指定されています）。"),
                {values["txd"]})};
    }
    m_sides[0].path = values["txd"];
    m_sides[1].path = values["rxd"];
    return {};
}

std::string CTapSource::Describe() const {
    if (m_sides[0].path.empty()) {
        return QT_TRANSLATE_NOOP("UserText", "タップ（ポート未設定）");
    }
    return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "タップ TXD %1 / RXD %2"),
                             {m_sides[0].path, m_sides[1].path});
}

provider::Error CTapSource::Open() {
    if (m_sides[0].path.empty()) {
        return {provider::Cause::Settings,
                QT_TRANSLATE_NOOP(
                    "UserText",
                    "ポートが指定されていません。--driver tap --tap TXD_PORT,RXD_PORT で起動してください。")};
    }
    for (Side& side : m_sides) {
        side.port = m_factory();
        if (provider::Error error = side.port->Open(side.path); error.cause != provider::Cause::None) {
            Close();
            return error;
        }
        side.receiver.Start(*side.port);
    }
    return {};
}

void CTapSource::Close() {
    for (Side& side : m_sides) {
        side.port.reset();
    }
}

provider::Error CTapSource::Apply(const SerialFormat& format) {
    for (Side& side : m_sides) {
        if (provider::Error error = side.port->Apply(format); error.cause != provider::Cause::None) {
            return error;
        }
    }
    m_format = format;
    m_recorder.SetCharacterNanoseconds(format.CharacterNanoseconds());
    return {};
}

void CTapSource::DiscardInput() {
    for (Side& side : m_sides) {
        side.port->DiscardInput();
        side.receiver.Discard();
    }
}

void CTapSource::Restart() {
    m_recorder.Restart();
}

provider::Error CTapSource::Pump(std::chrono::milliseconds wait, std::vector<CaptureWord>& words) {
    std::array<pollfd, 2> fds{};
    for (std::size_t i = 0; i < m_sides.size(); ++i) {
        fds[i] = {m_sides[i].port->Fd(), POLLIN, 0};
    }
    if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) <= 0) {
        return {};
    }
    for (std::size_t i = 0; i < m_sides.size(); ++i) {
        if (fds[i].revents != 0) {
            if (provider::Error error = Take(m_sides[i], words); error.cause != provider::Cause::None) {
                return error;
            }
        }
    }
    return {};
}

provider::Error CTapSource::Take(Side& side, std::vector<CaptureWord>& words) {
    provider::Error error;
    if (!side.receiver.Read(*side.port, m_format.parity != SerialFormat::Parity::None, error)) {
        // The port's text names it by its path, its first argument; the lane's name tells the side.
        if (const std::size_t path = error.text.find(usertext::kSeparator); path != std::string::npos) {
            error.text.insert(path + 1, side.txd ? "TXD " : "RXD ");
        }
        return error;
    }
    const CaptureWord lines = TapLines(m_sides[0].port->ModemLines(), m_sides[1].port->ModemLines());
    m_recorder.Record(side.txd, side.receiver.ArrivalNs(), side.receiver.Received(), lines,
                      side.receiver.Flag(), words);
    return {};
}
