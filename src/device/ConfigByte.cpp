#include "device/ConfigByte.h"

#include <array>

namespace {

constexpr std::array<std::int32_t, 13> kSpeeds{110,  150,   300,   600,   1200,  2400,  4800,
                                               9600, 19200, 31250, 38400, 57600, 115200};

} // namespace

std::uint8_t MakeConfigByte(const CMonitorSetting& setting) {
    unsigned byte = 0;
    for (unsigned code = 0; code < kSpeeds.size(); ++code) {
        if (kSpeeds[code] == setting.BaudRate) {
            byte = code;
        }
    }
    if (setting.Parity == 1) {
        byte |= 0x10;
    } else if (setting.Parity != 0) {
        byte |= 0x20;
    }
    if (setting.StopBits == 2) {
        byte |= 0x40;
    }
    if (setting.DataLegth == 7) {
        byte |= 0x80;
    }
    return static_cast<std::uint8_t>(byte);
}
