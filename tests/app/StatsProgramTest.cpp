// `vantrel --stats FILE [--range all|marks] [--format text|json] [--protocol ...]` as a script runs it.
#include "AppFixture.h"
#include "capture/CaptureFile.h"
#include "decode/Checksums.h"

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

// A Modbus RTU frame with its CRC (spoilt when `goodCrc` is false), sent on TXD or RXD.
void Rtu(std::vector<CaptureWord>& words, bool txd, std::vector<std::uint8_t> bytes, bool goodCrc = true) {
    const std::uint16_t crc = Crc16Modbus(bytes) ^ (goodCrc ? 0 : 0xFFFF);
    bytes.push_back(static_cast<std::uint8_t>(crc));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    for (const std::uint8_t b : bytes) {
        words.push_back(CW_DATA | (txd ? CW_TXD : 0) | b);
    }
}

TEST_F(StatsProgramTest, ProtocolAddsTheFramesOfTheCapture) {
    // At the default 9600 baud an idle-time word of v ms after a request is a response time of v ms.
    // Unit 1 answers after 5 ms, with an exception after 8 ms; unit 2 never answers (a timeout when the
    // next request comes); unit 1 answers with a bad CRC after 12 ms; the last request, marked, still
    // waits when the capture ends.
    std::vector<CaptureWord> w;
    Rtu(w, true, {0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    w.push_back(CW_IDLE | 5);
    Rtu(w, false, {0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00});
    w.push_back(CW_IDLE | 20);
    Rtu(w, true, {0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    w.push_back(CW_IDLE | 8);
    Rtu(w, false, {0x01, 0x83, 0x02});
    w.push_back(CW_IDLE | 20);
    Rtu(w, true, {0x02, 0x03, 0x00, 0x00, 0x00, 0x01});
    w.push_back(CW_IDLE | 100);
    Rtu(w, true, {0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    w.push_back(CW_IDLE | 12);
    Rtu(w, false, {0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00}, false);
    w.push_back(CW_IDLE | 20);
    const std::size_t last = w.size();
    Rtu(w, true, {0x01, 0x06, 0x00, 0x10, 0x00, 0x2A});
    w[last] |= CW_MARK;
    w.push_back(CW_IDLE | 5);
    const QString path = Capture(w);

    const QStringList rtu{path, QStringLiteral("--protocol"), QStringLiteral("modbus-rtu")};
    const StatsRun run = RunStats(rtu + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(run.code, 0) << run.error.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject o = document.object();
    EXPECT_EQ(o[QStringLiteral("words")].toInt(), static_cast<int>(w.size()));
    const QJsonObject frames = o[QStringLiteral("frames")].toObject();
    // Eight frames; the timeout and the bad CRC are errors, the exception is an answer.
    const std::pair<const char*, double> expected[] = {
        {"frames", 8},
        {"errors", 2},
        {"requests", 5},
        {"responses", 3},
        {"exceptions", 1},
        {"timeouts", 1},
        {"crc_errors", 1},
        {"response_min_us", 5000},
        {"response_median_us", 8000},
        // Rank 0.99 * 2 = 1.98 of 5, 8 and 12 ms: 8 + 0.98 * 4 ms.
        {"response_p99_us", 11920},
        {"response_max_us", 12000},
    };
    for (const auto& [key, value] : expected) {
        const QJsonValue field = frames[QString::fromLatin1(key)];
        EXPECT_TRUE(field.isDouble()) << key;
        EXPECT_NEAR(field.toDouble(), value, 1e-6) << key;
    }
    EXPECT_EQ(frames.size(), static_cast<qsizetype>(std::size(expected)));

    // The marked range holds the last request alone: no answer, so no response time.
    const StatsRun marked = RunStats(rtu + QStringList{QStringLiteral("--range"), QStringLiteral("marks"),
                                                       QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(marked.code, 0) << marked.error.toStdString();
    const QJsonObject m = QJsonDocument::fromJson(marked.out).object()[QStringLiteral("frames")].toObject();
    EXPECT_EQ(m[QStringLiteral("frames")].toInt(), 1);
    EXPECT_EQ(m[QStringLiteral("requests")].toInt(), 1);
    EXPECT_EQ(m[QStringLiteral("timeouts")].toInt(), 0);
    EXPECT_TRUE(m[QStringLiteral("response_median_us")].isNull());

    // Without a protocol nothing of frames; with one the text gains their lines after the same ones.
    const StatsRun plainJson = RunStats({path, QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(plainJson.code, 0) << plainJson.error.toStdString();
    EXPECT_FALSE(QJsonDocument::fromJson(plainJson.out).object().contains(QStringLiteral("frames")));
    const StatsRun plain = RunStats({path});
    const StatsRun text = RunStats(rtu);
    ASSERT_EQ(plain.code, 0) << plain.error.toStdString();
    ASSERT_EQ(text.code, 0) << text.error.toStdString();
    ASSERT_TRUE(text.out.startsWith(plain.out)) << text.out.toStdString();
    const QByteArray added = text.out.mid(plain.out.size());
    EXPECT_EQ(added.count('\n'), 11) << added.toStdString();
    EXPECT_TRUE(added.contains(": 8\n")) << added.toStdString();
    EXPECT_TRUE(added.contains(": 11.920\n")) << added.toStdString();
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
        {{unmarked, QStringLiteral("--protocol"), QStringLiteral("modbus")}, 2, "modbus"},
        {{unmarked, QStringLiteral("--protocol"), QStringLiteral("modbus-rtu"), QStringLiteral("--gap"),
          QStringLiteral("5")},
         2,
         "--gap"},
    };
    for (const auto& c : cases) {
        const StatsRun run = RunStats(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.reason;
        EXPECT_TRUE(run.out.isEmpty()) << c.reason;
        EXPECT_TRUE(run.error.contains(QString::fromLatin1(c.reason))) << run.error.toStdString();
    }
}

} // namespace
