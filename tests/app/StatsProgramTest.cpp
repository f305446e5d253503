// `vantrel --stats FILE [--range all|marks] [--format text|json]` as a script runs it.
#include "AppFixture.h"
#include "capture/CaptureFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

struct StatsRun {
    int code;
    QByteArray out;
    QString error;
};

StatsRun RunStats(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(VANTREL_BIN_DIR "/vantrel"),
                  QStringList{QStringLiteral("--stats")} + arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

class StatsProgramTest : public AppFixture {
protected:
    QString Capture(const std::vector<CaptureWord>& words) const {
        WordStore store;
        store.append(words.data(), words.size());
        const QString path = Path(QStringLiteral("stats.vtr"));
        EXPECT_TRUE(SaveCaptureFile(path.toStdString(), store).ok);
        return path;
    }
};

TEST_F(StatsProgramTest, JsonCarriesTheCountsOfTheCapture) {
    // At the default line (9600 baud, 10 bits a character): two TXD bytes, a pause of 1500 ms, a marked
    // RXD byte with P whose CTS drops, one of no kind, two idle-time words of 0 ms.
    const QString path =
        Capture({CW_DATA | CW_TXD | CW_CTS | 'a', CW_DATA | CW_TXD | CW_CTS | CW_F | 'b', CW_IDLE | 1500,
                 CW_DATA | CW_P | CW_MARK | 'c', 0x00000100, CW_IDLE, CW_IDLE});
    const StatsRun run = RunStats({path, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(run.code, 0) << run.error.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject o = document.object();
    EXPECT_EQ(o[QStringLiteral("words")].toInt(), 7);
    EXPECT_EQ(o[QStringLiteral("bytes")][QStringLiteral("txd")].toInt(), 2);
    EXPECT_EQ(o[QStringLiteral("bytes")][QStringLiteral("rxd")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("idle_words")].toInt(), 3);
    EXPECT_EQ(o[QStringLiteral("parity_errors")][QStringLiteral("rxd")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("parity_errors")][QStringLiteral("txd")].toInt(), 0);
    EXPECT_EQ(o[QStringLiteral("framing_errors")][QStringLiteral("txd")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("line_changes")][QStringLiteral("CTS")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("line_changes")][QStringLiteral("DTR")].toInt(), 0);
    EXPECT_EQ(o[QStringLiteral("marks")].toInt(), 1);
    // Two characters of 1041.7 us, the pause, one more character.
    const double duration = o[QStringLiteral("duration_us")].toDouble();
    EXPECT_GE(duration, 1500000 + 3 * 1041);
    EXPECT_LE(duration, 1500000 + 3 * 1042 + 1);
    const QJsonObject busiestTxd = o[QStringLiteral("busiest_second")][QStringLiteral("txd")].toObject();
    EXPECT_EQ(busiestTxd[QStringLiteral("second")].toInt(), 0);
    EXPECT_EQ(busiestTxd[QStringLiteral("bytes")].toInt(), 2);
    const QJsonArray idle = o[QStringLiteral("idle_histogram")].toArray();
    ASSERT_EQ(idle.size(), 25);
    EXPECT_EQ(idle[0][QStringLiteral("count")].toInt(), 2);
    EXPECT_EQ(idle[11][QStringLiteral("from_ms")].toInt(), 1024);
    EXPECT_EQ(idle[11][QStringLiteral("count")].toInt(), 1);
    const QJsonArray seconds = o[QStringLiteral("bytes_per_second")].toArray();
    ASSERT_EQ(seconds.size(), 2);
    EXPECT_EQ(seconds[1].toArray(), (QJsonArray{1, 1, 0}));

    // Only the marked word.
    const StatsRun marked = RunStats({path, QStringLiteral("--range"), QStringLiteral("marks"),
                                      QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(marked.code, 0) << marked.error.toStdString();
    const QJsonObject m = QJsonDocument::fromJson(marked.out).object();
    EXPECT_EQ(m[QStringLiteral("first_word")].toInt(), 3);
    EXPECT_EQ(m[QStringLiteral("words")].toInt(), 1);
    EXPECT_EQ(m[QStringLiteral("line_changes")][QStringLiteral("CTS")].toInt(), 1);

    // Text: a line per figure.
    const StatsRun text = RunStats({path});
    ASSERT_EQ(text.code, 0) << text.error.toStdString();
    EXPECT_GE(text.out.count('\n'), 25) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("TXD")) << text.out.toStdString();
}

TEST_F(StatsProgramTest, BreaksArePrintedPerDirection) {
    // Breaks (00 with F): two on TXD, one on RXD; F on another byte and P on 00 are none.
    const QString path = Capture({CW_DATA | CW_TXD | CW_F, CW_DATA | CW_TXD | CW_F, CW_DATA | CW_F,
                                  CW_DATA | CW_F | 'x', CW_DATA | CW_P, CW_DATA | CW_TXD});
    const StatsRun json = RunStats({path, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(json.code, 0) << json.error.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(o[QStringLiteral("breaks")][QStringLiteral("txd")].toInt(), 2) << json.out.toStdString();
    EXPECT_EQ(o[QStringLiteral("breaks")][QStringLiteral("rxd")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("framing_errors")][QStringLiteral("rxd")].toInt(), 2);
    EXPECT_EQ(o[QStringLiteral("parity_errors")][QStringLiteral("rxd")].toInt(), 1);

    const StatsRun text = RunStats({path});
    ASSERT_EQ(text.code, 0) << text.error.toStdString();
    const QString out = QString::fromUtf8(text.out);
    EXPECT_TRUE(out.contains(QStringLiteral("TXD のブレーク (F の 00): 2\n"))) << text.out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("RXD のブレーク (F の 00): 1\n"))) << text.out.toStdString();
}

TEST_F(StatsProgramTest, FailuresEndWithTheirReason) {
    const QString unmarked = Capture({CW_DATA | 'a'});
    const struct {
        QStringList arguments;
        int code;
        const char* reason;
    } cases[] = {
        {{Path(QStringLiteral("missing.vtr"))}, 1, "missing.vtr"},
        {{unmarked, QStringLiteral("--range"), QStringLiteral("marks")}, 1, "--range marks"},
        {{unmarked, QStringLiteral("--format"), QStringLiteral("yaml")}, 2, "--format"},
    };
    for (const auto& c : cases) {
        const StatsRun run = RunStats(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.reason;
        EXPECT_TRUE(run.out.isEmpty()) << c.reason;
        EXPECT_TRUE(run.error.contains(QString::fromLatin1(c.reason))) << run.error.toStdString();
    }
}

} // namespace
