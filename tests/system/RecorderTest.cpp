// `vantrel --record` as a service runs it: on the simulated box's flood, without a display, into rings of
// files that are each a whole capture, ended by a signal, killed, or stopped by a full disk.
#include "ChildProcess.h"
#include "PrivateProgramEnvironment.h"
#include "Tshark.h"
#include "WaitUntil.h"
#include "boxsim/FloodPattern.h"
#include "capture/CaptureFile.h"
#include "device/CWordAssembler.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace fs = std::filesystem;

namespace {

// The reference that recordings are compared with: the program runs against the simulated box in
// its flood scenario, its files are read back, and their words must equal these at the matching
// position. The pattern is assembled once, on first use, and shared by the tests of the process.
const std::vector<CaptureWord>& Flood() {
    static const std::vector<CaptureWord> pattern = CWordAssembler::Assemble(MakeFloodPattern(1, 65536));
    return pattern;
}

// The files in `dir` whose names match `pattern`, sorted.
std::vector<std::string> Files(const std::string& dir, const QRegularExpression& pattern) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (pattern.match(QString::fromStdString(e.path().filename().string())).hasMatch()) {
            names.push_back(e.path().filename().string());
        }
    }
    // Directory iteration has no defined order. The ring's numbers are padded to five digits, so
    // sorting by name also sorts by number, and back() is the newest file.
    std::sort(names.begin(), names.end());
    return names;
}

// Empty when `path` is a whole capture whose words are the flood's from word `first` on.
std::string FloodFrom(const std::string& path, std::uint64_t first) {
    // Checked before loading, so that a file ending inside a word is reported as such.
    if (fs::file_size(path) % sizeof(CaptureWord) != 0) {
        return path + ": a torn word at the end";
    }
    WordStore words;
    if (const FileResult read = LoadCaptureFile(path, words); !read.ok) {
        return path + ": " + read.Reason();
    }
    // Only the words present are compared, so a file that ends too early on a word boundary
    // passes; callers that need a certain length check it themselves.
    for (std::uint64_t i = 0; i < words.size(); ++i) {
        // The flood repeats, so the position wraps at the pattern's length: word i of the file is
        // word first + i of the whole stream.
        if (words[i] != Flood()[(first + i) % Flood().size()]) {
            return path + ": word " + std::to_string(i) + " is not the flood's";
        }
    }
    return {};
}

