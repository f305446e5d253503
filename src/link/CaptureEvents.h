#pragma once

#include "capture/CaptureWord.h"
#include "device/CaptureSink.h"
#include "link/TsanAnnotations.h"

#include <QEvent>
#include <utility>
#include <vector>

// Events the capture reader hands to the receiver through QCoreApplication::postEvent, which keeps their
// order. Each carries the monitoring session it belongs to (numbered from 1 by the controller), so the
// end of a stopped session never ends the next one. The posted event owns its words; the queue deletes
// it after delivery.
class CaptureEvent : public QEvent {
public:
    [[nodiscard]] unsigned Session() const {
        TsanAcquire(this);
        return m_session;
    }

protected:
    CaptureEvent(QEvent::Type type, unsigned session) : QEvent(type), m_session(session) {}

private:
    unsigned m_session;
};

// Words in arrival order: one poll's, or several merged while the receiver was behind.
class CaptureDataEvent : public CaptureEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 2);

    CaptureDataEvent(unsigned session, std::vector<CaptureWord> words)
        : CaptureEvent(kType, session), m_words(std::move(words)) {}

    [[nodiscard]] const std::vector<CaptureWord>& Words() const {
        TsanAcquire(this);
        return m_words;
    }

private:
    std::vector<CaptureWord> m_words;
};

// A burst of data ended: repaint once.
class CapturePaintEvent : public CaptureEvent {
public:
    [[nodiscard]] static QEvent::Type EventType();
    explicit CapturePaintEvent(unsigned session) : CaptureEvent(EventType(), session) {}
};

// The reader ended by itself.
class CaptureEndedEvent : public CaptureEvent {
public:
    [[nodiscard]] static QEvent::Type EventType();
    CaptureEndedEvent(unsigned session, CaptureEnd reason)
        : CaptureEvent(EventType(), session), m_reason(reason) {}

    [[nodiscard]] CaptureEnd Reason() const {
        TsanAcquire(this);
        return m_reason;
    }

private:
    CaptureEnd m_reason;
};
