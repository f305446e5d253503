#pragma once

#include "capture/WordStore.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A store of `count` words, word i being `word(i)`, appended in blocks as a capture grows.
template <typename WordOf> WordStore GeneratedWords(std::uint64_t count, WordOf word) {
    WordStore store;
    std::vector<CaptureWord> block(1 << 16);
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t n = std::min<std::uint64_t>(block.size(), count - done);
        for (std::uint64_t k = 0; k < n; ++k) {
            block[k] = word(done + k);
        }
        store.append(block.data(), n);
        done += n;
    }
    return store;
}
