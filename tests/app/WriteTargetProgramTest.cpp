// The program's batch writers (--export, --print-to-pdf) as a user runs them: what they refuse to write
// onto, what a failed or killed job leaves, and file names that are not UTF-8. The program is started
// with fork and exec, so that its arguments are the very bytes given and a limit or a kill can be set.
#include "ChildProcess.h"
#include "PrivateProgramEnvironment.h"
#include "WaitUntil.h"

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Ended {
    bool ended = false; // within the bound (else it was killed)
    int status = 0;     // as waitpid gives it
    std::string err;    // what it wrote to stderr
};

class WriteTargetProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_qdir.isValid());
        m_dir = QFile::encodeName(m_qdir.path()).toStdString();
        for (const QString& entry : PrivateProgramEnvironment(m_qdir).toStringList()) {
            m_env.push_back(entry.toStdString());
        }
        ASSERT_FALSE(m_env.empty());
        fs::create_directory(Out());
    }
    // Qt cannot remove names that are not UTF-8.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // Where the outputs go, apart from the program's own directories.
    [[nodiscard]] std::string Out(const std::string& name = {}) const {
        return m_dir + "/out" + (name.empty() ? "" : "/" + name);
    }

    // A capture of `words` data words, alternating in direction.
    [[nodiscard]] std::string WriteCapture(const std::string& name, std::size_t words = 100) const {
        const std::string path = m_dir + "/" + name;
        std::string bytes;
        bytes.reserve(words * 4);
        for (std::size_t i = 0; i < words; ++i) {
            const std::uint32_t word = 0x02000041u + static_cast<std::uint32_t>(i % 26) + ((i & 1) << 23);
            for (int b = 0; b < 4; ++b) {
                bytes += static_cast<char>(word >> (8 * b) & 0xFF);
            }
        }
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Starts the program with `args` (after argv[0]); `inChild` runs in the child before the program.
    pid_t Start(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
        const std::string errPath = m_dir + "/stderr";
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<std::string> argv = {VANTREL_BIN_DIR "/vantrel"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& a : argv) {
            argp.push_back(a.data());
        }
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : m_env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(err, STDERR_FILENO);
            if (inChild) {
                inChild();
            }
            ::execve(argp[0], argp.data(), envp.data());
            ::_exit(127);
        }
        ::close(err);
        return pid;
    }

    // Waits for `pid` to end, killing it once the bound has passed.
    Ended Wait(pid_t pid) const {
        Ended result;
        result.ended = WaitUntil([&] { return ::waitpid(pid, &result.status, WNOHANG) == pid; });
        if (!result.ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &result.status, 0);
        }
        result.err = Read(m_dir + "/stderr");
        return result;
    }

    Ended Run(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
        return Wait(Start(args, inChild));
    }

    static bool Failed(const Ended& run) {
        return run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1;
    }

    QTemporaryDir m_qdir;
    std::string m_dir;
    std::vector<std::string> m_env;
};

// The batch jobs and how each is asked to write `out` from `capture`.
struct Job {
    const char* name;
    std::vector<std::string> (*args)(const std::string& out, const std::string& capture);
};

const Job kJobs[] = {
    {"pdf",
     [](const std::string& out, const std::string& capture) {
         return std::vector<std::string>{"--print-to-pdf", out, capture};
     }},
    {"csv",
     [](const std::string& out, const std::string& capture) {
         return std::vector<std::string>{"--export", "csv", out, capture};
     }},
    {"text",
     [](const std::string& out, const std::string& capture) {
         return std::vector<std::string>{"--export", "text", out, capture};
     }},
    {"pcap",
     [](const std::string& out, const std::string& capture) {
         return std::vector<std::string>{"--export", "pcap", out, capture};
     }},
};

