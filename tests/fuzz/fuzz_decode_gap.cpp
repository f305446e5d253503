// Any word sequence through the decoder's gap framing (DecodeFuzz.h).
#include "DecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode_fuzz::Check(FrameProtocol::Gap, data, size);
    return 0;
}
