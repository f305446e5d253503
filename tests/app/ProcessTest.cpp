/*
 * Starts the built programs as child processes and judges them from outside, by exit status,
 * output, files written, locks held and descriptors open. The fixture gives each test a temporary
 * directory and an environment; a test edits that environment first and then launches, because a
 * child gets it as it is at that moment. Launched processes are collected so that the teardown can
 * end those still running. Where a step depends on another program's progress, the test first
 * waits for a visible sign of it, such as a lock, a line on stderr or an open port.
 */
#include "../providers/PtyPair.h"
#include "PrivateProgramEnvironment.h"
#include "WaitUntil.h"
#include "app/instance/CSingleInstanceLock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

// Real program starts, each with private config, runtime and data directories.
class ProcessTest : public ::testing::Test {
protected:
    // The environment is built from the temporary directory, so the directory is checked first.
    // Either failure ends the test before a program could start with the wrong settings.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_env = PrivateProgramEnvironment(m_dir);
        ASSERT_FALSE(m_env.isEmpty());
    }

    // Runs after a failed ASSERT too, so tests may leave programs running on purpose. Waiting
    // after the kill lets the process end before its QProcess is deleted, and before m_dir removes
    // the directory the program may still be writing to.
    void TearDown() override {
        for (QProcess* process : m_running) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
    }

    // The installed program, and the same program with the switches of unattended runs.
    [[nodiscard]] static QString Program() { return QStringLiteral(VANTREL_BIN_DIR "/vantrel"); }
    [[nodiscard]] static QString TestHost() { return QStringLiteral(VANTREL_BIN_DIR "/vantrel-testhost"); }

    // Returns right after the start without waiting for the program. Later changes to m_env reach
    // later launches, not this one. The fixture owns the returned process, so a test must not
    // delete it.
    QProcess* Launch(const QString& program, const QStringList& arguments) {
        auto* process = new QProcess;
        process->setProcessEnvironment(m_env);
        process->start(program, arguments);
        m_running.push_back(process);
        return process;
    }
    // QProcess also answers false for a process that has already been seen to finish, so ask this
    // once per process.
    [[nodiscard]] static bool Finishes(QProcess* process) {
        return process->waitForFinished(static_cast<int>(kWaitBound.count()));
    }

    // Waits until `process` holds the lock of `name`, as /proc/locks tells: a probe that took the lock
    // itself, however briefly, would make a program starting just then believe that another one runs.
    [[nodiscard]] bool WaitForLock(const QString& name, const QProcess* process) const {
        // For the name "vantrel" this is vantrel.lock in the private runtime directory. It has to
        // match the place where the program puts its lock.
        const QByteArray path =
            QFile::encodeName(m_env.value(QStringLiteral("XDG_RUNTIME_DIR")) + u'/' + name + ".lock");
        // Taken once, so the process must have been started before the call. It is kept as text
        // because the fields of /proc/locks are compared as text.
        const std::string pid = std::to_string(process->processId());
        return WaitUntil([&] {
            struct stat info {};
            // The lock file may not exist yet while the program is starting; false means another
            // try until the time is up.
            if (::stat(path.constData(), &info) != 0) {
                return false;
            }
            // The colon makes the comparison cover the whole inode number: ":42" matches the end
            // of "08:01:42" but not that of "08:01:142".
            const std::string inode = ":" + std::to_string(info.st_ino);
            // Opened anew on each try, so that it shows the locks of that moment.
            std::ifstream locks("/proc/locks");
            // "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"; a waiter has "->" after the
            // number.
            for (std::string line; std::getline(locks, line);) {
                // Splitting at white space copes with the padded columns. In the row of a waiter
                // the "->" lands in `kind` and shifts the rest, so the row fails the FLOCK test
                // below and only a holder counts.
                std::istringstream fields(line);
                std::string number, kind, advisory, mode, owner, file;
                fields >> number >> kind >> advisory >> mode >> owner >> file;
                // The size is compared first because the subtraction in the next condition is
                // unsigned and would wrap around for a field shorter than the inode text, such as
                // the empty one of an incomplete row.
                if (kind == "FLOCK" && mode == "WRITE" && owner == pid && file.size() > inode.size() &&
                    file.compare(file.size() - inode.size(), inode.size(), inode) == 0) {
                    return true;
                }
            }
            return false;
        });
    }

    // Every file below `directory`, relative to it.
    [[nodiscard]] static QStringList FilesUnder(const QString& directory) {
        // Hidden and System bring in dot files and special files such as sockets, which a plain
        // listing leaves out. Directories are not listed themselves, so an empty one goes
        // unnoticed, and a missing `directory` gives an empty list.
        QStringList files;
        QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(QDir(directory).relativeFilePath(it.next()));
        }
        // The iterator promises no order; sorting makes lists comparable and failure output
        // steady.
        files.sort();
        return files;
    }

    // Writes 100 words of four bytes, 400 bytes in all, into the test's directory. The path is
    // returned even if the file could not be opened, so a failure shows up later, in the program
    // that reads it.
    [[nodiscard]] QString WriteCapture(const QString& name) const {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            for (int i = 0; i < 100; ++i) {
                // The lowest byte runs from 0x41 to 0x5A and starts over: i = 25 gives 0x0280005A,
                // i = 26 gives 0x02800041 again.
                const quint32 word = 0x02800041u + static_cast<quint32>(i % 26);
                file.write(reinterpret_cast<const char*>(&word), sizeof word); // little-endian host
            }
        }
        return path;
    }

    // Removes its whole tree when the fixture is destroyed, which happens after TearDown has ended
    // the programs.
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    // Owning raw pointers, deleted in TearDown.
    std::vector<QProcess*> m_running;
};

