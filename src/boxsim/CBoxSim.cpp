#include "boxsim/CBoxSim.h"

#include "boxsim/CDemoSource.h"
#include "boxsim/CModbusSource.h"
#include "boxsim/CNmeaSource.h"
#include "boxsim/CReplaySource.h"
#include "boxsim/FloodPattern.h"
#include "capture/CaptureFile.h"
#include "device/ConfigByte.h"
#include "device/UserText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

constexpr std::size_t kFloodPatternWords = 65536;
// A host that stops reading makes the box hold back rather than lose words.
constexpr std::size_t kQueueLimit = std::size_t{1} << 20;
constexpr std::uint64_t kDefaultUnplugBytes = 1024;
constexpr std::uint64_t kDefaultMidWordWords = 25;

} // namespace

d2xx::Status CBoxSim::Open(int deviceNumber, d2xx::Handle* handle) {
    std::lock_guard lock(m_mutex);
    if (handle == nullptr) {
        return d2xx::kInvalidHandle;
    }
    const char* env = std::getenv("VANTREL_BOXSIM");
    std::string error;
    SimOptions options;
    if (!ParseSimOptions(env != nullptr ? env : "", options, error)) {
        std::fprintf(stderr, "vantrel-boxsim: VANTREL_BOXSIM: %s\n", error.c_str());
        return d2xx::kDeviceNotFound;
    }
    if (options.scenario == SimScenario::NoDevice || deviceNumber < 0 ||
        static_cast<unsigned>(deviceNumber) >= options.devices) {
        return d2xx::kDeviceNotFound;
    }
    if (m_state != State::Closed) {
        return d2xx::kDeviceNotOpened;
    }
    WordStore replay;
    if (options.scenario == SimScenario::Replay) {
        const FileResult result = LoadCaptureFile(options.file, replay);
        if (!result.ok) {
            std::fprintf(stderr, "vantrel-boxsim: %s: %s\n", options.file.c_str(), result.Reason().c_str());
            return d2xx::kDeviceNotFound;
        }
    }
    m_options = std::move(options);
    m_openIndex = static_cast<unsigned>(deviceNumber);
    // Each box has a conversation of its own.
    m_options.seed += m_openIndex;
    m_replayWords = std::move(replay);
    m_state = State::AwaitConfig;
    m_source.reset();
    m_queue.Clear();
    m_hasNext = false;
    m_delivered = 0;
    m_unplugged = false;
    m_limit = UINT64_MAX;
    m_failAtLimit = false;
    if (m_options.scenario == SimScenario::Unplug) {
        m_limit = m_options.after.value_or(kDefaultUnplugBytes);
        m_failAtLimit = true;
    } else if (m_options.scenario == SimScenario::MidWord) {
        m_limit = m_options.after.value_or(kDefaultMidWordWords) * 4 + 2;
    }
    *handle = this;
    return d2xx::kOk;
}

namespace {

// The boxes VANTREL_BOXSIM asks for now (none when it cannot be read or has no device).
[[nodiscard]] unsigned ListedBoxes() {
    const char* env = std::getenv("VANTREL_BOXSIM");
    std::string error;
    SimOptions options;
    if (!ParseSimOptions(env != nullptr ? env : "", options, error) ||
        options.scenario == SimScenario::NoDevice) {
        return 0;
    }
    return options.devices;
}

} // namespace

d2xx::Status CBoxSim::CreateDeviceInfoList(d2xx::Dword* count) {
    if (count == nullptr) {
        return d2xx::kInvalidParameter;
    }
    *count = ListedBoxes();
    return d2xx::kOk;
}

d2xx::Status CBoxSim::GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count) {
    if (list == nullptr || count == nullptr) {
        return d2xx::kInvalidParameter;
    }
    const unsigned boxes = std::min<unsigned>(ListedBoxes(), *count);
    std::lock_guard lock(m_mutex);
    for (unsigned i = 0; i < boxes; ++i) {
        d2xx::DeviceListInfoNode node{};
        const bool open = m_state != State::Closed && m_openIndex == i;
        node.Flags = open ? d2xx::kFlagOpened : 0;
        node.LocId = i + 1;
        std::snprintf(node.SerialNumber, sizeof node.SerialNumber, "%s", SimSerial(i).c_str());
        std::snprintf(node.Description, sizeof node.Description, "Vantrel simulated box");
        node.ftHandle = open ? this : nullptr;
        list[i] = node;
    }
    *count = boxes;
    return d2xx::kOk;
}

