#include "device/CCaptureReader.h"

#include "device/CWordAssembler.h"
#include "device/ConfigByte.h"

#include <span>

CCaptureReader::CCaptureReader(CD2xxDriver& driver, d2xx::Handle handle, CaptureSink& sink)
    : m_driver(driver), m_handle(handle), m_sink(sink) {}

bool CCaptureReader::SendStartByte() {
    d2xx::Dword written = 0;
    if (m_driver.Write(m_handle, &kStartByte, 1, &written) != d2xx::kOk || written != 1) {
        Fail();
        return false;
    }
    return true;
}

CCaptureReader::Poll CCaptureReader::PollOnce() {
    d2xx::Dword rx = 0;
    d2xx::Dword tx = 0;
    d2xx::Dword events = 0;
    if (m_driver.GetStatus(m_handle, &rx, &tx, &events) != d2xx::kOk) {
        return Fail();
    }
    if (rx >= 4) {
        const std::uint32_t want = CWordAssembler::BytesToRead(rx);
        if (m_scratch.size() < want) {
            m_scratch.resize(want);
        }
        d2xx::Dword got = 0;
        // A short read would shift every later word, so it ends the capture instead of being used.
        if (m_driver.Read(m_handle, m_scratch.data(), want, &got) != d2xx::kOk || got != want) {
            return Fail();
        }
        m_sink.PostWords(CWordAssembler::Assemble(std::span(m_scratch.data(), want)));
        m_batchPending = true;
        m_quietPolls = 0;
        m_partialCount = 0;
        m_partialPolls = 0;
        return Poll::Words;
    }
    if (rx != 0) {
        if (rx != m_partialCount) {
            m_partialCount = rx;
            m_partialPolls = 0;
        }
        if (++m_partialPolls <= kPartialPollLimit) {
            m_quietPolls = 0;
            return Poll::Partial;
        }
    } else {
        m_partialCount = 0;
        m_partialPolls = 0;
    }
    if (m_batchPending) {
        m_sink.PostPaint();
        m_batchPending = false;
    }
    if (m_quietPolls < kQuietPollsBeforeLongSleep) {
        ++m_quietPolls;
    }
    return Poll::Quiet;
}

std::chrono::milliseconds CCaptureReader::IdleSleep() const {
    return m_quietPolls < kQuietPollsBeforeLongSleep ? kIdleSleep : kLongIdleSleep;
}

CCaptureReader::Poll CCaptureReader::Fail() {
    if (m_batchPending) {
        m_sink.PostPaint();
        m_batchPending = false;
    }
    m_sink.PostEnded(CaptureEnd::DeviceLost);
    return Poll::Failed;
}
