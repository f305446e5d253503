#include "providers/serial/CLineDevice.h"

#include "device/ConfigByte.h"
#include "providers/ProviderTexts.h"

#include <algorithm>
#include <utility>
#include <vector>

CLineDevice::CLineDevice(ILineSource& source, Limits limits) : m_source(source), m_limits(limits) {}

CLineDevice::~CLineDevice() {
    if (m_open) {
        Close(this);
    }
}

d2xx::Status CLineDevice::StatusFor(provider::Cause cause) {
    switch (cause) {
    case provider::Cause::None:
        return d2xx::kOk;
    case provider::Cause::NoDevice:
    case provider::Cause::PortNotFound:
        return d2xx::kDeviceNotFound;
    case provider::Cause::Busy:
    case provider::Cause::Permission:
    case provider::Cause::Settings:
        return d2xx::kDeviceNotOpened;
    case provider::Cause::Io:
        return d2xx::kIoError;
    case provider::Cause::Other:
        break;
    }
    return d2xx::kOtherError;
}

d2xx::Status CLineDevice::Open(int deviceNumber, d2xx::Handle* handle) {
    if (handle == nullptr) {
        return Fail(d2xx::kInvalidArgs,
                    {provider::Cause::Other, usertext::Compose(providertext::kNoHandle, {"FT_Open"})});
    }
    if (deviceNumber != 0) {
        return Fail(d2xx::kDeviceNotFound, {provider::Cause::NoDevice, providertext::kOnlyDeviceZero});
    }
    if (m_open) {
        return Fail(d2xx::kDeviceNotOpened, {provider::Cause::Busy, providertext::kAlreadyOpen});
    }
    if (const provider::Error opened = m_source.Open(); opened.cause != provider::Cause::None) {
        return Fail(StatusFor(opened.cause), opened);
    }
    {
        std::lock_guard lock(m_mutex);
        m_ring.clear();
        m_state = State::AwaitConfig;
        m_pendingFormat.reset();
        m_pendingDiscard = false;
        m_pendingRestart = false;
        m_pendingEnd = false;
        m_failed = false;
        m_failure = {};
    }
    m_stop = false;
    m_open = true;
    m_reader = std::thread([this] { ReaderLoop(); });
    *handle = this;
    return d2xx::kOk;
}

d2xx::Status CLineDevice::Close(d2xx::Handle handle) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle,
                    {provider::Cause::Other, usertext::Compose(providertext::kNotOpen, {"FT_Close"})});
    }
    m_stop = true;
    if (m_reader.joinable()) {
        m_reader.join();
    }
    m_source.Close();
    {
        std::lock_guard lock(m_mutex);
        m_ring.clear();
    }
    m_open = false;
    return d2xx::kOk;
}

d2xx::Status CLineDevice::Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                               d2xx::Dword* bytesReturned) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle,
                    {provider::Cause::Other, usertext::Compose(providertext::kNotOpen, {"FT_Read"})});
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, m_limits.readTimeout, [&] { return m_ring.size() >= bytesToRead || m_failed; });
    const std::size_t count = std::min<std::size_t>(bytesToRead, m_ring.size());
    *bytesReturned = static_cast<d2xx::Dword>(count);
    if (count == 0 && m_failed) {
        const provider::Error failure = m_failure;
        lock.unlock();
        return Fail(StatusFor(failure.cause), failure);
    }
    std::copy_n(m_ring.begin(), count, static_cast<std::uint8_t*>(buffer));
    m_ring.erase(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(count));
    lock.unlock();
    // A reader waiting for room goes on.
    m_changed.notify_all();
    return d2xx::kOk;
}

d2xx::Status CLineDevice::Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                                d2xx::Dword* bytesWritten) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle,
                    {provider::Cause::Other, usertext::Compose(providertext::kNotOpen, {"FT_Write"})});
    }
    std::unique_lock lock(m_mutex);
    if (m_failed) {
        const provider::Error failure = m_failure;
        lock.unlock();
        *bytesWritten = 0;
        return Fail(StatusFor(failure.cause), failure);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    for (d2xx::Dword i = 0; i < bytesToWrite; ++i) {
        if (m_state == State::AwaitConfig) {
            m_pendingFormat = SerialFormat::FromConfigByte(bytes[i]);
            m_state = State::AwaitStart;
        } else if (m_state == State::AwaitStart && bytes[i] == kStartByte) {
            DiscardLocked();
            m_pendingRestart = true;
            m_state = State::Streaming;
        }
    }
    *bytesWritten = bytesToWrite;
    return d2xx::kOk;
}

