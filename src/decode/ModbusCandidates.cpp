/*
 * Works out how long a Modbus frame must be from its first bytes, once as a request and once as a
 * response, since the bytes alone do not tell the role. The PDU shapes come from the function
 * table; the address and check sum are added here.
 */
#include "decode/ModbusCandidates.h"

#include "decode/ModbusFunctions.h"

#include <algorithm>

namespace {

int Whole(const ModbusLength& length, const std::uint8_t* pdu, std::size_t have, unsigned checkBytes) {
    const int pduLength = ModbusPduLength(length, pdu, have);
    if (pduLength == kModbusLengthUnknown) {
        return ModbusCandidates::kAny;
    }
    if (pduLength == kModbusLengthNeedsMore) {
        return ModbusCandidates::kNeedsMore;
    }
    // The 1 is the address byte: a Read Coils request in RTU has 1 + 5 + 2 = 8 bytes.
    return 1 + pduLength + static_cast<int>(checkBytes);
}

} // namespace

ModbusCandidates ModbusCandidates::For(const std::uint8_t* frame, std::size_t have, unsigned checkBytes) {
    ModbusCandidates c;
    if (have < 2) {
        return c;
    }
    const std::uint8_t function = frame[1];
    if ((function & kModbusExceptionBit) != 0) {
        c.knownFunction = FindModbusFunction(function & 0x7F) != nullptr;
        c.request = kNone;
        // Address, function code, exception code and check sum: 5 bytes in RTU, 4 in ASCII.
        c.response = 1 + 2 + static_cast<int>(checkBytes);
        return c;
    }
    const ModbusFunctionInfo* info = FindModbusFunction(function);
    if (info == nullptr) {
        c.request = kAny;
        c.response = kAny;
        return c;
    }
    c.knownFunction = true;
    c.request = Whole(info->request, frame + 1, have - 1, checkBytes);
    c.response = Whole(info->response, frame + 1, have - 1, checkBytes);
    return c;
}

std::uint32_t ModbusCandidates::Shortest() const {
    int least = 0;
    for (const int c : {request, response}) {
        if (c == kNeedsMore) {
            // A role still waiting for its byte count could turn out shorter than the other, so no
            // minimum is given yet.
            return 0;
        }
        // Skips kNone and kAny, which carry no length; if neither role has one, the result is 0.
        if (c > 0) {
            least = least == 0 ? c : std::min(least, c);
        }
    }
    return static_cast<std::uint32_t>(least);
}
