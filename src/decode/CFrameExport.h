#pragma once

#include "capture/IFrameExport.h"
#include "decode/Frame.h"
#include "decode/FrameFilter.h"
#include "decode/FramingOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The exports written frame by frame, by one framing rule over the whole capture; a frame is written when
// any of its words lies in the export's range, with its number in the whole capture.
// - The frames CSV (RFC 4180, UTF-8, CRLF line ends): the header line
//     frame,index,last_index,time_s,direction,length,protocol,status,bytes,summary,unit,function,
//     exception,role,reply_to,response_ms,duration_ms,problems
//   then one line per frame: its number from 0, the raw indices of its first and last word, the
//   estimated start of its first character in seconds (six decimals), TXD or RXD, its byte count, the
//   framing rule, its status ("ok" or its first problem), its bytes as upper-case hex separated by
//   spaces, a short readable decode (FrameSummary); for Modbus frames the unit address, the function code
//   as sent (decimal, an exception keeps its 0x80 bit), the exception code, request or response, the
//   number of the request a response answers and the response time in ms (three decimals, from the end
//   of the request's last character to the start of the response's first), empty for other frames; the
//   frame's duration in ms (start of its first character to the end of its last) and all its problems
//   joined by '+'.
// - The pcap (ExportFormat::Pcap): one packet per frame at the frame's start, of its direction and with
//   the control lines of its first byte (as in WritePcap), preceded by a PARITY_ERROR (FRAMING_ERROR)
//   packet without payload when a byte of the frame carries that flag; a frame longer than
//   kPcapMaxPayload bytes takes several packets.
// With a filter, only the frames it passes are written (the frames pane's list), each with its number.
class CFrameExport final : public IFrameExport {
public:
    // `framing.timing` gives the estimated times.
    explicit CFrameExport(FramingOptions framing, std::optional<FrameFilter> filter = std::nullopt)
        : m_framing(std::move(framing)), m_filter(std::move(filter)) {}

    [[nodiscard]] bool Write(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
                             const ExportTick& tick) const override;

private:
    FramingOptions m_framing;
    std::optional<FrameFilter> m_filter;
};

// The frames CSV's header line and the line of one frame (with its times), CRLF at the end of each.
[[nodiscard]] std::string_view FrameCsvHeader();
[[nodiscard]] std::string FrameCsvLine(const Frame& frame, std::span<const std::uint8_t> bytes,
                                       FrameProtocol protocol);
