#include "view/FrameCountSlice.h"

#include "decode/TransactionStats.h"

#include <QTimer>
#include <chrono>

std::optional<bool> CountFrameSlice(CTransactionStatsBuilder* builder, CFrameDecoder* decoder, int sliceMs,
                                    QTimer& timer, const std::function<void()>& restart) {
    if (builder == nullptr || decoder == nullptr) {
        return std::nullopt;
    }
    if (builder->Next() > decoder->ClosedFrameCount()) {
        // The decoder started again (the capture became shorter): so do the counts.
        restart();
        return std::nullopt;
    }
    const bool done =
        builder->AddUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(sliceMs));
    if (!done) {
        timer.start();
    }
    return done;
}
