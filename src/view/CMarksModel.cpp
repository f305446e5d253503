/*
 * Keeps an ascending list of the raw indices of marked words and turns each table row into text on
 * demand by looking its word up in the document. Document notifications do no scanning themselves:
 * they start a zero-delay timer, and Step then reads one block per turn of the event loop. A full
 * collection builds a second list beside the shown one and swaps it in when complete, while
 * appended words extend the shown list directly. Comments are keyed by raw index, not by row, so
 * they stay with their words when the rows are rebuilt.
 */
#include "view/CMarksModel.h"

#include "capture/CVantrelDoc.h"
#include "capture/CaptureExport.h"
#include "capture/TimeText.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

const ExportTick kNoTick = [](std::uint64_t /*done*/) { return true; };

QString Content(CaptureWord word) {
    if (IsDataWord(word)) {
        const std::uint8_t byte = DataByte(word);
        // The upper-casing ends here, before the character is added, so a lower-case letter keeps
        // its case: a sent byte 0x61 reads "TXD 61 'a'", while a received 0x0A, which is not
        // printable, reads just "RXD 0A".
        QString text = QStringLiteral("%1 %2")
                           .arg(IsTxd(word) ? QStringLiteral("TXD") : QStringLiteral("RXD"))
                           .arg(byte, 2, 16, QLatin1Char('0'))
                           .toUpper();
        if (byte >= 0x20 && byte < 0x7F) {
            text += QStringLiteral(" '%1'").arg(QChar(byte));
        }
        return text;
    }
    if (IsIdleWord(word)) {
        return QCoreApplication::translate("CMarksModel", "アイドル時間 %1")
            .arg(QString::fromStdString(IdleTimeText(word)));
    }
    return QCoreApplication::translate("CMarksModel", "種別なし 0x%1").arg(word, 8, 16, QLatin1Char('0'));
}

} // namespace

CMarksModel::CMarksModel(CVantrelDoc& doc, TimeOf timeOf, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_timeOf(std::move(timeOf)) {
    m_step.setSingleShot(true);
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &CMarksModel::Step);
    m_doc.AddObserver(this);
    // Only starts the timer. The table stays empty until the event loop runs and the first
    // collection is complete.
    CollectAgain();
}

CMarksModel::~CMarksModel() {
    m_doc.RemoveObserver(this);
}

int CMarksModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children because the table is flat. The clamp is needed as Qt counts
    // rows in int.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(m_marks.size(), INT_MAX));
}

int CMarksModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CMarksModel::data(const QModelIndex& index, int role) const {
    // The row is checked here because RawIndexOf indexes m_marks without a check of its own.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    const std::uint64_t raw = RawIndexOf(index.row());
    switch (index.column()) {
    case WordColumn:
        return QString::number(raw);
    case TimeColumn:
        return QCoreApplication::translate("CMarksModel", "≈%1 秒")
            .arg(QString::fromStdString(SecondsText(m_timeOf(raw))));
    case ContentColumn:
        return Content(m_doc.RawWord(raw));
    case CommentColumn: {
        const auto found = m_notes.find(raw);
        return found == m_notes.end() ? QString() : QString::fromStdString(found->second);
    }
    default:
        return {};
    }
}

QVariant CMarksModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case WordColumn:
        return QCoreApplication::translate("CMarksModel", "ワード番号");
    case TimeColumn:
        return QCoreApplication::translate("CMarksModel", "推定時刻");
    case ContentColumn:
        return QCoreApplication::translate("CMarksModel", "内容");
    case CommentColumn:
        return QCoreApplication::translate("CMarksModel", "コメント");
    default:
        return {};
    }
}

Qt::ItemFlags CMarksModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == CommentColumn) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool CMarksModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || index.column() != CommentColumn ||
        role != Qt::EditRole) {
        return false;
    }
    const std::uint64_t raw = RawIndexOf(index.row());
    // One line: the comment is one line of the file, whatever was pasted.
    std::string comment = value.toString().simplified().toStdString();
    // An empty comment is removed rather than stored, so HasNotes turns false once the last one is
    // cleared.
    if (comment.empty()) {
        m_notes.erase(raw);
    } else {
        m_notes[raw] = std::move(comment);
    }
    emit dataChanged(index, index);
    emit notesEdited();
    return true;
}

