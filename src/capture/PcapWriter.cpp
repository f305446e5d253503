/*
 * Takes space from Room, fills it and then reports it with Appended, so the same code serves an
 * atomic file or a string. FileHeader has to come before the first Packet. The pcap fields are
 * little-endian on every host, the serial header's time big-endian.
 */
#include "capture/PcapWriter.h"

#include "capture/CAtomicFile.h"
#include "capture/ControlLines.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kSerialHeaderBytes = 12;

// One store each: the record headers are written straight into the output buffer.
void PutLittle32(char* out, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap32(v);
    }
    std::memcpy(out, &v, sizeof v);
}

void PutBig32(char* out, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap32(v);
    }
    std::memcpy(out, &v, sizeof v);
}

} // namespace

std::uint8_t PcapControlLines(CaptureWord w) {
    std::uint8_t lines = 0;
    // The table maps each capture bit to its pcap bit: CTS and DSR together give 0x05.
    for (const ControlLineInfo& info : kControlLines) {
        lines |= (w & info.mask) != 0 ? info.pcapBit : 0;
    }
    return lines;
}

char* CPcapWriter::Room(std::size_t bytes) {
    if (m_file != nullptr) {
        return m_file->Room(bytes);
    }
    const std::size_t size = m_buffer->size();
    m_buffer->resize(size + bytes);
    // The pointer holds only until the string grows again, so it is filled before the next Room.
    return m_buffer->data() + size;
}

void CPcapWriter::Appended(std::size_t bytes) {
    // Room has already lengthened a string; only the file has to be told.
    if (m_file != nullptr) {
        m_file->Appended(bytes);
    }
}

void CPcapWriter::FileHeader() {
    char header[24];
    PutLittle32(header, 0xA1B2C3D4); // microsecond timestamps
    header[4] = 2;                   // version 2.4
    header[5] = 0;
    header[6] = 4;
    header[7] = 0;
    PutLittle32(header + 8, 0);  // GMT offset
    PutLittle32(header + 12, 0); // timestamp accuracy
    PutLittle32(header + 16, 65535);
    PutLittle32(header + 20, kLinktypeRtacSerial);
    std::memcpy(Room(sizeof header), header, sizeof header);
    Appended(sizeof header);
}

void CPcapWriter::Packet(std::uint64_t microseconds, std::uint8_t event, std::uint8_t lines,
                         std::string_view payload) {
    const std::uint64_t wholeSeconds = microseconds / 1'000'000;
    // Seconds past 32 bits stay at the largest value instead of wrapping; 2'500'000 microseconds
    // give 2 and 500'000.
    const auto seconds = static_cast<std::uint32_t>(wholeSeconds > 0xFFFFFFFFU ? 0xFFFFFFFFU : wholeSeconds);
    const auto fraction = static_cast<std::uint32_t>(microseconds % 1'000'000);
    const auto length = static_cast<std::uint32_t>(kSerialHeaderBytes + payload.size());
    constexpr std::size_t kHeaderBytes = 16 + kSerialHeaderBytes;
    char* const header = Room(kHeaderBytes + payload.size());
    PutLittle32(header, seconds);
    PutLittle32(header + 4, fraction);
    // Captured and original length are equal, as no payload is cut: 5 bytes give 17 for both.
    PutLittle32(header + 8, length);
    PutLittle32(header + 12, length);
    PutBig32(header + 16, seconds);
    PutBig32(header + 20, fraction);
    header[24] = static_cast<char>(event);
    header[25] = static_cast<char>(lines);
    header[26] = 0;
    header[27] = 0;
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!payload.empty()) {
        std::memcpy(header + kHeaderBytes, payload.data(), payload.size());
    }
    Appended(kHeaderBytes + payload.size());
}
