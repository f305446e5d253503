// The line lanes from the modem inputs of the ports.
#include "providers/relay/CRelaySource.h"
#include "providers/tap/CTapSource.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace {

TEST(SerialLines, ModemInputsOfThePortsGiveTheLanes) {
    EXPECT_EQ(TapLines(std::nullopt, std::nullopt), 0U);
    // The first argument holds the inputs of the port on TXD, the second those of the port on RXD:
    // CTS seen by the first is the sender's RTS, hence the RTX lane.
    EXPECT_EQ(TapLines(TIOCM_CTS, 0), CW_RTX);
    EXPECT_EQ(TapLines(TIOCM_DSR, 0), CW_DTR);
    EXPECT_EQ(TapLines(TIOCM_CAR | TIOCM_RNG, 0), 0U);
    EXPECT_EQ(TapLines(0, TIOCM_CTS), CW_CTS);
    EXPECT_EQ(TapLines(0, TIOCM_DSR), CW_DSR);
    EXPECT_EQ(TapLines(0, TIOCM_CAR), CW_CDC);
    EXPECT_EQ(TapLines(TIOCM_CTS | TIOCM_DSR, TIOCM_CTS | TIOCM_DSR | TIOCM_CAR), CW_LINE_MASK);

    // A port whose lines cannot be read gives no lanes.
    EXPECT_EQ(RelayLines(std::nullopt), 0U);
    // Here the port's RTS and DTR bits count as well.
    EXPECT_EQ(RelayLines(TIOCM_RTS | TIOCM_DTR), CW_RTX | CW_DTR);
    EXPECT_EQ(RelayLines(TIOCM_CTS | TIOCM_DSR | TIOCM_CAR), CW_CTS | CW_DSR | CW_CDC);
}

} // namespace
