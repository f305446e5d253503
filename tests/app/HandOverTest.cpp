#include "AppFixture.h"
#include "WaitUntil.h"
#include "app/commands/CMonitorSession.h"
#include "app/commands/CRecentFiles.h"
#include "app/instance/CHandOverServer.h"
#include "app/instance/CSingleInstanceLock.h"
#include "app/instance/HandOverClient.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "view/FileName.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Parse = HandOverRequest::Parse;
using Kind = HandOverRequest::Kind;

void RunEventsUntil(const std::function<bool()>& condition) {
    ASSERT_TRUE(
        WaitUntil(condition, kWaitBound, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
}

// Runs `work` on a thread of its own (a blocking client) while this thread serves the event loop.
template <typename T> T WhileServing(std::function<T()> work) {
    auto result = std::async(std::launch::async, std::move(work));
    RunEventsUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return result.get();
}

// What a raw client gets back for `bytes`: the answer byte, or 0 when the connection ends without one.
char AnswerTo(const QString& socketPath, const QByteArray& bytes) {
    return WhileServing<char>([&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(30000)) {
            return '\0';
        }
        socket.write(bytes);
        socket.waitForBytesWritten(30000);
        char answer = 0;
        while (socket.bytesAvailable() == 0 && socket.waitForReadyRead(30000)) {
        }
        return socket.getChar(&answer) ? answer : '\0';
    });
}

TEST(HandOverRequestTest, DecodesOneWholeRequestAndRefusesEverythingElse) {
    const QByteArray longPath = '/' + QByteArray(4094, 'a');
    const QByteArray longToken(HandOverRequest::kMaxTokenBytes, 't');
    const QByteArray startupId = "host;1234;0_TIME4567";
    struct Case {
        QByteArray bytes;
        Parse parse;
        QString path;
        QByteArray token;
    };
    const std::vector<Case> cases{
        {QByteArray("raise\0\0", 7), Parse::Complete, {}, {}},
        {QByteArray("raise\0", 6) + startupId + '\0', Parse::Complete, {}, startupId},
        {QByteArray("open\0\0/tmp/a b.vtr\0", 19), Parse::Complete, "/tmp/a b.vtr", {}},
        {QByteArray("open\0", 5) + longToken + '\0' + longPath + '\0', Parse::Complete,
         QString::fromLatin1(longPath), longToken},
        {"", Parse::Incomplete, {}, {}},
        {"ope", Parse::Incomplete, {}, {}},
        {QByteArray("raise\0", 6), Parse::Incomplete, {}, {}},
        {QByteArray("raise\0tok", 9), Parse::Incomplete, {}, {}},
        {QByteArray("open\0\0/tmp/a", 12), Parse::Incomplete, {}, {}},
        {QByteArray("open\0tok\0", 9), Parse::Incomplete, {}, {}},
        {QByteArray("open\0\0relative.vtr\0", 19), Parse::Invalid, {}, {}},
        {QByteArray("open\0\0\0", 7), Parse::Invalid, {}, {}},
        {QByteArray("open\0\0/a\0/b\0", 12), Parse::Invalid, {}, {}},
        {QByteArray("raise\0\0x", 8), Parse::Invalid, {}, {}},
        {QByteArray("raise\0a\0/b\0", 11), Parse::Invalid, {}, {}},
        {QByteArray("delete\0\0/a\0", 11), Parse::Invalid, {}, {}},
        {"garbage without end", Parse::Invalid, {}, {}},
        // A token is one word of printable ASCII, of bounded length.
        {QByteArray("raise\0a b\0", 10), Parse::Invalid, {}, {}},
        {QByteArray("raise\0a\nb\0", 10), Parse::Invalid, {}, {}},
        {QByteArray("raise\0\xe3\x81\x82\0", 10), Parse::Invalid, {}, {}},
        {QByteArray("raise\0", 6) + longToken + 't' + '\0', Parse::Invalid, {}, {}},
        {QByteArray("raise\0", 6) + longToken + 't', Parse::Invalid, {}, {}},
        {QByteArray("open\0\0", 6) + longPath + 'a' + '\0', Parse::Invalid, {}, {}},
        {QByteArray("open\0\0", 6) + longPath + 'a', Parse::Invalid, {}, {}},
        {QByteArray("open\0\0/", 7) + QByteArray(HandOverRequest::kMaxBytes, 'a'), Parse::Invalid, {}, {}},
    };
    for (const Case& c : cases) {
        HandOverRequest request;
        request.path = QStringLiteral("untouched");
        EXPECT_EQ(HandOverRequest::Decode(c.bytes, request), c.parse) << c.bytes.left(40).toStdString();
        if (c.parse == Parse::Complete) {
            EXPECT_EQ(request.kind, c.path.isEmpty() ? Kind::Raise : Kind::Open);
            EXPECT_EQ(request.path, c.path);
            EXPECT_EQ(request.activationToken, c.token);
        }
    }
}

TEST(HandOverRequestTest, EveryPathAndTokenSurvivesTheWire) {
    for (const QString& path :
         {QStringLiteral("/tmp/キャプチャ 1.vtr"), QStringLiteral("/tmp/line\nbreak.vtr"),
          QStringLiteral("/"), FileNameText(QByteArray("/tmp/not utf-8 \xff\xfe.vtr"))}) {
        HandOverRequest decoded;
        ASSERT_EQ(HandOverRequest::Decode(HandOverRequest{Kind::Open, path, "kwin-17"}.Encode(), decoded),
                  Parse::Complete);
        EXPECT_EQ(decoded.path, path);
        EXPECT_EQ(FileNameBytes(decoded.path), FileNameBytes(path));
        EXPECT_EQ(decoded.activationToken, "kwin-17");
    }
}

TEST(HandOverRequestTest, AnUnsoundTokenIsLeftOutAndTheRequestStillGoes) {
    for (const QByteArray& token :
         {QByteArray("two words"), QByteArray(HandOverRequest::kMaxTokenBytes + 1, 't'),
          QByteArray("\x01")}) {
        HandOverRequest decoded;
        ASSERT_EQ(HandOverRequest::Decode(HandOverRequest{Kind::Raise, {}, token}.Encode(), decoded),
                  Parse::Complete);
        EXPECT_TRUE(decoded.activationToken.isEmpty());
    }
}

class HandOverServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.Listen(m_socket));
    }

    QTemporaryDir m_dir;
    QString m_socket = m_dir.filePath(QStringLiteral("v.socket"));
    std::vector<HandOverRequest> m_received;
    bool m_take = true; // what the handler answers
    CHandOverServer m_server{[this](const HandOverRequest& request) {
        m_received.push_back(request);
        return m_take;
    }};
};

