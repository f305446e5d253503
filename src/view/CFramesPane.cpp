/*
 * Builds the frames pane and carries the user's choices to CFramesModel and the grid. The widgets
 * themselves hold the chosen framing: the protocol box, the gap, the terminator, an applied
 * suggestion and SetFraming end in OnFramingEdited, which reads them back through ChosenFraming
 * and passes on only a real change. The filter field is parsed as it is typed, and text that
 * cannot be read leaves the model with its last readable filter. The list and the grid's cursor
 * move each other, and m_following marks which of the two moves is only an echo. List rows are
 * turned into frame numbers with FrameOfRow before the decoder is asked, since a filter makes the
 * two differ.
 */
#include "view/CFramesPane.h"

#include "decode/CFrameExport.h"
#include "decode/FrameBytes.h"
#include "view/CDisplayOptions.h"
#include "view/COnFirstShow.h"
#include "view/CProtocolSuggestion.h"
#include "view/CTransactionsTab.h"
#include "view/CVantrelView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// The choices of the protocol box, in order: none, then the framing rules.
constexpr int kNoProtocol = 0;

// Writes a terminator in the notation its field accepts, so that SetFraming can fill the field and
// ChosenFraming parse it again. Other bytes than CR LF become two upper-case hex digits each: a
// lone 0x0D gives "0D".
QString TerminatorText(const std::vector<std::uint8_t>& bytes) {
    if (bytes == CrLf()) {
        return QStringLiteral("CRLF");
    }
    QString text;
    for (const std::uint8_t b : bytes) {
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

} // namespace

// The fields are filled before their signals are connected: OnFramingEdited reads the box, the gap
// and the terminator together, so it must not run while one of them is still missing.
CFramesPane::CFramesPane(CVantrelView* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(view->Document(), this) {
    m_protocol = new QComboBox(this);
    // The position of an entry is its meaning: index 0 is no framing, and index n + 1 is cast to
    // the FrameProtocol of value n. A new entry must therefore keep the order of that enum.
    m_protocol->addItem(tr("なし"));
    m_protocol->addItem(tr("間隔"));
    m_protocol->addItem(tr("行"));
    m_protocol->addItem(QStringLiteral("Modbus RTU"));
    m_protocol->addItem(QStringLiteral("Modbus ASCII"));
    m_protocol->addItem(QStringLiteral("NMEA 0183"));
    m_protocol->setToolTip(tr("フレームに区切る規則"));
    m_gap = new QSpinBox(this);
    m_gap->setRange(1, static_cast<int>(kMaxGapMilliseconds));
    m_gap->setValue(static_cast<int>(kDefaultGapMilliseconds));
    m_gap->setSuffix(QStringLiteral(" ms"));
    m_gap->setToolTip(tr("この長さ以上の無通信でフレームを区切ります"));
    m_terminator = new QLineEdit(QStringLiteral("CRLF"), this);
    m_terminator->setMaximumWidth(90);
    m_terminator->setToolTip(tr("行の終わり: CRLF, CR, LF または 16 進のバイト (0D0A)"));
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(tr("フィルタ"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setToolTip(tr("空白で区切った条件をすべて満たすフレームだけを表示します:\n"
                            "tx, rx  方向\n"
                            "err  エラーのあるフレーム\n"
                            "unit=N  Modbus のユニット番号\n"
                            "fn=N  Modbus のファンクション (例外応答を含む)\n"
                            "rt>N  応答時間が N ms を超える応答\n"
                            "そのほかの語、\"引用した文字列\"  内容に含む文字列"));
    m_progress = new QLabel(this);
    m_suggestion = new CProtocolSuggestion(
        view->Document(), [this] { return m_protocol->currentIndex() != kNoProtocol; }, this);

    m_list = new QTableView(this);
    // The header is measured (and shown) only when the list is.
    m_list->horizontalHeader()->hide();
    new COnFirstShow(*m_list, [this] {
        m_list->horizontalHeader()->show();
        const int digit = m_list->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        // In characters: times of a week (604800.000000) and pauses of an hour (3600000.000) read whole.
        const int widths[CFramesModel::kColumns] = {9, 14, 12, 5, 5, 12, 38, 9, 10};
        // The widths are matched to the columns by position, so they must keep the order of
        // CFramesModel::Column.
        for (int column = 0; column < CFramesModel::kColumns; ++column) {
            // With digits 7 pixels wide, the 14 characters of the time column give 14 * 7 + 8 =
            // 106 pixels; a header title that needs more room wins.
            m_list->setColumnWidth(column, std::max(widths[column] * digit + 8,
                                                    m_list->horizontalHeader()->sectionSizeHint(column)));
        }
    });
    // Setting the model also gives the view its selection model, so this must come before the
    // connection to currentRowChanged below. Setting a model again would leave that connection on
    // the old selection model.
    m_list->setModel(&m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setShowGrid(false);
    m_list->verticalHeader()->hide();
    // Rows of one height: the view then never measures ten million rows.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Taken from the font once; a later change of the list's font does not pass through here.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->installEventFilter(this);
    m_transactions = new CTransactionsTab(m_model, this);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    // The order of the two addTab calls must match kFramesTab (0) and kTransactionsTab (1), which
    // SwitchFocus and the rowActivated handler rely on.
    m_tabs->addTab(m_list, tr("フレーム"));
    m_tabs->addTab(m_transactions, tr("取引"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_protocol);
    top->addWidget(m_gap);
    top->addWidget(m_terminator);
    top->addWidget(m_filter, 1);
    top->addWidget(m_progress);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(m_suggestion);
    layout->addWidget(m_tabs, 1);

    connect(m_protocol, &QComboBox::currentIndexChanged, this, &CFramesPane::OnFramingEdited);
    connect(m_gap, &QSpinBox::valueChanged, this, &CFramesPane::OnFramingEdited);
    // Waits for Return or the loss of focus, unlike the gap, so that a half-typed hex byte does
    // not restart the decoding.
    connect(m_terminator, &QLineEdit::editingFinished, this, &CFramesPane::OnFramingEdited);
    // A suggestion names only the protocol; the gap and the terminator go back to the defaults of
    // FramingOptions, and SetFraming shows them in the fields.
    connect(m_suggestion, &CProtocolSuggestion::apply, this, [this](FrameProtocol protocol) {
        FramingOptions framing;
        framing.protocol = protocol;
        SetFraming(framing);
    });
    connect(m_filter, &QLineEdit::textChanged, this, &CFramesPane::OnFilterEdited);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnCurrentRowChanged(current.row()); });
    connect(m_transactions, &CTransactionsTab::filterChosen, this, [this](const QString& filter) {
        // Setting the same text again would change no filter but would still move the field's
        // cursor and clear its undo history.
        if (m_filter->text() != filter) {
            m_filter->setText(filter);
        }
    });
    connect(m_transactions, &CTransactionsTab::rowActivated, this,
            [this] { m_tabs->setCurrentIndex(kFramesTab); });
    // Set once here, because the changed signal tells only of later changes.
    m_model.SetDisplayCode(DisplayCodeOf(m_view->Settings().ViewText));
    connect(&m_view->Options(), &CDisplayOptions::changed, this,
            [this] { m_model.SetDisplayCode(DisplayCodeOf(m_view->Settings().ViewText)); });
    connect(m_view, &CVantrelView::cursorChanged, this, &CFramesPane::OnCursorChanged);
    connect(&m_model, &CFramesModel::rowsAppended, this, &CFramesPane::OnRowsAppended);
    connect(&m_model, &CFramesModel::progressChanged, this, &CFramesPane::ShowProgress);
    // The pane may float in a window of its own: the key works from either window.
    auto* switchFocus =
        new QShortcut(QKeySequence(Qt::Key_F7), this, nullptr, nullptr, Qt::ApplicationShortcut);
    connect(switchFocus, &QShortcut::activated, this, &CFramesPane::SwitchFocus);
    // Brings the fields in line with the box, which starts at なし: the gap and the terminator are
    // hidden.
    OnFramingEdited();
}

// Fills the widgets, then calls OnFramingEdited once. Without the blockers the box and the gap
// would each report their own change, and the model would start decoding with a mix of old and new
// values. The terminator needs no blocker, since setText does not emit editingFinished. With no
// framing, the gap and the terminator keep their values for the next choice.
void CFramesPane::SetFraming(const std::optional<FramingOptions>& framing) {
    const QSignalBlocker b1(m_protocol);
    const QSignalBlocker b2(m_gap);
    if (!framing) {
        m_protocol->setCurrentIndex(kNoProtocol);
    } else {
        // The reverse of the cast in ChosenFraming: a protocol of value 2 selects index 3, and
        // index 3 is read back as 2.
        m_protocol->setCurrentIndex(static_cast<int>(framing->protocol) + 1);
        m_gap->setValue(static_cast<int>(framing->gapMilliseconds));
        m_terminator->setText(TerminatorText(framing->terminator));
    }
    OnFramingEdited();
}

std::optional<FramingOptions> CFramesPane::ChosenFraming() const {
    const int choice = m_protocol->currentIndex();
    // Also covers -1, the index of a box with no current entry.
    if (choice <= kNoProtocol) {
        return std::nullopt;
    }
    FramingOptions options;
    options.protocol = static_cast<FrameProtocol>(choice - 1);
    options.gapMilliseconds = static_cast<std::uint32_t>(m_gap->value());
    std::vector<std::uint8_t> terminator;
    // ParseTerminator returns something true on failure. Unreadable text then leaves the default
    // terminator of FramingOptions in place.
    if (!ParseTerminator(m_terminator->text().toStdString(), terminator)) {
        options.terminator = terminator;
    }
    return options;
}

// Can be called when nothing has changed, for example when the terminator field merely loses the
// focus, so it compares before it acts.
void CFramesPane::OnFramingEdited() {
    const std::optional<FramingOptions> framing = ChosenFraming();
    if (framing) {
        m_suggestion->Dismiss();
    }
    m_gap->setVisible(framing && framing->protocol == FrameProtocol::Gap);
    m_terminator->setVisible(framing && framing->protocol == FrameProtocol::Lines);
    std::vector<std::uint8_t> terminator;
    const bool terminatorOk = !ParseTerminator(m_terminator->text().toStdString(), terminator);
    m_terminator->setStyleSheet(terminatorOk ? QString() : QStringLiteral("color: #b00000"));
    const auto& current = m_model.Framing();
    // A new framing makes the model start over, so an equal one must not reach it. The whole rule
    // is compared, including a gap or terminator that the chosen protocol hides.
    const bool same = current.has_value() == framing.has_value() &&
                      (!framing || (current->protocol == framing->protocol &&
                                    current->gapMilliseconds == framing->gapMilliseconds &&
                                    current->terminator == framing->terminator));
    if (!same) {
        m_model.SetFraming(framing);
        // The outline belongs to a frame of the old rule, whose bounds may not exist under the new
        // one.
        m_view->SetFrameOutline(-1, -1);
        // Without framing there is no frame count to show, but a message about an unreadable
        // filter condition stays.
        if (!framing && !m_filterUnreadable) {
            m_progress->clear();
        }
        emit framingChanged();
    }
}

void CFramesPane::OnFilterEdited() {
    FrameFilter filter;
    const auto error = ParseFrameFilter(m_filter->text().toStdString(), filter);
    // Set before the model is called, because ShowProgress drops its reports while this is true.
    m_filterUnreadable = error.has_value();
    if (error) {
        m_filter->setStyleSheet(QStringLiteral("color: #b00000"));
        m_progress->setText(tr("「%1」が読めません").arg(QString::fromStdString(error->word)));
        // The model keeps the last filter that could be read, so the list does not jump to all
        // frames while a condition is being typed.
        return;
    }
    m_filter->setStyleSheet({});
    m_model.SetFilter(filter);
}

void CFramesPane::ShowProgress(std::uint64_t wordsDone, std::uint64_t wordsTotal, std::uint64_t framesTested,
                               std::uint64_t framesTotal) {
    // Frames arriving while monitoring must not wipe the name of the condition the user has to mend.
    if (m_filterUnreadable) {
        return;
    }
    // Decoding is reported before filtering, and the row count only when both are done. The
    // division rounds down, so 999 of 1000 words show 99% and 100% does not appear while work is
    // left.
    if (wordsDone < wordsTotal) {
        m_progress->setText(tr("解析中 %1%").arg(wordsTotal == 0 ? 100 : wordsDone * 100 / wordsTotal));
    } else if (framesTested < framesTotal) {
        // framesTotal is greater than framesTested here, hence not zero.
        m_progress->setText(tr("フィルタ中 %1%").arg(framesTested * 100 / framesTotal));
    } else {
        m_progress->setText(tr("%1 フレーム").arg(m_model.rowCount()));
    }
}

// Outlines the frame of a list row and puts the grid's cursor on its first word. A row of -1,
// which an invalid index gives, changes nothing, not even the focus.
void CFramesPane::GoToFrameInGrid(int row, bool focusGrid) {
    CFrameDecoder* decoder = m_model.Decoder();
    if (decoder == nullptr || row < 0 || row >= m_model.rowCount()) {
        return;
    }
    // With a filter that shows frames 3, 8 and 20, row 1 is frame 8; the decoder knows only the
    // frame number.
    const FrameEntry entry = decoder->Entry(m_model.FrameOfRow(row));
    m_view->SetFrameOutline(static_cast<std::int64_t>(entry.First()), static_cast<std::int64_t>(entry.Last()),
                            entry.Txd());
    std::int64_t gridRow = 0;
    std::int64_t column = 0;
    if (m_model.Document().FindRowOf(entry.First(), &gridRow, &column)) {
        // MoveCursor can bring cursorChanged back to OnCursorChanged, which would select and
        // scroll in the list again; the flag makes it return at once.
        m_following = true;
        m_view->MoveCursor({gridRow, column}, true);
        m_following = false;
    }
    if (focusGrid) {
        m_view->setFocus();
    }
}

void CFramesPane::OnCurrentRowChanged(int row) {
    // While OnCursorChanged is selecting the row, the cursor must stay where the user put it: on
    // the third word of a frame it would otherwise jump back to the first.
    if (!m_following) {
        GoToFrameInGrid(row, false);
    }
}

// Goes from the cursor's cell to its place in the layout, from there to the raw word and then to
// the row of the frame that holds it. A cell outside the rows, or one with no word placed in it,
// leaves the row at -1 and is treated like a word of no frame.
void CFramesPane::OnCursorChanged() {
    if (m_following) {
        return;
    }
    const Cell cursor = m_view->Cursor();
    const CVantrelDoc& doc = m_model.Document();
    int row = -1;
    if (cursor.row >= 0 && cursor.row < doc.RowCount()) {
        const std::uint64_t placed = doc.Layout().PlacedIndexOf(cursor.row, cursor.column);
        if (placed < doc.PlacedCount()) {
            row = m_model.RowOfWord(doc.PlacedRawIndex(placed));
        }
    }
    // Covers both branches, since clearing the selection also changes the current row and so calls
    // OnCurrentRowChanged.
    m_following = true;
    if (row < 0) {
        // A word of no frame (or of none shown): no frame is chosen, none outlined.
        m_list->selectionModel()->clear();
        m_view->SetFrameOutline(-1, -1);
    } else {
        const QModelIndex index = m_model.index(row, 0);
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_list->scrollTo(index);
        const FrameEntry entry = m_model.Decoder()->Entry(m_model.FrameOfRow(row));
        m_view->SetFrameOutline(static_cast<std::int64_t>(entry.First()),
                                static_cast<std::int64_t>(entry.Last()), entry.Txd());
    }
    m_following = false;
}

void CFramesPane::OnRowsAppended() {
    // A list with the keyboard focus stays where the user is reading. Only the scroll position
    // moves, not the current row, so the grid's cursor is left alone.
    if (m_monitoring && m_view->Settings().FollowsNewest() && m_model.rowCount() > 0 && !m_list->hasFocus()) {
        m_list->scrollToBottom();
    }
}

QString CFramesPane::SelectedFramesCsv() const {
    CFrameDecoder* decoder = m_model.Decoder();
    if (decoder == nullptr) {
        return {};
    }
    // The selection comes in no promised order; the set sorts it, so rows picked as 7 and then 2
    // are copied as 2, 7.
    std::set<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) {
        rows.insert(index.row());
    }
    std::string text;
    std::vector<std::uint8_t> bytes;
    for (const int row : rows) {
        const std::uint64_t number = m_model.FrameOfRow(row);
        const Frame frame = decoder->WithTimes(m_model.Document().Words(), number);
        FrameBytes(m_model.Document().Words(), decoder->Entry(number), bytes);
        text += FrameCsvLine(frame, bytes, decoder->Options().protocol);
    }
    return QString::fromStdString(text);
}

void CFramesPane::SwitchFocus() {
    // With the focus in a third place, such as the filter field, the key goes to the shown table
    // first and to the grid on the next press.
    QWidget* shown = m_tabs->currentIndex() == kTransactionsTab ? m_transactions->Table() : m_list;
    if (shown->hasFocus()) {
        m_view->setFocus();
    } else {
        shown->setFocus();
    }
}

void CFramesPane::GoToEnd(bool last, bool extend) {
    if (m_model.rowCount() == 0) {
        return;
    }
    const QModelIndex from = m_list->currentIndex();
    const QModelIndex to = m_model.index(last ? m_model.rowCount() - 1 : 0, 0);
    QItemSelectionModel* selection = m_list->selectionModel();
    if (extend && from.isValid()) {
        // Selects whole rows from the current one to the end. With 100 rows and row 40 current,
        // Shift+End selects 40 to 99.
        selection->select(QItemSelection(from, to),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Moves the current row without touching the selection just made. The change still reaches
        // OnCurrentRowChanged, so the grid goes to that frame.
        selection->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    } else {
        selection->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_list->scrollTo(to);
}

bool CFramesPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Claimed before the window's コピー takes it for the grid.
        event->accept();
        // An accepted ShortcutOverride makes Qt send the same key as an ordinary KeyPress, which
        // the branch for Copy below then handles.
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
            // A table moves Home and End along the row; here they go to the first and the last frame.
            GoToEnd(key->key() == Qt::Key_End, (key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Works for the row that is already current too, when no currentRowChanged would come:
            // the grid's cursor returns to the frame's first word and the grid takes the focus.
            GoToFrameInGrid(m_list->currentIndex().row(), true);
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(SelectedFramesCsv());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
