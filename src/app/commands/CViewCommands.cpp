/*
 * Connects the menu commands for display, marks, search and settings to the view and its document.
 * Marks and searches are computed by free functions that take the document and the cursor and
 * return an optional jump, which Apply then carries out on the view. The handlers capture this
 * object, so it must live as long as the table can run them.
 */
#include "app/commands/CViewCommands.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/CommandIds.h"
#include "navigation/CDialogMonitorSetting.h"
#include "navigation/CDialogSearch.h"
#include "navigation/CDialogViewSetting.h"
#include "navigation/MarkCommands.h"
#include "navigation/SearchCommand.h"
#include "view/CVantrelView.h"
#include "view/DisplayCode.h"

#include <QDialog>
#include <utility>

CViewCommands::CViewCommands(CVantrelView& view, CMonitorSetting& monitorSetting, INotFoundSignal& notFound,
                             IUserPrompts& prompt)
    : m_view(view), m_monitorSetting(monitorSetting), m_notFound(notFound), m_prompt(prompt) {}

void CViewCommands::Bind(CCommandTable& table) {
    BindDisplayOptions(table);
    BindMarks(table);
    BindSearch(table);
    BindDialogs(table);
}

void CViewCommands::BindDisplayOptions(CCommandTable& table) {
    // A display code's command chooses the code its check mark stands for.
    for (const CommandInfo& info : CommandInfos()) {
        if (info.check.field == &CViewSetting::ViewText) {
            // The value is copied into the handler, which runs long after the loop has ended.
            table.Bind(info.id,
                       [this, value = info.check.value] { m_view.SetViewText(DisplayCodeOf(value)); });
        }
    }
    table.Bind(ID_VIEW_IDLETIME, [this] { m_view.ToggleIdleTime(); });
    table.Bind(ID_VIEW_LINESTATUS, [this] { m_view.ToggleLineStatus(); });
    // The pairs live only during this call, so each handler below takes its own copy of the line.
    const std::pair<int, ControlLine> lines[] = {{ID_VIEW_CTS, ControlLine::Cts},
                                                 {ID_VIEW_DTR, ControlLine::Dtr},
                                                 {ID_VIEW_RTX, ControlLine::Rtx},
                                                 {ID_VIEW_DSR, ControlLine::Dsr},
                                                 {ID_VIEW_CDC, ControlLine::Cdc}};
    for (const auto& [id, line] : lines) {
        table.Bind(id, [this, which = line] { m_view.ToggleLine(which); });
    }
    table.Bind(ID_VIEW_NEWSCROLL, [this] { m_view.ToggleNewScroll(); });
}

void CViewCommands::BindMarks(CCommandTable& table) {
    table.Bind(ID_MARK_TOGGLE, [this] {
        // Repaints only when the toggle reports a change.
        if (ToggleMarkAtCursor(*m_view.Document(), Cursor())) {
            Repaint();
        }
    });
    table.Bind(ID_MARK_NEXT, [this] { Apply(NextMark(*m_view.Document(), Cursor(), m_notFound)); });
    table.Bind(ID_MARK_PREV, [this] { Apply(PrevMark(*m_view.Document(), Cursor(), m_notFound)); });
    table.Bind(ID_MARK_CLEAR, [this] {
        // Clearing moves no cursor, so nothing else here would ask for the repaint.
        m_view.Document()->ClearAllMarks();
        Repaint();
    });
}

void CViewCommands::BindSearch(CCommandTable& table) {
    table.Bind(ID_EDIT_SEARCH, [this] { OnSearch(); });
    table.Bind(ID_SEARCH_NEXT, [this] { Apply(RunSearch(*m_view.Document(), Cursor(), false, m_notFound)); });
    table.Bind(ID_SEARCH_PREV, [this] { Apply(RunSearch(*m_view.Document(), Cursor(), true, m_notFound)); });
}

void CViewCommands::BindDialogs(CCommandTable& table) {
    table.Bind(ID_VIEW_SETTING, [this] {
        CDialogViewSetting dialog(m_view.Settings(), &m_view);
        // A cancelled dialog leaves the view as it is, without a new layout or repaint from here.
        if (dialog.exec() == QDialog::Accepted) {
            m_view.ApplyViewSettings();
        }
    });
    table.Bind(ID_MONITOR_SETTING, [this] {
        CDialogMonitorSetting dialog(m_monitorSetting, &m_view);
        // The result is not needed, since nothing in the view is refreshed after this dialog.
        dialog.exec();
    });
}

Cell CViewCommands::Cursor() const {
    return m_view.Cursor();
}

// Carries out the result of a mark or search command. No jump leaves the cursor alone; a jump
// without reveal sets the cursor but neither scrolls nor repaints from here.
void CViewCommands::Apply(const std::optional<CursorJump>& jump) {
    if (!jump) {
        return;
    }
    m_view.SetCursor(jump->cursor);
    if (jump->reveal) {
        m_view.ScrollCursorIntoView();
        Repaint();
    }
}

void CViewCommands::OnSearch() {
    CDialogSearch dialog(m_prompt, &m_view);
    if (dialog.exec() == QDialog::Accepted) {
        // The search starts from the cursor as it stands after the dialog has closed.
        Apply(RunSearch(*m_view.Document(), Cursor(), dialog.Backward(), m_notFound));
    }
}

void CViewCommands::Repaint() {
    // A scroll area paints on its viewport, so updating the view itself would not redraw the
    // words. The call only schedules the paint, and several before the next event pass are merged
    // into one.
    m_view.viewport()->update();
}