TEST_F(HandOverServerTest, SoundRequestsReachTheHandlerAndTheClientHearsSo) {
    const HandOverRequest open{Kind::Open, QStringLiteral("/tmp/a.vtr"), "launch_TIME42"};
    EXPECT_TRUE(
        WhileServing<bool>([&] { return SendHandOver(m_socket, open, std::chrono::milliseconds(0)); }));
    EXPECT_TRUE(WhileServing<bool>([&] { return SendHandOver(m_socket, {}, std::chrono::milliseconds(0)); }));
    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[0].kind, Kind::Open);
    EXPECT_EQ(m_received[0].path, open.path);
    EXPECT_EQ(m_received[0].activationToken, open.activationToken);
    EXPECT_EQ(m_received[1].kind, Kind::Raise);
}

TEST_F(HandOverServerTest, UnsoundRequestsAreRefusedAndNeverHandled) {
    for (const QByteArray& bytes : {QByteArray("open\0\0relative.vtr\0", 19), QByteArray(8192, 'x'),
                                    QByteArray("open\0\0/a\0trailing", 17)}) {
        EXPECT_EQ(AnswerTo(m_socket, bytes), HandOverRequest::kRefused) << bytes.left(20).toStdString();
    }
    EXPECT_TRUE(m_received.empty());
}

TEST_F(HandOverServerTest, ARequestTheProgramCannotTakeIsRefused) {
    m_take = false;
    EXPECT_FALSE(WhileServing<bool>([&] {
        return SendHandOver(m_socket, {Kind::Open, QStringLiteral("/tmp/a.vtr"), {}},
                            std::chrono::milliseconds(0));
    }));
    EXPECT_EQ(m_received.size(), 1u);
}

// The descriptors this process has open.
std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// Connections that send nothing hold few of the server's descriptors however many there are, and a
// sound client that comes after them is served.
TEST_F(HandOverServerTest, IdleConnectionsAreBoundedAndASoundClientIsStillServed) {
    constexpr int kIdle = 200;
    const std::size_t before = OpenDescriptors();
    std::vector<int> idle;
    const QByteArray path = QFile::encodeName(m_socket);
    for (int i = 0; i < kIdle; ++i) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << i;
        idle.push_back(fd);
    }
    // Served after every idle one was accepted: they came first.
    EXPECT_TRUE(WhileServing<bool>([&] { return SendHandOver(m_socket, {}, std::chrono::milliseconds(0)); }));
    EXPECT_EQ(m_received.size(), 1u);
    EXPECT_LE(OpenDescriptors(), before + kIdle + CHandOverServer::kMaxConnections + 4);
    for (const int fd : idle) {
        ::close(fd);
    }
}

