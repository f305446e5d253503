#pragma once

#include <cstddef>
#include <cstdint>

// How long a Modbus request or response PDU (function code and data) is: `base` bytes plus, where the
// PDU carries a byte count, the count read at PDU offset `countAt` (one byte, or two, high byte first).
struct ModbusLength {
    std::uint8_t base = 0; // 0: no length of its own (ended by silence and check sum only)
    std::int8_t countAt = -1;
    std::uint8_t countBytes = 1;
};

struct ModbusFunctionInfo {
    std::uint8_t code;
    const char* name;
    ModbusLength request;
    ModbusLength response;
    bool readsRange; // the request is address + quantity (the summary shows "address xquantity")
};

inline constexpr std::uint8_t kModbusExceptionBit = 0x80;
inline constexpr int kModbusLengthUnknown = 0;    // no length of its own
inline constexpr int kModbusLengthNeedsMore = -1; // the byte count has not arrived yet

// The function `code` (without the exception bit), or nullptr when the decoder does not know it.
[[nodiscard]] const ModbusFunctionInfo* FindModbusFunction(std::uint8_t code);

// The PDU length `length` gives for a PDU of which the first `have` bytes are known.
[[nodiscard]] inline int ModbusPduLength(const ModbusLength& length, const std::uint8_t* pdu,
                                         std::size_t have) {
    if (length.base == 0) {
        return kModbusLengthUnknown;
    }
    if (length.countAt < 0) {
        return length.base;
    }
    const std::size_t at = static_cast<std::size_t>(length.countAt);
    if (have < at + length.countBytes) {
        return kModbusLengthNeedsMore;
    }
    const int count = length.countBytes == 2 ? (pdu[at] << 8) | pdu[at + 1] : pdu[at];
    return length.base + count;
}

// The names of Modbus's exception codes ("Illegal Function", ...), or nullptr.
[[nodiscard]] const char* ModbusExceptionName(std::uint8_t code);
