/*
 * Writes a capture's frames as CSV lines or pcap packets. The whole capture is decoded first, in
 * slices between which the tick can cancel; then one reader goes through the frames that touch the
 * range, in order, and each that passes the filter is handed to the writer of the chosen format.
 * One FrameText serves every frame, so what it holds is good only until the next one is read.
 */
#include "decode/CFrameExport.h"

#include "capture/CAtomicFile.h"
#include "capture/CTimeEstimator.h"
#include "capture/CsvExport.h"
#include "capture/PcapExport.h"
#include "decode/CFrameDecoder.h"
#include "decode/CFrameReader.h"
#include "decode/FrameBytes.h"
#include "decode/FrameProblem.h"
#include "decode/FrameSummary.h"
#include "decode/ModbusFields.h"

#include <cstdio>
#include <vector>

namespace {

// The columns stand in the order FrameCsvLine appends them; a column added here needs its field,
// or its empty place, in both branches there.
constexpr std::string_view kCsvHeader =
    "frame,index,last_index,time_s,direction,length,protocol,status,bytes,summary,unit,function,exception,"
    "role,reply_to,response_ms,duration_ms,problems\r\n";

// A frame as the writers need it: its bytes and times, and its bytes' flags.
struct FrameText {
    Frame frame;
    std::vector<std::uint8_t> bytes;
    CaptureWord firstWord = 0; // for the control lines
    CaptureWord flags = 0;     // CW_P and CW_F of any of its bytes
};

// The remainder is padded to six digits, so 1000050 becomes "1.000050" and not "1.50".
std::string Seconds(std::uint64_t microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%06llu", static_cast<unsigned long long>(microseconds / 1'000'000),
                  static_cast<unsigned long long>(microseconds % 1'000'000));
    return text;
}

std::string Milliseconds(std::uint64_t microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(microseconds / 1000),
                  static_cast<unsigned long long>(microseconds % 1000));
    return text;
}

// Takes three characters a byte, less the space the first one goes without: 0x01 0xAF gives "01
// AF".
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t b : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

void WriteCsvLine(CAtomicFile& out, const FrameText& f, FrameProtocol protocol) {
    out.Append(FrameCsvLine(f.frame, f.bytes, protocol));
}

// Flag packets carry the same time and control lines as the data after them. A frame of two and a
// half times kPcapMaxPayload gives three data packets, all with the frame's start; one without
// bytes gives none.
void WritePcapFrame(CPcapWriter& writer, const FrameText& f) {
    const std::uint8_t lines = PcapControlLines(f.firstWord);
    if ((f.flags & CW_P) != 0) {
        writer.Packet(f.frame.startMicroseconds, kPcapParityError, lines, {});
    }
    if ((f.flags & CW_F) != 0) {
        writer.Packet(f.frame.startMicroseconds, kPcapFramingError, lines, {});
    }
    const std::string_view bytes(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += kPcapMaxPayload) {
        writer.Packet(f.frame.startMicroseconds, f.frame.txd ? kPcapDataTxStart : kPcapDataRxStart, lines,
                      bytes.substr(at, kPcapMaxPayload));
    }
}

} // namespace

std::string_view FrameCsvHeader() {
    return kCsvHeader;
}

