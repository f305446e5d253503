// The real program with one stored settings value at an extreme and the others at their defaults: it
// starts with a capture and paints it (the test host, which ends after the first paint), and it prints
// the capture to PDF, each time ending cleanly. One program run per field and value; runs go four at a
// time.
#include "WaitUntil.h"
#include "capture/CMonitorSetting.h"
#include "capture/CViewSetting.h"
#include "capture/CaptureFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::array<std::int32_t, 9> kExtremes = {
    std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 2, 7, 255, 65536,
    std::numeric_limits<std::int32_t>::max()};
// Only guards a hang: a run takes well under a second, but a print of Cols <= 0 (row headers filling the
// paper's width, 80 pages of large glyphs) took over a minute under AddressSanitizer on a loaded machine.
constexpr int kRunLimitMs = static_cast<int>(5 * kWaitBound.count());
constexpr int kParallelRuns = 4;

QString ProgramPath(const QString& name) {
    const QByteArray binDir = qgetenv("VANTREL_BIN_DIR");
    return (binDir.isEmpty() ? QStringLiteral(VANTREL_BIN_DIR) : QString::fromLocal8Bit(binDir)) + u'/' +
           name;
}
const QString kProgram = QStringLiteral("vantrel");
const QString kTestHost = QStringLiteral("vantrel-testhost");

QByteArray BootId() {
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// A little of everything the grid draws: both directions, flags, control lines, idle times, marks.
std::vector<CaptureWord> SampleCapture() {
    std::vector<CaptureWord> words;
    for (CaptureWord i = 0; i < 240; ++i) {
        if (i % 9 == 0) {
            words.push_back(CW_IDLE | (i * 37 % 2000));
            continue;
        }
        CaptureWord w = CW_DATA | (i * 13 % 256) | ((i * 0x200) & CW_LINE_MASK);
        w |= i % 3 == 0 ? CW_TXD : 0;
        w |= i % 17 == 0 ? CW_P : 0;
        w |= i % 23 == 0 ? CW_F : 0;
        w |= i % 31 == 0 ? CW_MARK : 0;
        words.push_back(w);
    }
    return words;
}

struct ProgramRun {
    QString field;
    std::int32_t value = 0;
    bool print = false;
    // Results
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    qint64 pdfSize = 0;
    bool pdfHeader = false;
    QByteArray errors;
};

class SettingsExtremesProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const QString& program : {kProgram, kTestHost}) {
            ASSERT_TRUE(QFile::exists(ProgramPath(program))) << ProgramPath(program).toStdString();
        }
        m_bootId = BootId();
        ASSERT_FALSE(m_bootId.isEmpty());
        WordStore store;
        for (const CaptureWord w : SampleCapture()) {
            store.push_back(w);
        }
        m_capture = m_dir.filePath(QStringLiteral("sample.vtr"));
        ASSERT_TRUE(SaveCaptureFile(m_capture.toStdString(), store).ok);
    }

    // The key file with one value, in the store's own format.
    void WriteKey(const QString& configHome, const QString& field, std::int32_t value) const {
        QDir().mkpath(configHome + QStringLiteral("/vantrel"));
        QFile key(configHome + QStringLiteral("/vantrel/registry"));
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("boot_id=" + m_bootId + "\n");
        key.write(QStringLiteral("%1=dword:%2\n")
                      .arg(field)
                      .arg(static_cast<std::uint32_t>(value), 8, 16, QLatin1Char('0'))
                      .toLatin1());
        key.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    void Execute(ProgramRun& run, int index) const {
        const QString home = m_dir.filePath(QStringLiteral("run%1").arg(index));
        for (const char* sub : {"config", "runtime", "data", "state"}) {
            QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
        }
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteKey(home + QStringLiteral("/config"), run.field, run.value);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        const QString pdf = home + QStringLiteral("/out.pdf");
        QStringList arguments;
        if (run.print) {
            arguments << QStringLiteral("--print-to-pdf") << pdf;
        } else {
            arguments << QStringLiteral("--exit-after-first-paint");
        }
        arguments << m_capture;

        QProcess process;
        process.setProcessEnvironment(env);
        process.start(ProgramPath(run.print ? kProgram : kTestHost), arguments);
        run.finished = process.waitForStarted(kRunLimitMs) && process.waitForFinished(kRunLimitMs);
        if (!run.finished) {
            process.kill();
            process.waitForFinished(-1);
        }
        run.exitCode = process.exitCode();
        run.exitStatus = process.exitStatus();
        run.errors = process.readAllStandardError();
        QFile out(pdf);
        run.pdfSize = out.size();
        run.pdfHeader = out.open(QIODevice::ReadOnly) && out.read(5) == "%PDF-";
    }

    QTemporaryDir m_dir;
    QByteArray m_bootId;
    QString m_capture;
};

// Every stored field of both records, each a test of its own: the 18 program runs of one field stay
// well within a test's time even under AddressSanitizer on a loaded machine.
template <typename Record> void AddFields(std::vector<std::string>& fields) {
    for (const auto& field : Record::kStoreOrder) {
        fields.emplace_back(field.name);
    }
}
std::vector<std::string> StoredFields() {
    std::vector<std::string> fields;
    AddFields<CViewSetting>(fields);
    AddFields<CMonitorSetting>(fields);
    return fields;
}

class SettingsExtremesField : public SettingsExtremesProgram,
                              public ::testing::WithParamInterface<std::string> {};

TEST_P(SettingsExtremesField, EveryExtremeStartsPaintsPrintsAndEnds) {
    std::vector<ProgramRun> runs;
    for (const std::int32_t value : kExtremes) {
        for (const bool print : {false, true}) {
            ProgramRun& run = runs.emplace_back();
            run.field = QString::fromStdString(GetParam());
            run.value = value;
            run.print = print;
        }
    }

    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kParallelRuns; ++w) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < runs.size(); i = next++) {
                Execute(runs[i], static_cast<int>(i));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    for (const ProgramRun& run : runs) {
        const std::string what = run.field.toStdString() + "=" + std::to_string(run.value) +
                                 (run.print ? " --print-to-pdf" : " paint") + ": " + run.errors.toStdString();
        EXPECT_TRUE(run.finished) << what << " did not end within " << kRunLimitMs << " ms";
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << what;
        EXPECT_EQ(run.exitCode, 0) << what;
        if (run.print) {
            EXPECT_TRUE(run.pdfHeader && run.pdfSize > 1000) << what << " PDF of " << run.pdfSize << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StoredFields, SettingsExtremesField, ::testing::ValuesIn(StoredFields()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
