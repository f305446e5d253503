// The frames pane's transactions table at the window's usual size, in either language: every column in
// view without a horizontal scroll bar, also once many rows bring a vertical one; English headers that
// are shortened carry their whole text in their tooltip; the chart's axis titles fit beside it.
#include "AppFixture.h"
#include "app/window/CMainFrame.h"
#include "view/CFramesPane.h"
#include "view/CTransactionsTab.h"
#include "view/charts/CHistogramChart.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>

namespace {

using TransactionsFitTest = AppFixture;

TEST_F(TransactionsFitTest, EveryColumnIsInViewAtTheUsualWindowSizeInBothLanguages) {
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Japanese");
        QTranslator translator;
        if (english) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/vantrel_en.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        MakeApp();
        ASSERT_TRUE(Start());
        CFramesPane& pane = m_app->FramesPane();
        pane.parentWidget()->show();
        pane.Tabs()->setCurrentIndex(CFramesPane::kTransactionsTab);
        m_app->MainFrame()->resize(1280, 860);
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
        const QTableView* table = pane.Transactions()->Table();
        ASSERT_TRUE(table->isVisible());
        const int room =
            table->width() - 2 * table->frameWidth() - table->verticalScrollBar()->sizeHint().width();
        EXPECT_LE(table->horizontalHeader()->length(), room);

        // The chart beside the table: its axis titles in view, elided where they are too long.
        const CHistogramChart* chart = pane.Transactions()->Chart();
        ASSERT_TRUE(chart->isVisible());
        for (const QString& title : {chart->ShownBucketTitle(), chart->ShownValueTitle()}) {
            EXPECT_LE(chart->fontMetrics().horizontalAdvance(title), chart->width()) << title.toStdString();
        }

        const CTransactionsModel& model = pane.Transactions()->Model();
        for (int column = 0; column < CTransactionsModel::kColumns; ++column) {
            const QString header = model.headerData(column, Qt::Horizontal).toString();
            EXPECT_TRUE(model.headerData(column, Qt::Horizontal, Qt::ToolTipRole)
                            .toString()
                            .startsWith(CTransactionsModel::WholeHeader(column)));
            if (!english) {
                EXPECT_EQ(header, CTransactionsModel::WholeHeader(column));
            }
        }
        if (english) {
            EXPECT_EQ(model.headerData(CTransactionsModel::kTimeouts, Qt::Horizontal).toString(), "T/O");
            EXPECT_EQ(
                model.headerData(CTransactionsModel::kTimeouts, Qt::Horizontal, Qt::ToolTipRole).toString(),
                "Timeouts\nRequests without an answer before the next request");
        }
        m_app->ExitInstance();
        m_app.reset();
        QCoreApplication::removeTranslator(&translator);
    }
}

} // namespace
