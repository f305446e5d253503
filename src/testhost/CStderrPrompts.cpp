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

bool CStderrPrompts::AskQuestion(QWidget* /*owner*/, const QString& text, Stake stake) {
    const bool confirmed = stake == Stake::Action;
    std::fprintf(stderr, "%s: %s\n", confirmed ? "confirm" : "decline", qPrintable(text));
    std::fflush(stderr);
    return confirmed;
}
