#include "app/HandOverClient.h"

#include <QLocalSocket>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPause(50);
// The running program answers from its event loop, which a modal dialog keeps running too.
constexpr int kAnswerTimeoutMs = 10000;

} // namespace

bool SendHandOver(const QString& socketPath, const HandOverRequest& request,
                  std::chrono::milliseconds connectBound) {
    const auto deadline = std::chrono::steady_clock::now() + connectBound;
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kAnswerTimeoutMs)) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    socket.write(request.Encode());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kAnswerTimeoutMs)) {
            return false;
        }
    }
    char answer = 0;
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs)) {
            return false;
        }
    }
    return socket.getChar(&answer) && answer == HandOverRequest::kAccepted;
}
