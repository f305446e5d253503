/*
 * Reads the unit and function from the start of a Modbus frame. The overload on the word store
 * gathers just the first data bytes and hands them to the overload on bytes, which checks and
 * decodes them. A head that cannot be read comes back with known false.
 */
#include "decode/FrameHead.h"

#include "decode/HexDigit.h"

#include <algorithm>
#include <array>

FrameHead ReadFrameHead(FrameProtocol protocol, std::span<const std::uint8_t> bytes) {
    if (protocol == FrameProtocol::ModbusRtu) {
        if (bytes.size() < 2) {
            return {};
        }
        return FrameHead{bytes[0], bytes[1], true};
    }
    if (protocol != FrameProtocol::ModbusAscii || bytes.size() < kFrameHeadBytes || bytes[0] != ':') {
        return {};
    }
    int digits[4];
    for (std::size_t i = 0; i < 4; ++i) {
        digits[i] = HexDigit(bytes[i + 1]);
        if (digits[i] < 0) {
            return {};
        }
    }
    // ":1103" gives the digits 1, 1, 0, 3: unit 1 * 16 + 1 = 17, function 3.
    return FrameHead{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                     static_cast<std::uint8_t>(digits[2] * 16 + digits[3]), true};
}

FrameHead ReadFrameHead(FrameProtocol protocol, const WordStore& words, const FrameEntry& entry) {
    if (!IsModbus(protocol)) {
        return {};
    }
    const std::size_t wanted = protocol == FrameProtocol::ModbusRtu ? 2 : kFrameHeadBytes;
    std::array<std::uint8_t, kFrameHeadBytes> bytes{};
    std::size_t count = 0;
    const std::uint64_t end = std::min<std::uint64_t>(entry.Last() + 1, words.size());
    // Words without data do not count towards the wanted bytes. A short frame leaves count low,
    // and the other overload then refuses the span.
    for (std::uint64_t i = entry.First(); i < end && count < wanted; ++i) {
        const CaptureWord w = words[i];
        if (IsDataWord(w)) {
            bytes[count++] = DataByte(w);
        }
    }
    return ReadFrameHead(protocol, std::span<const std::uint8_t>(bytes.data(), count));
}