// Gives each test its own directory and environment, and runs the program in them. Start only
// launches it, for tests that act while it records; Run also waits for the end and returns the
// exit code.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_qdir.isValid());
        m_env = PrivateProgramEnvironment(m_qdir);
        ASSERT_FALSE(m_env.isEmpty());
        // A service has no display and no platform plugin chosen.
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.remove(QStringLiteral("DISPLAY"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_dir = m_qdir.path().toStdString();
    }

    [[nodiscard]] std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    void Start(QProcess& process, const QStringList& args,
               const QString& boxsim = QStringLiteral("scenario=flood,rate=100k")) {
        // A copy, so that one run's scenario does not carry over into the next.
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("VANTREL_BOXSIM"), boxsim);
        process.setProcessEnvironment(env);
        // Relative names in the arguments, such as x.vtr, land in the test's directory, where the
        // test can look for them.
        process.setWorkingDirectory(m_qdir.path());
        process.start(QStringLiteral(VANTREL_BIN_DIR "/vantrel"),
                      QStringList{QStringLiteral("--driver"), QStringLiteral("sim")} + args);
        // A failed assertion leaves only Start, not its caller; Run then finds no process to wait
        // for and returns -1.
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs to the end; the exit code (-1 when it crashed or hung).
    int Run(QProcess& process, const QStringList& args,
            const QString& boxsim = QStringLiteral("scenario=flood,rate=100k")) {
        Start(process, args, boxsim);
        if (!process.waitForFinished(static_cast<int>(kWaitBound.count()))) {
            process.kill();
            // Waits once more after the kill, so that the process is gone before its QProcess
            // object is destroyed.
            process.waitForFinished();
            return -1;
        }
        // The exit code means nothing after a crash; -1 cannot be taken for the 0, 1 or 2 that the
        // tests expect.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_qdir;
    QProcessEnvironment m_env;
    std::string m_dir;
};

// A week of hourly files, 168 kept, in seconds: files of 10,000 words, four kept.
TEST_F(RecorderTest, ARingKeepsTheNewestNumberedFilesEachWholeAndInOrder) {
    QProcess process;
    // A size of 0.04 gives files of 40,000 bytes, which is 10,000 words of 4 bytes.
    ASSERT_EQ(Run(process, {"--record", QString::fromStdString(Path("run.vtr")), "--ring",
                            "size:0.04,files:4", "--duration", "3", "--baud", "115200"}),
              0)
        << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << "nothing on stdout when OUT is a file";
    // Still complete here: the message streamed to the assertion above is evaluated only when that
    // assertion fails.
    const QString status = QString::fromLocal8Bit(process.readAllStandardError());
    // The status line gives the words so far, the words per second, the current file and the free
    // space, in that order.
    EXPECT_TRUE(status.contains(QRegularExpression(QStringLiteral(
        "\\d+ ワード、\\d+ ワード/秒、\\S*/run_\\d{5}_\\d{8}-\\d{6}\\.vtr、空き [\\d.]+ [kMGTP]?B"))))
        << status.toStdString();
    static const QRegularExpression name(QStringLiteral("^run_(\\d{5})_(\\d{8})-(\\d{6})\\.vtr$"));
    const std::vector<std::string> files = Files(m_dir, name);
    ASSERT_EQ(files.size(), 4U) << "fewer files than kept: the flood was too slow";
    const int last = name.match(QString::fromStdString(files.back())).captured(1).toInt();
    // Without this, files 1 to 4 would pass although the ring had never dropped one.
    ASSERT_GT(last, 4);
    for (std::size_t k = 0; k < files.size(); ++k) {
        const int number = name.match(QString::fromStdString(files[k])).captured(1).toInt();
        // The numbers must be consecutive: with last = 30 the four files are 27, 28, 29 and 30.
        EXPECT_EQ(number, last - 3 + static_cast<int>(k)) << files[k];
        // The newest file is left out, because the end of the recording can cut it at any length.
        if (k + 1 < files.size()) {
            EXPECT_EQ(fs::file_size(Path(files[k])), 40000U) << files[k];
        }
        // Numbers start at 1, so file 27 must begin at word 260,000 of the stream. A word lost or
        // doubled at a change of files would shift everything after it.
        EXPECT_EQ(FloodFrom(Path(files[k]), static_cast<std::uint64_t>(number - 1) * 10000), "");
    }
}

TEST_F(RecorderTest, ARingByTimeOfPcapFilesThatTsharkReads) {
    if (!tshark::Installed()) {
        GTEST_SKIP() << "tshark is not installed";
    }
    QProcess process;
    ASSERT_EQ(Run(process,
                  {"--record", QString::fromStdString(Path("line.pcap")), "--ring", "duration:1,files:2",
                   "--duration", "4", "--baud", "115200"},
                  QStringLiteral("scenario=flood,rate=20k")),
              0)
        << process.readAllStandardError().toStdString();
    const std::vector<std::string> files =
        Files(m_dir, QRegularExpression(QStringLiteral("^line_\\d{5}_\\d{8}-\\d{6}\\.pcap$")));
    // Four seconds at one second per file make more files than the two kept.
    ASSERT_EQ(files.size(), 2U);
    for (const std::string& file : files) {
        // tshark tells a cut record on stderr and by its status.
        const std::string out =
            tshark::Run("tshark -n -r '" + Path(file) + "' -T fields -e data.data 2>&1; echo status=$?");
        // The shell adds the status to the output, and 2>&1 adds the error text, so both can be
        // searched in one string.
        EXPECT_NE(out.find("status=0"), std::string::npos) << file << ": " << out.substr(0, 400);
        EXPECT_EQ(out.find("cut short"), std::string::npos) << file;
        // One of the lines is the status, so at least ten come from tshark; a file with a header
        // and no records would fail.
        EXPECT_GT(std::count(out.begin(), out.end(), '\n'), 10) << file;
    }
}

TEST_F(RecorderTest, StandardOutputTakesTheWordsAndNothingElse) {
    QProcess process;
    ASSERT_EQ(Run(process, {"--record", "-", "--words", "5000"}), 0)
        << process.readAllStandardError().toStdString();
    const QByteArray out = process.readAllStandardOutput();
    // Exactly 5000 words of 4 bytes; a single status character on stdout would change the size.
    ASSERT_EQ(out.size(), 20000);
    // Stored in a file because FloodFrom reads from a path.
    const std::string path = Path("stdout.vtr");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(out);
    file.close();
    EXPECT_EQ(FloodFrom(path, 0), "");
}

// SIGTERM (systemd's stop), SIGINT and SIGHUP end with whole files; kill -9 keeps at least the words the
// last status line counted, as they were on the disk then.
TEST_F(RecorderTest, SignalsEndWithWholeFilesAndAKillLosesAtMostTheLastSecond) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(signal);
        // One file per signal, since the program refuses to record into a file that exists.
        const std::string out = Path("signal" + std::to_string(signal) + ".vtr");
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // No duration or word count is given, so the signal is what ends the recording.
        Start(process, {"--record", QString::fromStdString(out)});
        QString status;
        std::uint64_t counted = 0;
        ASSERT_TRUE(WaitUntil([&] {
            process.waitForReadyRead(10);
            // Appended to the earlier text, so that a status line arriving in two pieces is still
            // matched.
            status += QString::fromLocal8Bit(process.readAllStandardError());
            const auto lines = QRegularExpression(QStringLiteral("(\\d+) ワード、")).globalMatch(status);
            for (auto it = lines; it.hasNext();) {
                // Each match overwrites the one before, which leaves the count of the latest
                // status line.
                counted = it.next().captured(1).toULongLong();
            }
            // Waits for a second status line, so the signal arrives in the middle of a running
            // recording.
            return counted > 0 && status.count(QStringLiteral("ワード/秒")) >= 2;
        })) << status.toStdString();
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(static_cast<int>(kWaitBound.count())));
        // SIGKILL cannot be handled, so no normal exit can be expected after it.
        if (signal != SIGKILL) {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        }
        // The count was read before the signal was sent, so these words must be in the file
        // however the process ended.
        EXPECT_GE(fs::file_size(out) / sizeof(CaptureWord), counted);
        EXPECT_EQ(FloodFrom(out, 0), "");
    }
}

