#include "device/ConfigByte.h"

std::uint8_t MakeConfigByte(const CMonitorSetting& setting) {
    unsigned byte = 0;
    for (unsigned code = 0; code < kSpeedCodes.size(); ++code) {
        if (kSpeedCodes[code] == setting.BaudRate) {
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
