#include "capture/PcapExport.h"

#include "capture/CAtomicFile.h"
#include "capture/CTimeEstimator.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kSerialHeaderBytes = 12;
constexpr std::uint8_t kDataTxStart = 0x01;
constexpr std::uint8_t kDataRxStart = 0x02;
constexpr std::uint8_t kFramingError = 0x07;
constexpr std::uint8_t kParityError = 0x08;
// What makes a run: the kind, the direction, the flags and the line levels.
constexpr CaptureWord kRunKey = CW_DATA | CW_TXD | CW_P | CW_F | CW_LINE_MASK;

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

std::uint8_t ControlLines(CaptureWord w) {
    std::uint8_t lines = 0;
    lines |= (w & CW_CTS) != 0 ? 0x01 : 0;
    lines |= (w & CW_CDC) != 0 ? 0x02 : 0;
    lines |= (w & CW_DSR) != 0 ? 0x04 : 0;
    lines |= (w & CW_RTX) != 0 ? 0x08 : 0;
    lines |= (w & CW_DTR) != 0 ? 0x10 : 0;
    return lines;
}

class CPacketWriter {
public:
    explicit CPacketWriter(CAtomicFile& out) : m_out(out) {}

    void FileHeader() {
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
        m_out.Append(std::string_view(header, sizeof header));
    }

    // A packet without bytes (an error event).
    void Packet(std::uint64_t microseconds, std::uint8_t event, std::uint8_t lines) {
        (void)Begin(microseconds, event, lines, 0);
        End(0);
    }

    // A packet whose bytes are put in after the headers, in room for up to `most` of them (the bytes
    // need no copy of their own); End counts them and ends the packet. Nothing else may be written
    // to the file in between.
    [[nodiscard]] char* Begin(std::uint64_t microseconds, std::uint8_t event, std::uint8_t lines,
                              std::size_t most) {
        const std::uint64_t wholeSeconds = microseconds / 1'000'000;
        const auto seconds =
            static_cast<std::uint32_t>(wholeSeconds > 0xFFFFFFFFU ? 0xFFFFFFFFU : wholeSeconds);
        const auto fraction = static_cast<std::uint32_t>(microseconds % 1'000'000);
        m_header = m_out.Room(kHeaderBytes + most);
        PutLittle32(m_header, seconds);
        PutLittle32(m_header + 4, fraction);
        PutBig32(m_header + 16, seconds);
        PutBig32(m_header + 20, fraction);
        m_header[24] = static_cast<char>(event);
        m_header[25] = static_cast<char>(lines);
        m_header[26] = 0;
        m_header[27] = 0;
        return m_header + kHeaderBytes;
    }
    void End(std::size_t payloadBytes) {
        const auto length = static_cast<std::uint32_t>(kSerialHeaderBytes + payloadBytes);
        PutLittle32(m_header + 8, length);
        PutLittle32(m_header + 12, length);
        m_out.Appended(kHeaderBytes + payloadBytes);
    }

private:
    static constexpr std::size_t kHeaderBytes = 16 + kSerialHeaderBytes;

    CAtomicFile& m_out;
    char* m_header = nullptr; // of the packet begun
};

} // namespace

bool WritePcap(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
               const ExportTick& tick) {
    const ExportRange range = options.range;
    CPacketWriter writer(out);
    writer.FileHeader();
    CTimeEstimator estimator(options.timing);
    for (std::uint64_t i = 0; i < range.begin; ++i) {
        (void)estimator.NextTicks(words[i]);
    }
    // A run's packet is begun at its first byte, after its error events: all but its length is known
    // by then, and its bytes go straight into the file's buffer.
    char* payload = nullptr; // of the run's packet, null between runs
    std::size_t payloadSize = 0;
    CaptureWord runKey = 0;
    const auto beginRun = [&](CaptureWord w, std::uint64_t ticks) {
        runKey = w & kRunKey;
        const std::uint8_t lines = ControlLines(runKey);
        const std::uint64_t runTime = estimator.Microseconds(ticks);
        if ((runKey & CW_P) != 0) {
            writer.Packet(runTime, kParityError, lines);
        }
        if ((runKey & CW_F) != 0) {
            writer.Packet(runTime, kFramingError, lines);
        }
        payload = writer.Begin(runTime, (runKey & CW_TXD) != 0 ? kDataTxStart : kDataRxStart, lines,
                               kPcapMaxPayload);
    };
    const auto endRun = [&] {
        if (payload == nullptr) {
            return;
        }
        writer.End(payloadSize);
        payload = nullptr;
        payloadSize = 0;
    };
    const bool finished =
        ForEachSpan(words, range, tick, [&](std::uint64_t, std::span<const CaptureWord> span) {
            for (const CaptureWord w : span) {
                const std::uint64_t ticks = estimator.NextTicks(w);
                if (!IsDataWord(w)) {
                    endRun();
                    continue;
                }
                if ((w & kRunKey) != runKey || payloadSize == kPcapMaxPayload) {
                    endRun();
                }
                if (payload == nullptr) {
                    beginRun(w, ticks);
                }
                payload[payloadSize++] = static_cast<char>(DataByte(w));
            }
        });
    endRun();
    return finished;
}
