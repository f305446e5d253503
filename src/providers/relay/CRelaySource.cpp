#include "providers/relay/CRelaySource.h"

#include "device/UserText.h"
#include "providers/serial/CSerialPort.h"
#include "providers/serial/ProviderSettings.h"

#include <array>
#include <map>
#include <poll.h>
#include <sys/ioctl.h>

CaptureWord RelayLines(const std::optional<ISerialPort::ModemBits>& port) {
    if (!port) {
        return 0;
    }
    return ((*port & TIOCM_CTS) != 0 ? CW_CTS : 0) | ((*port & TIOCM_DTR) != 0 ? CW_DTR : 0) |
           ((*port & TIOCM_RTS) != 0 ? CW_RTX : 0) | ((*port & TIOCM_DSR) != 0 ? CW_DSR : 0) |
           ((*port & TIOCM_CAR) != 0 ? CW_CDC : 0);
}

CRelaySource::CRelaySource(PortFactory factory)
    : m_factory(factory ? std::move(factory) : [] { return std::make_unique<CSerialPort>(); }) {
    m_recorder.SetCharacterNanoseconds(m_format.CharacterNanoseconds());
}

provider::Error CRelaySource::Configure(const std::string& settings) {
    std::map<std::string, std::string> values;
    if (provider::Error error = ParseProviderSettings(settings, {"port", "link"}, values);
        error.cause != provider::Cause::None) {
        return error;
    }
    if (values["port"].empty()) {
        return {provider::Cause::Settings,
                QT_TRANSLATE_NOOP("UserText", "リレーにはポートが必要です: --relay PORT")};
    }
    if (m_terminal.Created()) {
        return {provider::Cause::Settings, QT_TRANSLATE_NOOP("UserText", "リレーはすでに設定されています。")};
    }
    m_portPath = values["port"];
    if (provider::Error error = m_terminal.Create(values["link"]); error.cause != provider::Cause::None) {
        return error;
    }
    return {};
}

std::string CRelaySource::Notice() const {
    if (!m_terminal.Created()) {
        return {};
    }
    if (m_terminal.LinkPath().empty()) {
        return usertext::Compose(
            QT_TRANSLATE_NOOP("UserText", "リレー: アプリケーションでは %2 の代わりに %1 を開いてください。"),
            {m_terminal.SlavePath(), m_portPath});
    }
    return usertext::Compose(QT_TRANSLATE_NOOP("UserText",
                                               "リレー: アプリケーションでは %3 の代わりに %1（または "
                                               "%2）を開いてください。"),
                             {m_terminal.SlavePath(), m_terminal.LinkPath(), m_portPath});
}

std::string CRelaySource::Describe() const {
    if (!m_terminal.Created()) {
        return QT_TRANSLATE_NOOP("UserText", "リレー（ポート未設定）");
    }
    if (m_terminal.LinkPath().empty()) {
        return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "リレー %1 ⇔ %2"),
                                 {m_terminal.SlavePath(), m_portPath});
    }
    return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "リレー %1 (%2) ⇔ %3"),
                             {m_terminal.SlavePath(), m_terminal.LinkPath(), m_portPath});
}

provider::Error CRelaySource::Open() {
    if (!m_terminal.Created()) {
        return {
            provider::Cause::Settings,
            QT_TRANSLATE_NOOP(
                "UserText", "ポートが指定されていません。--driver relay --relay PORT で起動してください。")};
    }
    m_port = m_factory();
    if (provider::Error error = m_port->Open(m_portPath); error.cause != provider::Cause::None) {
        m_port.reset();
        return error;
    }
    m_receiver.Start(*m_port);
    m_outputsUp.reset();
    return {};
}

void CRelaySource::Close() {
    m_port.reset();
}

provider::Error CRelaySource::Apply(const SerialFormat& format) {
    if (provider::Error error = m_port->Apply(format); error.cause != provider::Cause::None) {
        return error;
    }
    m_terminal.Apply(format);
    m_format = format;
    m_followed = m_terminal.Current();
    m_recorder.SetCharacterNanoseconds(format.CharacterNanoseconds());
    return {};
}

void CRelaySource::DiscardInput() {
    m_port->DiscardInput();
    m_receiver.Discard();
}

void CRelaySource::Restart() {
    m_recorder.Restart();
}

provider::Error CRelaySource::Pump(std::chrono::milliseconds wait, std::vector<CaptureWord>& words) {
    if (provider::Error error = FollowApplication(); error.cause != provider::Cause::None) {
        return error;
    }
    const bool connected = m_terminal.Connected();
    std::array<pollfd, 2> fds{{{m_port->Fd(), POLLIN, 0}, {m_terminal.Fd(), POLLIN, 0}}};
    // Without the application the master only reports its hang-up: it is looked at again next time.
    if (poll(fds.data(), connected ? 2 : 1, static_cast<int>(wait.count())) <= 0) {
        return {};
    }
    if (fds[0].revents != 0) {
        if (provider::Error error = FromPort(words); error.cause != provider::Cause::None) {
            return error;
        }
    }
    if (connected && (fds[1].revents & POLLIN) != 0) {
        return FromApplication(words);
    }
    return {};
}

provider::Error CRelaySource::FollowApplication() {
    const std::optional<CPseudoTerminal::Settings> current = m_terminal.Current();
    if (current && current != m_followed) {
        m_followed = current;
        if (current->baudRate != 0) {
            m_format.baudRate = current->baudRate;
            m_format.stopBits = current->stopBits;
            if (provider::Error error = m_port->Apply(m_format); error.cause != provider::Cause::None) {
                return error;
            }
            m_recorder.SetCharacterNanoseconds(m_format.CharacterNanoseconds());
        }
    }
    const bool up = m_terminal.Connected() && !(m_followed && m_followed->baudRate == 0);
    if (m_outputsUp != up) {
        m_outputsUp = up;
        m_port->SetModemOutputs(up, up);
    }
    return {};
}

provider::Error CRelaySource::FromPort(std::vector<CaptureWord>& words) {
    provider::Error error;
    if (!m_receiver.Read(*m_port, m_format.parity != SerialFormat::Parity::None, error)) {
        return error;
    }
    m_recorder.Record(false, m_receiver.ArrivalNs(), m_receiver.Received(), RelayLines(m_port->ModemLines()),
                      m_receiver.Flag(), words);
    // The application gets the characters as a port would hand them over (a break as 0x00).
    m_plain.clear();
    for (const ReceivedByte& byte : m_receiver.Received()) {
        m_plain.push_back(byte.value);
    }
    m_terminal.Write(m_plain.data(), m_plain.size());
    return {};
}

provider::Error CRelaySource::FromApplication(std::vector<CaptureWord>& words) {
    m_chunk.resize(kPortChunkBytes);
    const long got = m_terminal.Read(m_chunk.data(), m_chunk.size());
    if (got <= 0) {
        return {};
    }
    const std::uint64_t arrival = MonotonicNs();
    m_written.clear();
    for (long i = 0; i < got; ++i) {
        m_written.push_back({m_chunk[static_cast<std::size_t>(i)], false});
    }
    m_recorder.Record(true, arrival, m_written, RelayLines(m_port->ModemLines()), 0, words);
    provider::Error error;
    m_port->Write(m_chunk.data(), static_cast<std::size_t>(got), error);
    return error;
}
