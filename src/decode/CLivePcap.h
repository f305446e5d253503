#pragma once

#include "capture/CTimeEstimator.h"
#include "capture/CaptureWord.h"
#include "decode/FramingOptions.h"
#include "decode/IFramer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The pcap (LINKTYPE_RTAC_SERIAL) of a recording, made as its words come, in the packets of the exports:
// without a framing rule one packet per run of data words of one direction, flags and line levels (as
// WritePcap), with one a packet per frame (as the frames pcap). Only whole packets are given out, so a
// file cut after any of them is a whole capture. Times: the recording's start on the wall clock plus the
// estimate from the line's timing.
class CLivePcap {
public:
    CLivePcap(LineTiming timing, std::uint64_t startMicroseconds, std::optional<FramingOptions> framing);
    CLivePcap(const CLivePcap&) = delete;
    CLivePcap& operator=(const CLivePcap&) = delete;
    ~CLivePcap();

    // The file header, for each new file.
    static void FileHeader(std::string& out);
    // The next words of the recording; the packets they complete are appended to `out`.
    void Feed(std::span<const CaptureWord> words, std::string& out);
    // Ends the run in progress, so that no byte waits longer than the recorder's flush (a frame waits
    // until it closes).
    void Flush(std::string& out);
    // The recording ends: the run or the open frame as far as it goes.
    void Finish(std::string& out);

private:
    struct Timed {
        std::uint64_t index;
        CaptureWord word;
        std::uint64_t microseconds;
    };
    void EndRun(std::string& out);
    void WriteFrame(const FrameEntry& entry, std::string& out);

    CTimeEstimator m_times;
    std::uint64_t m_start;
    std::unique_ptr<IFramer> m_framer;
    std::uint64_t m_next = 0;
    // Runs
    std::string m_payload;
    CaptureWord m_runKey = 0;
    std::uint64_t m_runTime = 0;
    // Frames: the data words not yet in a closed frame.
    std::deque<Timed> m_pending;
    std::vector<ClosedFrame> m_closed;
};