TEST_F(ProcessTest, VersionIsPrinted) {
    QProcess* process = Launch(Program(), {QStringLiteral("--version")});
    ASSERT_TRUE(Finishes(process));
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(process->readAllStandardOutput(), QByteArray("Vantrel 1.0.0.0\n"));
}

// Without a display: every simulated box with its index, serial number and state, tab-separated; a
// driver without a device list is named on stderr.
TEST_F(ProcessTest, ListDevicesPrintsEveryBoxOfTheDriver) {
    // Sets the number of simulated boxes, which the two rows expected below depend on.
    m_env.insert(QStringLiteral("VANTREL_BOXSIM"), QStringLiteral("devices=2"));
    // LANGUAGE takes precedence over LANG when translations are chosen, so both are set to get the
    // English descriptions.
    m_env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    m_env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    QProcess* process = Launch(
        Program(), {QStringLiteral("--driver"), QStringLiteral("sim"), QStringLiteral("--list-devices")});
    ASSERT_TRUE(Finishes(process));
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(process->readAllStandardOutput(),
              QByteArray("INDEX\tDRIVER\tSERIAL\tSTATE\tDESCRIPTION\n"
                         "0\tsim\tVTSIM0001\tfree\tVantrel simulated box\n"
                         "1\tsim\tVTSIM0002\tfree\tVantrel simulated box\n"));

    // The tap gets its two ports so that the command line is complete. Status 1 then means that
    // the driver cannot list devices, unlike the 2 that stands for a mistake on the command line.
    QProcess* unlisted =
        Launch(Program(), {QStringLiteral("--driver"), QStringLiteral("tap"), QStringLiteral("--tap"),
                           QStringLiteral("/dev/null,/dev/zero"), QStringLiteral("--list-devices")});
    ASSERT_TRUE(Finishes(unlisted));
    EXPECT_EQ(unlisted->exitCode(), 1);
    EXPECT_TRUE(unlisted->readAllStandardOutput().isEmpty());
    EXPECT_TRUE(unlisted->readAllStandardError().contains("tap")) << "the driver is named";
}

