// The flag of a byte with an error: parity or framing, told by the port's error counts.
#include "providers/serial/ErrorCounts.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(MarkFlag, TellsParityFromFramingByTheCounts) {
    const ErrorCounts zero{};
    struct Case {
        const char* name;
        bool parity;
        std::optional<ErrorCounts> before, after;
        CaptureWord flag;
    };
    const Case cases[] = {
        {"no parity: framing", false, std::nullopt, std::nullopt, CW_F},
        {"parity counted", true, zero, ErrorCounts{0, 1, 0}, CW_P},
        {"framing counted", true, zero, ErrorCounts{1, 0, 0}, CW_F},
        {"break counted", true, zero, ErrorCounts{0, 0, 1}, CW_F},
        {"both counted", true, zero, ErrorCounts{1, 1, 0}, CW_P},
        {"no counts", true, std::nullopt, std::nullopt, CW_P},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkFlag(c.parity, c.before, c.after), c.flag) << c.name;
    }
}

} // namespace
