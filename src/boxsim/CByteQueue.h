#pragma once

#include "capture/CaptureWord.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The box's bytes waiting for the host, oldest first.
class CByteQueue {
public:
    [[nodiscard]] std::size_t Size() const { return m_bytes.size() - m_head; }
    void Append(std::span<const std::uint8_t> bytes);
    // Appends the word most significant byte first, as the box sends it.
    void AppendWord(CaptureWord word);
    // Moves up to out.size() bytes into out; returns how many.
    std::size_t Take(std::span<std::uint8_t> out);
    void Clear();

private:
    void Compact();

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_head = 0;
};
