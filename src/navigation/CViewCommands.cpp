/*
 * Ties command ids to lambdas that read the view's document and cursor when the command runs, so
 * nothing is cached between commands. Mark jumps and searches go to free functions that answer
 * with an optional jump, and a single method applies it to the view. Display options change
 * through the view's options object, while the settings dialogs run modally and take effect only
 * after OK. The lambdas hold a pointer to this object, so it must live as long as the table can
 * call them.
 */
#include "navigation/CViewCommands.h"

#include "capture/ControlLines.h"
#include "command/CommandIds.h"
#include "command/ICommandBinder.h"
#include "navigation/CDialogMonitorSetting.h"
#include "navigation/CDialogSearch.h"
#include "navigation/CDialogViewSetting.h"
#include "navigation/GoToWord.h"
#include "navigation/MarkCommands.h"
#include "navigation/SearchCommand.h"
#include "view/CVantrelView.h"
#include "view/DisplayCode.h"
#include "view/overview/CStatisticsDialog.h"

#include <QDialog>
#include <utility>

CViewCommands::CViewCommands(CVantrelView& view, CMonitorSetting& monitorSetting, INotFoundSignal& notFound,
                             IUserPrompts& prompt)
    : m_view(view), m_monitorSetting(monitorSetting), m_notFound(notFound), m_prompt(prompt) {}

void CViewCommands::Bind(ICommandBinder& table) {
    BindDisplayOptions(table);
    BindMarks(table);
    BindSearch(table);
    BindDialogs(table);
}

void CViewCommands::BindDisplayOptions(ICommandBinder& table) {
    // A display code's command chooses the code its check mark stands for.
    for (const CheckedCommand& command : table.CommandsChecking(&CViewSetting::ViewText)) {
        // The value is copied into the lambda, since `command` refers to a loop element and the
        // lambda runs long after the loop.
        table.Bind(command.id,
                   [this, value = command.value] { m_view.Options().SetViewText(DisplayCodeOf(value)); });
    }
    table.Bind(ID_VIEW_IDLETIME, [this] { m_view.Options().ToggleIdleTime(); });
    table.Bind(ID_VIEW_LINESTATUS, [this] { m_view.Options().ToggleLineStatus(); });
    for (const ControlLineInfo& info : kControlLines) {
        table.Bind(LineCommandId(info.line), [this, line = info.line] { m_view.Options().ToggleLine(line); });
    }
    table.Bind(ID_VIEW_NEWSCROLL, [this] { m_view.Options().ToggleNewScroll(); });
    table.Bind(ID_VIEW_OVERVIEW, [this] { m_view.Options().ToggleOverview(); });
    table.Bind(ID_VIEW_STATISTICS, [this] {
        auto* dialog =
            new CStatisticsDialog(*m_view.Document(), LineTiming::FromSetting(m_monitorSetting), &m_view);
        // The window is not modal and no pointer to it is kept: it deletes itself when closed, or
        // goes with the view as its parent. Choosing the command again opens another one.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The frames are optional twice over: the callback may be unset, and it may give null. The
        // window then opens without them.
        if (CFramesModel* frames = m_frames ? m_frames() : nullptr) {
            dialog->SetFrames(*frames);
        }
        QObject::connect(dialog, &CStatisticsDialog::wordChosen, &m_view, [this](quint64 raw) {
            // The chosen raw word may have no cell of its own, so it is mapped to the nearest
            // shown one; without rows the cursor stays.
            if (const std::optional<Cell> cell = CursorOfRawWord(*m_view.Document(), raw)) {
                m_view.MoveCursor(*cell, true);
            }
        });
        dialog->show();
    });
}

void CViewCommands::BindMarks(ICommandBinder& table) {
    table.Bind(ID_MARK_TOGGLE, [this] {
        // A repaint is asked for only when the toggle reports a change.
        if (ToggleMarkAtCursor(*m_view.Document(), Cursor())) {
            Repaint();
        }
    });
    table.Bind(ID_MARK_NEXT, [this] { Apply(NextMark(*m_view.Document(), Cursor(), m_notFound)); });
    table.Bind(ID_MARK_PREV, [this] { Apply(PrevMark(*m_view.Document(), Cursor(), m_notFound)); });
    table.Bind(ID_MARK_CLEAR, [this] {
        m_view.Document()->ClearAllMarks();
        Repaint();
    });
}

void CViewCommands::BindSearch(ICommandBinder& table) {
    table.Bind(ID_EDIT_SEARCH, [this] { OnSearch(); });
    table.Bind(ID_SEARCH_NEXT, [this] {
        Apply(RunSearch(*m_view.Document(), Cursor(), false, m_notFound));
        // Runs whether or not there was a hit, as the listener is told of the search and not of
        // its result.
        Searched();
    });
    table.Bind(ID_SEARCH_PREV, [this] {
        Apply(RunSearch(*m_view.Document(), Cursor(), true, m_notFound));
        Searched();
    });
}

void CViewCommands::BindDialogs(ICommandBinder& table) {
    table.Bind(ID_VIEW_SETTING, [this] {
        // The dialog writes straight into the view's settings record on OK; Apply then puts the
        // changed record into effect. Cancel leaves the record untouched, so nothing needs
        // undoing.
        CDialogViewSetting dialog(m_view.Options().Record(), &m_view);
        if (dialog.exec() == QDialog::Accepted) {
            m_view.Options().Apply();
        }
    });
    table.Bind(ID_MONITOR_SETTING, [this] {
        CDialogMonitorSetting dialog(m_monitorSetting, &m_view, m_chosenBox);
        if (dialog.exec() == QDialog::Accepted && m_monitorSettingChanged) {
            m_monitorSettingChanged();
        }
    });
}

Cell CViewCommands::Cursor() const {
    return m_view.Cursor();
}

// An empty jump leaves the cursor where it is. Otherwise `reveal` is passed on, so a cursor that
// was only held inside the rows does not scroll the view.
void CViewCommands::Apply(const std::optional<CursorJump>& jump) {
    if (!jump) {
        return;
    }
    m_view.MoveCursor(jump->cursor, jump->reveal);
}

void CViewCommands::OnSearch() {
    CDialogSearch dialog(m_prompt, &m_view);
    if (dialog.exec() == QDialog::Accepted) {
        Apply(RunSearch(*m_view.Document(), Cursor(), dialog.Backward(), m_notFound));
        Searched();
    }
}

void CViewCommands::Searched() const {
    if (m_searched) {
        m_searched();
    }
}

void CViewCommands::Repaint() {
    // The view is a scroll area, whose contents are painted on its viewport, so the update has to
    // go there.
    m_view.viewport()->update();
}
