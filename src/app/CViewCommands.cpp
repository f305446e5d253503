#include "app/CViewCommands.h"

#include "app/CCommandTable.h"
#include "app/CVantrelApp.h"
#include "app/CommandIds.h"
#include "navigation/CDialogMonitorSetting.h"
#include "navigation/CDialogSearch.h"
#include "navigation/CDialogViewSetting.h"
#include "navigation/MarkCommands.h"
#include "navigation/SearchCommand.h"
#include "view/CVantrelView.h"

#include <QDialog>

namespace {

// On/off settings show a check mark only for the value 1.
void CheckWhenOne(CommandState& state, std::int32_t value) {
    state.checked = value == 1;
}

} // namespace

CViewCommands::CViewCommands(CVantrelApp& app, CVantrelView& view, INotFoundSignal& notFound,
                             IUserPrompts& prompt)
    : m_app(app), m_view(view), m_notFound(notFound), m_prompt(prompt) {}

void CViewCommands::Bind(CCommandTable& table) {
    BindDisplayOptions(table);
    BindMarks(table);
    BindSearch(table);
    BindDialogs(table);
}

void CViewCommands::BindDisplayOptions(CCommandTable& table) {
    CViewSetting& setting = m_app.m_viewSetting;
    const struct {
        int id;
        int viewText;
    } codes[] = {{ID_VIEW_ASCII, 3},  {ID_VIEW_JIS8, 4},    {ID_VIEW_EBCDIC, 5}, {ID_VIEW_EBCDIK, 6},
                 {ID_VIEW_BINARY, 0}, {ID_VIEW_DECIMAL, 2}, {ID_VIEW_HEX, 1}};
    for (const auto& code : codes) {
        const int value = code.viewText;
        table.SetHandler(
            code.id, [this, value] { m_view.SetViewText(value); },
            [&setting, value](CommandState& state) { state.checked = setting.ViewText == value; });
    }
    table.SetHandler(
        ID_VIEW_IDLETIME, [this] { m_view.ToggleIdleTime(); },
        [&setting](CommandState& state) { CheckWhenOne(state, setting.IdleTime); });
    table.SetHandler(
        ID_VIEW_LINESTATUS, [this] { m_view.ToggleLineStatus(); },
        [&setting](CommandState& state) { CheckWhenOne(state, setting.LineStatus); });
    const struct {
        int id;
        ControlLine line;
        std::int32_t CViewSetting::*field;
    } lines[] = {{ID_VIEW_CTS, ControlLine::Cts, &CViewSetting::Cts},
                 {ID_VIEW_DTR, ControlLine::Dtr, &CViewSetting::Dtr},
                 {ID_VIEW_RTX, ControlLine::Rtx, &CViewSetting::Rtx},
                 {ID_VIEW_DSR, ControlLine::Dsr, &CViewSetting::Dsr},
                 {ID_VIEW_CDC, ControlLine::Cdc, &CViewSetting::Cdc}};
    for (const auto& line : lines) {
        const ControlLine which = line.line;
        const auto field = line.field;
        table.SetHandler(
            line.id, [this, which] { m_view.ToggleLine(which); },
            [this, &setting, field](CommandState& state) {
                CheckWhenOne(state, setting.*field);
                state.enabled = m_view.LineCommandsEnabled();
            });
    }
    table.SetHandler(
        ID_VIEW_NEWSCROLL, [this] { m_view.ToggleNewScroll(); },
        [&setting](CommandState& state) { CheckWhenOne(state, setting.NewScroll); });
}

void CViewCommands::BindMarks(CCommandTable& table) {
    table.SetHandler(ID_MARK_TOGGLE, [this] {
        if (ToggleMarkAtCursor(*m_view.Document(), Cursor())) {
            Repaint();
        }
    });
    table.SetHandler(ID_MARK_NEXT, [this] { Apply(NextMark(*m_view.Document(), Cursor(), m_notFound)); });
    table.SetHandler(ID_MARK_PREV, [this] { Apply(PrevMark(*m_view.Document(), Cursor(), m_notFound)); });
    table.SetHandler(ID_MARK_CLEAR, [this] {
        m_view.Document()->ClearAllMarks();
        Repaint();
    });
}

void CViewCommands::BindSearch(CCommandTable& table) {
    table.SetHandler(ID_EDIT_SEARCH, [this] { OnSearch(); });
    table.SetHandler(ID_SEARCH_NEXT,
                     [this] { Apply(RunSearch(*m_view.Document(), Cursor(), false, m_notFound)); });
    table.SetHandler(ID_SEARCH_PREV,
                     [this] { Apply(RunSearch(*m_view.Document(), Cursor(), true, m_notFound)); });
}

void CViewCommands::BindDialogs(CCommandTable& table) {
    table.SetHandler(ID_VIEW_SETTING, [this] {
        CDialogViewSetting dialog(m_app.m_viewSetting, &m_view);
        if (dialog.exec() == QDialog::Accepted) {
            m_view.ApplyViewSettings();
        }
    });
    // Enabled only while not monitoring: the application's rule stays.
    table.SetHandler(ID_MONITOR_SETTING, [this] {
        CDialogMonitorSetting dialog(m_app.m_monitorSetting, &m_view);
        dialog.exec();
    });
}

CursorPos CViewCommands::Cursor() const {
    return {m_view.CursorRow(), m_view.CursorColumn()};
}

void CViewCommands::Apply(const std::optional<CursorJump>& jump) {
    if (!jump) {
        return;
    }
    m_view.SetCursor(jump->cursor.row, static_cast<int>(jump->cursor.column));
    if (jump->reveal) {
        m_view.ScrollCursorIntoView();
        Repaint();
    }
}

void CViewCommands::OnSearch() {
    CDialogSearch dialog(m_prompt, &m_view);
    if (dialog.exec() == QDialog::Accepted) {
        Apply(RunSearch(*m_view.Document(), Cursor(), dialog.Backward(), m_notFound));
    }
}

void CViewCommands::Repaint() {
    m_view.viewport()->update();
}
