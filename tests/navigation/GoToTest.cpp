#include "DialogFixture.h"
#include "NavFixture.h"
#include "navigation/CDialogGoTo.h"
#include "navigation/GoToWord.h"
#include "navigation/InputCheck.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

TEST(GoToTest, WordNumbersAndTimes) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> index; // of 100 words
        std::optional<std::uint64_t> time;  // microseconds
    } cases[] = {
        {"0", 0, 0},
        {" 99 ", 99, 99'000'000},
        {"100", std::nullopt, 100'000'000},
        {"12.5", std::nullopt, 12'500'000},
        {"12.", std::nullopt, 12'000'000},
        {"0.0000019", std::nullopt, 1},
        {"2:03.25", std::nullopt, 123'250'000},
        {"1:02:03.5", std::nullopt, 3'723'500'000},
        {"90:00", std::nullopt, 5'400'000'000}, // minutes may run on without hours
        {"1:60:00", std::nullopt, std::nullopt},
        {"1:00:60", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"１２", std::nullopt, std::nullopt}, // fullwidth digits are not numbers here
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWordIndex(QString::fromUtf8(c.text), 100), c.index) << c.text;
        EXPECT_EQ(ParseTime(QString::fromUtf8(c.text)), c.time) << c.text;
    }
}

TEST(GoToTest, ARawWordFindsItsCellOrTheNearestShownWord) {
    TestDoc t({Tx('a'), Idle(), Rx('b'), Tx('c'), Idle(), Idle(), Rx('d'), Idle()}, 2, false);
    const struct {
        std::uint64_t raw;
        Cell cursor;
    } hidden[] = {{0, {0, 0}}, {1, {0, 1}}, {2, {0, 1}}, {4, {1, 1}}, {6, {1, 1}}, {7, {1, 1}}, {99, {1, 1}}};
    for (const auto& c : hidden) {
        EXPECT_EQ(CursorOfRawWord(t.doc, c.raw), c.cursor) << c.raw;
    }
    t.Relayout(3, true);
    EXPECT_EQ(CursorOfRawWord(t.doc, 4), (Cell{1, 1}));
    EXPECT_EQ(CursorOfRawWord(TestDoc({}).doc, 0), std::nullopt);
}

class GoToDialog : public testing::Test {
protected:
    void SetUp() override { UseDialogFace(); }
    void Open(std::uint64_t words) {
        dialog = std::make_unique<CDialogGoTo>(prompt, words);
        dialog->show();
        QApplication::processEvents();
    }
    template <typename T> T* Child(const QString& name) const {
        T* child = dialog->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    void Enter(const char* radio, const QString& text) {
        Child<QRadioButton>(QString::fromLatin1(radio))->click();
        Child<QLineEdit>(QStringLiteral("edit1000"))->setText(text);
        Child<QPushButton>(QStringLiteral("button1"))->click();
    }

    RecordingPrompt prompt;
    std::unique_ptr<CDialogGoTo> dialog;
};

TEST_F(GoToDialog, AcceptsOnlyWhatItCanFindAndRemembersTheChoice) {
    Open(50);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ジャンプ"));
    Enter("radio1001", QStringLiteral("50"));
    ASSERT_EQ(prompt.messages.size(), 1U);
    EXPECT_EQ(prompt.messages[0].text, QStringLiteral("0 ～ 49 のワード番号を入力してください。"));
    EXPECT_EQ(prompt.messages[0].caption, InputErrorCaption());
    EXPECT_TRUE(dialog->isVisible());
    Enter("radio1002", QStringLiteral("abc"));
    EXPECT_EQ(prompt.messages.size(), 2U);
    Enter("radio1002", QStringLiteral("1:02:03"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetTarget(), CDialogGoTo::Target::Time);
    EXPECT_EQ(dialog->Value(), 3'723'000'000U);

    Open(50); // the next dialog starts with a time again
    EXPECT_EQ(dialog->GetTarget(), CDialogGoTo::Target::Time);
    Enter("radio1001", QStringLiteral("49"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Value(), 49U);
}

} // namespace