d2xx::Status CLineDevice::GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                    d2xx::Dword* eventDWord) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle,
                    {provider::Cause::Other, usertext::Compose(providertext::kNotOpen, {"FT_GetStatus"})});
    }
    std::unique_lock lock(m_mutex);
    // The words made before a failure are handed out first; the ring holds whole words only.
    if (m_failed && m_ring.empty()) {
        const provider::Error failure = m_failure;
        lock.unlock();
        return Fail(StatusFor(failure.cause), failure);
    }
    *rxBytes = static_cast<d2xx::Dword>(m_ring.size());
    *txBytes = 0;
    *eventDWord = 0;
    return d2xx::kOk;
}

d2xx::Status CLineDevice::ResetDevice(d2xx::Handle handle) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle,
                    {provider::Cause::Other, usertext::Compose(providertext::kNotOpen, {"FT_ResetDevice"})});
    }
    std::lock_guard lock(m_mutex);
    DiscardLocked();
    m_state = State::AwaitConfig;
    return d2xx::kOk;
}

d2xx::Status CLineDevice::Purge(d2xx::Handle handle, d2xx::Ulong mask) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle,
                    {provider::Cause::Other, usertext::Compose(providertext::kNotOpen, {"FT_Purge"})});
    }
    if ((mask & ~(d2xx::kPurgeRx | d2xx::kPurgeTx)) != 0) {
        return Fail(d2xx::kInvalidParameter,
                    {provider::Cause::Other, usertext::Compose(providertext::kUnknownMask, {"FT_Purge"})});
    }
    if ((mask & d2xx::kPurgeRx) != 0) {
        std::lock_guard lock(m_mutex);
        DiscardLocked();
    }
    return d2xx::kOk;
}

d2xx::Status CLineDevice::CheckHandle(d2xx::Handle handle) {
    return Valid(handle)
               ? d2xx::kOk
               : Fail(d2xx::kInvalidHandle,
                      {provider::Cause::Other, QT_TRANSLATE_NOOP("UserText", "機器が開かれていません。")});
}

void CLineDevice::EndSession(d2xx::Handle handle) {
    if (!Valid(handle)) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_pendingEnd = true;
    }
    m_changed.notify_all();
}

provider::Error CLineDevice::LastError() const {
    std::lock_guard lock(m_errorMutex);
    return m_lastError;
}

void CLineDevice::NoteError(const provider::Error& error) {
    std::lock_guard lock(m_errorMutex);
    m_lastError = error;
}

bool CLineDevice::Valid(d2xx::Handle handle) const {
    return handle == this && m_open;
}

d2xx::Status CLineDevice::Fail(d2xx::Status status, const provider::Error& error) {
    NoteError(error);
    return status;
}

void CLineDevice::DiscardLocked() {
    m_ring.clear();
    m_pendingDiscard = true;
    ++m_generation;
}

void CLineDevice::ReaderLoop() {
    std::vector<CaptureWord> words;
    while (!m_stop) {
        std::optional<SerialFormat> format;
        bool discard = false;
        bool restart = false;
        bool end = false;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(m_mutex);
            if (m_limits.waitForRoom && m_ring.size() >= m_limits.ringBytes) {
                m_changed.wait_for(lock, m_limits.pumpWait, [this] {
                    return m_ring.size() < m_limits.ringBytes || m_pendingEnd || m_stop || m_pendingDiscard;
                });
                if (m_ring.size() >= m_limits.ringBytes && !m_pendingEnd && !m_pendingDiscard) {
                    continue;
                }
            }
            format = std::exchange(m_pendingFormat, std::nullopt);
            discard = std::exchange(m_pendingDiscard, false);
            restart = std::exchange(m_pendingRestart, false);
            end = std::exchange(m_pendingEnd, false);
            generation = m_generation;
        }
        if (end) {
            m_source.End();
        }
        provider::Error error;
        if (format) {
            error = m_source.Apply(*format);
        }
        if (discard) {
            m_source.DiscardInput();
        }
        if (restart) {
            m_source.Restart();
        }
        words.clear();
        if (error.cause == provider::Cause::None) {
            error = m_source.Pump(m_limits.pumpWait, words);
        }
        {
            std::lock_guard lock(m_mutex);
            if (generation == m_generation && m_state == State::Streaming) {
                const std::size_t room =
                    m_limits.waitForRoom
                        ? words.size()
                        : (m_limits.ringBytes - std::min(m_limits.ringBytes, m_ring.size())) / 4;
                for (std::size_t i = 0; i < std::min(room, words.size()); ++i) {
                    const CaptureWord w = words[i];
                    m_ring.insert(m_ring.end(),
                                  {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                                   static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
                }
            }
            if (error.cause != provider::Cause::None) {
                m_failed = true;
                m_failure = error;
            }
        }
        m_changed.notify_all();
        if (error.cause != provider::Cause::None) {
            NoteError(error);
            return;
        }
    }
}
