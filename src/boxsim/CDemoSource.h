#pragma once

#include "boxsim/CWordSource.h"
#include "boxsim/LineFormat.h"
#include "boxsim/SimRandom.h"

#include <deque>
#include <string_view>

// A host sending short ASCII commands on TXD and a device answering on RXD, with the idle times
// between them, RTS/CTS raised around each command, DTR/DSR high and DCD changing now and then. Now
// and then a byte carries a parity or framing flag. The same seed gives the same conversation.
class CDemoSource final : public CWordSource {
public:
    CDemoSource(const LineFormat& format, std::uint64_t seed);

    bool Next(SimWord& word) override;

private:
    void QueueExchange();
    void QueueIdle(std::uint64_t milliseconds);
    void QueueText(std::string_view text, CaptureWord lines, bool host);

    LineFormat m_format;
    SimRandom m_random;
    std::deque<SimWord> m_pending;
    bool m_first = true;
    bool m_carrier = true;
    int m_exchangesUntilCarrierChange = 4;
};
