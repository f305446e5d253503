// The frames pane's transactions tab: its table's cells and order, the histogram, live counts, and a
// chosen row filtering the frames list through the real pane.
#include "../decode/CaptureBuilder.h"
#include "ViewTestSupport.h"
#include "WaitUntil.h"
#include "view/CFramesPane.h"
#include "view/CTransactionsTab.h"
#include "view/charts/CHistogramChart.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Unit 2 reads coils (answered after 40 ms, then with a bad CRC after 3 ms), unit 1 reads holding
// registers (after 5 ms, then an exception after 9 ms), unit 3 gets no answer, then unit 1 again.
std::vector<CaptureWord> ModbusWords() {
    const std::vector<std::uint8_t> readCoils = Rtu({0x02, 0x01, 0x00, 0x00, 0x00, 0x08});
    const std::vector<std::uint8_t> coils = Rtu({0x02, 0x01, 0x01, 0x55});
    std::vector<std::uint8_t> badCoils = coils;
    badCoils.back() ^= 0xFF;
    const std::vector<std::uint8_t> readRegisters = Rtu({0x01, 0x03, 0x00, 0x64, 0x00, 0x02});
    CaptureBuilder c;
    c.Tx(readCoils).Idle(40).Rx(coils).Idle(20);
    c.Tx(readCoils).Idle(3).Rx(badCoils).Idle(20);
    c.Tx(readRegisters).Idle(5).Rx(Rtu({0x01, 0x03, 0x04, 0x02, 0x2B, 0x00, 0x00})).Idle(20);
    c.Tx(readRegisters).Idle(9).Rx(Rtu({0x01, 0x83, 0x02})).Idle(20);
    c.Tx(Rtu({0x03, 0x03, 0x00, 0x00, 0x00, 0x01})).Idle(100);
    c.Tx(readRegisters).Idle(20);
    return c.words;
}

FramingOptions Rtu() {
    FramingOptions o;
    o.protocol = FrameProtocol::ModbusRtu;
    o.timing.baudRate = 9600;
    o.timing.bitsPerCharacter = 10;
    return o;
}

// A row's cells joined by '|'.
QString RowText(const CTransactionsModel& model, int row) {
    QStringList cells;
    for (int column = 0; column < CTransactionsModel::kColumns; ++column) {
        cells << model.data(model.index(row, column)).toString();
    }
    return cells.join(QLatin1Char('|'));
}

// RFC 4180 text into its lines' fields: quoted fields may hold commas, doubled quotes and line breaks;
// every line ends in CRLF.
std::vector<QStringList> ParseCsv(const QString& text) {
    std::vector<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += c;
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            fields << field;
            field.clear();
            lines.push_back(fields);
            fields.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(fields.isEmpty() && field.isEmpty() && !quoted) << "the text ends in a whole line";
    return lines;
}

struct Pane {
    ViewHarness h;
    CFramesPane pane{&h.m_view};
    explicit Pane(const std::vector<CaptureWord>& words) {
        h.Load(words);
        pane.SetFraming(Rtu());
        pane.Model().Finish();
        pane.Transactions()->Finish();
    }
    CTransactionsModel& Model() { return pane.Transactions()->Model(); }
    // The pane on screen with its transactions tab shown.
    void ShowTransactions() {
        pane.resize(900, 500);
        pane.show();
        pane.Tabs()->setCurrentIndex(CFramesPane::kTransactionsTab);
        QApplication::processEvents();
    }
};

