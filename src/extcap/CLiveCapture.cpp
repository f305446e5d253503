#include "extcap/CLiveCapture.h"

#include "capture/LineTiming.h"
#include "decode/CLiveRecords.h"
#include "device/BoxList.h"
#include "device/CCaptureLink.h"
#include "device/DriverPath.h"
#include "device/ProviderTable.h"
#include "extcap/PlainUserText.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int) {
    g_stopSignal = 1;
}

// Without SA_RESTART, so that a blocking open or write of the fifo returns on Wireshark's stop.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// The reader thread's words, handed to the writing thread.
class CQueueSink final : public CaptureSink {
public:
    void PostWords(std::vector<CaptureWord>&& words) override {
        {
            const std::lock_guard lock(m_mutex);
            m_words.insert(m_words.end(), words.begin(), words.end());
        }
        m_ready.notify_one();
    }
    void PostPaint() override {}
    void PostEnded(CaptureEnd reason) override {
        {
            const std::lock_guard lock(m_mutex);
            m_end = reason;
        }
        m_ready.notify_one();
    }

    // The words that came since the last call, waiting up to `wait` for some.
    void Take(std::chrono::milliseconds wait, std::vector<CaptureWord>& words,
              std::optional<CaptureEnd>& end) {
        std::unique_lock lock(m_mutex);
        m_ready.wait_for(lock, wait, [this] { return !m_words.empty() || m_end; });
        words.swap(m_words);
        m_words.clear();
        end = m_end;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<CaptureWord> m_words;
    std::optional<CaptureEnd> m_end;
};

void Say(const std::string& text) {
    std::fprintf(stderr, "vantrel-extcap: %s\n", text.c_str());
}

// Writes all of `bytes`; false with errno when the fifo refused them.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR && g_stopSignal == 0) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The provider's settings from the interface's options; empty with `error` set when they are incomplete.
std::optional<std::string> Settings(const ExtcapArguments& a, const ExtcapInterface& interface, bool english,
                                    std::string& error) {
    std::vector<std::pair<std::string, std::string>> given;
    if (interface.source == ExtcapSource::Tap) {
        if (a.tapTxd.empty() || a.tapRxd.empty()) {
            error = english
                        ? "the tap needs both ports: --tap-txd PORT and --tap-rxd PORT"
                        : "タップには 2 つのポートを指定してください: --tap-txd ポート と --tap-rxd ポート";
            return std::nullopt;
        }
        given.emplace_back("tap", a.tapTxd + "," + a.tapRxd);
    } else if (interface.source == ExtcapSource::Relay) {
        // Wireshark shows nothing the program says while it runs: the application finds the
        // pseudo-terminal through the link.
        if (a.relayPort.empty() || a.relayLink.empty()) {
            error = english ? "the relay needs its port and a link to its pseudo-terminal: --relay-port PORT "
                              "--relay-link PATH"
                            : "中継するポートと疑似端末へのリンクを指定してください: --relay-port ポート "
                              "--relay-link パス";
            return std::nullopt;
        }
        given.emplace_back("relay", a.relayPort);
        given.emplace_back("relay-link", a.relayLink);
    }
    const ProviderSettingsResult result =
        ComposeProviderSettings(FindProvider(DriverName(interface.source)), given);
    if (!result.settings) {
        error = PlainUserText(result.error);
        return std::nullopt;
    }
    return result.settings;
}

std::uint64_t WallMicroseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

std::string DriverLibrary(ExtcapSource source, const ProviderPlaces& places) {
    if (source == ExtcapSource::D2xx) {
        return kDefaultDriverLibrary;
    }
    return ResolveDriverPath(DriverName(source), places.executableDir, places.installedLibDir);
}

ExtcapBoxes ReachableBoxes(bool d2xxLoadable, const ProviderPlaces& places) {
    ExtcapBoxes boxes;
    const auto list = [&places](ExtcapSource source, std::vector<BoxInfo>& into) {
        CDriverBinding binding;
        if (binding.LoadDriver(DriverLibrary(source, places))) {
            (void)ListBoxes(binding, into);
        }
    };
    list(ExtcapSource::Sim, boxes.sim);
    list(ExtcapSource::Ftdi, boxes.ftdi);
    if (d2xxLoadable) {
        list(ExtcapSource::D2xx, boxes.d2xx);
    }
    return boxes;
}

int RunLiveCapture(const ExtcapArguments& arguments, const ExtcapInterface& interface,
                   const ProviderPlaces& places, bool english) {
    CatchStopSignals();
    std::string error;
    const std::optional<std::string> settings = Settings(arguments, interface, english, error);
    if (!settings) {
        Say(error);
        return 1;
    }
    CCaptureLink link;
    if (!link.Binding().LoadDriver(DriverLibrary(interface.source, places))) {
        Say(link.Binding().LastError());
        return 1;
    }
    if (const provider::Error configured = link.Binding().Configure(*settings);
        configured.cause != provider::Cause::None) {
        Say(PlainUserText(configured.text));
        return 1;
    }
    link.SetDevice(interface.serial);
    CQueueSink sink;
    const std::uint64_t start = WallMicroseconds();
    if (!link.Start(arguments.setting, sink)) {
        const StartFailure& failure = link.LastFailure();
        if (!failure.error.text.empty()) {
            Say(PlainUserText(failure.error.text));
        } else if (failure.kind == StartFailure::Kind::DriverUnavailable) {
            Say(english ? "the driver lacks entry points the capture needs"
                        : "ドライバにモニタに必要な関数がありません");
        } else {
            Say((english ? "the box could not be opened (FT_Open status "
                         : "装置を開けません (FT_Open の結果 ") +
                std::to_string(failure.status) + ")");
        }
        return 1;
    }
    const int fd = ::open(arguments.fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        link.Stop();
        link.Join();
        if (g_stopSignal != 0) {
            return 0;
        }
        Say(arguments.fifo + ": " + std::strerror(openError));
        return 1;
    }
    std::optional<FramingOptions> framing;
    if (arguments.protocol) {
        framing.emplace();
        framing->protocol = *arguments.protocol;
        framing->timing = LineTiming::FromSetting(arguments.setting);
    }
    CLiveRecords records(LineTiming::FromSetting(arguments.setting), start, framing);
    std::string out;
    CLiveRecords::FileHeader(out);
    bool readerGone = !WriteAll(fd, out);
    out.clear();
    int status = 0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastWords = Clock::now();
    Clock::time_point lastFlush = lastWords;
    std::vector<CaptureWord> words;
    std::optional<CaptureEnd> end;
    while (!readerGone && g_stopSignal == 0) {
        sink.Take(std::chrono::milliseconds(kPauseMilliseconds / 2), words, end);
        const Clock::time_point now = Clock::now();
        if (!words.empty()) {
            records.Feed(words, out);
            lastWords = now;
        }
        const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastWords).count();
        if (quiet >= kQuietMilliseconds) {
            records.Quiet(static_cast<std::uint32_t>(quiet), out);
        }
        // A run ends when the line pauses, or once it has waited long enough on a busy line.
        if (quiet >= kPauseMilliseconds || now - lastFlush >= std::chrono::milliseconds(kFlushMilliseconds)) {
            records.Flush(out);
            lastFlush = now;
        }
        if (!out.empty()) {
            readerGone = !WriteAll(fd, out);
            out.clear();
        }
        if (end) {
            const provider::Error lost = link.LostError();
            Say(!lost.text.empty() ? PlainUserText(lost.text)
                : *end == CaptureEnd::OutOfMemory
                    ? (english ? "out of memory" : "メモリが足りません")
                    : (english ? "the box was lost" : "装置との通信が切れました"));
            status = 1;
            break;
        }
    }
    link.Stop();
    link.Join();
    if (!readerGone) {
        sink.Take(std::chrono::milliseconds(0), words, end);
        records.Feed(words, out);
        records.Finish(out);
        (void)WriteAll(fd, out);
    }
    ::close(fd);
    return status;
}
