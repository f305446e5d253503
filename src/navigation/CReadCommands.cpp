/*
 * Carries out the go-to and copy commands on the view's document, reading cursor, selection and
 * layout afresh each time. Both kinds of jump end in one cursor move by raw word number, a time
 * being turned into such a number first. Both copies first settle on a half-open range of raw
 * words and check its size, and only then build text, so a refused copy leaves the clipboard as it
 * was.
 */
#include "navigation/CReadCommands.h"

#include "capture/CVantrelDoc.h"
#include "capture/CWordTimes.h"
#include "capture/TextExport.h"
#include "command/CommandIds.h"
#include "command/ICommandBinder.h"
#include "navigation/CDialogGoTo.h"
#include "navigation/GoToWord.h"
#include "view/CVantrelView.h"
#include "view/CellTextTable.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <algorithm>

CReadCommands::CReadCommands(CVantrelView& view, const CMonitorSetting& monitorSetting, CWordTimes& times,
                             IUserPrompts& prompt, Notice notice)
    : m_view(view), m_monitorSetting(monitorSetting), m_times(times), m_prompt(prompt),
      m_notice(std::move(notice)) {}

void CReadCommands::Bind(ICommandBinder& table) {
    table.Bind(ID_EDIT_GOTO, [this] { OnGoTo(); });
    table.Bind(ID_EDIT_COPY, [this] { OnCopy(); });
    table.Bind(ID_EDIT_COPY_HEX, [this] { OnCopyHex(); });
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
    // The target tells the unit of the value: a raw word number or microseconds.
    if (dialog.GetTarget() == CDialogGoTo::Target::Word) {
        GoToRawWord(dialog.Value());
    } else {
        GoToTime(dialog.Value());
    }
}

void CReadCommands::GoToRawWord(std::uint64_t raw) {
    const std::optional<Cell> cursor = CursorOfRawWord(*m_view.Document(), raw);
    if (!cursor) {
        return;
    }
    m_view.MoveCursor(*cursor, true);
}

void CReadCommands::GoToTime(std::uint64_t microseconds) {
    const CVantrelDoc& doc = *m_view.Document();
    const std::uint64_t count = doc.RawCount();
    if (count == 0) {
        return;
    }
    const std::uint64_t raw =
        m_times.FirstAtOrAfter(doc.Words(), microseconds, LineTiming::FromSetting(m_monitorSetting));
    // With 500 words and a time past the end, raw is 500 and the cursor goes to word 499. The
    // return for an empty capture keeps count - 1 from wrapping around.
    GoToRawWord(std::min(raw, count - 1));
    // Said after the move, which would take a notice down.
    if (raw >= count) {
        m_notice(QCoreApplication::translate(
            "CReadCommands", "キャプチャはその時刻より前に終わっています。最後のワードへ移動しました。"));
    }
}

std::optional<CReadCommands::Copied> CReadCommands::WordsToCopy() const {
    const CVantrelDoc& doc = *m_view.Document();
    if (const std::optional<RawRange> selection = m_view.Selection()) {
        // The selection's last word is inclusive and the copied end is not: words 10 to 14 become
        // begin 10 and end 15, five words.
        return Copied{selection->first, selection->last + 1, true};
    }
    const std::int64_t row = m_view.Cursor().row;
    if (row < 0 || row >= doc.RowCount()) {
        return std::nullopt;
    }
    // The range runs from the row's first cell to one past its last, so a row showing words 16 to
    // 31 gives 16 and 32. Raw words hidden between those cells lie inside the range too.
    return Copied{doc.RawIndexAt(row, 0), doc.RawIndexAt(row, doc.RowLength(row) - 1) + 1, false};
}

bool CReadCommands::FitsTheClipboard(const Copied& words) const {
    // Exactly kMostCopiedWords still passes; one word more is refused with the notice.
    if (words.end - words.begin <= kMostCopiedWords) {
        return true;
    }
    m_notice(
        QCoreApplication::translate(
            "CReadCommands", "%1 ワードはコピーできません (%2 ワードまで)。エクスポートを使ってください。")
            .arg(words.end - words.begin)
            .arg(kMostCopiedWords));
    return false;
}

void CReadCommands::OnCopy() {
    const CVantrelDoc& doc = *m_view.Document();
    const std::optional<Copied> words = WordsToCopy();
    if (!words || !FitsTheClipboard(*words)) {
        return;
    }
    TextLayout layout = TextLayout::FromSetting(m_view.Settings());
    // Columns and idle times come from the rows as the document laid them out, not from the
    // settings, because the row numbers used below count rows of that layout.
    layout.cols = doc.LayoutCols();
    layout.showIdle = doc.LayoutShowsIdle();
    const CellTexts texts = CellTextTable(DisplayCodeOf(m_view.Settings().ViewText));
    if (!words->selection) {
        const std::int64_t row = m_view.Cursor().row;
        QApplication::clipboard()->setText(
            QString::fromStdString(RowText(doc.Words(), layout, texts, row, {words->begin, words->end})));
        m_notice(QCoreApplication::translate("CReadCommands", "表示行 %1 をコピーしました。").arg(row + 1));
        return;
    }
    // The rows from the one that holds the selection's first shown word.
    const std::optional<Cell> first = CursorOfRawWord(doc, words->begin);
    if (!first) {
        return;
    }
    const std::uint64_t rowBegin = doc.RawIndexAt(first->row, 0);
    // A selection from word 40 in a row that starts at 32 begins at 40. If it starts on hidden
    // word 31 and the next shown word, 32, opens a row, the text begins at 32, so that it never
    // starts before its first row.
    const std::uint64_t begin = std::max(words->begin, rowBegin);
    const std::string text = RangeText(doc.Words(), layout, texts, first->row, rowBegin, {begin, words->end});
    QApplication::clipboard()->setText(QString::fromStdString(text));
    m_notice(QCoreApplication::translate("CReadCommands", "%1 ワードをコピーしました。")
                 .arg(words->end - words->begin));
}

void CReadCommands::OnCopyHex() {
    const CVantrelDoc& doc = *m_view.Document();
    const std::optional<Copied> words = WordsToCopy();
    if (!words || !FitsTheClipboard(*words)) {
        return;
    }
    // The notice tells bytes, not words, so the figure is the one HexBytesText hands back.
    std::uint64_t bytes = 0;
    const std::string text = HexBytesText(doc.Words(), {words->begin, words->end}, &bytes);
    QApplication::clipboard()->setText(QString::fromStdString(text));
    m_notice(QCoreApplication::translate("CReadCommands", "%1 バイトを16進数でコピーしました。").arg(bytes));
}
