#pragma once

#include "capture/CVantrelDoc.h"
#include "capture/ICaptureObserver.h"
#include "decode/FramingOptions.h"

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

// The line of the frames pane that suggests a protocol: after an open (the capture replaced) or a Start
// (Watch) with no protocol chosen, the first frames are looked at as they come (GuessProtocol), and where
// one rule's checks pass for nearly all of them the line asks whether to apply it. Nothing switches by
// itself: 適用 emits `apply`, the close button hides the line until the next open or Start.
class CProtocolSuggestion : public QWidget, public ICaptureObserver {
    Q_OBJECT

public:
    // `doc` must outlive the line; `chosen` tells whether a protocol is chosen now.
    CProtocolSuggestion(CVantrelDoc* doc, std::function<bool()> chosen, QWidget* parent = nullptr);
    CProtocolSuggestion(const CProtocolSuggestion&) = delete;
    CProtocolSuggestion& operator=(const CProtocolSuggestion&) = delete;
    ~CProtocolSuggestion() override;

    // Looks at the frames from raw word `first` on (the words of a Start).
    void Watch(std::uint64_t first);
    // Stops looking and hides the line (a protocol was chosen, or the suggestion dismissed).
    void Dismiss();
    // The protocol offered now, none while the line is hidden.
    [[nodiscard]] std::optional<FrameProtocol> Offered() const { return m_offered; }
    [[nodiscard]] QPushButton* ApplyButton() const { return m_apply; }
    [[nodiscard]] QToolButton* CloseButton() const { return m_close; }
    [[nodiscard]] QString Text() const;
    // Looks at the words now rather than after the short wait that gathers a burst of them.
    void CheckNow();

    void OnWordsAppended(const WordsAppended& appended) override;
    void OnCaptureReplaced() override;

signals:
    void apply(FrameProtocol protocol);

private:
    CVantrelDoc* m_doc;
    std::function<bool()> m_chosen;
    QLabel* m_text = nullptr;
    QPushButton* m_apply = nullptr;
    QToolButton* m_close = nullptr;
    QTimer m_check;
    std::optional<std::uint64_t> m_first; // looking from this word on
    std::optional<FrameProtocol> m_offered;
};
