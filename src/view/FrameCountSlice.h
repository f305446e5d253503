#pragma once

#include <functional>
#include <optional>

class CFrameDecoder;
class CTransactionStatsBuilder;
class QTimer;

// One slice of counting the frames of `decoder` into `builder` on the window's thread, for at most
// `sliceMs` milliseconds; `timer` is started again while closed frames remain. When the decoder has
// started again (the capture became shorter) `restart` is called instead, to make a new builder.
// Returns whether every closed frame is counted; none when nothing was counted (no builder, no decoder,
// or a restart).
std::optional<bool> CountFrameSlice(CTransactionStatsBuilder* builder, CFrameDecoder* decoder, int sliceMs,
                                    QTimer& timer, const std::function<void()>& restart);
