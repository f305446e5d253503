#pragma once

#include "capture/CaptureWord.h"
#include "device/CaptureSink.h"

#include <QObject>
#include <span>

class CVantrelDoc;

// The target of the reader's posted events on the user interface thread: appends each batch to the
// capture, whose observers (the views) are told, and reports the end of a session. No view receives
// device events.
class CCaptureReceiver : public QObject {
    Q_OBJECT

public:
    // `doc` must outlive the receiver.
    explicit CCaptureReceiver(CVantrelDoc& doc, QObject* parent = nullptr);

    // One batch of session `session`. A batch the capture cannot take (no memory) ends that session: it
    // is reported once and its later batches are dropped, so that the capture never has a gap in its
    // middle. False when the batch was not appended.
    bool OnCaptureData(unsigned session, std::span<const CaptureWord> words);

signals:
    // Monitoring session `session` has ended by itself: the reader stopped (device lost, no memory for a
    // batch) or the capture could not take a batch (no memory).
    void captureEnded(unsigned session, CaptureEnd reason);

protected:
    bool event(QEvent* event) override;

private:
    CVantrelDoc& m_doc;
    unsigned m_failedSession = 0;
};
