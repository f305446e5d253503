// The search, view-settings and monitor-settings commands as the user gives them, through the command table:
// the dialog opens on the window, its answer reaches the document and the view.
#include "AppFixture.h"
#include "DialogAnswers.h"
#include "WaitUntil.h"
#include "app/commands/CCommandTable.h"
#include "capture/CSettingsStore.h"
#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "navigation/CDialogMonitorSetting.h"
#include "navigation/CDialogSearch.h"
#include "navigation/CDialogViewSetting.h"
#include "navigation/SearchState.h"
#include "view/CVantrelView.h"
#include "view/DisplayCode.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

class DialogCommandsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Rows of 16: "AB" at raw 5 and raw 40.
        for (std::uint32_t i = 0; i < 64; ++i) {
            const char c = (i == 5 || i == 40) ? 'A' : (i == 6 || i == 41) ? 'B' : 'x';
            Doc().AppendWord(CW_DATA | CW_TXD | static_cast<std::uint8_t>(c));
        }
        Doc().SetModifiedFlag(false);
    }
    void TearDown() override {
        g_searchText.clear();
        g_searchMode = SearchMode::Text;
        AppFixture::TearDown();
    }
    void Trigger(int id) const { m_app->Commands().Action(id)->trigger(); }
    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }
    [[nodiscard]] CVantrelView& View() const { return m_app->View(); }
    [[nodiscard]] std::pair<std::int64_t, std::int64_t> Cursor() const {
        return {View().Cursor().row, View().Cursor().column};
    }
};

TEST_F(DialogCommandsTest, SearchDialogThenF3AndShiftF3MoveTheCursorToTheHits) {
    ASSERT_EQ(m_app->m_viewSetting.Cols, 16);
    const bool shown =
        AnswerDialog<CDialogSearch>([&] { Trigger(ID_EDIT_SEARCH); },
                                    [](CDialogSearch& dialog) {
                                        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("AB"));
                                        Click(dialog, QStringLiteral("下候補"));
                                    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(Cursor(), (std::pair<std::int64_t, std::int64_t>{0, 5}));
    Trigger(ID_SEARCH_NEXT);
    EXPECT_EQ(Cursor(), (std::pair<std::int64_t, std::int64_t>{2, 8}));
    Trigger(ID_SEARCH_PREV);
    EXPECT_EQ(Cursor(), (std::pair<std::int64_t, std::int64_t>{0, 5}));

    // Cancel keeps the cursor and the remembered request.
    EXPECT_TRUE(AnswerDialog<CDialogSearch>(
        [&] { Trigger(ID_EDIT_SEARCH); },
        [](CDialogSearch& dialog) { Click(dialog, QStringLiteral("キャンセル")); }));
    EXPECT_EQ(Cursor(), (std::pair<std::int64_t, std::int64_t>{0, 5}));
    EXPECT_EQ(g_searchText, QStringLiteral("AB"));
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(DialogCommandsTest, ViewSettingDialogLaysTheRowsOutAgainOnOkOnly) {
    const auto choose = [&](const QString& cols, const QString& button) {
        return AnswerDialog<CDialogViewSetting>([&] { Trigger(ID_VIEW_SETTING); },
                                                [&](CDialogViewSetting& dialog) {
                                                    auto* combo = dialog.findChild<QComboBox*>(
                                                        QStringLiteral("combo1009"));
                                                    ASSERT_NE(combo, nullptr);
                                                    combo->setCurrentText(cols);
                                                    Click(dialog, button);
                                                });
    };
    ASSERT_TRUE(choose(QStringLiteral("32"), QStringLiteral("OK")));
    EXPECT_EQ(m_app->m_viewSetting.Cols, 32);
    EXPECT_EQ(Doc().RowCount(), 2);
    EXPECT_EQ(Doc().LayoutCols(), 32);

    ASSERT_TRUE(choose(QStringLiteral("8"), QStringLiteral("キャンセル")));
    EXPECT_EQ(m_app->m_viewSetting.Cols, 32);
    EXPECT_EQ(Doc().RowCount(), 2);
    EXPECT_FALSE(Doc().IsModified());
}

// The store is written while the program runs, shortly after a change, so that a crash keeps what was
// chosen: the display code, the settings dialogs' values once accepted.
TEST_F(DialogCommandsTest, ChosenSettingsAreStoredWithoutWaitingForTheEnd) {
    const CSettingsStore store(CSettingsStore::DefaultPath(), CSettingsStore::CurrentBootId());
    Trigger(ID_VIEW_HEX);
    ASSERT_TRUE(AnswerDialog<CDialogViewSetting>(
        [&] { Trigger(ID_VIEW_SETTING); },
        [](CDialogViewSetting& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("combo1009"))->setCurrentText(QStringLiteral("32"));
            Click(dialog, QStringLiteral("OK"));
        }));
    ASSERT_TRUE(AnswerDialog<CDialogMonitorSetting>(
        [&] { Trigger(ID_MONITOR_SETTING); },
        [](CDialogMonitorSetting& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("combo1006"))->setCurrentText(QStringLiteral("2400"));
            Click(dialog, QStringLiteral("OK"));
        }));
    ASSERT_EQ(m_app->m_monitorSetting.BaudRate, 2400);
    CViewSetting view;
    CMonitorSetting line;
    const auto stored = [&] {
        store.Load(view);
        store.Load(line);
        return view.ViewText == ViewTextOf(DisplayCode::Hexadecimal) && view.Cols == 32 &&
               line.BaudRate == 2400;
    };
    EXPECT_TRUE(WaitUntil(stored, kWaitBound, [] { QApplication::processEvents(QEventLoop::AllEvents, 10); }))
        << view.ViewText << " " << view.Cols << " " << line.BaudRate;
}

} // namespace
