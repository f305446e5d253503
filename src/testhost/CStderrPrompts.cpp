#include "testhost/CStderrPrompts.h"

#include <cstdio>

void CStderrPrompts::ShowMessage(QWidget* /*owner*/, const QString& text, const QString& caption,
                                 Icon /*icon*/) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    std::fflush(stderr);
}

IUserPrompts::RecoveryAnswer CStderrPrompts::AskRecoverCapture(const QString& description) {
    std::fprintf(stderr, "recover: %s\n", qPrintable(description));
    std::fflush(stderr);
    return m_recovery;
}

bool CStderrPrompts::AskYesNo(QWidget* /*owner*/, const QString& text) {
    std::fprintf(stderr, "confirm: %s\n", qPrintable(text));
    std::fflush(stderr);
    return true;
}

bool CStderrPrompts::AskMonitorWithoutJournal(const QString& reason) {
    std::fprintf(stderr, "monitor without journal: %s\n", qPrintable(reason));
    std::fflush(stderr);
    return false;
}