// Builds the line in three parts: ten fields for any frame, six for Modbus, then the duration and
// the problems. Of these only the summary goes through CsvField, so a new field of free text needs
// it too.
std::string FrameCsvLine(const Frame& frame, std::span<const std::uint8_t> bytes, FrameProtocol protocol) {
    std::string line = std::to_string(frame.number) + ',' + std::to_string(frame.first) + ',' +
                       std::to_string(frame.last) + ',' + Seconds(frame.startMicroseconds) + ',' +
                       (frame.txd ? "TXD," : "RXD,") + std::to_string(bytes.size()) + ',' +
                       ProtocolInfo(protocol).name + ',' + FrameStatusName(frame.problems) + ',' +
                       Hex(bytes) + ',' +
                       CsvField(FrameSummary(protocol, bytes, frame.role, frame.problems)) + ',';
    const ModbusFields modbus =
        IsModbus(protocol) ? DecodeModbusFields(protocol, bytes, frame.role) : ModbusFields{};
    if (modbus.present) {
        line += std::to_string(modbus.unit) + ',' + std::to_string(modbus.function) + ',' +
                (modbus.exception ? std::to_string(*modbus.exception) : std::string()) + ',';
        line += frame.role == FrameRole::Request    ? "request,"
                : frame.role == FrameRole::Response ? "response,"
                                                    : ",";
        line += (frame.replyTo ? std::to_string(*frame.replyTo) : std::string()) + ',' +
                (frame.responseMicroseconds ? Milliseconds(*frame.responseMicroseconds) : std::string()) +
                ',';
    } else {
        // Six commas stand for the six empty Modbus fields, which keeps the duration and the
        // problems in their columns.
        line += ",,,,,,";
    }
    line += Milliseconds(frame.durationMicroseconds) + ',' + FrameProblemList(frame.problems) + "\r\n";
    return line;
}

bool CFrameExport::Write(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
                         const ExportTick& tick) const {
    const ExportRange range = options.range;
    const std::uint64_t total = range.end - range.begin;
    // Decoding the capture is the first half of the work, writing the frames the second.
    CFrameDecoder decoder(m_framing);
    // The tick comes before its slice is decoded but already counts it: with a total of 1000 and a
    // slice ending halfway through the words it reports 250. Cancelling here leaves nothing
    // appended to the output, since the header is written after this loop.
    for (std::uint64_t end = 0; end < words.size();) {
        end = std::min<std::uint64_t>(words.size(), end + kExportTickWords);
        if (!tick(words.empty() ? 0 : total / 2 * end / words.size())) {
            return false;
        }
        decoder.DecodeTo(words, end);
    }
    const bool pcap = options.format == ExportFormat::Pcap;
    CPcapWriter pcapWriter(out);
    if (pcap) {
        pcapWriter.FileHeader();
    } else {
        out.Append(kCsvHeader);
    }
    CFrameReader reader(decoder, words);
    FrameText f;
    for (std::uint64_t number = decoder.FrameAtOrAfter(range.begin); number < decoder.FrameCount();
         ++number) {
        f.frame = reader.Read(number);
        // Frames come in order, so the first that begins at or after the range's end finishes the
        // pass.
        if (f.frame.first >= range.end) {
            break;
        }
        // Ticks at frame numbers divisible by 4096. A frame that began before the range counts as
        // beginning with it, as the unsigned difference would wrap otherwise. With a total of
        // 1000, a frame 400 words into the range reports 500 + 200 = 700.
        if ((number & 0xFFF) == 0 &&
            !tick(total / 2 + (std::max(f.frame.first, range.begin) - range.begin) / 2)) {
            return false;
        }
        FrameBytes(words, decoder.Entry(number), f.bytes);
        // Filtered after Read, not before: a request left out here has still given the reader its
        // end time, which a response to it may need.
        if (m_filter && !FrameMatches(*m_filter, m_framing.protocol, f.frame, f.bytes)) {
            continue;
        }
        f.firstWord = words[f.frame.first];
        f.flags = 0;
        // Only frames marked with kProblemFlag have their words read again. Words between the
        // first and the last that are not data are passed over, so their bits are not taken for
        // parity or framing flags.
        if ((f.frame.problems & kProblemFlag) != 0) {
            for (std::uint64_t i = f.frame.first; i <= f.frame.last; ++i) {
                f.flags |= IsDataWord(words[i]) ? words[i] & (CW_P | CW_F) : 0;
            }
        }
        if (pcap) {
            WritePcapFrame(pcapWriter, f);
        } else {
            WriteCsvLine(out, f, m_framing.protocol);
        }
    }
    // The last tick's answer is the result, so cancelling here returns false even though every
    // frame has been written.
    return tick(total);
}