TEST_F(HandOverServerTest, OnlyTheOwnerMayUseTheSocket) {
    const QFileInfo socket(m_socket);
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(HandOverServerTest, ASocketLeftByACrashedRunIsReplaced) {
    std::vector<HandOverRequest> received;
    CHandOverServer next([&](const HandOverRequest& request) {
        received.push_back(request);
        return true;
    });
    // The first server still "owns" the path, as a crashed run's socket file would.
    ASSERT_TRUE(next.Listen(m_socket));
    EXPECT_TRUE(WhileServing<bool>([&] { return SendHandOver(m_socket, {}, std::chrono::milliseconds(0)); }));
    EXPECT_EQ(received.size(), 1u);
}

TEST(HandOverClientTest, NoRunningProgramIsAnsweredWithinTheBound) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.socket"));
    EXPECT_FALSE(SendHandOver(missing, {}, std::chrono::milliseconds(0)));
    EXPECT_FALSE(SendHandOver(missing, {}, std::chrono::milliseconds(100)));
}

// A listener at the socket's path that runs as another user (a throw-away uid in a child) is sent
// neither the file name nor the focus token.
TEST(HandOverClientTest, AListenerOfAnotherUserHearsNothing) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a listener as another user";
    }
    QTemporaryDir dir;
    const std::string socketDir = QFile::encodeName(dir.path()).toStdString();
    ASSERT_EQ(::chown(socketDir.c_str(), 65534, 65534), 0);
    const std::string path = socketDir + "/v.socket";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || listener < 0 ||
            ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0) {
            ::_exit(2);
        }
        (void)::write(report[1], "L", 1);
        const int peer = ::accept(listener, nullptr, nullptr);
        const timeval wait{3, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[512];
        const ssize_t heard = peer < 0 ? 0 : ::read(peer, buffer, sizeof buffer);
        const char got = heard > 0 ? 'H' : 'N';
        (void)::write(report[1], &got, 1);
        (void)::send(peer, "y", 1, MSG_NOSIGNAL);
        ::_exit(0);
    }
    ::close(report[1]);
    char state = 0;
    ASSERT_EQ(::read(report[0], &state, 1), 1);
    ASSERT_EQ(state, 'L');
    const HandOverRequest request{Kind::Open, QStringLiteral("/home/a/secret.vtr"), "launch_TIME42"};
    EXPECT_FALSE(SendHandOver(QString::fromStdString(path), request, std::chrono::milliseconds(0)));
    ASSERT_EQ(::read(report[0], &state, 1), 1);
    EXPECT_EQ(state, 'N') << "the other user's listener heard the request";
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// The running program's side, driven by a later start's client on another thread.
class HandOverAppTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WordStore words;
        words.push_back(0x02803041u);
        m_file = Path(QStringLiteral("handed.vtr"));
        ASSERT_TRUE(SaveCaptureFile(m_file.toStdString(), words).ok);
        ASSERT_TRUE(Start());
    }

    [[nodiscard]] bool HandOver(const QString& path) {
        const QString socket = QString::fromStdString(CSingleInstanceLock::SocketPath("vantrel-test"));
        return WhileServing<bool>([&] {
            return SendHandOver(socket, {Kind::Open, path, {}}, std::chrono::milliseconds(0));
        });
    }

    QString m_file;
};

TEST_F(HandOverAppTest, AHandedFileOpensAsOpenWouldAskingAboutUnsavedChangesFirst) {
    m_app->Document().AppendWord(0x02803042u);
    ASSERT_TRUE(m_app->Document().IsModified());

    m_prompts->saveAnswers = {IUserPrompts::SaveAnswer::Cancel};
    ASSERT_TRUE(HandOver(m_file));
    RunEventsUntil([&] { return m_prompts->saveQuestions.size() == 1; });
    EXPECT_TRUE(m_app->Document().GetPathName().empty());
    EXPECT_TRUE(m_app->Document().IsModified());

    m_prompts->saveAnswers = {IUserPrompts::SaveAnswer::No};
    ASSERT_TRUE(HandOver(m_file));
    RunEventsUntil([&] { return !m_app->Document().GetPathName().empty(); });
    EXPECT_EQ(m_prompts->saveQuestions.size(), 2);
    EXPECT_EQ(QString::fromStdString(m_app->Document().GetPathName()), m_file);
    EXPECT_FALSE(m_app->Document().IsModified());
    EXPECT_EQ(m_app->RecentFiles().Files().value(0), m_file);
}

TEST_F(HandOverAppTest, WhileMonitoringTheFileIsRefusedWithAMessage) {
    m_app->Monitor().SetMonitoringForTest(true);
    ASSERT_TRUE(HandOver(m_file));
    RunEventsUntil([&] { return !m_prompts->messages.isEmpty(); });
    EXPECT_TRUE(m_prompts->messages[0].contains(m_file));
    EXPECT_TRUE(m_prompts->messages[0].contains(QStringLiteral("モニタ中")));
    EXPECT_TRUE(m_app->Document().GetPathName().empty());
    m_app->Monitor().SetMonitoringForTest(false);
}

} // namespace
