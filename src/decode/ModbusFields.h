#pragma once

#include "decode/FrameEntry.h"
#include "decode/FramingOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a Modbus frame says, read from its bytes on demand.
struct ModbusFields {
    bool present = false; // the frame holds at least an address and a function code
    std::uint8_t unit = 0;
    std::uint8_t function = 0; // as sent: an exception keeps its 0x80 bit
    std::optional<std::uint8_t> exception;
    std::optional<std::uint16_t> address;   // start address
    std::optional<std::uint16_t> quantity;  // of coils or registers
    std::optional<std::uint16_t> byteCount; // of the data that follows
    std::optional<std::uint16_t> value;     // a single coil or register written
    std::vector<std::uint8_t> data;         // the PDU after the function code, check sum removed

    // A short readable decode: "Read Holding Registers 100 x2", "Read Holding Registers reply 0x022B
    // 0x0000", "Read Coils exception 2 Illegal Data Address", "Function 0x41".
    [[nodiscard]] std::string Summary() const;
};

// The address, PDU and check sum of an RTU frame as they are; of an ASCII frame decoded from its hex pairs.
[[nodiscard]] std::vector<std::uint8_t> ModbusFrameBytes(FrameProtocol protocol,
                                                         std::span<const std::uint8_t> bytes);
// Reads the fields of a request or, with `role` Response, of a response.
[[nodiscard]] ModbusFields DecodeModbusFields(FrameProtocol protocol, std::span<const std::uint8_t> bytes,
                                              FrameRole role);