TEST_F(ProcessTest, PrintToPdfWorksWithoutADisplayAndReportsUnreadableFiles) {
    const QString capture = WriteCapture(QStringLiteral("cap.vtr"));
    // With the platform choice and both display variables gone, the program has to manage without
    // a screen by itself, as it would when started from a cron job or over a plain remote shell.
    m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_env.remove(QStringLiteral("DISPLAY"));
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    QProcess* good = Launch(Program(), {QStringLiteral("--print-to-pdf"), pdf, QStringLiteral("--pages"),
                                        QStringLiteral("1-1"), capture});
    ASSERT_TRUE(Finishes(good));
    EXPECT_EQ(good->exitCode(), 0) << good->readAllStandardError().toStdString();
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The signature at the start of the file is enough to tell a PDF from an empty file or an
    // error text; the page itself is not examined.
    EXPECT_TRUE(out.read(5).startsWith("%PDF-"));

    const QString missing = m_dir.filePath(QStringLiteral("missing.vtr"));
    // The output path is the one that has just worked, so the missing capture is what makes this
    // run fail, and the message must give its full path.
    QProcess* bad = Launch(Program(), {QStringLiteral("--print-to-pdf"), pdf, missing});
    ASSERT_TRUE(Finishes(bad));
    EXPECT_NE(bad->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(bad->readAllStandardError()).contains(missing));
}

