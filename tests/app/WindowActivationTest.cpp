// The focus token of a later start: its time and the message that ends the start-up notification.
#include "app/instance/WindowActivation.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each identifier goes through both functions, so one without a usable time must still give a
// remove message.
TEST(WindowActivationTest, TheStartupIdentifiersTimeAndItsRemoveMessage) {
    struct Case {
        QByteArray id;
        unsigned long time;
        QByteArray remove;
    };
    // The number after the last _TIME counts, so kwin_TIME1_TIME99 gives 99. No marker, no digits,
    // trailing letters or a value beyond 32 bits (99999999999) give 0. Quotes and backslashes in
    // the message's ID gain a backslash.
    const std::vector<Case> cases{
        {"dolphin-4711-host-xdg_launch_TIME123456", 123456,
         R"(remove: ID="dolphin-4711-host-xdg_launch_TIME123456")"},
        {"kwin_TIME1_TIME99", 99, R"(remove: ID="kwin_TIME1_TIME99")"},
        {"no-time", 0, R"(remove: ID="no-time")"},
        {"x_TIME", 0, R"(remove: ID="x_TIME")"},
        {"x_TIME12ab", 0, R"(remove: ID="x_TIME12ab")"},
        {"x_TIME99999999999", 0, R"(remove: ID="x_TIME99999999999")"},
        {R"(q"u\o)", 0, R"(remove: ID="q\"u\\o")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartupIdTime(c.id), c.time) << c.id.toStdString();
        EXPECT_EQ(StartupRemoveMessage(c.id), c.remove) << c.id.toStdString();
    }
}

} // namespace
