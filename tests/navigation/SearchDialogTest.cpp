/*
 * Drives the search dialog through real clicks, key presses and focus changes, and checks what it
 * leaves in the globals g_searchText and g_searchMode. A test opens a dialog over the fixture's
 * recording prompt, acts on controls looked up by object name, then reads the dialog's result, the
 * globals and the recorded messages. The globals outlive a dialog: they are how one opening hands
 * its text and mode to the next, and why they are put back after each test.
 */
#include "DialogFixture.h"
#include "navigation/CDialogSearch.h"
#include "navigation/DialogUnits.h"
#include "navigation/InputCheck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SearchDialog : public testing::Test {
protected:
    void SetUp() override { UseDialogFace(); }
    void TearDown() override {
        g_searchText.clear();
        g_searchMode = SearchMode::Text;
    }
    // A new dialog, as Ctrl+F creates one each time.
    void Open() {
        // The new dialog is built before the old one is destroyed, so on a repeated Open()
        // whatever carries over comes from the globals.
        dialog = std::make_unique<CDialogSearch>(prompt);
        dialog->show();
        dialog->activateWindow();
        // Lets pending show and activation events arrive before a test touches the controls.
        QApplication::processEvents();
    }
    template <typename T> T* Child(const char* name) const {
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        // EXPECT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QLineEdit* Edit() const { return Child<QLineEdit>("edit1000"); }
    QRadioButton* Radio(int id) const {
        // Id 1002 looks up "radio1002". The temporary byte array lives to the end of the full
        // expression, so the pointer stays valid during the lookup.
        return Child<QRadioButton>(QStringLiteral("radio%1").arg(id).toLatin1());
    }
    QPushButton* Button(int id) const {
        return Child<QPushButton>(QStringLiteral("button%1").arg(id).toLatin1());
    }
    // Sends a press without a release, straight to `target` whatever has the focus. Qt passes a
    // key the target ignores on to its parents, which is how Escape in the edit box can reach the
    // dialog.
    void Key(QWidget* target, int key) const {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // Types `text` in `mode` and presses a search button that has the focus.
    void Enter(int radio, const QString& text, int button) {
        // The order matters: clicking a mode empties the edit box and takes the focus, so the text
        // and the button's focus have to come after it.
        Radio(radio)->click();
        Edit()->setText(text);
        Button(button)->setFocus();
        Button(button)->click();
    }

    // Declared before the dialog that reports to it, so that it is destroyed after the dialog.
    RecordingPrompt prompt;
    std::unique_ptr<CDialogSearch> dialog;
};

TEST_F(SearchDialog, FirstOpeningShowsEmptyTextMode) {
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("検索"));
    EXPECT_TRUE(Radio(1001)->isChecked());
    EXPECT_FALSE(Radio(1002)->isChecked());
    EXPECT_TRUE(Edit()->text().isEmpty());
    EXPECT_EQ(dialog->focusWidget(), Edit());
    EXPECT_EQ(Radio(1002)->text(), QStringLiteral("10進数"));
    EXPECT_EQ(Button(3)->text(), QStringLiteral("上候補"));
    EXPECT_EQ(Button(4)->text(), QStringLiteral("下候補"));
    EXPECT_EQ(Button(2)->text(), QStringLiteral("キャンセル"));
    // The size is computed from the dialog's own font, so the check holds whatever face the
    // fixture picked.
    const CDialogUnits units(dialog->font());
    EXPECT_EQ(dialog->size(), QSize(units.X(168), units.Y(62)));
    // QDialog clicks its default button on Enter; a default here would make Enter search or
    // cancel.
    for (const int id : {2, 3, 4}) {
        EXPECT_FALSE(Button(id)->isDefault());
    }
}

TEST_F(SearchDialog, SearchButtonsStoreTheRequestAndTellTheDirection) {
    for (const auto& [button, backward] : {std::pair{3, true}, std::pair{4, false}}) {
        Open();
        Enter(1001, QStringLiteral("AB"), button);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->Backward(), backward);
        EXPECT_EQ(g_searchText, QStringLiteral("AB"));
        EXPECT_EQ(g_searchMode, SearchMode::Text);
    }
    Open();
    // Lower-case digits are stored as typed, not folded to upper case.
    Enter(1003, QStringLiteral("ff"), 4);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(g_searchMode, SearchMode::Hexadecimal);
    EXPECT_TRUE(prompt.messages.empty());
    Open(); // remembered for the next opening
    EXPECT_TRUE(Radio(1003)->isChecked());
    EXPECT_EQ(Edit()->text(), QStringLiteral("ff"));
}

