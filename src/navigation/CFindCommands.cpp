/*
 * Runs a byte sequence find from its window and from the two repeat commands, which all end in the
 * same path: the view's cursor gives the starting point, the finder gives the nearest hit, and
 * highlight, cursor and notice follow it. The finder keeps the sequence, so repeating works
 * without the window. Its count signal flows back to the window while there is one.
 */
#include "navigation/CFindCommands.h"

#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "command/ICommandBinder.h"
#include "navigation/CDialogFindBytes.h"
#include "navigation/CSequenceFind.h"
#include "navigation/GoToWord.h"
#include "navigation/INotFoundSignal.h"
#include "view/CVantrelView.h"

#include <QCoreApplication>

CFindCommands::CFindCommands(CVantrelView& view, INotFoundSignal& notFound, IUserPrompts& prompt,
                             Notice notice)
    : m_view(view), m_notFound(notFound), m_prompt(prompt), m_notice(std::move(notice)),
      m_find(std::make_unique<CSequenceFind>(*view.Document())) {
    QObject::connect(m_find.get(), &CSequenceFind::countChanged, &m_view, [this] { ShowCount(); });
}

CFindCommands::~CFindCommands() {
    // The window's parent may have deleted it already; the QPointer is null then and the delete
    // does nothing.
    delete m_dialog;
}

void CFindCommands::Bind(ICommandBinder& table) {
    table.Bind(ID_EDIT_FIND_BYTES, [this] { OnFindBytes(); });
    table.Bind(ID_FIND_BYTES_NEXT, [this] { FindAgain(false); });
    table.Bind(ID_FIND_BYTES_PREV, [this] { FindAgain(true); });
}

void CFindCommands::OnFindBytes() {
    if (!m_dialog) {
        m_dialog = new CDialogFindBytes(m_prompt, m_view.window());
        QObject::connect(m_dialog, &CDialogFindBytes::findRequested, &m_view,
                         [this](const ByteSequence& sequence, bool backward) { Find(sequence, backward); });
        // Count changes are dropped while there is no window, so a new one gets the present
        // figures at once.
        ShowCount();
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void CFindCommands::Find(const ByteSequence& sequence, bool backward) {
    // Asking again for the same sequence keeps the running count; an unset sequence compares
    // unequal, so the first find gets past this test.
    if (m_find->Sequence() != sequence) {
        m_view.SetHighlight(std::nullopt);
        m_find->SetSequence(sequence);
    }
    FindAgain(backward);
}

void CFindCommands::FindAgain(bool backward) {
    if (!m_find->Sequence()) {
        OnFindBytes();
        return;
    }
    if (m_searched) {
        m_searched();
    }
    const CVantrelDoc& doc = *m_view.Document();
    const Cell cursor = m_view.Cursor();
    std::optional<std::uint64_t> at;
    // A cursor of -1 or one outside the present rows leaves `at` empty. Backwards there is then
    // nothing to look through, and the find beeps.
    if (cursor.row >= 0 && cursor.column >= 0 && cursor.row < doc.RowCount() &&
        cursor.column < doc.RowLength(cursor.row)) {
        at = doc.RawIndexAt(cursor.row, cursor.column);
    }
    // From the cursor word, which is itself no candidate; with no cursor forwards from the first word.
    const std::optional<SequenceHit> hit =
        backward ? (at ? m_find->Previous(*at) : std::nullopt) : m_find->Next(at);
    if (!hit) {
        m_notFound.Beep();
        return;
    }
    const std::optional<Cell> cell = CursorOfRawWord(doc, hit->first);
    if (!cell) {
        return;
    }
    m_view.ClearSelection();
    m_view.SetHighlight(WordHighlight{hit->first, hit->last, hit->txd});
    m_view.MoveCursor(*cell, true);
    m_notice(QCoreApplication::translate("CFindCommands", "ワード %1 ～ %2 (%3) に見つかりました。")
                 .arg(hit->first)
                 .arg(hit->last)
                 .arg(hit->txd ? QStringLiteral("TXD") : QStringLiteral("RXD")));
}

void CFindCommands::ShowCount() const {
    if (m_dialog) {
        m_dialog->ShowCount(m_find->Hits(), m_find->Counted(), m_find->PercentCounted());
    }
}
