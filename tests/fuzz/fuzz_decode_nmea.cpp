// Any word sequence through the decoder's nmea framing (DecodeFuzz.h).
#include "DecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode_fuzz::Check(FrameProtocol::Nmea, data, size);
    return 0;
}
