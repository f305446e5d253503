/*
 * Moves the cursor to a word chosen by number or by time, and copies the cursor's display row to
 * the clipboard. A time is first turned into a raw word index, so both kinds of jump end in
 * GoToRawWord. Positions are looked up in the view's current document at each call, and nothing is
 * kept between commands.
 */
#include "app/commands/CReadCommands.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/CommandIds.h"
#include "capture/CVantrelDoc.h"
#include "capture/CWordTimes.h"
#include "capture/TextExport.h"
#include "navigation/CDialogGoTo.h"
#include "navigation/GoToWord.h"
#include "view/CVantrelView.h"
#include "view/CellTextTable.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>

CReadCommands::CReadCommands(CVantrelView& view, const CMonitorSetting& monitorSetting, CWordTimes& times,
                             IUserPrompts& prompt, Notice notice)
    : m_view(view), m_monitorSetting(monitorSetting), m_times(times), m_prompt(prompt),
      m_notice(std::move(notice)) {}

void CReadCommands::Bind(CCommandTable& table) {
    table.Bind(ID_EDIT_GOTO, [this] { OnGoTo(); });
    table.Bind(ID_EDIT_COPY, [this] { OnCopy(); });
}

void CReadCommands::OnGoTo() {
    const CVantrelDoc& doc = *m_view.Document();
    if (doc.RowCount() == 0) {
        return;
    }
    CDialogGoTo dialog(m_prompt, doc.RawCount(), &m_view);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (dialog.GetTarget() == CDialogGoTo::Target::Word) {
        GoToRawWord(dialog.Value());
    } else {
        GoToTime(dialog.Value());
    }
}

void CReadCommands::GoToRawWord(std::uint64_t raw) {
    const std::optional<Cell> cursor = CursorOfRawWord(*m_view.Document(), raw);
    // Without a cell for the word the cursor stays where it is.
    if (!cursor) {
        return;
    }
    m_view.MoveCursor(*cursor, true);
}

void CReadCommands::GoToTime(std::uint64_t microseconds) {
    const CVantrelDoc& doc = *m_view.Document();
    const std::uint64_t count = doc.RawCount();
    // Must come before the clamp below, where count - 1 would wrap around on an empty capture.
    if (count == 0) {
        return;
    }
    const std::uint64_t raw =
        m_times.FirstAtOrAfter(doc.Words(), microseconds, LineTiming::FromSetting(m_monitorSetting));
    // An index equal to the count means no word is that late: with 100 words, raw 100 is clamped
    // to word 99 and the notice follows.
    GoToRawWord(std::min(raw, count - 1));
    // Said after the move, which would take a notice down.
    if (raw >= count) {
        m_notice(QCoreApplication::translate(
            "CReadCommands", "キャプチャはその時刻より前に終わっています。最後のワードへ移動しました。"));
    }
}

void CReadCommands::OnCopy() {
    const CVantrelDoc& doc = *m_view.Document();
    const std::int64_t row = m_view.Cursor().row;
    if (row < 0 || row >= doc.RowCount()) {
        return;
    }
    TextLayout layout = TextLayout::FromSetting(m_view.Settings());
    // Columns and idle display come from the document's own layout, so that the row number means
    // the same row here as on the screen.
    layout.cols = doc.LayoutCols();
    layout.showIdle = doc.LayoutShowsIdle();
    // The range is half open: a row whose cells run from raw word 40 to 55 gives 40 to 56.
    const ExportRange words{doc.RawIndexAt(row, 0), doc.RawIndexAt(row, doc.RowLength(row) - 1) + 1};
    const std::string text =
        RowText(doc.Words(), layout, CellTextTable(DisplayCodeOf(m_view.Settings().ViewText)), row, words);
    QApplication::clipboard()->setText(QString::fromStdString(text));
    m_notice(QCoreApplication::translate("CReadCommands", "表示行 %1 をコピーしました。").arg(row + 1));
}
