#pragma once

#include "capture/CaptureWord.h"

#include <cstdint>
#include <string>
#include <string_view>

class CAtomicFile;

inline constexpr std::uint32_t kLinktypeRtacSerial = 250;
// The serial header's event types.
inline constexpr std::uint8_t kPcapDataTxStart = 0x01;
inline constexpr std::uint8_t kPcapDataRxStart = 0x02;
inline constexpr std::uint8_t kPcapFramingError = 0x07;
inline constexpr std::uint8_t kPcapParityError = 0x08;

// The serial header's control lines of a data word: CTS 0x01, DCD ("CDC") 0x02, DSR 0x04, RTS ("RTX")
// 0x08, DTR 0x10.
[[nodiscard]] std::uint8_t PcapControlLines(CaptureWord word);

// Writes a pcap file of link type LINKTYPE_RTAC_SERIAL: the file header, then packets of the 12-byte
// serial header (the time as big-endian seconds and microseconds, the event type, the control lines, two
// zero bytes) and their payload.
class CPcapWriter {
public:
    explicit CPcapWriter(CAtomicFile& out) : m_file(&out) {}
    // Appends to `out` instead, for a writer that places the bytes itself (the recorder).
    explicit CPcapWriter(std::string& out) : m_buffer(&out) {}

    void FileHeader();
    // One packet at `microseconds` from 1970-01-01 00:00:00 UTC: the record header, the serial header,
    // then `payload`.
    void Packet(std::uint64_t microseconds, std::uint8_t event, std::uint8_t lines, std::string_view payload);

private:
    [[nodiscard]] char* Room(std::size_t bytes);
    void Appended(std::size_t bytes);

    CAtomicFile* m_file = nullptr;
    std::string* m_buffer = nullptr;
};
