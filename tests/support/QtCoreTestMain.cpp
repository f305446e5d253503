#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Tests of the QtCore-only layers need an application object for posted events, and nothing more.
int main(int argc, char** argv) {
    // The windows under test and the programs they start speak the program's own language, whatever
    // the tester's locale (a test that wants another sets its own).
    setenv("LANGUAGE", "ja", 1);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
