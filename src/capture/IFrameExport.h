#pragma once

#include "capture/CaptureExport.h"

class CAtomicFile;

// An export written frame by frame (the frames CSV, the pcap of one packet per frame). The framing rules
// live above the capture, so the export's options carry the writer that knows them.
class IFrameExport {
public:
    IFrameExport() = default;
    virtual ~IFrameExport() = default;
    IFrameExport(const IFrameExport&) = delete;
    IFrameExport& operator=(const IFrameExport&) = delete;

    // Writes the frames that have words in `options.range` in `options.format`; false when `tick` stopped
    // it.
    [[nodiscard]] virtual bool Write(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
                                     const ExportTick& tick) const = 0;
};