// Onto a named pipe, a device (/dev/full among them), a socket or a directory every job ends at once with
// the reason and leaves the thing as it was. Before, a PDF job blocked on a pipe and wrote into a device
// with success, and an export replaced either by a plain file.
TEST_F(WriteTargetProgramTest, JobsRefuseWhatIsNoRegularFile) {
    const std::string capture = WriteCapture("cap.vtr");
    // /dev/full itself where it cannot be replaced; as root a node of the same device of our own.
    const std::string full = ::geteuid() == 0 ? Out("full") : std::string("/dev/full");
    if (::geteuid() == 0 && ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a device node: " << std::strerror(errno);
    }
    ASSERT_EQ(::mkfifo(Out("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(Out("dir").c_str(), 0700), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Out("socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(sock);

    const std::pair<std::string, std::string> targets[] = {
        {Out("fifo"), "名前付きパイプ(FIFO)には書き込めません。"},
        {full, "デバイスファイルには書き込めません。"},
        {Out("socket"), "ソケットには書き込めません。"},
        {Out("dir"), "フォルダーです。ファイルを指定してください。"},
    };
    const std::vector<std::string> before = Entries(Out());
    for (const Job& job : kJobs) {
        for (const auto& [target, reason] : targets) {
            SCOPED_TRACE(std::string(job.name) + " onto " + target);
            struct stat made {};
            ASSERT_EQ(::lstat(target.c_str(), &made), 0);
            const Ended run = Run(job.args(target, capture));
            ASSERT_TRUE(run.ended) << "the job did not end";
            EXPECT_TRUE(Failed(run)) << run.err;
            EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
            struct stat after {};
            ASSERT_EQ(::lstat(target.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, made.st_ino);
            EXPECT_EQ(after.st_mode & S_IFMT, made.st_mode & S_IFMT);
            EXPECT_EQ(Entries(Out()), before);
        }
    }
}

// A job that runs out of room (here: the file size limit) fails with the reason and leaves the old file
// as it was. Before, a PDF job cut the old PDF and reported success.
TEST_F(WriteTargetProgramTest, JobOutOfRoomKeepsTheOldFile) {
    const std::string capture = WriteCapture("cap.vtr", 20000);
    constexpr rlim_t kLimit = 64 * 1024;
    for (const Job& job : kJobs) {
        SCOPED_TRACE(job.name);
        const std::string out = Out(std::string("old.") + job.name);
        std::ofstream(out, std::ios::binary) << "the old file";
        const Ended run = Run(job.args(out, capture), [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kLimit, kLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        EXPECT_TRUE(Failed(run)) << run.err;
        EXPECT_NE(run.err.find("ファイルが大きすぎます。"), std::string::npos) << run.err;
        EXPECT_EQ(Read(out), "the old file");
    }
    EXPECT_EQ(Entries(Out()), (std::vector<std::string>{"old.csv", "old.pcap", "old.pdf", "old.text"}));
}

// On a full file system every job fails with the reason and leaves the old file whole and nothing beside
// it. The jobs run in a child with a private mount namespace, where a small file system takes the output.
TEST_F(WriteTargetProgramTest, JobOnAFullFileSystemKeepsTheOldFile) {
    const std::string capture = WriteCapture("cap.vtr", 20000);
    const std::string result = InChild([&] {
        if (std::string failure = PrivateMounts(); !failure.empty()) {
            return failure;
        }
        if (::mount("vantrel-test", Out().c_str(), "tmpfs", 0, "size=64k") != 0) {
            return kSkip + "no small tmpfs (" + std::strerror(errno) + ")";
        }
        std::string failures;
        for (const Job& job : kJobs) {
            const std::string out = Out(std::string("old.") + job.name);
            std::ofstream(out, std::ios::binary) << "the old file";
            const Ended run = Run(job.args(out, capture));
            if (!Failed(run) || run.err.find("ディスクの空き容量が足りません。") == std::string::npos) {
                failures += std::string(job.name) + " did not fail with the reason: " + run.err + "; ";
            }
            if (Read(out) != "the old file") {
                failures += std::string(job.name) + " changed the old file; ";
            }
        }
        if (Entries(Out()) != std::vector<std::string>{"old.csv", "old.pcap", "old.pdf", "old.text"}) {
            failures += "something was left beside the files; ";
        }
        return failures;
    });
    if (result.rfind(kSkip, 0) == 0) {
        GTEST_SKIP() << result.substr(kSkip.size());
    }
    EXPECT_EQ(result, "");
}

// A PDF job killed while it writes leaves the old PDF whole and nothing beside it: the new one is put in
// place only when complete. Before, the kill left a cut PDF.
TEST_F(WriteTargetProgramTest, KilledPdfJobKeepsTheOldPdf) {
    const std::string capture = WriteCapture("big.vtr", 400000);
    const std::string pdf = Out("report.pdf");
    ASSERT_TRUE(Failed(Run({"--print-to-pdf", pdf, m_dir + "/missing.vtr"})));
    const Ended first = Run({"--print-to-pdf", pdf, WriteCapture("small.vtr")});
    ASSERT_TRUE(first.ended && WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.err;
    const std::string old = Read(pdf);
    ASSERT_EQ(old.rfind("%PDF", 0), 0u);

    const pid_t pid = Start({"--print-to-pdf", pdf, capture});
    // Killed once it has written part of its output, into whatever file it writes.
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const bool writing = WaitUntil([&] {
        std::error_code error;
        for (const auto& fd : fs::directory_iterator(fds, error)) {
            const std::string to = fs::read_symlink(fd.path(), error).string();
            struct stat st {};
            if (!error && to.rfind(Out(), 0) == 0 && ::stat(fd.path().c_str(), &st) == 0 && st.st_size > 0) {
                return true;
            }
        }
        return false;
    });
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(writing) << "the job never wrote";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(Read(pdf) == old) << "the old PDF changed";
    EXPECT_EQ(Entries(Out()), std::vector<std::string>{"report.pdf"});
}

// Names that are not UTF-8 are read and written byte for byte. Before, the capture could not be opened
// and the output was named with U+FFFD.
TEST_F(WriteTargetProgramTest, NamesThatAreNotUtf8AreKeptByteForByte) {
    const std::string capture = WriteCapture("cap\xfe\x80.vtr");
    for (const Job& job : kJobs) {
        SCOPED_TRACE(job.name);
        const std::string out = Out(std::string("out\xff-") + job.name);
        const Ended run = Run(job.args(out, capture));
        EXPECT_TRUE(run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
        EXPECT_FALSE(Read(out).empty());
    }
    EXPECT_EQ(Entries(Out()),
              (std::vector<std::string>{"out\xff-csv", "out\xff-pcap", "out\xff-pdf", "out\xff-text"}));
}

} // namespace