// The window, the help and the refusal of a second start in the language the locale asks for; the
// C locale and every locale that is not English give Japanese.
TEST_F(ProcessTest, TextsFollowTheLocale) {
    struct Case {
        const char* lang;
        QStringList window;
        QStringList help;
    };
    const Case cases[] = {
        {"en_US.UTF-8",
         {QStringLiteral("title: Untitled - Vantrel Version 1.0.0.0"), QStringLiteral("menu: &File"),
          QStringLiteral("menu: &Monitor")},
         {QStringLiteral("Usage:"), QStringLiteral("Show this help."),
          QStringLiteral("RS-232C line monitor")}},
        {"C",
         {QStringLiteral("title: 無題 - Vantrel Version 1.0.0.0"), QStringLiteral("menu: ファイル(&F)"),
          QStringLiteral("menu: モニタ(&M)")},
         {QStringLiteral("このヘルプを表示します。"), QStringLiteral("RS-232C ラインモニタ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // These three take precedence over LANG. If one were left over from the environment, it
        // would decide the language and both rows would show the same texts.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
            m_env.remove(QString::fromLatin1(name));
        }
        m_env.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
        // The window's texts come from the test host, which can print them and then end by itself;
        // the help is asked of the installed program.
        QProcess* window =
            Launch(TestHost(), {QStringLiteral("--noninteractive"), QStringLiteral("--print-window"),
                                QStringLiteral("--exit-after-first-paint")});
        ASSERT_TRUE(Finishes(window));
        EXPECT_EQ(window->exitCode(), 0);
        const QString printed = QString::fromUtf8(window->readAllStandardOutput());
        for (const QString& line : c.window) {
            EXPECT_TRUE(printed.contains(line)) << printed.toStdString();
        }
        QProcess* help = Launch(Program(), {QStringLiteral("--help")});
        ASSERT_TRUE(Finishes(help));
        const QString helpText = QString::fromUtf8(help->readAllStandardOutput());
        for (const QString& line : c.help) {
            EXPECT_TRUE(helpText.contains(line)) << helpText.toStdString();
        }
    }
}

TEST_F(ProcessTest, SecondStartIsRefusedAndACopyUnderAnotherNameStarts) {
    // Gets no switch to end by itself, so it keeps its lock while the other programs start and is
    // ended by TearDown.
    QProcess* first = Launch(Program(), {QStringLiteral("--driver"), QStringLiteral("sim")});
    // Without this wait the second start could win the race for the lock, and the wrong program
    // would be refused.
    ASSERT_TRUE(WaitForLock(QStringLiteral("vantrel"), first));

    const QStringList unattended = {QStringLiteral("--noninteractive"),
                                    QStringLiteral("--exit-after-first-paint")};
    // The test host takes on the name "vantrel" and so competes for the same lock as the installed
    // program. Being noninteractive, it writes the refusal to stderr instead of waiting at a
    // message box.
    QProcess* second = Launch(
        TestHost(), unattended + QStringList{QStringLiteral("--program-name"), QStringLiteral("vantrel")});
    ASSERT_TRUE(Finishes(second));
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError())
                    .contains(QStringLiteral("すでに起動されています。")));

    // No --program-name is given here, so the name of the copied file has to lead to a lock of its
    // own. QFile::copy keeps the permissions, so the copy can be executed.
    const QString copy = m_dir.filePath(QStringLiteral("vantrel-copy"));
    ASSERT_TRUE(QFile::copy(TestHost(), copy));
    QProcess* other = Launch(copy, unattended);
    ASSERT_TRUE(Finishes(other));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0);

    // waitForFinished gives false for a program that still runs, but also for one that has already
    // ended; the state checked next tells the two apart. The call also lets QProcess notice an
    // exit.
    EXPECT_FALSE(first->waitForFinished(200));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(ProcessTest, ASecondStartHandsItsFileToTheRunningProgramAndEndsWell) {
    const QString name = QStringLiteral("vantrel-handover");
    ASSERT_FALSE(WriteCapture(QStringLiteral("handed.vtr")).isEmpty());
    // Keeps running and reports its window titles on stderr, which is how the test learns that the
    // file has arrived.
    QProcess* first =
        Launch(TestHost(), {QStringLiteral("--noninteractive"), QStringLiteral("--report-title"),
                            QStringLiteral("--program-name"), name});
    ASSERT_TRUE(WaitForLock(name, first));

    // As a file manager starts it: a name relative to its own working directory, no other switches.
    auto* second = new QProcess;
    // Not made by Launch, because the working directory must be set before the start. It is
    // recorded at once so that TearDown takes care of it whatever happens next.
    m_running.push_back(second);
    second->setProcessEnvironment(m_env);
    second->setWorkingDirectory(m_dir.path());
    // The first program runs in the test's own working directory, where this bare name would not
    // lead to the file, so the name has to be resolved against the directory of the second.
    second->start(TestHost(), {QStringLiteral("--program-name"), name, QStringLiteral("handed.vtr")});
    ASSERT_TRUE(Finishes(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    // Handing over a file counts as success, whereas a second start without a file is refused with
    // a nonzero status.
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();

    QByteArray log;
    // The [*] is Qt's placeholder for the modified mark, still present in the unprocessed window
    // title.
    const QByteArray opened = QStringLiteral("title: handed.vtr[*] - Vantrel Version 1.0.0.0\n").toUtf8();
    // The output is gathered across reads because a line may arrive in pieces. The wait also ends
    // when the first program dies, so a crash fails at once instead of using up the whole time;
    // the checks below then tell which of the two happened.
    EXPECT_TRUE(WaitUntil([&] { return log.contains(opened) || first->state() == QProcess::NotRunning; },
                          kWaitBound,
                          [&] {
                              first->waitForReadyRead(10);
                              log += first->readAllStandardError();
                          }))
        << log.toStdString();
    EXPECT_TRUE(log.contains(opened)) << log.toStdString();
    EXPECT_NE(first->state(), QProcess::NotRunning);
}

TEST_F(ProcessTest, DesktopRegistrationIsWrittenOnlyWhenAskedFor) {
    const QString data = m_env.value(QStringLiteral("XDG_DATA_HOME"));
    QProcess* install = Launch(Program(), {QStringLiteral("--install-desktop-entry")});
    ASSERT_TRUE(Finishes(install));
    EXPECT_EQ(install->exitCode(), 0) << install->readAllStandardError().toStdString();
    const QStringList files = FilesUnder(data);
    for (const char* expected :
         {"applications/vantrel.desktop", "mime/packages/vantrel.xml", "icons/hicolor/48x48/apps/vantrel.png",
          "icons/hicolor/48x48/mimetypes/application-x-vantrel-capture.png",
          "icons/hicolor/scalable/apps/vantrel.svg"}) {
        EXPECT_TRUE(files.contains(QString::fromLatin1(expected))) << expected;
    }
    QFile launcher(data + QStringLiteral("/applications/vantrel.desktop"));
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    // The launcher must name the resolved program file, so symbolic links in the build directory's
    // path are resolved here too before comparing.
    const QString program = QFileInfo(Program()).canonicalFilePath();
    // The line breaks on both sides make this a match of the whole Exec line. %f is the desktop
    // entry code for a single file to open.
    EXPECT_TRUE(launcher.readAll().contains(("\nExec=" + program + " %f\n").toUtf8()))
        << program.toStdString();

    // The option takes no file; naming one is a mistake on the command line and gives status 2.
    QProcess* refused =
        Launch(Program(), {QStringLiteral("--install-desktop-entry"), QStringLiteral("x.vtr")});
    ASSERT_TRUE(Finishes(refused));
    EXPECT_EQ(refused->exitCode(), 2);

    // A whole run in a fresh home, opening a file, writes settings and the recent-file list, nothing else.
    const QString home = m_dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    m_env.insert(QStringLiteral("HOME"), home);
    // Without these the XDG defaults below HOME apply: .config, .local/share, .local/state and
    // .cache. A desktop registration or a journal would then turn up under .local and fail the
    // loop below.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        m_env.remove(QString::fromLatin1(name));
    }
    // The capture lies in the test's directory beside the fresh home, so it is not among the files
    // counted there.
    QProcess* run =
        Launch(TestHost(), {QStringLiteral("--noninteractive"), QStringLiteral("--exit-after-first-paint"),
                            WriteCapture(QStringLiteral("run.vtr"))});
    ASSERT_TRUE(Finishes(run));
    EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    for (const QString& file : FilesUnder(home)) {
        EXPECT_TRUE(file.startsWith(QLatin1String(".config/")) || file.startsWith(QLatin1String(".cache/")))
            << file.toStdString();
    }
}

// A mistake on the command line is told on stderr, naming the option, and ends with status 2 before
// anything is printed or written.
TEST_F(ProcessTest, CommandLineMistakesEndWithStatusTwoAndTheReason) {
    const QString capture = WriteCapture(QStringLiteral("m.vtr"));
    const QString out = m_dir.filePath(QStringLiteral("out.csv"));
    const std::vector<std::pair<QStringList, QString>> cases{
        {{"--export", "csv", "--export", "text", out, capture}, "--export"},
        {{"--print-to-pdf", "", capture}, "--print-to-pdf"},
        {{"--print", capture, capture}, ""},
    };
    for (const auto& [arguments, named] : cases) {
        QProcess* refused = Launch(Program(), arguments);
        ASSERT_TRUE(Finishes(refused)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(refused->exitCode(), 2) << arguments.join(u' ').toStdString();
        const QString error = QString::fromUtf8(refused->readAllStandardError());
        EXPECT_TRUE(error.startsWith(QStringLiteral("vantrel: ")) && error.contains(named))
            << error.toStdString();
        // `out` is the same path for each row, so a file written by one refused run would also
        // fail the rows after it.
        EXPECT_FALSE(QFile::exists(out));
    }
}

// A stray variable in a user's environment must never hide a message, start or empty a capture, or end
// the program. The switches of unattended runs belong to the test host; the installed program has none of
// them, neither as variables nor as options.
TEST_F(ProcessTest, InstalledProgramHasNoSwitchesOfUnattendedRuns) {
    QFile binary(Program());
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    // The names are searched as plain bytes in the program file, which is where a literal passed
    // to an environment lookup would stand. The runs below add the second proof, with the same
    // variables set.
    const QByteArray image = binary.readAll();
    for (const char* name : {"VANTREL_NONINTERACTIVE", "VANTREL_AUTOSTART", "VANTREL_SOAK_STATS",
                             "VANTREL_SOAK_MAX_WORDS", "VANTREL_EXIT_AFTER_FIRST_PAINT"}) {
        EXPECT_FALSE(image.contains(name)) << name;
        m_env.insert(QString::fromLatin1(name), QStringLiteral("1"));
    }
    for (const char* option :
         {"--noninteractive", "--autostart", "--soak-stats", "--exit-after-first-paint"}) {
        // Refused like a mistake on the command line, with status 2, although the test host
        // accepts these same options.
        QProcess* refused = Launch(Program(), {QString::fromLatin1(option)});
        ASSERT_TRUE(Finishes(refused)) << option;
        EXPECT_EQ(refused->exitCode(), 2) << option;
    }

    // Every variable set, on a box that floods the line.
    const QString hostLog = m_dir.filePath(QStringLiteral("host.log"));
    m_env.insert(QStringLiteral("VANTREL_BOXSIM"), QStringLiteral("scenario=flood,hostlog=") + hostLog);
    QProcess* first = Launch(Program(), {QStringLiteral("--driver"), QStringLiteral("sim")});
    ASSERT_TRUE(WaitForLock(QStringLiteral("vantrel"), first)) << first->readAllStandardError().toStdString();
    // Two seconds without an end show that neither the exit-after-first-paint variable nor the
    // others stop the program.
    EXPECT_FALSE(first->waitForFinished(2000)) << "ended after its first paint";
    // The size is 0 for a missing file as well as for an empty one, so this holds whether or not
    // the simulator creates its log before monitoring starts.
    EXPECT_EQ(QFileInfo(hostLog).size(), 0) << "started monitoring by itself";
    // Nor does it register itself with the desktop: that is the package's or the user's choice.
    EXPECT_EQ(FilesUnder(m_env.value(QStringLiteral("XDG_DATA_HOME"))), QStringList());

    // A second start is refused by a message box that waits for the user, not by a line on stderr.
    QProcess* second = Launch(Program(), {});
    // Still running after two seconds means that it waits for the user; TearDown ends it. The wait
    // also gives a wrongly printed line time to arrive before stderr is read.
    EXPECT_FALSE(second->waitForFinished(2000)) << "the refusal needed nobody to press OK";
    EXPECT_FALSE(QString::fromUtf8(second->readAllStandardError())
                     .contains(QStringLiteral("すでに起動されています。")));
    EXPECT_EQ(first->state(), QProcess::Running);
}

// The driver options as a user meets them: a library path that does not exist is refused before any
// window, and the relay tells on stderr which terminal the application should open, which it links.
TEST_F(ProcessTest, DriverOptionsAreCheckedAtStartAndTheRelayNamesItsTerminal) {
    const QString missing = m_dir.filePath(QStringLiteral("nonexistent/libftd2xx.so"));
    QProcess* refused = Launch(Program(), {QStringLiteral("--driver"), missing});
    ASSERT_TRUE(Finishes(refused));
    EXPECT_NE(refused->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(refused->readAllStandardError()).contains(missing));

    const QString link = m_dir.filePath(QStringLiteral("ttyRelay"));
    QProcess* relay =
        Launch(Program(), {QStringLiteral("--driver"), QStringLiteral("relay"), QStringLiteral("--relay"),
                           QStringLiteral("/dev/ttyS0"), QStringLiteral("--relay-link"), link});
    // waitForReadyRead watches the current read channel, which is stdout unless changed; the
    // relay's announcement comes on stderr.
    relay->setReadChannel(QProcess::StandardError);
    QString told;
    ASSERT_TRUE(WaitUntil([&] {
        relay->waitForReadyRead(10);
        told += QString::fromUtf8(relay->readAllStandardError());
        // Stops at the first line break, so what the relay says on its first line has to name the
        // terminal, the link and the port. An early end of the relay stops the wait as well.
        return told.contains(u'\n') || relay->state() == QProcess::NotRunning;
    })) << told.toStdString();
    const QFileInfo terminal(link);
    // The link must exist by the time the line is out, since a user may open it as soon as it is
    // announced. The checks of its target make no sense without it, hence ASSERT.
    ASSERT_TRUE(terminal.isSymLink()) << told.toStdString();
    EXPECT_TRUE(terminal.symLinkTarget().startsWith(QStringLiteral("/dev/pts/")));
    EXPECT_TRUE(told.contains(terminal.symLinkTarget())) << told.toStdString();
    EXPECT_TRUE(told.contains(link)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("/dev/ttyS0"))) << told.toStdString();
    EXPECT_EQ(relay->state(), QProcess::Running);
}

// A start that fails tells the same text on stderr as in its message box: the first line (the tap's
// own words, no USB), then the cause, here a tapped port that does not exist.
TEST_F(ProcessTest, AFailedStartIsToldOnStderrToo) {
    // With these gone LANG=C decides, and the C locale gives the Japanese texts expected below.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        m_env.remove(QString::fromLatin1(name));
    }
    m_env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    const QString txd = m_dir.filePath(QStringLiteral("ttyMissingTxd"));
    const QString rxd = m_dir.filePath(QStringLiteral("ttyMissingRxd"));
    // Autostart makes the test host open the ports without a click, so the failure comes from the
    // start of monitoring and not from reading the command line.
    QProcess* tap = Launch(TestHost(), {QStringLiteral("--noninteractive"), QStringLiteral("--autostart"),
                                        QStringLiteral("--driver"), QStringLiteral("tap"),
                                        QStringLiteral("--tap"), txd + u',' + rxd});
    const QString headline =
        QStringLiteral("タップのシリアルポートを開けませんでした。\nシリアルポートが見つかりません。");
    QString told;
    ASSERT_TRUE(WaitUntil([&] {
        tap->waitForReadyRead(10);
        told += QString::fromUtf8(tap->readAllStandardError());
        // The text is due twice, once from the program and once from the message box. Stopping at
        // the first copy could miss the other.
        return told.count(headline) >= 2 || tap->state() == QProcess::NotRunning;
    })) << told.toStdString();
    // The program's own line and the message box, which the test host writes out.
    const qsizetype line = told.indexOf(QStringLiteral("vantrel: ") + headline);
    // The prefixes tell the two copies apart, so the test does not depend on which one comes
    // first.
    const qsizetype box = told.indexOf(QStringLiteral("エラー: ") + headline);
    ASSERT_GE(line, 0) << told.toStdString();
    ASSERT_GE(box, 0) << told.toStdString();
    // Cuts out the text from the headline up to the next closing full-width bracket, without the
    // bracket. Starting at the headline leaves out the prefixes, which differ, so that the two
    // copies can be compared.
    const auto message = [&](qsizetype from) {
        const qsizetype start = told.indexOf(headline, from);
        const qsizetype end = told.indexOf(u'）', start);
        return told.mid(start, end - start);
    };
    EXPECT_EQ(message(line), message(box));
    // Both ports are missing; the message must name the first of the pair, the TXD side.
    EXPECT_TRUE(message(line).contains(txd)) << told.toStdString();
}