TEST_F(SearchDialog, EnterDoesNothingEscapeCancels) {
    g_searchText = QStringLiteral("old");
    Open();
    Edit()->setText(QStringLiteral("new"));
    // Return goes to the edit box and the keypad's Enter to a search button, so both keys and both
    // kinds of target are covered.
    Key(Edit(), Qt::Key_Return);
    Key(Button(4), Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(g_searchText, QStringLiteral("old"));
    Key(Edit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(g_searchText, QStringLiteral("old"));
    EXPECT_EQ(g_searchMode, SearchMode::Text);
}

TEST_F(SearchDialog, ModeClickEmptiesTheEditBoxAndFocusesIt) {
    Open();
    // 1002 comes twice: a click on the mode already checked must empty the box too, although the
    // checked state does not change.
    for (const int radio : {1001, 1002, 1002, 1003}) {
        Edit()->setText(QStringLiteral("12"));
        // Parks the focus elsewhere, so that only the click can have brought it to the edit box.
        Button(2)->setFocus();
        Radio(radio)->click();
        EXPECT_TRUE(Edit()->text().isEmpty()) << radio;
        EXPECT_EQ(dialog->focusWidget(), Edit()) << radio;
        EXPECT_TRUE(Radio(radio)->isChecked());
    }
}

TEST_F(SearchDialog, RefusedEntries) {
    const struct {
        int radio;
        const char* text;
        // Where the focus ends after the refusal. The "1000", "1G" and "0x" rows leave it on the
        // pressed button; the other rows send it back to the edit box.
        bool focusToEdit;
    } cases[] = {
        {1002, "256", true}, {1002, "25a", true}, {1002, " 7", true},  {1002, "1000", false},
        {1003, "1G", false}, {1003, "0x", false}, {1003, "100", true},
    };
    for (const auto& c : cases) {
        // Set anew for each row, because a refusal leaves the mode at None and would hide whether
        // the next row changed it.
        g_searchText = QStringLiteral("kept");
        g_searchMode = SearchMode::Text;
        prompt.messages.clear();
        Open();
        Enter(c.radio, QString::fromLatin1(c.text), 4);
        EXPECT_TRUE(dialog->isVisible()) << c.text;
        // ASSERT, since the lines below index the first message.
        ASSERT_EQ(prompt.messages.size(), 1u) << c.text;
        EXPECT_EQ(prompt.messages[0].owner, dialog.get());
        EXPECT_EQ(prompt.messages[0].caption, QStringLiteral("入力エラー"));
        EXPECT_EQ(prompt.messages[0].icon, IUserPrompts::Icon::None);
        EXPECT_EQ(prompt.messages[0].text,
                  QString::fromUtf8(c.radio == 1002 ? kDecimalInputMessage : kHexInputMessage));
        EXPECT_TRUE(Edit()->text().isEmpty()) << c.text;
        EXPECT_EQ(dialog->focusWidget(), c.focusToEdit ? static_cast<QWidget*>(Edit()) : Button(4)) << c.text;
        // A refusal drops the mode but keeps the text of the earlier search.
        EXPECT_EQ(g_searchMode, SearchMode::None) << c.text;
        EXPECT_EQ(g_searchText, QStringLiteral("kept")) << c.text;
    }
}

// The None left by a refusal survives the cancel, and the next opening finds no button that
// matches it.
TEST_F(SearchDialog, RefusalThenCancelLeavesNoModeChecked) {
    Open();
    Enter(1002, QStringLiteral("300"), 3);
    dialog->reject();
    EXPECT_EQ(g_searchMode, SearchMode::None);
    Open();
    for (const int id : {1001, 1002, 1003}) {
        EXPECT_FALSE(Radio(id)->isChecked()) << id;
    }
    // No mode is clicked here, so nothing empties the box, and "x" passes without a number check.
    Edit()->setText(QStringLiteral("x"));
    Button(4)->click(); // no mode: accepted, but nothing will be searched
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(g_searchMode, SearchMode::None);
    EXPECT_EQ(g_searchText, QStringLiteral("x"));
}

// Takes both ends of the decimal range, 0 and 255, and the empty text in each mode; empty text is
// stored like any other.
TEST_F(SearchDialog, AcceptedNumbersAndEmptyText) {
    const struct {
        int radio;
        const char* text;
        SearchMode mode;
    } cases[] = {
        {1002, "0", SearchMode::Decimal},    {1002, "255", SearchMode::Decimal},
        {1002, "", SearchMode::Decimal},     {1003, "FF", SearchMode::Hexadecimal},
        {1003, "", SearchMode::Hexadecimal}, {1001, "", SearchMode::Text},
    };
    for (const auto& c : cases) {
        Open();
        Enter(c.radio, QString::fromLatin1(c.text), 4);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.text;
        EXPECT_EQ(g_searchMode, c.mode) << c.text;
        EXPECT_EQ(g_searchText, QString::fromLatin1(c.text));
    }
    // The prompt outlives the dialogs of the loop, so one check covers all rows.
    EXPECT_TRUE(prompt.messages.empty());
}

} // namespace
