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

// The pcap records (LINKTYPE_RTAC_SERIAL) of a live capture, made as the words come: for a reader that
// shows them at once (Wireshark through its extcap pipe) and for the recorder's files. Only whole records
// are given out, so a file cut after any of them is a whole capture. Every record carries the control
// lines (PcapControlLines) and its time: the capture's start on the wall clock plus the estimate from the
// line's timing.
// - Data: without a framing rule one DATA_TX_START or DATA_RX_START record per run of data words of one
//   direction, flags and line levels, cut at every idle word and by Flush; with one, one record per frame
//   (a frame longer than kPcapMaxPayload takes several).
// - A byte with the parity (framing) flag: a PARITY_ERROR (FRAMING_ERROR) record without payload before
//   the record that holds it.
// With Events::LinesAndBreaks (the live view) also:
// - A data word whose control lines differ from those of the data word before it: a STATUS_CHANGE record
//   without payload, with the new lines, at that word's time, before its data.
// - A break, which the box reports as the byte 0x00 with the framing flag: a SERIAL_BREAK_EVENT record
//   instead of the framing error; without a framing rule the 0x00 is no data (within a frame it stays,
//   as the framer counted it).
// With Events::DataOnly (the recorder) the records are the packets of the pcap exports: WritePcap's
// without a framing rule, the frames pcap's with one.
class CLiveRecords {
public:
    enum class Events { LinesAndBreaks, DataOnly };

    CLiveRecords(LineTiming timing, std::uint64_t startMicroseconds, std::optional<FramingOptions> framing,
                 Events events = Events::LinesAndBreaks);
    CLiveRecords(const CLiveRecords&) = delete;
    CLiveRecords& operator=(const CLiveRecords&) = delete;
    ~CLiveRecords();

    // The pcap file header.
    static void FileHeader(std::string& out);
    // The next words; the records they complete are appended to `out`.
    void Feed(std::span<const CaptureWord> words, std::string& out);
    // Ends the run in progress, so that no byte waits for the next idle word or longer than the recorder's
    // flush (frames are not cut).
    void Flush(std::string& out);
    // The line has been quiet for `milliseconds` since the last word fed: the run in progress ends, and
    // a frame still open ends too when its rule ends frames at a pause this long (gap, Modbus RTU), as the
    // pause's idle word will end it when it comes with the next byte.
    void Quiet(std::uint32_t milliseconds, std::string& out);
    // The capture ends: the run or the open frame as far as it goes.
    void Finish(std::string& out);

private:
    struct Timed {
        std::uint64_t index;
        CaptureWord word;
        std::uint64_t microseconds;
    };
    // A STATUS_CHANGE record when `word`'s lines differ from the data word's before it.
    void NoteLines(CaptureWord word, std::uint64_t time, std::string& out);
    void EndRun(std::string& out);
    void WriteFrame(const FrameEntry& entry, std::string& out);
    void TakeClosed(std::string& out);
    [[nodiscard]] bool IsBreak(CaptureWord w) const;

    CTimeEstimator m_times;
    std::uint64_t m_start;
    Events m_events;
    std::unique_ptr<IFramer> m_framer;
    std::uint64_t m_next = 0;
    std::optional<CaptureWord> m_lines; // CW_LINE_MASK of the latest data word
    // Runs
    std::string m_payload;
    CaptureWord m_runKey = 0;
    std::uint64_t m_runTime = 0;
    // Frames: the data words not yet in a closed frame.
    std::deque<Timed> m_pending;
    std::vector<ClosedFrame> m_closed;
};
