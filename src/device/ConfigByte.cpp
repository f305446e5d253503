#include "device/ConfigByte.h"

std::uint8_t MakeConfigByte(const CMonitorSetting& setting) {
    unsigned byte = 0;
    for (unsigned code = 0; code < kSpeedCodes.size(); ++code) {
        if (kSpeedCodes[code] == setting.BaudRate) {
            byte = code;
        }
    }
    if (setting.Parity == 1) {
        byte |= kConfigOddParity;
    } else if (setting.Parity != 0) {
        byte |= kConfigEvenParity;
    }
    if (setting.StopBits == 2) {
        byte |= kConfigTwoStopBits;
    }
    if (setting.DataLegth == 7) {
        byte |= kConfigSevenDataBits;
    }
    return static_cast<std::uint8_t>(byte);
}