// A full disk ends the recording with the file's name and the cause; the files before stay whole.
TEST_F(RecorderTest, AFullDiskStopsWithTheFileAndTheCauseAndEarlierFilesWhole) {
    const std::string disk = Path("disk");
    fs::create_directory(disk);
    // The lambda returns its failures as text, and an empty text means success. The mount is made
    // in the child, after PrivateMounts has succeeded.
    const std::string result = InChild([&]() -> std::string {
        if (std::string failure = PrivateMounts(); !failure.empty()) {
            return failure;
        }
        // The disk has 262,144 bytes and the files 50,000 each. With pages of 4 KiB a file takes
        // 13 of the 64 pages, so the space runs out in the fifth file.
        if (::mount("vantrel-test", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
            // The prefix tells the code after InChild to skip the test rather than fail it, where
            // such a mount is not possible.
            return kSkip + "no small tmpfs (" + std::strerror(errno) + ")";
        }
        QProcess process;
        // The ring has no files limit here, so old files are not dropped to make room and the disk
        // does fill up.
        const int code = Run(process, {"--record", QString::fromStdString(disk + "/run.vtr"), "--ring",
                                       "size:0.05", "--baud", "115200"});
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        std::string failures;
        if (code != 1) {
            failures += "exit " + std::to_string(code) + "; ";
        }
        static const QRegularExpression name(QStringLiteral("^run_(\\d{5})_\\d{8}-\\d{6}\\.vtr$"));
        const std::vector<std::string> files = Files(disk, name);
        // Returns early, because the checks below take files.back(), which needs a file, and need
        // whole files before the last one.
        if (files.size() < 3) {
            failures += "only " + std::to_string(files.size()) + " files; ";
            return failures;
        }
        const QString lastName = QString::fromStdString(files.back());
        // The file being written when the space ran out is the newest one. The message must name
        // it and say that the disk lacks free space.
        if (!err.contains(lastName + QStringLiteral(" に書き込めないため、記録を終えました: ")) ||
            !err.contains(QStringLiteral("ディスクの空き容量が足りません。"))) {
            failures += "no message naming the file and the cause: " + err.toStdString() + "; ";
        }
        for (std::size_t k = 0; k < files.size(); ++k) {
            const int number = name.match(QString::fromStdString(files[k])).captured(1).toInt();
            if (k + 1 < files.size() && fs::file_size(disk + "/" + files[k]) != 50000) {
                failures += files[k] + " is not whole; ";
            }
            // A size of 0.05 gives 12,500 words per file, so file 3 starts at word 25,000. The
            // last file is checked too: it may be short, but not torn. FloodFrom adds nothing when
            // all is well.
            failures += FloodFrom(disk + "/" + files[k], static_cast<std::uint64_t>(number - 1) * 12500);
        }
        return failures;
    });
    if (result.rfind(kSkip, 0) == 0) {
        GTEST_SKIP() << result.substr(kSkip.size());
    }
    EXPECT_EQ(result, "");
}

// The pause in the flood: the first idle-time word of at least 1 ms.
std::uint64_t FirstPause() {
    for (std::uint64_t i = 0; i < Flood().size(); ++i) {
        if (!IsDataWord(Flood()[i]) && IsIdleWord(Flood()[i]) && IdleMilliseconds(Flood()[i]) >= 1) {
            return i;
        }
    }
    // Also the result when there is no pause; the caller's check for more than 50 catches it.
    return 0;
}

TEST_F(RecorderTest, TriggersStopAfterTheirWordsAndKeepASnapshotAroundTheHit) {
    const std::uint64_t pause = FirstPause();
    // The snapshot reaches back 40 words from the hit, so a pause too near the start would also
    // make the unsigned index below wrap.
    ASSERT_GT(pause, 50U) << "the flood has no pause to trigger on";
    QProcess process;
    const std::string out = Path("trig.vtr");
    // All three triggers fire on the same pause: one takes a snapshot, one stops the recording,
    // and one names no action.
    ASSERT_EQ(Run(process, {"--record", QString::fromStdString(out), "--trigger",
                            "on=pause:1,action=snapshot,after=40", "--trigger",
                            "on=pause:1,action=stop,after=100", "--trigger", "on=pause:1"}),
              0)
        << process.readAllStandardError().toStdString();
    WordStore words;
    ASSERT_TRUE(LoadCaptureFile(out, words).ok);
    // The hit has index pause, so pause + 1 words run up to and including it. A pause at index 500
    // gives 601 words.
    ASSERT_EQ(words.size(), pause + 1 + 100) << "stopped 100 words after the hit";
    for (std::uint64_t i = 0; i < words.size(); ++i) {
        const CaptureWord w = Flood()[i];
        const bool paused = !IsDataWord(w) && IsIdleWord(w) && IdleMilliseconds(w) >= 1;
        // Later pauses within the last 100 words must carry the mark as well, and all other words
        // must be unchanged.
        ASSERT_EQ(words[i], paused ? WithMark(w) : w) << "every pause is marked, word " << i;
    }
    const std::vector<std::string> snaps =
        Files(m_dir, QRegularExpression(QStringLiteral("^trig_snap_00001_\\d{8}-\\d{6}\\.vtr$")));
    ASSERT_EQ(snaps.size(), 1U);
    WordStore snap;
    ASSERT_TRUE(LoadCaptureFile(Path(snaps[0]), snap).ok);
    // 40 words up to and including the hit, then the 40 that after=40 asks for.
    ASSERT_EQ(snap.size(), 80U);
    for (std::uint64_t i = 0; i < snap.size(); ++i) {
        // With the pause at index 500 the snapshot runs from word 461 to word 540, and the hit is
        // snap[39]. The comparison is with the plain flood, so the snapshot's words carry no added
        // marks.
        EXPECT_EQ(snap[i], Flood()[pause + 1 - 40 + i]) << "word " << i;
    }
}

// A command line the program must refuse, and the text its error must contain. That text can be an
// option missing from the line: a trigger on exception without a protocol must name --protocol.
struct Refusal {
    QStringList args;
    const char* says;
};

TEST_F(RecorderTest, MistakesAreRefusedWithTheOption) {
    const Refusal refusals[] = {
        {{"--record", "x.vtr", "--ring", "files:3"}, "--ring"},
        {{"--record", "x.vtr", "--ring", "size:abc"}, "--ring"},
        {{"--record", "-", "--ring", "size:1"}, "--ring"},
        {{"--record", "x.vtr", "--format", "csv"}, "--format"},
        {{"--record", "x.vtr", "--baud", "12345"}, "--baud"},
        {{"--record", "x.vtr", "--parity", "mark"}, "--parity"},
        {{"--record", "x.vtr", "--data", "9"}, "--data"},
        {{"--record", "x.vtr", "--stop", "3"}, "--stop"},
        {{"--record", "x.vtr", "--duration", "0"}, "--duration"},
        {{"--record", "x.vtr", "--trigger", "on=bogus"}, "--trigger"},
        {{"--record", "x.vtr", "--trigger", "on=exception"}, "--protocol"},
        {{"--record", "x.vtr", "--protocol", "nmea", "--trigger", "on=slow:5"}, "modbus"},
        {{"--record", "x.vtr", "--record", "y.vtr"}, "--record"},
        {{"--duration", "5"}, "--record"},
        {{"--record", "x.vtr", "capture.vtr"}, "--record"},
    };
    for (const Refusal& r : refusals) {
        QProcess process;
        // 2 stands for a wrong command line, apart from the 1 of a recording that failed.
        EXPECT_EQ(Run(process, r.args), 2) << r.args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains(QLatin1String(r.says)))
            << r.args.join(' ').toStdString();
    }
    // Looked up once after all the runs: none of the refused lines may have created its output.
    EXPECT_FALSE(fs::exists(Path("x.vtr")));
}

TEST_F(RecorderTest, AnExistingFileIsNeverReplaced) {
    const std::string out = Path("kept.vtr");
    {
        // The inner block closes the file, so its 4 bytes are written before the program starts.
        QFile f(QString::fromStdString(out));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QProcess process;
    // The command line itself is valid, so the exit code is 1 and not 2.
    EXPECT_EQ(Run(process, {"--record", QString::fromStdString(out), "--words", "10"}), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains(QStringLiteral("kept.vtr")));
    // Ten recorded words would make 40 bytes, and a truncated file 0.
    EXPECT_EQ(fs::file_size(out), 4U);
}

} // namespace
