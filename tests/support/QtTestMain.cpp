#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole run; they never need a display.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The windows under test and the programs they start speak the program's own language, whatever
    // the tester's locale (a test that wants another sets its own).
    setenv("LANGUAGE", "ja", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
