// The program printing a capture larger than the memory it may use ends with the reason on stderr and a
// non-zero exit code, instead of aborting.
#include "MemoryLimit.h"
#include "view/FileErrorText.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Far more than printing a small capture needs, far less than the capture below.
constexpr rlim_t kAddressSpace = rlim_t{512} << 20;
constexpr qint64 kCaptureBytes = qint64{1} << 30;

QString ProgramPath() {
    const QByteArray binDir = qgetenv("VANTREL_BIN_DIR");
    return (binDir.isEmpty() ? QStringLiteral(VANTREL_BIN_DIR) : QString::fromLocal8Bit(binDir)) +
           QStringLiteral("/vantrel");
}

TEST(OutOfMemoryProgram, PrintingACaptureLargerThanTheMemoryEndsWithTheReason) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString capture = dir.filePath(QStringLiteral("big.vtr"));
    {
        QFile file(capture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kCaptureBytes)); // sparse: no space on the disk
    }
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    program.start(ProgramPath(), {QStringLiteral("--print-to-pdf"), pdf, capture});
    ASSERT_TRUE(program.waitForFinished(120'000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(capture)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(SystemErrorText(ENOMEM))) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
