#pragma once

#include "capture/CaptureWord.h"
#include "providers/serial/CParmrkDecoder.h"
#include "providers/serial/ErrorCounts.h"
#include "providers/serial/ISerialPort.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The bytes a read of a port or terminal asks for at the most.
inline constexpr std::size_t kPortChunkBytes = 4096;

// Now on the monotonic clock, in nanoseconds: when a chunk of characters arrived.
[[nodiscard]] std::uint64_t MonotonicNs();

// What a serial port receives, as characters of the line: each read decoded from its PARMRK marks and
// stamped with its arrival, and the mark the port's error counts give its characters.
class CPortReceiver {
public:
    // The port was just opened: no mark is pending, and its error counts count from now.
    void Start(ISerialPort& port) {
        m_decoder.Reset();
        m_counts = port.Counts();
    }
    // The port's input was discarded: a mark begun in it is dropped too.
    void Discard() { m_decoder.Reset(); }

    // Reads what `port` has received; false with the read's `error` when it failed. The parity flag marks
    // characters only where `parityChecked`.
    bool Read(ISerialPort& port, bool parityChecked, provider::Error& error);

    [[nodiscard]] std::span<const ReceivedByte> Received() const { return m_received; }
    [[nodiscard]] std::uint64_t ArrivalNs() const { return m_arrivalNs; }
    // CW_P or CW_F for the marked characters of the last read, or 0.
    [[nodiscard]] CaptureWord Flag() const { return m_flag; }

private:
    CParmrkDecoder m_decoder;
    std::optional<ErrorCounts> m_counts;
    std::vector<std::uint8_t> m_chunk;
    std::vector<ReceivedByte> m_received;
    std::uint64_t m_arrivalNs = 0;
    CaptureWord m_flag = 0;
};
