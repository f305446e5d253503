#include "navigation/PatternSearch.h"

#include "capture/CVantrelDoc.h"
#include "capture/ScanReadAhead.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr CaptureWord kKeyMask = CW_DATA | CW_BYTE_MASK;
// Words tested together without a branch; a block with a candidate is then searched word by word.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

#if defined(__SSE2__)
[[nodiscard]] bool BlockHasKey(const CaptureWord* words, CaptureWord key) {
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kKeyMask));
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(key));
    const auto test = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + at));
        return _mm_cmpeq_epi32(_mm_and_si128(v, mask), wanted);
    };
    const __m128i any = _mm_or_si128(_mm_or_si128(test(0), test(4)), _mm_or_si128(test(8), test(12)));
    return _mm_movemask_epi8(any) != 0;
}
#else
[[nodiscard]] bool BlockHasKey(const CaptureWord* words, CaptureWord key) {
    unsigned any = 0;
    for (std::size_t j = 0; j < kBlock; ++j) {
        any |= static_cast<unsigned>((words[j] & kKeyMask) == key);
    }
    return any != 0;
}
#endif

// The first index in [begin, end) whose word is a data word with the key byte, or kNone.
[[nodiscard]] std::size_t FindFirstKey(const CaptureWord* words, std::size_t begin, std::size_t end,
                                       CaptureWord key) {
    std::size_t i = begin;
    while (i + kBlock <= end && !BlockHasKey(words + i, key)) {
        i += kBlock;
    }
    for (; i < end; ++i) {
        if ((words[i] & kKeyMask) == key) {
            return i;
        }
    }
    return kNone;
}

// The last index in [0, end) whose word is a data word with the key byte, or kNone.
[[nodiscard]] std::size_t FindLastKey(const CaptureWord* words, std::size_t end, CaptureWord key) {
    std::size_t i = end;
    while (i >= kBlock && !BlockHasKey(words + i - kBlock, key)) {
        i -= kBlock;
    }
    while (i > 0) {
        --i;
        if ((words[i] & kKeyMask) == key) {
            return i;
        }
    }
    return kNone;
}

enum class Match { Hit, Miss, Short };

// Compares the data words after candidate d with pattern[1..]; Short when the capture ends first.
[[nodiscard]] Match CompareAt(const CVantrelDoc& doc, std::uint64_t d,
                              std::span<const std::uint8_t> pattern) {
    const bool txd = IsTxd(doc.RawWord(d));
    const std::uint64_t total = doc.RawCount();
    std::size_t k = 1;
    for (std::uint64_t i = d + 1; k < pattern.size(); ++i) {
        if (i >= total) {
            return Match::Short;
        }
        const CaptureWord w = doc.RawWord(i);
        if (!IsDataWord(w)) {
            continue;
        }
        if (IsTxd(w) != txd || DataByte(w) != pattern[k]) {
            return Match::Miss;
        }
        ++k;
    }
    return Match::Hit;
}

[[nodiscard]] bool HasRow(const CVantrelDoc& doc, std::uint64_t raw) {
    std::int64_t row = 0;
    std::int64_t column = 0;
    return doc.FindRowOf(raw, &row, &column);
}

std::optional<std::uint64_t> Forward(const CVantrelDoc& doc, std::span<const std::uint8_t> pattern,
                                     std::uint64_t from, CaptureWord key) {
    const WordStore& words = doc.Words();
    const std::uint64_t total = doc.RawCount();
    ScanReadAhead ahead(words, false);
    std::uint64_t pos = from;
    while (pos < total) {
        const std::uint64_t chunk = pos / WordStore::kChunkSize;
        ahead.At(chunk);
        const std::uint64_t base = chunk * WordStore::kChunkSize;
        const std::span<const CaptureWord> span = words.Chunk(chunk);
        const std::size_t i = FindFirstKey(span.data(), pos - base, span.size(), key);
        if (i == kNone) {
            pos = base + span.size();
            continue;
        }
        const std::uint64_t d = base + i;
        const Match match = CompareAt(doc, d, pattern);
        if (match == Match::Short) {
            return std::nullopt; // no later start has enough data words left
        }
        if (match == Match::Hit && HasRow(doc, d)) {
            return d;
        }
        pos = d + 1;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Backward(const CVantrelDoc& doc, std::span<const std::uint8_t> pattern,
                                      std::uint64_t before, CaptureWord key) {
    const WordStore& words = doc.Words();
    std::uint64_t end = before < doc.RawCount() ? before : doc.RawCount();
    ScanReadAhead ahead(words, true);
    while (end > 0) {
        const std::uint64_t chunk = (end - 1) / WordStore::kChunkSize;
        ahead.At(chunk);
        const std::uint64_t base = chunk * WordStore::kChunkSize;
        const std::size_t i = FindLastKey(words.Chunk(chunk).data(), end - base, key);
        if (i == kNone) {
            end = base;
            continue;
        }
        const std::uint64_t d = base + i;
        if (CompareAt(doc, d, pattern) == Match::Hit && HasRow(doc, d)) {
            return d;
        }
        end = d;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> FindPattern(const CVantrelDoc& doc, std::span<const std::uint8_t> pattern,
                                         std::optional<std::uint64_t> start, bool backward) {
    if (pattern.empty()) {
        return std::nullopt;
    }
    const CaptureWord key = CW_DATA | pattern[0];
    if (backward) {
        return start ? Backward(doc, pattern, *start, key) : std::nullopt;
    }
    return Forward(doc, pattern, start ? *start + 1 : 0, key);
}
