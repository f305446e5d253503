// Any word sequence through the decoder's modbus_rtu framing (DecodeFuzz.h).
#include "DecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode_fuzz::Check(FrameProtocol::ModbusRtu, data, size);
    return 0;
}
