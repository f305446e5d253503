#pragma once

#include "capture/CaptureWord.h"

#include <vector>

// Why a reader ended by itself.
enum class CaptureEnd {
    DeviceLost,   // the driver failed: unplugged, read or write error
    OutOfMemory,  // a batch could not be allocated
    DiskBehind,   // the journal's disk fell too far behind the line: the memory would hold ever more
    WindowBehind, // the window fell too far behind the line: the same
};

// Where the reader thread hands its results. Called on the reader thread; the receiver passes them on
// to its own thread in order.
class CaptureSink {
public:
    CaptureSink() = default;
    virtual ~CaptureSink() = default;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    // One batch of words in arrival order, never empty; the receiver owns it.
    virtual void PostWords(std::vector<CaptureWord>&& words) = 0;
    // A burst has ended: the receive queue has run empty after one or more batches.
    virtual void PostPaint() = 0;
    // The reader has ended by itself, for `reason`.
    virtual void PostEnded(CaptureEnd reason) = 0;
};