TEST(TransactionsTabTest, OneRowPerUnitAndFunctionUnderTheTotals) {
    Pane p(ModbusWords());
    CTransactionsModel& model = p.Model();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.headerData(CTransactionsModel::kPercentile99, Qt::Horizontal).toString(), "99%(ms)");
    // Ordered by unit, then function, at first; the last request of unit 1 is still waiting.
    EXPECT_EQ(RowText(model, 0), "すべて||6|4|1|1|1|3.000|7.000|39.070|40.000");
    EXPECT_EQ(RowText(model, 1), "1|3 Read Holding Registers|3|2|1|0|0|5.000|7.000|8.960|9.000");
    EXPECT_EQ(RowText(model, 2), "2|1 Read Coils|2|2|0|0|1|3.000|21.500|39.630|40.000");
    EXPECT_EQ(RowText(model, 3), "3|3 Read Holding Registers|1|0|0|1|0||||");
    EXPECT_FALSE(model.KeyOfRow(CTransactionsModel::kTotalsRow).has_value());
    EXPECT_EQ(model.KeyOfRow(2), (CTransactionsModel::Key{2, 1}));
    EXPECT_TRUE(model.data(model.index(3, CTransactionsModel::kTimeouts), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, CTransactionsModel::kTimeouts), Qt::ForegroundRole).isValid());
    EXPECT_EQ(CTransactionsModel::FunctionText(0x41), "65");

    // Sorted by a column; the totals stay first, and the chosen row stays chosen.
    QTableView* table = p.pane.Transactions()->Table();
    table->setCurrentIndex(model.index(3, 0));
    table->sortByColumn(CTransactionsModel::kMaximum, Qt::DescendingOrder);
    EXPECT_EQ(model.KeyOfRow(1), (CTransactionsModel::Key{2, 1}));
    EXPECT_EQ(model.KeyOfRow(2), (CTransactionsModel::Key{1, 3}));
    EXPECT_EQ(model.KeyOfRow(3), (CTransactionsModel::Key{3, 3})) << "no time sorts below every time";
    table->sortByColumn(CTransactionsModel::kRequests, Qt::AscendingOrder);
    EXPECT_EQ(model.KeyOfRow(1), (CTransactionsModel::Key{3, 3}));
    EXPECT_EQ(model.KeyOfRow(3), (CTransactionsModel::Key{1, 3}));
    EXPECT_TRUE(RowText(model, 0).startsWith("すべて|"));
    EXPECT_EQ(model.KeyOfRow(table->currentIndex().row()), (CTransactionsModel::Key{3, 3}));
}

TEST(TransactionsTabTest, ChoosingARowFiltersTheFramesList) {
    Pane p(ModbusWords());
    p.ShowTransactions();
    CTransactionsModel& model = p.Model();
    QTableView* table = p.pane.Transactions()->Table();
    const int coils = model.RowOfKey({2, 1});
    ASSERT_GT(coils, 0);
    // F7 moves the focus to the shown tab's table.
    p.pane.activateWindow();
    QApplication::processEvents();
    p.pane.SwitchFocus();
    EXPECT_TRUE(table->hasFocus());

    table->setCurrentIndex(model.index(coils, CTransactionsModel::kRequests));
    EXPECT_EQ(p.pane.FilterField()->text(), "unit=2 fn=1");
    p.pane.Model().Finish();
    ASSERT_EQ(p.pane.Model().rowCount(), 4) << "unit 2's two requests and their answers";
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(p.pane.Model().FrameOfRow(row), static_cast<std::uint64_t>(row));
    }
    // The histogram shows the chosen row's times: 3 ms in [2, 5), 40 ms in [20, 50).
    const auto& buckets = p.pane.Transactions()->Chart()->Buckets();
    ASSERT_EQ(buckets.size(), ResponseTimes::kBuckets);
    EXPECT_EQ(buckets[5].count, 1U);
    EXPECT_EQ(buckets[8].count, 1U);
    EXPECT_EQ(buckets[5].label, "2");
    EXPECT_EQ(buckets[0].label, "0");

    // An exception answer is one of its function's frames.
    table->setCurrentIndex(model.index(model.RowOfKey({1, 3}), 0));
    EXPECT_EQ(p.pane.FilterField()->text(), "unit=1 fn=3");
    p.pane.Model().Finish();
    EXPECT_EQ(p.pane.Model().rowCount(), 5);

    // The totals row shows every frame again; activating a row shows the frames' tab.
    table->setCurrentIndex(model.index(CTransactionsModel::kTotalsRow, 0));
    EXPECT_EQ(p.pane.FilterField()->text(), "");
    p.pane.Model().Finish();
    EXPECT_EQ(p.pane.Model().rowCount(), 10);
    emit table->activated(model.index(CTransactionsModel::kTotalsRow, 0));
    EXPECT_EQ(p.pane.Tabs()->currentIndex(), CFramesPane::kFramesTab);

    // The user's own filter stays until a row is chosen.
    p.pane.FilterField()->setText("err");
    EXPECT_EQ(p.pane.FilterField()->text(), "err");
}