d2xx::Status CBoxSim::OpenEx(const void* arg, d2xx::Dword flags, d2xx::Handle* handle) {
    if (arg == nullptr || flags != d2xx::kOpenBySerialNumber) {
        return d2xx::kInvalidParameter;
    }
    const std::string serial = static_cast<const char*>(arg);
    const unsigned boxes = ListedBoxes();
    for (unsigned i = 0; i < boxes; ++i) {
        if (SimSerial(i) == serial) {
            return Open(static_cast<int>(i), handle);
        }
    }
    return d2xx::kDeviceNotFound;
}

d2xx::Status CBoxSim::Close(d2xx::Handle handle) {
    std::lock_guard lock(m_mutex);
    if (handle != this || m_state == State::Closed) {
        return d2xx::kInvalidHandle;
    }
    m_state = State::Closed;
    m_source.reset();
    m_queue.Clear();
    m_replayWords.clear();
    return d2xx::kOk;
}

d2xx::Status CBoxSim::Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                           d2xx::Dword* bytesReturned) {
    std::lock_guard lock(m_mutex);
    if (const d2xx::Status status = Check(handle); status != d2xx::kOk) {
        return status;
    }
    Pump();
    const std::size_t n = std::min<std::size_t>(bytesToRead, Available());
    const std::size_t got = m_queue.Take({static_cast<std::uint8_t*>(buffer), n});
    m_delivered += got;
    NoteUnplug();
    *bytesReturned = static_cast<d2xx::Dword>(got);
    return d2xx::kOk;
}

d2xx::Status CBoxSim::Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                            d2xx::Dword* bytesWritten) {
    std::lock_guard lock(m_mutex);
    if (const d2xx::Status status = Check(handle); status != d2xx::kOk) {
        return status;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    LogHostBytes(bytes, bytesToWrite);
    for (d2xx::Dword i = 0; i < bytesToWrite; ++i) {
        TakeHostByte(bytes[i]);
    }
    *bytesWritten = bytesToWrite;
    return d2xx::kOk;
}

d2xx::Status CBoxSim::GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                d2xx::Dword* eventDWord) {
    std::lock_guard lock(m_mutex);
    if (const d2xx::Status status = Check(handle); status != d2xx::kOk) {
        return status;
    }
    Pump();
    NoteUnplug();
    if (m_unplugged) {
        return d2xx::kIoError;
    }
    *rxBytes = static_cast<d2xx::Dword>(Available());
    *txBytes = 0;
    *eventDWord = 0;
    return d2xx::kOk;
}

d2xx::Status CBoxSim::ResetDevice(d2xx::Handle handle) {
    std::lock_guard lock(m_mutex);
    if (const d2xx::Status status = Check(handle); status != d2xx::kOk) {
        return status;
    }
    // What the line produced up to now is lost with the pending output.
    Pump();
    m_queue.Clear();
    return d2xx::kOk;
}

d2xx::Status CBoxSim::Purge(d2xx::Handle handle, d2xx::Ulong mask) {
    std::lock_guard lock(m_mutex);
    if (const d2xx::Status status = Check(handle); status != d2xx::kOk) {
        return status;
    }
    if ((mask & d2xx::kPurgeRx) != 0) {
        Pump();
        m_queue.Clear();
    }
    return d2xx::kOk;
}

provider::Error CBoxSim::LastError() {
    std::lock_guard lock(m_mutex);
    if (!m_unplugged) {
        return {};
    }
    return {
        provider::Cause::Io,
        usertext::Compose(QT_TRANSLATE_NOOP("UserText", "模擬モニタ装置は %1 バイトの後で取り外されました。"),
                          {std::to_string(m_limit)})};
}

d2xx::Status CBoxSim::Check(d2xx::Handle handle) const {
    if (handle != this || m_state == State::Closed) {
        return d2xx::kInvalidHandle;
    }
    return m_unplugged ? d2xx::kIoError : d2xx::kOk;
}

void CBoxSim::TakeHostByte(std::uint8_t byte) {
    if (m_state == State::AwaitConfig) {
        m_config = byte;
        m_state = State::AwaitStart;
    } else if (m_state == State::AwaitStart && byte == kStartByte) {
        BeginStreaming();
    }
}

