#include "link/CCaptureReceiver.h"

#include "capture/CVantrelDoc.h"
#include "link/CaptureEvents.h"

CCaptureReceiver::CCaptureReceiver(CVantrelDoc& doc, QObject* parent) : QObject(parent), m_doc(doc) {}

bool CCaptureReceiver::OnCaptureData(unsigned session, std::span<const CaptureWord> words) {
    if (session == m_failedSession) {
        return false;
    }
    if (!m_doc.AppendWords(words)) {
        m_failedSession = session;
        emit captureEnded(session, CaptureEnd::OutOfMemory);
        return false;
    }
    return true;
}

bool CCaptureReceiver::event(QEvent* event) {
    if (event->type() == CaptureDataEvent::kType) {
        const auto* data = static_cast<CaptureDataEvent*>(event);
        OnCaptureData(data->Session(), data->Words());
        return true;
    }
    if (event->type() == CapturePaintEvent::EventType()) {
        // The views refresh at their own pace after every batch appended; the burst's end adds nothing.
        return true;
    }
    if (event->type() == CaptureEndedEvent::EventType()) {
        const auto* ended = static_cast<CaptureEndedEvent*>(event);
        emit captureEnded(ended->Session(), ended->Reason());
        return true;
    }
    return QObject::event(event);
}
