#pragma once

#include "capture/ICaptureObserver.h"
#include "decode/CTriggerEngine.h"
#include "navigation/CDialogTriggers.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class CCaptureJournal;
class CCommandTable;
class CMonitorSetting;
class CVantrelDoc;
class CVantrelView;

// The window's triggers: the rules dialog under モニタ, and while monitoring the rules applied to every
// word that comes. A hit marks its word in the capture and in the journal (so that the mark survives a
// crash like the word) or ends monitoring once the words after it have come; the user steps through the
// marks with F6.
class CTriggerCommands : public QObject, private ICaptureObserver {
    Q_OBJECT

public:
    // Observes `doc`; the dialog opens over `view`'s window. `journal` gives the journal of the running
    // session (null when monitoring goes without one); `stop` ends monitoring. All must outlive the
    // commands.
    CTriggerCommands(CVantrelDoc& doc, CVantrelView& view, const CMonitorSetting& setting,
                     std::function<CCaptureJournal*()> journal, std::function<void()> stop);
    ~CTriggerCommands() override;

    void Bind(CCommandTable& table);
    void OnTriggers();
    [[nodiscard]] TriggerSet& Triggers() { return m_triggers; }

    // Monitoring started (the rules apply to the words from now on) or ended.
    void MonitoringChanged(bool monitoring);

private:
    void OnWordsAppended(const WordsAppended& appended) override;
    void Apply(const std::vector<TriggerHit>& hits);
    void CheckQuiet();

    CVantrelDoc& m_doc;
    CVantrelView& m_view;
    const CMonitorSetting& m_setting;
    std::function<CCaptureJournal*()> m_journal;
    std::function<void()> m_stop;
    TriggerSet m_triggers;
    std::unique_ptr<CTriggerEngine> m_engine;
    std::uint64_t m_offset = 0; // raw index of the engine's first word
    std::optional<std::uint64_t> m_stopAt;
    QTimer m_quietTimer;
    QElapsedTimer m_sinceWord;
};