void CBoxSim::BeginStreaming() {
    m_state = State::Streaming;
    m_streamStart = Clock::now();
    m_nextDueNs = 0;
    m_hasNext = false;
    m_floodOffset = 0;
    m_floodScheduled = 0;
    const LineFormat format = LineFormat::FromConfigByte(m_config);
    switch (m_options.scenario) {
    case SimScenario::Demo:
    case SimScenario::Unplug:
    case SimScenario::MidWord:
        m_source = std::make_unique<CDemoSource>(format, m_options.seed);
        break;
    case SimScenario::Modbus:
        m_source = std::make_unique<CModbusSource>(format, m_options.seed, m_options.lanes);
        break;
    case SimScenario::Nmea:
        m_source = std::make_unique<CNmeaSource>(format, m_options.seed);
        break;
    case SimScenario::Replay:
        m_source = std::make_unique<CReplaySource>(m_replayWords, format.CharacterNanoseconds());
        break;
    case SimScenario::Flood:
        if (m_floodPattern.empty()) {
            m_floodPattern = MakeFloodPattern(m_options.seed, kFloodPatternWords);
        }
        break;
    case SimScenario::Silent:
    case SimScenario::NoDevice:
        break;
    }
}

void CBoxSim::Pump() {
    if (m_state != State::Streaming) {
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_streamStart);
    const auto now = static_cast<std::uint64_t>(elapsed.count());
    if (m_options.scenario == SimScenario::Flood) {
        PumpFlood(now);
        return;
    }
    if (!m_source) {
        return;
    }
    while (m_queue.Size() < kQueueLimit) {
        if (!m_hasNext) {
            if (!m_source->Next(m_next)) {
                m_source.reset();
                return;
            }
            m_nextDueNs += m_next.durationNs;
            m_hasNext = true;
        }
        if (m_nextDueNs > now) {
            return;
        }
        m_queue.AppendWord(m_next.word);
        m_hasNext = false;
    }
}

void CBoxSim::PumpFlood(std::uint64_t nowNs) {
    const std::uint64_t rate = m_options.rate.value_or(SimOptions::kDefaultFloodRate);
    if (rate == 0) {
        // As fast as the host reads: there is always a pattern's worth waiting.
        if (m_queue.Size() < m_floodPattern.size()) {
            m_queue.Append(m_floodPattern);
        }
        return;
    }
    // Split so that the product stays within 64 bits for any rate up to kMaxFloodRate.
    constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
    const std::uint64_t due = nowNs / kNsPerSecond * rate + nowNs % kNsPerSecond * rate / kNsPerSecond;
    const std::size_t room = kQueueLimit > m_queue.Size() ? (kQueueLimit - m_queue.Size()) / 4 : 0;
    std::size_t words = static_cast<std::size_t>(std::min<std::uint64_t>(due - m_floodScheduled, room));
    // What a full queue could not take is never sent: a host that stalls gets the line's pace back
    // afterwards, not a burst of everything it missed.
    m_floodScheduled = due;
    while (words > 0) {
        const std::size_t run = std::min(words, (m_floodPattern.size() - m_floodOffset) / 4);
        m_queue.Append(std::span(m_floodPattern).subspan(m_floodOffset, run * 4));
        m_floodOffset = (m_floodOffset + run * 4) % m_floodPattern.size();
        words -= run;
    }
}

// The line dies once the box has sent its last byte before the unplug and the host has taken every
// whole word of them: the host never reads a trailing 1 to 3 bytes, so waiting for that read would keep
// the box alive for ever.
void CBoxSim::NoteUnplug() {
    const std::uint64_t left = m_limit - m_delivered;
    if (m_failAtLimit && left < 4 && m_queue.Size() >= left) {
        m_unplugged = true;
    }
}

std::size_t CBoxSim::Available() const {
    const std::uint64_t left = m_limit - m_delivered;
    return static_cast<std::size_t>(std::min<std::uint64_t>(m_queue.Size(), left));
}

void CBoxSim::LogHostBytes(const std::uint8_t* bytes, std::size_t count) const {
    if (m_options.hostlog.empty() || count == 0) {
        return;
    }
    if (std::FILE* log = std::fopen(m_options.hostlog.c_str(), "ab")) {
        std::fwrite(bytes, 1, count, log);
        std::fclose(log);
    }
}
