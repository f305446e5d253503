/*
 * Reads a Modbus frame in two steps. The bytes are first brought to one binary form of address,
 * PDU and check sum, whichever way the line carried them; the function code and the role then
 * choose which positions of the data become fields. A field whose bytes are missing stays unset.
 * The summary is built from the decoded fields alone and needs neither role nor protocol.
 */
#include "decode/ModbusFields.h"

#include "decode/HexDigit.h"
#include "decode/ModbusFunctions.h"

#include <cstdio>

namespace {

// High byte first, as Modbus sends its words. The caller checks that at + 1 lies inside the data.
std::uint16_t Word16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

std::string Hex16(std::uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", v);
    return text;
}

} // namespace

std::vector<std::uint8_t> ModbusFrameBytes(FrameProtocol protocol, std::span<const std::uint8_t> bytes) {
    if (protocol != FrameProtocol::ModbusAscii) {
        return {bytes.begin(), bytes.end()};
    }
    std::vector<std::uint8_t> decoded;
    int high = -1;
    for (const std::uint8_t c : bytes) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            // Skips the colon, CR, LF and other characters that are no hex digit, without dropping
            // a high digit already held. A last digit without a partner is left out.
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            decoded.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return decoded;
}

ModbusFields DecodeModbusFields(FrameProtocol protocol, std::span<const std::uint8_t> bytes, FrameRole role) {
    ModbusFields f;
    std::vector<std::uint8_t> frame = ModbusFrameBytes(protocol, bytes);
    const std::size_t check = protocol == FrameProtocol::ModbusAscii ? 1 : 2;
    if (frame.size() < 2) {
        return f;
    }
    f.present = true;
    f.unit = frame[0];
    f.function = frame[1];
    // A frame too short to hold a whole check sum gets empty data: an RTU frame of 3 bytes ends at
    // 2, and its third byte is dropped.
    const std::size_t end = frame.size() >= 2 + check ? frame.size() - check : 2;
    f.data.assign(frame.begin() + 2, frame.begin() + static_cast<std::ptrdiff_t>(end));
    const std::vector<std::uint8_t>& d = f.data;
    if ((f.function & kModbusExceptionBit) != 0) {
        if (!d.empty()) {
            f.exception = d[0];
        }
        return f;
    }
    const std::uint8_t fc = f.function;
    const bool response = role == FrameRole::Response;
    // Functions whose response data begins with a one-byte count.
    const bool counted = fc <= 4 || fc == 12 || fc == 17 || fc == 20 || fc == 21 || fc == 23;
    if (response && counted) {
        if (!d.empty()) {
            f.byteCount = d[0];
        }
        return f;
    }
    if (response && fc == 24) {
        if (d.size() >= 2) {
            f.byteCount = Word16(d, 0);
        }
        return f;
    }
    // The response to 15 and 16 repeats address and quantity, so both roles are read alike here.
    // For 23 these four bytes are the read range, and its responses have returned above.
    if (fc <= 4 || fc == 15 || fc == 16 || fc == 23) {
        if (d.size() >= 4) {
            f.address = Word16(d, 0);
            f.quantity = Word16(d, 2);
        }
        if (!response && (fc == 15 || fc == 16) && d.size() >= 5) {
            f.byteCount = d[4];
        }
        // The write address and quantity fill bytes 4 to 7, which puts the count at 8.
        if (!response && fc == 23 && d.size() >= 9) {
            f.byteCount = d[8];
        }
    } else if (fc == 5 || fc == 6) {
        if (d.size() >= 4) {
            f.address = Word16(d, 0);
            f.value = Word16(d, 2);
        }
    } else if (fc == 22 || fc == 24) {
        if (d.size() >= 2) {
            f.address = Word16(d, 0);
        }
    }
    return f;
}

std::string ModbusFields::Summary() const {
    if (!present) {
        return {};
    }
    const ModbusFunctionInfo* info = FindModbusFunction(function & 0x7F);
    std::string text;
    if (info != nullptr) {
        text = info->name;
    } else {
        char name[24];
        std::snprintf(name, sizeof name, "Function 0x%02X", function & 0x7F);
        text = name;
    }
    if (exception) {
        text.append(" exception ").append(std::to_string(*exception));
        if (const char* why = ModbusExceptionName(*exception)) {
            text += std::string(" ") + why;
        }
        return text;
    }
    // A count without an address marks a reply, because requests that carry a count set the
    // address too.
    if (byteCount && !address) {
        text += " reply";
        const std::uint8_t fc = function;
        if ((fc == 3 || fc == 4 || fc == 23) && data.size() >= 1) {
            // Counts the registers that really arrived, not those the byte count promises: data 04
            // 02 2B 00 00 gives (5 - 1) / 2 = 2.
            const std::size_t registers = (data.size() - 1) / 2;
            for (std::size_t r = 0; r < registers && r < 8; ++r) {
                text.append(" ").append(Hex16(Word16(data, 1 + 2 * r)));
            }
            if (registers > 8) {
                text += " ...";
            }
        } else {
            text.append(" ").append(std::to_string(*byteCount)).append(" bytes");
        }
        return text;
    }
    if (address) {
        text.append(" ").append(std::to_string(*address));
    }
    if (quantity) {
        text.append(" x").append(std::to_string(*quantity));
    }
    if (value) {
        text.append(" = ").append(std::to_string(*value));
    }
    return text;
}
