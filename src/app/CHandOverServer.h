#pragma once

#include "app/HandOverRequest.h"

#include <QLocalServer>
#include <QObject>
#include <functional>

class QLocalSocket;

// The running program's end of the hand-over: a local socket that only this user can reach, taking one
// request per connection from later starts. Each request is checked (HandOverRequest::Decode) before the
// handler sees it; a connection that sends nothing sound within a few seconds is dropped.
class CHandOverServer : public QObject {
public:
    using Handler = std::function<void(const HandOverRequest&)>;

    explicit CHandOverServer(Handler handler);
    CHandOverServer(const CHandOverServer&) = delete;
    CHandOverServer& operator=(const CHandOverServer&) = delete;
    ~CHandOverServer() override;

    // Listens at `path`, first removing a socket a crashed run left there: the caller holds the
    // single-instance lock, so no live program owns it. False when the socket cannot be made.
    bool Listen(const QString& path);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    Handler m_handler;
    QLocalServer m_server;
};
