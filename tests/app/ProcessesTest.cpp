/*
 * Starts the built program as separate processes and checks what can be seen from outside: exit
 * codes, output, written files and whether a process still runs. The fixture prepares one
 * environment per test, and every start goes through Launch, which copies that environment and
 * records the process for TearDown to end. A test can therefore change m_env before a launch, and
 * processes of one test share the same directories, which the single-start test relies on.
 */
#include "app/CSingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Real program starts, each with private config, runtime and data directories.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"}) {
            const QString path = m_dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(path));
            // The XDG specification requires the runtime directory to be accessible to its owner
            // alone, mode 0700.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            m_env.insert(QString::fromLatin1(name), path);
        }
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("VANTREL_NONINTERACTIVE"), QStringLiteral("1"));
    }

    void TearDown() override {
        // Runs before m_dir is destroyed, so no child started here outlives its directories unless
        // the wait times out. Processes that already finished pass through unharmed.
        for (QProcess* process : m_running) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
    }

    [[nodiscard]] static QString Program() { return QStringLiteral(VANTREL_BIN_DIR "/vantrel"); }

    // Returns without waiting for the start to succeed. The fixture keeps ownership, so callers
    // must not delete the result. The exit variable goes into a copy of m_env and does not leak
    // into later launches.
    QProcess* Launch(const QString& program, const QStringList& arguments, bool exitAfterPaint) {
        auto* process = new QProcess;
        QProcessEnvironment env = m_env;
        if (exitAfterPaint) {
            env.insert(QStringLiteral("VANTREL_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        }
        process->setProcessEnvironment(env);
        process->start(program, arguments);
        m_running.push_back(process);
        return process;
    }

    // Waits until some process holds the lock of `name`.
    [[nodiscard]] bool WaitForLock(const QString& name) const {
        const QString path =
            m_env.value(QStringLiteral("XDG_RUNTIME_DIR")) + u'/' + name + QStringLiteral(".lock");
        for (int i = 0; i < 200; ++i) {
            // Without O_CREAT the probe never makes the file itself; until the program does, open
            // fails and the loop tries again, for about 10 s (200 x 50 ms).
            const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                // A refused non-blocking lock means another open of the file holds it. If the
                // probe gets the lock instead, close gives it up at once.
                const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
                close(fd);
                if (held) {
                    return true;
                }
            }
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    std::vector<QProcess*> m_running;
};

TEST_F(ProcessTest, VersionIsPrinted) {
    QProcess* process = Launch(Program(), {QStringLiteral("--version")}, false);
    ASSERT_TRUE(process->waitForFinished(10000));
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(process->readAllStandardOutput(), QByteArray("Vantrel 1.0.0.0\n"));
}

TEST_F(ProcessTest, PrintToPdfWorksWithoutADisplayAndReportsUnreadableFiles) {
    const QString capture = m_dir.filePath(QStringLiteral("cap.vtr"));
    {
        QFile file(capture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 100; ++i) {
            // The low byte runs from 0x41 to 0x5A and wraps: i = 25 gives 0x5A, i = 26 gives 0x41
            // again.
            const quint32 word = 0x02800041u + static_cast<quint32>(i % 26);
            file.write(reinterpret_cast<const char*>(&word), sizeof word); // little-endian host
        }
    }
    // Undoes the offscreen choice from SetUp, so the program has to manage with neither a platform
    // setting nor a display.
    m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_env.remove(QStringLiteral("DISPLAY"));
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    QProcess* good = Launch(
        Program(),
        {QStringLiteral("--print-to-pdf"), pdf, QStringLiteral("--pages"), QStringLiteral("1-1"), capture},
        false);
    ASSERT_TRUE(good->waitForFinished(30000));
    EXPECT_EQ(good->exitCode(), 0) << good->readAllStandardError().toStdString();
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5).startsWith("%PDF-"));

    const QString missing = m_dir.filePath(QStringLiteral("missing.vtr"));
    QProcess* bad = Launch(Program(), {QStringLiteral("--print-to-pdf"), pdf, missing}, false);
    ASSERT_TRUE(bad->waitForFinished(30000));
    EXPECT_NE(bad->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(bad->readAllStandardError()).contains(missing));
}

TEST_F(ProcessTest, SecondStartIsRefusedAndACopyUnderAnotherNameStarts) {
    QProcess* first = Launch(Program(), {QStringLiteral("--driver"), QStringLiteral("sim")}, false);
    // Fixes the order: without this wait the second process could take the lock first and the
    // wrong one would be refused.
    ASSERT_TRUE(WaitForLock(QStringLiteral("vantrel")));

    QProcess* second = Launch(Program(), {}, true);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError())
                    .contains(QStringLiteral("すでに起動されています。")));

    const QString copy = m_dir.filePath(QStringLiteral("vantrel-copy"));
    ASSERT_TRUE(QFile::copy(Program(), copy));
    QProcess* other = Launch(copy, {}, true);
    ASSERT_TRUE(other->waitForFinished(20000));
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0);

    EXPECT_FALSE(first->waitForFinished(200));
    // waitForFinished also returns false for a process that had already ended, so the state is
    // needed to show that it is still alive.
    EXPECT_EQ(first->state(), QProcess::Running);
}

} // namespace
