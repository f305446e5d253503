#include "app/CHandOverServer.h"

#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

namespace {

// A sound client sends its request at once; this only ends connections that never do.
constexpr int kIdleTimeoutMs = 5000;
const char* const kBufferProperty = "handOverBytes";

void Answer(QLocalSocket* socket, char answer) {
    socket->write(&answer, 1);
    socket->disconnectFromServer();
}

} // namespace

CHandOverServer::CHandOverServer(Handler handler) : m_handler(std::move(handler)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CHandOverServer::Accept);
}

CHandOverServer::~CHandOverServer() {
    m_server.close();
}

bool CHandOverServer::Listen(const QString& path) {
    QLocalServer::removeServer(path);
    return m_server.listen(path);
}

void CHandOverServer::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        QTimer::singleShot(kIdleTimeoutMs, socket, [socket] { socket->abort(); });
        Read(socket);
    }
}

void CHandOverServer::Read(QLocalSocket* socket) {
    if (socket->state() != QLocalSocket::ConnectedState) {
        return;
    }
    QByteArray bytes = socket->property(kBufferProperty).toByteArray();
    bytes += socket->read(HandOverRequest::kMaxBytes + 1 - bytes.size());
    HandOverRequest request;
    switch (HandOverRequest::Decode(bytes, request)) {
    case HandOverRequest::Parse::Incomplete:
        socket->setProperty(kBufferProperty, bytes);
        return;
    case HandOverRequest::Parse::Invalid:
        Answer(socket, HandOverRequest::kRefused);
        return;
    case HandOverRequest::Parse::Complete:
        break;
    }
    Answer(socket, HandOverRequest::kAccepted);
    m_handler(request);
}
