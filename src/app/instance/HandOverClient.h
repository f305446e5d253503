#pragma once

#include "app/instance/HandOverRequest.h"

#include <QString>
#include <chrono>

// A later start's end of the hand-over: sends `request` to the running program listening at
// `socketPath` and waits for its answer. The running program may hold the lock a moment before it
// listens, so a missing or refusing socket is tried again until `connectBound` has passed (zero: once).
// A listener running as another user is sent nothing. True when the running program accepted the request.
[[nodiscard]] bool SendHandOver(const QString& socketPath, const HandOverRequest& request,
                                std::chrono::milliseconds connectBound);
