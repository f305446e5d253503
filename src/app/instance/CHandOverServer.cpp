/*
 * Serves hand-over requests on a Unix stream socket without blocking the event loop. Listen binds
 * the socket and arms a notifier; Accept then checks each client's user, makes room under the
 * connection bound and creates a Connection owned by the server. That object gathers bytes until
 * HandOverRequest::Decode reports a complete or invalid request, calls the handler directly for a
 * complete one, sends one answer byte and finishes.
 */
#include "app/instance/CHandOverServer.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A sound client sends its request at once; this only ends connections that never do.
constexpr int kIdleTimeoutMs = 5000;

// Fails for an empty path or one that leaves no room for the terminating zero: Linux gives
// sun_path 108 bytes, so 107 is the longest. copy() writes no terminator; the zeroed address
// supplies it.
bool ToAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    path.copy(address.sun_path, path.size());
    return true;
}

// One accepted connection: collects the request's bytes as they come and answers once.
class Connection : public QObject {
public:
    Connection(int fd, CHandOverServer& server, const CHandOverServer::Handler& handler)
        : QObject(&server), m_fd(fd), m_handler(handler), m_notifier(fd, QSocketNotifier::Read, this) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
        // The time counts from the accept, not from the last byte, so trickling bytes gains a
        // client nothing. With `this` as context, the timer is dropped when the object is deleted.
        QTimer::singleShot(kIdleTimeoutMs, this, [this] { Finish(); });
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() override { Close(); }

    void Read() {
        if (m_fd < 0) {
            return;
        }
        bool ended = false;
        while (m_bytes.size() <= HandOverRequest::kMaxBytes) {
            char buffer[HandOverRequest::kMaxBytes + 1];
            const ssize_t n =
                ::read(m_fd, buffer, static_cast<size_t>(HandOverRequest::kMaxBytes + 1 - m_bytes.size()));
            if (n > 0) {
                m_bytes.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero is the client's end of stream, while EAGAIN only means that nothing more has
            // arrived yet. A complete request is still answered when the end came right behind it.
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        HandOverRequest request;
        switch (HandOverRequest::Decode(m_bytes, request)) {
        case HandOverRequest::Parse::Incomplete:
            if (ended) {
                Finish();
            }
            return;
        case HandOverRequest::Parse::Invalid:
            Answer(HandOverRequest::kRefused);
            return;
        case HandOverRequest::Parse::Complete:
            break;
        }
        Answer(m_handler(request) ? HandOverRequest::kAccepted : HandOverRequest::kRefused);
    }

    [[nodiscard]] bool Open() const { return m_fd >= 0; }

    // Closed at once, so that the client sees the end; the object goes when the event loop is back.
    void Finish() {
        Close();
        deleteLater();
    }

private:
    void Answer(char answer) {
        (void)::send(m_fd, &answer, 1, MSG_NOSIGNAL);
        Finish();
    }

    void Close() {
        // The notifier is disabled before the close, since the kernel may reuse the number for the
        // next descriptor. The -1 makes a second call, from the destructor after Finish, do
        // nothing.
        if (m_fd >= 0) {
            m_notifier.setEnabled(false);
            ::close(m_fd);
            m_fd = -1;
        }
    }

    int m_fd;
    const CHandOverServer::Handler& m_handler;
    QSocketNotifier m_notifier;
    QByteArray m_bytes;
};

} // namespace

CHandOverServer::CHandOverServer(Handler handler) : m_handler(std::move(handler)) {}

CHandOverServer::~CHandOverServer() {
    // The notifier must go before the descriptor it watches is closed.
    m_acceptNotifier.reset();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        struct stat info {};
        if (::lstat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode) {
            ::unlink(m_path.c_str());
        }
    }
}

bool CHandOverServer::Listen(const QString& path) {
    m_path = QFile::encodeName(path).toStdString();
    const std::size_t slash = m_path.rfind('/');
    // The socket is made in a private directory beside its place, so that it is never reachable with
    // other permissions than the owner's, then moved over whatever a crashed run left there.
    std::string privateDir =
        (slash == std::string::npos ? std::string(".") : m_path.substr(0, slash)) + "/.handover-XXXXXX";
    sockaddr_un address{};
    if (!ToAddress(m_path, address) || ::mkdtemp(privateDir.data()) == nullptr) {
        return false;
    }
    const std::string made = privateDir + "/s";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    struct stat info {};
    // The chain stops at its first failure, and its order matters: listen comes before rename, so
    // whoever finds the socket at its final path can connect at once, and the inode read before
    // the rename stays valid because renaming keeps it. The temporary path must fit sun_path too.
    // After a successful rename the unlink finds nothing and only the empty directory is removed.
    const bool listening = fd >= 0 && ToAddress(made, address) &&
                           ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                           ::chmod(made.c_str(), S_IRUSR | S_IWUSR) == 0 &&
                           ::lstat(made.c_str(), &info) == 0 && ::listen(fd, SOMAXCONN) == 0 &&
                           ::rename(made.c_str(), m_path.c_str()) == 0;
    ::unlink(made.c_str());
    ::rmdir(privateDir.c_str());
    if (!listening) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    m_listenFd = fd;
    m_inode = info.st_ino;
    m_acceptNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_acceptNotifier.get(), &QSocketNotifier::activated, this, &CHandOverServer::Accept);
    return true;
}

void CHandOverServer::Accept() {
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // These errors concern a single attempt; any other, such as EAGAIN once the queue is
            // empty, ends the loop until the notifier fires again.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        DropOldestBeyondBound();
        (new Connection(fd, *this, m_handler))->Read();
    }
}

// Runs before the new connection is made: with 16 open, i = 0 satisfies 0 + 16 <= 16, so the first
// is finished and the newcomer is the sixteenth again. Finished connections remain children until
// the event loop deletes them, hence the Open() test.
void CHandOverServer::DropOldestBeyondBound() {
    std::vector<Connection*> open;
    for (QObject* child : children()) {
        if (auto* connection = dynamic_cast<Connection*>(child);
            connection != nullptr && connection->Open()) {
            open.push_back(connection);
        }
    }
    // Children are kept in the order they were made: the first ones have waited longest.
    for (std::size_t i = 0; i + kMaxConnections <= open.size(); ++i) {
        open[i]->Finish();
    }
}
