/*
 * Ties the program's lock to the hand-over between a running copy and later starts. A start that
 * finds the lock held elsewhere uses HandOver to send its file or a raise request over the socket.
 * The copy that acquired the lock calls Listen instead, after which the server passes each decoded
 * request to OnRequest, which raises the window and queues files in CPendingOpens. Release ends
 * both the listening and the lock.
 */
#include "app/instance/CSingleInstance.h"

#include "app/instance/CHandOverServer.h"
#include "app/instance/CPendingOpens.h"
#include "app/instance/CSingleInstanceLock.h"
#include "app/instance/HandOverClient.h"
#include "app/instance/HandOverRequest.h"
#include "app/shell/PrivatePlaceText.h"
#include "view/IUserPrompts.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {

// A running program holds its lock a moment before it listens; a file is worth waiting that long for.
constexpr std::chrono::milliseconds kHandOverBound = std::chrono::seconds(5);

} // namespace

CSingleInstance::CSingleInstance(const QString& programName, IUserPrompts& prompts)
    : m_programName(programName), m_prompts(prompts),
      m_lock(std::make_unique<CSingleInstanceLock>(programName.toStdString())) {}

CSingleInstance::~CSingleInstance() = default;

// After Release there is no lock object, and the answer is false.
bool CSingleInstance::RunsElsewhere() const {
    return m_lock && m_lock->Result() == CSingleInstanceLock::Outcome::HeldElsewhere;
}

bool CSingleInstance::HandOver(const QString& file, const QByteArray& activationToken) {
    const QString socketPath =
        QString::fromStdString(CSingleInstanceLock::SocketPath(m_programName.toStdString()));
    if (!socketPath.isEmpty()) {
        // Only a file is worth retrying for up to kHandOverBound; the raise request gets a single
        // connection attempt, so the message is not held up by retries.
        if (!file.isEmpty()) {
            if (SendHandOver(socketPath, HandOverRequest{HandOverRequest::Kind::Open, file, activationToken},
                             kHandOverBound)) {
                return true;
            }
        } else {
            // The message below still tells the user; the running window only helps by coming forward.
            (void)SendHandOver(socketPath, HandOverRequest{HandOverRequest::Kind::Raise, {}, activationToken},
                               std::chrono::milliseconds(0));
        }
    }
    m_prompts.ShowMessage(nullptr, QCoreApplication::translate("CVantrelApp", "すでに起動されています。"),
                          QCoreApplication::translate("CVantrelApp", "メッセージ"),
                          IUserPrompts::Icon::Information);
    return false;
}

void CSingleInstance::Listen(Window window) {
    if (m_lock && m_lock->Result() == CSingleInstanceLock::Outcome::Refused) {
        const QString directory = QString::fromStdString(m_lock->Place().directory);
        const QString text =
            QCoreApplication::translate(
                "CVantrelApp", "%1 は使えないため、二重起動を確かめず、後から開いたファイルもこのウィンドウ"
                               "に渡しません。\n%2")
                .arg(directory, DirectoryFaultText(directory, m_lock->Place().fault));
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
        m_prompts.ShowMessage(nullptr, text, QStringLiteral("Vantrel"), IUserPrompts::Icon::Warning);
    }
    const QString socketPath =
        QString::fromStdString(CSingleInstanceLock::SocketPath(m_programName.toStdString()));
    // Covers Refused, already reported above, as well as Unavailable and HeldElsewhere: without
    // the lock, another copy may own the socket path, and Listen on the server would replace its
    // socket.
    if (!m_lock || m_lock->Result() != CSingleInstanceLock::Outcome::Acquired || socketPath.isEmpty()) {
        return;
    }
    m_window = std::move(window);
    // Made before the server, because OnRequest uses the queue without checking that it exists.
    m_pendingOpens = std::make_unique<CPendingOpens>(m_window.ready, m_window.open);
    m_server = std::make_unique<CHandOverServer>([this](const HandOverRequest& r) { return OnRequest(r); });
    // Failure is not fatal: the lock stays held and the program goes on, with the reason on stderr
    // only.
    if (!m_server->Listen(socketPath)) {
        const QString text = QCoreApplication::translate(
            "CVantrelApp", "%1 を作れないため、後から開いたファイルをこのウィンドウに渡せません。");
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + text.arg(socketPath) + u'\n'), stderr);
    }
}

void CSingleInstance::StopListening() {
    // The server goes first, so that no request can reach OnRequest once the queue is gone.
    m_server.reset();
    m_pendingOpens.reset();
}

void CSingleInstance::Release() {
    // The socket is taken down while the lock is still held; otherwise a new holder could start
    // listening at the same path while this copy still serves it.
    StopListening();
    m_lock.reset();
}

bool CSingleInstance::OnRequest(const HandOverRequest& request) {
    if (m_window.shown()) {
        m_window.bringToFront(request.activationToken);
    }
    // For a file, true means that it is queued or was already waiting, not that it has been
    // opened. A raise request is accepted even when the window is not shown yet.
    return request.kind != HandOverRequest::Kind::Open || m_pendingOpens->Add(request.path);
}
