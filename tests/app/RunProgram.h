#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The program run as a command, to its end: its exit code and what it said on stderr.
struct ProgramOutcome {
    int code;
    QString error;
};

inline ProgramOutcome RunProgram(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(VANTREL_BIN_DIR "/vantrel"), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}
