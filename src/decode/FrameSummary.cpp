/*
 * Picks the readable text for a frame: decoded fields for Modbus and NMEA, plain characters for
 * the rest.
 */
#include "decode/FrameSummary.h"

#include "decode/ModbusFields.h"
#include "decode/NmeaFields.h"

namespace {

constexpr std::size_t kTextLength = 64;

std::string Text(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < kTextLength; ++i) {
        const std::uint8_t c = bytes[i];
        text += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '.';
    }
    // 64 bytes are shown whole; 65 give 64 characters and the dots.
    if (bytes.size() > kTextLength) {
        text += "...";
    }
    return text;
}

} // namespace

std::string FrameSummary(FrameProtocol protocol, std::span<const std::uint8_t> bytes, FrameRole role,
                         std::uint16_t problems) {
    // Must come before the switch: noise lies outside any frame, so it has no protocol fields to
    // decode and is shown as text.
    if ((problems & kProblemNoise) != 0) {
        return Text(bytes);
    }
    switch (protocol) {
    case FrameProtocol::ModbusRtu:
    case FrameProtocol::ModbusAscii:
        return DecodeModbusFields(protocol, bytes, role).Summary();
    case FrameProtocol::Nmea:
        return DecodeNmeaFields(bytes).summary;
    case FrameProtocol::Gap:
    case FrameProtocol::Lines:
        break;
    }
    return Text(bytes);
}
