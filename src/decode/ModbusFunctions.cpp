/*
 * Holds the PDU shape of each function the decoder knows and finds it by code. The list is written
 * for reading; a table of pointers into it, built at compile time, makes the lookup a single
 * index. Frame lengths and summaries both rest on these entries, so a wrong shape here shifts
 * where frames are expected to end.
 */
#include "decode/ModbusFunctions.h"

#include <array>

namespace {

// An offset of -1 says that the PDU carries no count, so the length is known from the function
// code alone.
constexpr ModbusLength Fixed(std::uint8_t base) {
    return ModbusLength{base, -1, 1};
}
// The base includes the function code and the count itself. For Write Multiple Coils, code,
// address, quantity and count make 1 + 2 + 2 + 1 = 6, with the count at offset 5; a count of 2
// gives a PDU of 8 bytes.
constexpr ModbusLength Counted(std::uint8_t base, std::int8_t at, std::uint8_t bytes = 1) {
    return ModbusLength{base, at, bytes};
}
// Base 0 makes ModbusPduLength answer kModbusLengthUnknown.
constexpr ModbusLength Variable() {
    return ModbusLength{};
}

// The public function codes with their PDU shapes (Modbus application protocol, serial line included).
constexpr std::array<ModbusFunctionInfo, 19> kFunctions{{
    {1, "Read Coils", Fixed(5), Counted(2, 1), true},
    {2, "Read Discrete Inputs", Fixed(5), Counted(2, 1), true},
    {3, "Read Holding Registers", Fixed(5), Counted(2, 1), true},
    {4, "Read Input Registers", Fixed(5), Counted(2, 1), true},
    {5, "Write Single Coil", Fixed(5), Fixed(5), false},
    {6, "Write Single Register", Fixed(5), Fixed(5), false},
    {7, "Read Exception Status", Fixed(1), Fixed(2), false},
    {8, "Diagnostics", Fixed(5), Fixed(5), false},
    {11, "Get Comm Event Counter", Fixed(1), Fixed(5), false},
    {12, "Get Comm Event Log", Fixed(1), Counted(2, 1), false},
    {15, "Write Multiple Coils", Counted(6, 5), Fixed(5), true},
    {16, "Write Multiple Registers", Counted(6, 5), Fixed(5), true},
    {17, "Report Server ID", Fixed(1), Counted(2, 1), false},
    {20, "Read File Record", Counted(2, 1), Counted(2, 1), false},
    {21, "Write File Record", Counted(2, 1), Counted(2, 1), false},
    {22, "Mask Write Register", Fixed(7), Fixed(7), false},
    {23, "Read/Write Multiple Registers", Counted(10, 9), Counted(2, 1), true},
    {24, "Read FIFO Queue", Fixed(3), Counted(3, 1, 2), false},
    {43, "Encapsulated Interface Transport", Variable(), Variable(), false},
}};

// Codes without an entry stay nullptr. The size of kFunctions must match its list: a spare element
// would be zero-filled and register function 0 with a null name.
constexpr std::array<const ModbusFunctionInfo*, 128> MakeLookup() {
    std::array<const ModbusFunctionInfo*, 128> lookup{};
    for (const auto& f : kFunctions) {
        lookup[f.code] = &f;
    }
    return lookup;
}
constexpr std::array<const ModbusFunctionInfo*, 128> kLookup = MakeLookup();

} // namespace

// A code with the exception bit set is past the table and gives nullptr, so callers mask it with
// 0x7F first.
const ModbusFunctionInfo* FindModbusFunction(std::uint8_t code) {
    return code < kLookup.size() ? kLookup[code] : nullptr;
}

const char* ModbusExceptionName(std::uint8_t code) {
    switch (code) {
    case 1:
        return "Illegal Function";
    case 2:
        return "Illegal Data Address";
    case 3:
        return "Illegal Data Value";
    case 4:
        return "Server Device Failure";
    case 5:
        return "Acknowledge";
    case 6:
        return "Server Device Busy";
    case 8:
        return "Memory Parity Error";
    case 10:
        return "Gateway Path Unavailable";
    case 11:
        return "Gateway Target Device Failed to Respond";
    default:
        return nullptr;
    }
}
