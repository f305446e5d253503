/*
 * Feeds each batch of newly received words to a trigger engine and carries out the hits, as marks
 * or as a pending stop. The engine exists only while monitoring runs with at least one rule, and
 * its presence is what the handlers test. It counts words from zero at the start of monitoring, so
 * m_offset is added to turn its positions into raw indexes. A timer also reports silence to it,
 * since no append would.
 */
#include "app/commands/CTriggerCommands.h"

#include "app/commands/CCommandTable.h"
#include "capture/CCaptureJournal.h"
#include "capture/CMonitorSetting.h"
#include "capture/CVantrelDoc.h"
#include "capture/LineTiming.h"
#include "command/CommandIds.h"
#include "view/CVantrelView.h"

#include <algorithm>

CTriggerCommands::CTriggerCommands(CVantrelDoc& doc, CVantrelView& view, const CMonitorSetting& setting,
                                   std::function<CCaptureJournal*()> journal, std::function<void()> stop)
    : m_doc(doc), m_view(view), m_setting(setting), m_journal(std::move(journal)), m_stop(std::move(stop)) {
    m_doc.AddObserver(this);
    m_quietTimer.setInterval(250);
    connect(&m_quietTimer, &QTimer::timeout, this, &CTriggerCommands::CheckQuiet);
}

CTriggerCommands::~CTriggerCommands() {
    // The document holds a plain pointer to this object, so it must still exist here.
    m_doc.RemoveObserver(this);
}

void CTriggerCommands::Bind(CCommandTable& table) {
    table.Bind(ID_MONITOR_TRIGGERS, [this] { OnTriggers(); });
}

void CTriggerCommands::OnTriggers() {
    CDialogTriggers dialog(m_triggers, m_view.window());
    dialog.exec();
}

void CTriggerCommands::MonitoringChanged(bool monitoring) {
    m_stopAt.reset();
    if (!monitoring || m_triggers.rules.empty()) {
        m_engine.reset();
        m_quietTimer.stop();
        return;
    }
    std::optional<FramingOptions> framing;
    if (m_triggers.protocol) {
        framing.emplace();
        framing->protocol = *m_triggers.protocol;
        framing->timing = LineTiming::FromSetting(m_setting);
    }
    // A new engine for each session, so no match half made in an earlier one carries over.
    m_engine = std::make_unique<CTriggerEngine>(m_triggers.rules, framing);
    m_offset = m_doc.RawCount();
    m_sinceWord.start();
    m_quietTimer.start();
}

void CTriggerCommands::OnWordsAppended(const WordsAppended& appended) {
    const std::uint64_t first = appended.first;
    const std::uint64_t count = appended.count;
    if (!m_engine || first + count <= m_offset) {
        return;
    }
    const WordStore& words = m_doc.Words();
    std::vector<CaptureWord> batch;
    batch.reserve(static_cast<std::size_t>(count));
    // Skips words from before the session and words already fed: with offset 100 and 20 seen, an
    // append of 110 to 129 feeds only 120 to 129.
    for (std::uint64_t i = std::max(first, m_offset + m_engine->Seen()); i < first + count; ++i) {
        batch.push_back(words[i]);
    }
    m_sinceWord.restart();
    Apply(m_engine->Feed(batch));
    if (m_stopAt && m_doc.RawCount() >= *m_stopAt) {
        // Everything is cleared before the callback, so a call back into this object finds no
        // engine and no pending stop.
        m_stopAt.reset();
        m_engine.reset();
        m_quietTimer.stop();
        m_stop();
    }
}

void CTriggerCommands::CheckQuiet() {
    if (m_engine) {
        Apply(m_engine->Quiet(std::chrono::milliseconds(m_sinceWord.elapsed())));
    }
}

void CTriggerCommands::Apply(const std::vector<TriggerHit>& hits) {
    for (const TriggerHit& hit : hits) {
        const TriggerRule& rule = m_engine->Rules()[hit.rule];
        const std::uint64_t raw = m_offset + hit.word;
        if (rule.action == TriggerAction::Stop) {
            // A limit on the raw word count: offset 100, 21 words seen and 10 more wanted give
            // 131. With several stop hits the earliest limit wins.
            const std::uint64_t at = m_offset + hit.seen + rule.after;
            m_stopAt = std::min(m_stopAt.value_or(at), at);
            continue;
        }
        if (m_doc.MarkWord(raw)) {
            if (CCaptureJournal* journal = m_journal()) {
                journal->Mark(raw);
            }
        }
    }
}
