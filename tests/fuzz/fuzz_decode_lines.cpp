// Any word sequence through the decoder's lines framing (DecodeFuzz.h).
#include "DecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode_fuzz::Check(FrameProtocol::Lines, data, size);
    return 0;
}
