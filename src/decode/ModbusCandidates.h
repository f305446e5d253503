#pragma once

#include <cstddef>
#include <cstdint>

// The whole lengths (address, PDU, check sum) a Modbus frame can have, given its first bytes: one for a
// request of its function and one for a response (an exception response is a response).
struct ModbusCandidates {
    static constexpr int kNone = 0;       // no frame of this role has this function code
    static constexpr int kNeedsMore = -1; // its byte count has not arrived yet
    static constexpr int kAny = -2;       // no length of its own: any length with a good check sum

    int request = kNeedsMore;
    int response = kNeedsMore;
    bool knownFunction = false;

    // `frame` holds the first `have` bytes of the frame (address first); `checkBytes` is 2 for RTU's CRC,
    // 1 for ASCII's LRC.
    [[nodiscard]] static ModbusCandidates For(const std::uint8_t* frame, std::size_t have,
                                              unsigned checkBytes);

    [[nodiscard]] static bool Fits(int candidate, std::uint32_t length) {
        return candidate == kAny || (candidate > 0 && static_cast<std::uint32_t>(candidate) == length);
    }
    [[nodiscard]] bool FitsRequest(std::uint32_t length) const { return Fits(request, length); }
    [[nodiscard]] bool FitsResponse(std::uint32_t length) const { return Fits(response, length); }
    // The least length either role may have, once known; 0 while unknown.
    [[nodiscard]] std::uint32_t Shortest() const;
};
