// Any word sequence through the decoder's modbus_ascii framing (DecodeFuzz.h).
#include "DecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode_fuzz::Check(FrameProtocol::ModbusAscii, data, size);
    return 0;
}
