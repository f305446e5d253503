#pragma once

#include <array>
#include <cstdint>

// The serial-line parameters that Start sends to the monitor box.
class CMonitorSetting {
public:
    virtual ~CMonitorSetting() = default;

    std::int32_t BaudRate = 9600;
    std::int32_t DataLegth = 8;
    std::int32_t Parity = 0;
    std::int32_t StopBits = 1;

    struct Field {
        const char* name;
        std::int32_t CMonitorSetting::*member;
    };
    // The order in which the fields are loaded and saved. "DataLegth" is the stored name, letter for letter.
    static constexpr std::array<Field, 4> kStoreOrder{{
        {"BaudRate", &CMonitorSetting::BaudRate},
        {"DataLegth", &CMonitorSetting::DataLegth},
        {"Parity", &CMonitorSetting::Parity},
        {"StopBits", &CMonitorSetting::StopBits},
    }};
};
