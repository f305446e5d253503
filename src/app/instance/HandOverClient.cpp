#include "app/instance/HandOverClient.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kRetryPause(50);
// The running program answers from its event loop, which a modal dialog keeps running too. Bounds the
// connect (a full backlog), the sending and the wait for the answer alike.
constexpr timeval kAnswerTimeout{10, 0};

class Socket {
public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (m_fd >= 0) {
            ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &kAnswerTimeout, sizeof kAnswerTimeout);
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &kAnswerTimeout, sizeof kAnswerTimeout);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    [[nodiscard]] int Fd() const { return m_fd; }

private:
    int m_fd;
};

bool Connect(int fd, const sockaddr_un& address) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// File names and the focus token go only to a program of this user: whoever else listens at the path
// (a socket planted in a directory others can write to) hears nothing.
bool ListenerIsThisUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

bool SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

char ReadAnswer(int fd) {
    char answer = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n == 1) {
            return answer;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return 0;
    }
}

} // namespace

bool SendHandOver(const QString& socketPath, const HandOverRequest& request,
                  std::chrono::milliseconds connectBound) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    const auto deadline = std::chrono::steady_clock::now() + connectBound;
    for (;;) {
        const Socket socket;
        if (socket.Fd() < 0) {
            return false;
        }
        if (Connect(socket.Fd(), address)) {
            return ListenerIsThisUser(socket.Fd()) && SendAll(socket.Fd(), request.Encode()) &&
                   ReadAnswer(socket.Fd()) == HandOverRequest::kAccepted;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}
