#include "capture/CsvExport.h"

#include "capture/CAtomicFile.h"
#include "capture/CTimeEstimator.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kHeader =
    "index,time_s,kind,direction,hex,dec,text,flag,cts,dtr,rts,dsr,dcd,idle_ms,mark\r\n";

// The order of the five level columns.
constexpr CaptureWord kLevelColumns[] = {CW_CTS, CW_DTR, CW_RTX, CW_DSR, CW_CDC};

// Room in a line for everything but the text: two 20-digit numbers, the seconds, the fixed fields; and
// for the fixed-size copies below, which may write past what they count.
constexpr std::size_t kLineBytesBesideText = 160;
constexpr std::size_t kCopyBytes = 24;

// Puts a literal at `p`: a copy of known size, which the compiler writes out in place.
template <std::size_t N> char* Put(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// Digits kept left-aligned in a buffer of kCopyBytes, copied whole and counted by their length.
class CDigits {
public:
    void Set(std::uint64_t value) {
        m_length =
            static_cast<std::size_t>(std::to_chars(m_digits, m_digits + kCopyBytes, value).ptr - m_digits);
    }
    char* Put(char* p) const {
        std::memcpy(p, m_digits, kCopyBytes);
        return p + m_length;
    }
    // One more: the word index is counted up instead of converted for every line.
    void Increment() {
        std::size_t k = m_length;
        while (k > 0 && m_digits[k - 1] == '9') {
            m_digits[--k] = '0';
        }
        if (k > 0) {
            ++m_digits[k - 1];
            return;
        }
        std::memmove(m_digits + 1, m_digits, m_length);
        m_digits[0] = '1';
        ++m_length;
    }

private:
    char m_digits[kCopyBytes]{};
    std::size_t m_length = 0;
};

// Seconds with six decimals; the whole seconds change seldom from one word to the next, so their digits
// are kept.
class CSecondsText {
public:
    char* Put(char* p, std::uint64_t microseconds) {
        const std::uint64_t seconds = microseconds / 1'000'000;
        if (seconds != m_seconds || !m_set) {
            m_seconds = seconds;
            m_set = true;
            m_digits.Set(seconds);
        }
        p = m_digits.Put(p);
        auto rest = static_cast<unsigned>(microseconds % 1'000'000);
        for (int k = 6; k >= 1; --k) {
            p[k] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        p[0] = '.';
        return p + 7;
    }

private:
    std::uint64_t m_seconds = 0;
    bool m_set = false;
    CDigits m_digits;
};

} // namespace

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    field += '"';
    return field;
}

bool WriteCsv(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
              const ExportTick& tick) {
    const ExportRange range = options.range;
    const CellTexts& texts = *options.texts;
    // hex, dec and text of every byte value, ready to copy.
    std::array<std::string, 256> byteFields;
    std::size_t longest = 0;
    for (unsigned b = 0; b < 256; ++b) {
        char numbers[16];
        std::snprintf(numbers, sizeof numbers, "%02X,%u,", b, b);
        byteFields[b] = numbers + CsvField(texts[b]);
        longest = std::max(longest, byteFields[b].size());
    }
    out.Append(kHeader);
    CTimeEstimator estimator(options.timing);
    for (std::uint64_t i = 0; i < range.begin; ++i) {
        (void)estimator.NextTicks(words[i]);
    }
    const std::size_t lineBytes = longest + kLineBytesBesideText;
    CDigits index;
    index.Set(range.begin);
    CSecondsText seconds;
    return ForEachSpan(words, range, tick, [&](std::uint64_t, std::span<const CaptureWord> span) {
        for (const CaptureWord w : span) {
            char* const line = out.Room(lineBytes);
            char* p = index.Put(line);
            index.Increment();
            *p++ = ',';
            p = seconds.Put(p, estimator.Next(w));
            if (IsDataWord(w)) {
                p = IsTxd(w) ? Put(p, ",data,TXD,") : Put(p, ",data,RXD,");
                const std::string& field = byteFields[DataByte(w)];
                std::memcpy(p, field.data(), field.size());
                p += field.size();
                *p++ = ',';
                if (const char* flag = FlagLetter(w)) {
                    *p++ = *flag;
                }
                for (const CaptureWord level : kLevelColumns) {
                    *p++ = ',';
                    *p++ = (w & level) != 0 ? '1' : '0';
                }
                p = Put(p, ",,");
            } else if (IsIdleWord(w)) {
                p = Put(p, ",idle,,,,,,,,,,,");
                CDigits idle;
                idle.Set(IdleMilliseconds(w));
                p = idle.Put(p);
                *p++ = ',';
            } else {
                p = Put(p, ",other,,,,,,,,,,,,");
            }
            p = IsMarked(w) ? Put(p, "1\r\n") : Put(p, "0\r\n");
            out.Appended(static_cast<std::size_t>(p - line));
        }
    });
}