int CMarksModel::PercentCollected() const {
    const std::uint64_t total = m_doc.RawCount();
    // With 10,000,000 words, one step of 4,194,304 gives 41. The min holds the result to 100 if
    // the capture became shorter during the collection, and an empty capture counts as complete,
    // which also avoids dividing by zero.
    return !m_collecting || total == 0 ? 100 : static_cast<int>(std::min(m_nextScanned, total) * 100 / total);
}

MarkNotes CMarksModel::Notes() const {
    MarkNotes notes;
    for (const auto& [raw, comment] : m_notes) {
        // m_notes may still hold a comment whose word has lost its mark. It is left out here but
        // not erased, so it comes back if the word is marked again. The range check must precede
        // RawWord.
        if (raw < m_doc.RawCount() && IsMarked(m_doc.RawWord(raw))) {
            notes.emplace(raw, comment);
        }
    }
    return notes;
}

void CMarksModel::SetNotes(MarkNotes notes) {
    m_notes = std::move(notes);
    // Without rows the last index would be row -1. Unlike setData, this does not emit notesEdited,
    // since the user changed nothing.
    if (!m_marks.empty()) {
        emit dataChanged(index(0, CommentColumn), index(rowCount() - 1, CommentColumn));
    }
}

void CMarksModel::TimesChanged() {
    if (!m_marks.empty()) {
        emit dataChanged(index(0, TimeColumn), index(rowCount() - 1, TimeColumn));
    }
}

void CMarksModel::OnWordsAppended(const WordsAppended& /*appended*/) {
    // Starting a pending timer restarts it, so several notifications in a row lead to one Step,
    // which finds the new words by comparing RawCount with m_scanned.
    m_step.start();
}

void CMarksModel::OnCaptureReplaced() {
    // Word numbers of the old capture mean nothing in the new one. Comments for the new capture
    // must therefore be set after this call, or they are lost.
    m_notes.clear();
    CollectAgain();
}

void CMarksModel::CollectAgain() {
    m_collecting = true;
    // Any partial collection is dropped and begun again at word 0. m_marks and m_scanned stay as
    // they are because the table still shows them.
    m_next.clear();
    m_nextScanned = 0;
    m_step.start();
    emit collectionChanged();
}

void CMarksModel::Scan(std::uint64_t from, std::uint64_t to, std::vector<std::uint64_t>& marks) const {
    ForEachSpan(m_doc.Words(), {from, to}, kNoTick,
                [&marks](std::uint64_t first, std::span<const CaptureWord> span) {
                    for (std::size_t i = 0; i < span.size(); ++i) {
                        if ((span[i] & CW_MARK) != 0) {
                            marks.push_back(first + i);
                        }
                    }
                });
}

void CMarksModel::Step() {
    const std::uint64_t total = m_doc.RawCount();
    if (m_collecting) {
        // A capture of 10,000,000 words takes three steps, ending at 4,194,304, 8,388,608 and
        // 10,000,000. The total is read anew in each step, so words appended meanwhile are
        // included.
        const std::uint64_t to = std::min(total, m_nextScanned + kStepWords);
        Scan(m_nextScanned, to, m_next);
        m_nextScanned = to;
        if (m_nextScanned >= total) {
            beginResetModel();
            m_marks.swap(m_next);
            m_next = {};
            m_scanned = m_nextScanned;
            // Cleared before endResetModel because listeners to modelReset, such as the pane's
            // title, read Collecting().
            m_collecting = false;
            endResetModel();
        } else {
            m_step.start();
        }
        emit collectionChanged();
        return;
    }
    if (m_scanned > total) { // words went: collect anew
        CollectAgain();
        return;
    }
    const std::uint64_t to = std::min(total, m_scanned + kStepWords);
    std::vector<std::uint64_t> found;
    Scan(m_scanned, to, found);
    m_scanned = to;
    if (!found.empty()) {
        const int first = rowCount();
        // beginInsertRows takes an inclusive last row and must come before the list grows: 3 marks
        // found after 5 existing rows are announced as rows 5 to 7.
        const auto last = static_cast<int>(std::min<std::size_t>(m_marks.size() + found.size(), INT_MAX)) - 1;
        beginInsertRows({}, first, last);
        m_marks.insert(m_marks.end(), found.begin(), found.end());
        endInsertRows();
        emit collectionChanged();
    }
    if (m_scanned < total) {
        m_step.start();
    }
}