// A capture of 100 million words has some ten million frames: its counts and the longest times must be
// read whole, every column in view in a window as wide as a 1280-pixel screen.
TEST(TransactionsTabTest, LargeCountsAndEveryColumnFitA1280PixelWindow) {
    Pane p(ModbusWords());
    p.pane.resize(1280, 400);
    p.pane.show();
    p.pane.Tabs()->setCurrentIndex(CFramesPane::kTransactionsTab);
    QApplication::processEvents();
    QTableView* table = p.pane.Transactions()->Table();
    const QFontMetrics metrics = table->fontMetrics();
    for (int column = CTransactionsModel::kRequests; column < CTransactionsModel::kColumns; ++column) {
        const QString widest = column <= CTransactionsModel::kCrcErrors ? QStringLiteral("96205210")
                                                                        : QStringLiteral("5000.000");
        EXPECT_GE(table->columnWidth(column), metrics.horizontalAdvance(widest) + 6) << column;
    }
    const int last = CTransactionsModel::kColumns - 1;
    EXPECT_LE(table->columnViewportPosition(last) + table->columnWidth(last), table->viewport()->width());
}

TEST(TransactionsTabTest, CtrlCCopiesTheSelectedRowsAsCsvUnderTheShownHeaders) {
    // The figures stay in C form whatever the user's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Pane p(ModbusWords());
    p.ShowTransactions();
    CTransactionsModel& model = p.Model();
    QTableView* table = p.pane.Transactions()->Table();
    table->sortByColumn(CTransactionsModel::kMaximum, Qt::DescendingOrder);
    // Two rows chosen from the bottom up and one left out; a hidden column is not copied.
    table->setCurrentIndex(model.index(3, 0));
    table->selectionModel()->select(model.index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->horizontalHeader()->hideSection(CTransactionsModel::kExceptions);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // The window's own Copy command must not take the key from the table.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    override.ignore();
    QApplication::sendEvent(table, &override);
    EXPECT_TRUE(override.isAccepted());
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(table, &copy);
    QLocale::setDefault(before);

    const QString text = QApplication::clipboard()->text();
    const std::vector<QStringList> lines = ParseCsv(text);
    ASSERT_EQ(lines.size(), 3U) << text.toStdString();
    EXPECT_EQ(
        lines[0].join('|'),
        "ユニット|ファンクション|要求|応答|タイムアウト|CRC エラー|最小(ms)|中央値(ms)|99%(ms)|最大(ms)");
    EXPECT_EQ(lines[1].join('|'), "2|1 Read Coils|2|2|0|1|3.000|21.500|39.630|40.000");
    EXPECT_EQ(lines[2].join('|'), "3|3 Read Holding Registers|1|0|1|0||||");

    // The totals alone, every column shown again.
    table->horizontalHeader()->showSection(CTransactionsModel::kExceptions);
    table->selectionModel()->setCurrentIndex(model.index(CTransactionsModel::kTotalsRow, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::sendEvent(table, &copy);
    const std::vector<QStringList> totals = ParseCsv(QApplication::clipboard()->text());
    ASSERT_EQ(totals.size(), 2U);
    EXPECT_EQ(totals[0].size(), CTransactionsModel::kColumns);
    EXPECT_EQ(totals[1].join('|'), "すべて||6|4|1|1|1|3.000|7.000|39.070|40.000");
}

TEST(TransactionsTabTest, CountsLiveWhileShownAndStartsAgainWithTheFraming) {
    ViewHarness h;
    CFramesPane pane(&h.m_view);
    pane.SetFraming(Rtu());
    pane.resize(900, 500);
    pane.show();
    pane.Tabs()->setCurrentIndex(CFramesPane::kTransactionsTab);
    QApplication::processEvents();
    CTransactionsModel& model = pane.Transactions()->Model();
    for (const CaptureWord w : ModbusWords()) {
        h.m_doc.AppendWord(w);
        QApplication::processEvents();
    }
    EXPECT_TRUE(WaitUntil(
        [&] {
            return model.rowCount() == 4 &&
                   model.data(model.index(CTransactionsModel::kTotalsRow, CTransactionsModel::kRequests))
                           .toString() == "6";
        },
        kWaitBound, [] { QApplication::processEvents(); }))
        << RowText(model, 0).toStdString();
    EXPECT_EQ(RowText(model, 0), "すべて||6|4|1|1|1|3.000|7.000|39.070|40.000");

    FramingOptions gap;
    gap.protocol = FrameProtocol::Gap;
    pane.SetFraming(gap);
    pane.Transactions()->Finish();
    EXPECT_EQ(model.rowCount(), 1) << "no Modbus under the gap rule: the totals only";
    pane.SetFraming(std::nullopt);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
