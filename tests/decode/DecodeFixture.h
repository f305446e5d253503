#pragma once

#include "CaptureBuilder.h"
#include "decode/CFrameDecoder.h"

#include <string>
#include <vector>

inline FramingOptions Options(FrameProtocol protocol, std::uint32_t baud = 9600) {
    FramingOptions o;
    o.protocol = protocol;
    o.timing.baudRate = baud;
    o.timing.bitsPerCharacter = 10;
    return o;
}

// Each frame as "bytes status role direction", e.g. "8 ok request tx", a response with "<-N" for the
// frame it answers: the decode told in one line per frame.
inline std::vector<std::string> Describe(const CFrameDecoder& decoder) {
    std::vector<std::string> lines;
    for (std::uint64_t i = 0; i < decoder.FrameCount(); ++i) {
        const Frame f = decoder.At(i);
        std::string line = std::to_string(f.byteCount) + " " + FrameProblemList(f.problems);
        line += f.role == FrameRole::Request ? " request" : f.role == FrameRole::Response ? " response" : "";
        line += f.txd ? " tx" : " rx";
        if (f.replyTo) {
            line += " <-" + std::to_string(*f.replyTo);
        }
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> Decode(FramingOptions options, const CaptureBuilder& capture) {
    const WordStore words = capture.Store();
    CFrameDecoder decoder(std::move(options));
    decoder.DecodeTo(words, words.size());
    return Describe(decoder);
}
