#pragma once

#include "app/instance/HandOverRequest.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

// The running program's end of the hand-over: a Unix stream socket that only this user can reach, served
// from the user-interface thread's event loop, taking one request per connection from later starts. A
// peer running as another user is dropped unheard; each request is checked (HandOverRequest::Decode)
// before the handler sees it; a connection that sends nothing sound within a few seconds is dropped, and
// so is the oldest one when kMaxConnections are open, so that a flood holds few descriptors.
class CHandOverServer : public QObject {
public:
    // Whether the request is taken (the later start hears so).
    using Handler = std::function<bool(const HandOverRequest&)>;
    static constexpr int kMaxConnections = 16;

    explicit CHandOverServer(Handler handler);
    CHandOverServer(const CHandOverServer&) = delete;
    CHandOverServer& operator=(const CHandOverServer&) = delete;
    ~CHandOverServer() override;

    // Listens at `path`, first removing a socket a crashed run left there: the caller holds the
    // single-instance lock, so no live program owns it. False when the socket cannot be made.
    bool Listen(const QString& path);

private:
    void Accept();
    // Makes room for one more connection.
    void DropOldestBeyondBound();

    Handler m_handler;
    int m_listenFd = -1;
    std::unique_ptr<QSocketNotifier> m_acceptNotifier;
    // The socket file this server made, removed at the end unless another has replaced it since.
    std::string m_path;
    ino_t m_inode = 0;
};
