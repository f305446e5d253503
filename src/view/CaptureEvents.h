#pragma once

#include "capture/CaptureWord.h"

#include <QEvent>
#include <utility>
#include <vector>

// Events the capture reader hands to the view through QCoreApplication::postEvent, which keeps their
// order. The posted event owns its words; the queue deletes it after delivery.

// One poll's words.
class CaptureDataEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 2);

    explicit CaptureDataEvent(std::vector<CaptureWord> words) : QEvent(kType), m_words(std::move(words)) {}

    [[nodiscard]] const std::vector<CaptureWord>& Words() const { return m_words; }

private:
    std::vector<CaptureWord> m_words;
};

// A burst of data ended: repaint once.
class CapturePaintEvent : public QEvent {
public:
    [[nodiscard]] static QEvent::Type EventType();
    CapturePaintEvent() : QEvent(EventType()) {}
};

// The reader stopped because the driver failed.
class CaptureEndedEvent : public QEvent {
public:
    [[nodiscard]] static QEvent::Type EventType();
    CaptureEndedEvent() : QEvent(EventType()) {}
};
