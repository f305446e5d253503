/*
 * Produces an endless scripted conversation. Next hands out queued words and, once the queue is
 * empty, has one whole exchange queued: idle, command, idle, answer. Choices, idle times and flags
 * all draw from the one seeded generator, so adding or reordering a draw changes the conversation
 * for a given seed.
 */
#include "boxsim/CDemoSource.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kDialogue{{
    {"ATZ", "OK"},
    {"ATI", "VTR-DEMO 1.20"},
    {"READ 0001", "0001=00F3"},
    {"READ TEMP", "TEMP=+23.5C"},
    {"STATUS?", "READY"},
    {"SET RATE 9600", "OK"},
    {"DIAG", "\xB5\xB0\xB9\xB0"}, // half-width katakana, for the JIS8 display
    {"PING", "PONG"},
    {"WRITE 0010 1F", "ERR 02"},
}};

constexpr std::uint64_t kFlagOdds = 200;

} // namespace

CDemoSource::CDemoSource(const LineFormat& format, std::uint64_t seed) : m_format(format), m_random(seed) {}

bool CDemoSource::Next(SimWord& word) {
    if (m_pending.empty()) {
        QueueExchange();
    }
    word = m_pending.front();
    m_pending.pop_front();
    return true;
}

void CDemoSource::QueueExchange() {
    QueueIdle(m_first ? 20 : m_random.Range(300, 1500));
    m_first = false;
    const auto& [command, answer] = kDialogue[m_random.Range(0, kDialogue.size() - 1)];
    const CaptureWord steady = CW_DTR | CW_DSR | (m_carrier ? CW_CDC : 0);
    QueueText(command, steady | CW_RTX | CW_CTS, true);
    QueueIdle(m_random.Range(5, 60));
    QueueText(answer, steady, false);
    // Counts whole exchanges, so DCD flips only between them: first after 4, then after 3 to 8
    // more.
    if (--m_exchangesUntilCarrierChange == 0) {
        m_carrier = !m_carrier;
        m_exchangesUntilCarrierChange = static_cast<int>(m_random.Range(3, 8));
    }
}

void CDemoSource::QueueIdle(std::uint64_t milliseconds) {
    m_pending.push_back(
        {CW_IDLE | static_cast<CaptureWord>(milliseconds & CW_IDLE_MASK), milliseconds * 1'000'000});
}

void CDemoSource::QueueText(std::string_view text, CaptureWord lines, bool host) {
    const CaptureWord byteMask = m_format.dataBits == 7 ? 0x7F : 0xFF;
    const std::uint64_t charNs = m_format.CharacterNanoseconds();
    std::string line(text);
    line += "\r\n";
    for (const char c : line) {
        // With 7 data bits the mask drops the top bit, so 0xB5 goes out as 0x35.
        CaptureWord word = CW_DATA | lines | (static_cast<unsigned char>(c) & byteMask);
        if (host) {
            word |= CW_TXD;
        }
        if (m_random.OneIn(kFlagOdds)) {
            // Without a parity bit the flag is always CW_F, and the second draw is skipped.
            word |= m_format.parity && m_random.OneIn(2) ? CW_P : CW_F;
        }
        m_pending.push_back({word, charNs});
    }
}
