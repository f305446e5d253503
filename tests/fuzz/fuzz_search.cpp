// The search engine over any words, layout, pattern, start and direction, against a plain scan of what a
// hit is.
#include "capture/CVantrelDoc.h"
#include "capture/CViewSetting.h"
#include "navigation/PatternSearch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// A small alphabet makes hits, near misses and direction changes common.
CaptureWord MakeWord(FuzzedDataProvider& input) {
    const std::uint8_t shape = input.ConsumeIntegral<std::uint8_t>();
    if (shape == 0xFF) {
        return input.ConsumeIntegral<CaptureWord>();
    }
    static constexpr CaptureWord kKinds[] = {CW_DATA, CW_DATA, CW_IDLE, CW_DATA | CW_IDLE, 0};
    CaptureWord w = kKinds[shape % 5];
    w |= (shape & 0x08) != 0 ? CW_TXD : 0;
    w |= (shape & 0x10) != 0 ? CW_MARK : 0;
    w |= (shape & 0x20) != 0 ? CW_CTS | CW_P : 0;
    return w | static_cast<CaptureWord>(0x41 + (shape >> 6));
}

struct Reference {
    const std::vector<CaptureWord>& words;
    const std::vector<std::uint8_t>& pattern;
    bool showIdle;

    [[nodiscard]] bool Placed(std::uint64_t d) const { return showIdle || !IsIdleWord(words[d]); }

    // Word d is a data word with pattern[0]; the next data words carry the rest in d's direction.
    [[nodiscard]] bool IsHit(std::uint64_t d) const {
        const CaptureWord first = words[d];
        if (!IsDataWord(first) || DataByte(first) != pattern[0] || !Placed(d)) {
            return false;
        }
        std::size_t k = 1;
        for (std::uint64_t i = d + 1; i < words.size() && k < pattern.size(); ++i) {
            if (!IsDataWord(words[i])) {
                continue;
            }
            if (IsTxd(words[i]) != IsTxd(first) || DataByte(words[i]) != pattern[k]) {
                return false;
            }
            ++k;
        }
        return k == pattern.size();
    }

    [[nodiscard]] std::optional<std::uint64_t> Find(std::optional<std::uint64_t> start, bool backward) const {
        const std::uint64_t n = words.size();
        if (backward) {
            if (!start) {
                return std::nullopt;
            }
            for (std::uint64_t d = *start < n ? *start : n; d-- > 0;) {
                if (IsHit(d)) {
                    return d;
                }
            }
            return std::nullopt;
        }
        for (std::uint64_t d = start ? *start + 1 : 0; d < n; ++d) {
            if (IsHit(d)) {
                return d;
            }
        }
        return std::nullopt;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CViewSetting setting;
    setting.Cols = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int32_t>(-1, 20)
                                       : input.ConsumeIntegral<std::int32_t>();
    setting.IdleTime = input.ConsumeIntegralInRange<std::int32_t>(-1, 2);
    std::vector<std::uint8_t> pattern(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (std::uint8_t& b : pattern) {
        b = input.ConsumeBool() ? static_cast<std::uint8_t>(0x41 + input.ConsumeIntegralInRange(0, 3))
                                : input.ConsumeIntegral<std::uint8_t>();
    }
    const bool backward = input.ConsumeBool();
    const std::uint8_t startShape = input.ConsumeIntegral<std::uint8_t>();
    const std::uint64_t startValue = input.ConsumeIntegral<std::uint64_t>();
    // Filler words before the fuzzed ones reach past the engine's blocks of words tested together.
    const std::size_t filler = input.ConsumeIntegralInRange<std::size_t>(0, 70);
    const CaptureWord fillerWord = MakeWord(input);

    std::vector<CaptureWord> words(filler, fillerWord);
    while (input.remaining_bytes() > 0 && words.size() < 4096) {
        words.push_back(MakeWord(input));
    }

    std::optional<std::uint64_t> start;
    if (startShape % 4 == 1) {
        start = startValue % (words.size() + 3);
    } else if (startShape % 4 == 2) {
        start = startValue;
    } else if (startShape % 4 == 3 && !words.empty()) {
        start = words.size() - 1 - startValue % words.size();
    }

    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    // Arrival in batches and a rebuild give the same rows as a single append.
    doc.AppendWords(std::span(words).first(words.size() / 2));
    doc.AppendWords(std::span(words).subspan(words.size() / 2));

    const Reference reference{words, pattern, setting.IdleTime != 0};
    const std::optional<std::uint64_t> want =
        pattern.empty() ? std::nullopt : reference.Find(start, backward);
    const std::optional<std::uint64_t> got = FindPattern(doc, pattern, start, backward);
    Require(got == want, "the engine finds the nearest hit in its direction");
    if (got) {
        std::int64_t row = 0;
        std::int64_t column = 0;
        Require(doc.FindRowOf(*got, &row, &column) && doc.RawIndexAt(row, column) == *got,
                "a hit has a display row");
    }
    return 0;
}
