#pragma once

#include "capture/WordStore.h"
#include "decode/FrameEntry.h"

#include <cstdint>
#include <vector>

// The bytes of a frame, read from the capture: the data words from its first to its last word.
void FrameBytes(const WordStore& words, const FrameEntry& frame, std::vector<std::uint8_t>& out);
[[nodiscard]] std::vector<std::uint8_t> FrameBytes(const WordStore& words, const FrameEntry& frame);
