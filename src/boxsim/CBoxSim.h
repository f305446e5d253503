#pragma once

#include "boxsim/CByteQueue.h"
#include "boxsim/CWordSource.h"
#include "boxsim/LineFormat.h"
#include "boxsim/SimOptions.h"
#include "capture/WordStore.h"
#include "device/D2xx.h"
#include "device/ProviderApi.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The simulated monitor box behind the D2XX calls. It takes the configuration byte (the first byte
// written after open), starts streaming at the start byte 0x0F, and makes due what the line has
// produced whenever the host asks, so it needs no thread of its own. Every call takes one lock.
class CBoxSim {
public:
    CBoxSim() = default;
    CBoxSim(const CBoxSim&) = delete;
    CBoxSim& operator=(const CBoxSim&) = delete;

    d2xx::Status Open(int deviceNumber, d2xx::Handle* handle);
    // The device list: `devices` boxes (VANTREL_BOXSIM), none for scenario nodevice; the open one is
    // flagged. OpenEx opens one of them by its serial number.
    d2xx::Status CreateDeviceInfoList(d2xx::Dword* count);
    d2xx::Status GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count);
    d2xx::Status OpenEx(const void* arg, d2xx::Dword flags, d2xx::Handle* handle);
    d2xx::Status Close(d2xx::Handle handle);
    d2xx::Status Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead, d2xx::Dword* bytesReturned);
    d2xx::Status Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                       d2xx::Dword* bytesWritten);
    d2xx::Status GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                           d2xx::Dword* eventDWord);
    d2xx::Status ResetDevice(d2xx::Handle handle);
    d2xx::Status Purge(d2xx::Handle handle, d2xx::Ulong mask);
    // Once unplugged: the cause and words a real link would give for it.
    [[nodiscard]] provider::Error LastError();

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Closed, AwaitConfig, AwaitStart, Streaming };

    // Status of a call on handle: not open, unplugged, or fine.
    [[nodiscard]] d2xx::Status Check(d2xx::Handle handle) const;
    void TakeHostByte(std::uint8_t byte);
    void BeginStreaming();
    // Moves every word that is due by now into the queue.
    void Pump();
    void PumpFlood(std::uint64_t nowNs);
    // Bytes the host may read now: the queue, cut at the scenario's byte limit.
    [[nodiscard]] std::size_t Available() const;
    void NoteUnplug();
    void LogHostBytes(const std::uint8_t* bytes, std::size_t count) const;

    std::mutex m_mutex;
    SimOptions m_options;
    State m_state = State::Closed;
    std::uint8_t m_config = 0;
    WordStore m_replayWords;
    std::vector<std::uint8_t> m_floodPattern;
    std::size_t m_floodOffset = 0;      // where in the pattern the next word comes from, in bytes
    std::uint64_t m_floodScheduled = 0; // words the paced flood has produced or let pass
    std::unique_ptr<CWordSource> m_source;
    CByteQueue m_queue;
    Clock::time_point m_streamStart;
    std::uint64_t m_nextDueNs = 0;
    SimWord m_next;
    bool m_hasNext = false;
    std::uint64_t m_delivered = 0;
    std::uint64_t m_limit = UINT64_MAX;
    bool m_failAtLimit = false;
    bool m_unplugged = false;
    unsigned m_openIndex = 0;
};
