#pragma once

#include "device/D2xx.h"
#include "device/ProviderApi.h"
#include "providers/serial/ILineSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

struct LineDeviceLimits {
    // Bytes of words kept for the program; beyond it new words are dropped (whole words), so that a relay
    // keeps relaying while nobody reads.
    std::size_t ringBytes = 16U << 20;
    // FT_Read waits at most this long for bytes not yet made, then returns what it has.
    std::chrono::milliseconds readTimeout{2000};
    // The longest the reader waits on the line before it looks at the program's requests.
    std::chrono::milliseconds pumpWait{10};
    // With a full ring the reader waits for room instead of dropping words: right for a source that
    // holds what is not taken (a pipe), wrong for a line that runs on whether read or not.
    bool waitForRoom = false;
};

// The box's side of the D2XX calls over a line source: the first byte written after open (or reset) is
// the configuration byte, which sets the line's framing; the start byte 0x0F starts the capture; from
// then on the words the source makes are handed out, most significant byte first. A reader thread of its
// own pumps the source while the device is open, so FT_GetStatus counts words already made.
class CLineDevice {
public:
    using Limits = LineDeviceLimits;

    explicit CLineDevice(ILineSource& source, Limits limits = {});
    ~CLineDevice();
    CLineDevice(const CLineDevice&) = delete;
    CLineDevice& operator=(const CLineDevice&) = delete;

    d2xx::Status Open(int deviceNumber, d2xx::Handle* handle);
    d2xx::Status Close(d2xx::Handle handle);
    d2xx::Status Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead, d2xx::Dword* bytesReturned);
    d2xx::Status Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                       d2xx::Dword* bytesWritten);
    d2xx::Status GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                           d2xx::Dword* eventDWord);
    d2xx::Status ResetDevice(d2xx::Handle handle);
    d2xx::Status Purge(d2xx::Handle handle, d2xx::Ulong mask);
    // The USB chip's own settings: the line's come from the configuration byte, so these only check the
    // handle.
    d2xx::Status CheckHandle(d2xx::Handle handle);
    // The program's reader has ended (VantrelEnd): the source ends what it runs for the capture.
    void EndSession(d2xx::Handle handle);

    // The cause and text of the last failed call.
    [[nodiscard]] provider::Error LastError() const;
    // Notes a failure found outside the D2XX calls (settings), so that LastError tells it.
    void NoteError(const provider::Error& error);

    [[nodiscard]] static d2xx::Status StatusFor(provider::Cause cause);

private:
    enum class State { AwaitConfig, AwaitStart, Streaming };

    [[nodiscard]] bool Valid(d2xx::Handle handle) const;
    d2xx::Status Fail(d2xx::Status status, const provider::Error& error);
    // Under m_mutex: drops the words kept and those still being made.
    void DiscardLocked();
    void ReaderLoop();

    ILineSource& m_source;
    Limits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::uint8_t> m_ring;
    State m_state = State::AwaitConfig;
    // Requests for the reader, made by the program's calls.
    std::optional<SerialFormat> m_pendingFormat;
    bool m_pendingDiscard = false;
    bool m_pendingRestart = false;
    bool m_pendingEnd = false;
    // Changes whenever words being made must be dropped (purge, reset, start).
    std::uint64_t m_generation = 0;
    bool m_failed = false;
    provider::Error m_failure;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
    mutable std::mutex m_errorMutex;
    provider::Error m_lastError;
};