// A tapped port that goes away while monitoring: the message names it first, without the box's USB, and
// puts no brackets around the port's own words.
TEST_F(ProcessTest, APulledTapPortIsNamedFirst) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        m_env.remove(QString::fromLatin1(name));
    }
    m_env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // Two pseudo-terminals stand in for the serial lines: the tap opens the slave ends, and the
    // test can take a line away by closing its master.
    PtyPair txd;
    PtyPair rxd;
    ASSERT_TRUE(txd.Ok() && rxd.Ok());
    QProcess* tap =
        Launch(TestHost(), {QStringLiteral("--noninteractive"), QStringLiteral("--autostart"),
                            QStringLiteral("--driver"), QStringLiteral("tap"), QStringLiteral("--tap"),
                            QString::fromStdString(txd.Slave() + ',' + rxd.Slave())});
    const QString fds = QStringLiteral("/proc/%1/fd").arg(tap->processId());
    // RXD must be open before it is pulled. Closing the master earlier would test a failed start
    // instead of a loss while monitoring.
    ASSERT_TRUE(WaitUntil([&] {
        // The entries in this directory are links to the open files, so the slave's path shows up
        // as a link target once the port is open. Each try lists the directory afresh.
        for (QDirIterator it(fds, QDir::Files | QDir::System); it.hasNext();) {
            if (QFileInfo(it.next()).symLinkTarget() == QString::fromStdString(rxd.Slave())) {
                return true;
            }
        }
        return tap->state() == QProcess::NotRunning;
    }));
    // Closing the master hangs up the slave, which the tap meets as a port that has gone away. TXD
    // stays open, so the message has to name the right one of the two.
    rxd.CloseMaster();
    const QString expected = QStringLiteral("エラー: RXD %1 がなくなりました（取り外されましたか？）。\n"
                                            "モニタを停止しました。")
                                 .arg(QString::fromStdString(rxd.Slave()));
    QString told;
    ASSERT_TRUE(WaitUntil([&] {
        tap->waitForReadyRead(10);
        told += QString::fromUtf8(tap->readAllStandardError());
        return told.contains(expected) || tap->state() == QProcess::NotRunning;
    })) << told.toStdString();
    // Read from the same output that held the expected message: neither USB nor the wording for
    // the box may appear anywhere in it.
    EXPECT_FALSE(told.contains(QStringLiteral("USB"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("モニタ装置"))) << told.toStdString();
}

} // namespace
