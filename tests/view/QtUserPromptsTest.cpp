// The real user's message box: in front of the dialog that asked or else the program's window, with the
// icon asked for, the caption and the text, and only an OK button.
#include "view/CQtUserPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Shown {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Shows the message and reads the box it put up, then closes it.
Shown ShowAndRead(CQtUserPrompts& prompts, QWidget* owner, IUserPrompts::Icon icon) {
    Shown shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = {box->parentWidget(), box->icon(), box->windowTitle(), box->text(),
                     box->standardButtons()};
            box->accept();
        }
    });
    poll.start(10);
    prompts.ShowMessage(owner, QStringLiteral("本文"), QStringLiteral("見出し"), icon);
    return shown;
}

TEST(QtUserPrompts, MessageBoxHasItsOwnerIconCaptionAndOnlyOk) {
    QWidget window;
    QDialog dialog;
    CQtUserPrompts prompts;
    prompts.SetParent(&window);
    struct Case {
        QWidget* owner;
        IUserPrompts::Icon icon;
        QWidget* parent;
        QMessageBox::Icon boxIcon;
    };
    const Case cases[] = {
        {nullptr, IUserPrompts::Icon::None, &window, QMessageBox::NoIcon},
        {nullptr, IUserPrompts::Icon::Information, &window, QMessageBox::Information},
        {&dialog, IUserPrompts::Icon::Warning, &dialog, QMessageBox::Warning},
        {&dialog, IUserPrompts::Icon::Error, &dialog, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        const Shown shown = ShowAndRead(prompts, c.owner, c.icon);
        const int icon = static_cast<int>(c.icon);
        EXPECT_EQ(shown.parent, c.parent) << icon;
        EXPECT_EQ(shown.icon, c.boxIcon) << icon;
        EXPECT_EQ(shown.caption, QStringLiteral("見出し")) << icon;
        EXPECT_EQ(shown.text, QStringLiteral("本文")) << icon;
        EXPECT_EQ(shown.buttons, QMessageBox::Ok) << icon;
    }
}

// The question whether to monitor without a journal names the reason, and Enter or Escape answer no:
// only a deliberate はい monitors with the words in memory alone. A confirmation before something large
// asks the same way, as a question rather than a warning.
TEST(QtUserPrompts, MonitoringWithoutAJournalIsOnlyOnAYes) {
    QWidget window;
    CQtUserPrompts prompts;
    prompts.SetParent(&window);
    struct Question {
        const char* what;
        std::function<bool()> ask;
        QString textStart;
        QMessageBox::Icon icon;
    };
    const std::vector<Question> questions{
        {"monitor", [&] { return prompts.AskMonitorWithoutJournal(QStringLiteral("理由")); },
         QStringLiteral("理由"), QMessageBox::Warning},
        {"confirm", [&] { return prompts.AskYesNo(nullptr, QStringLiteral("確認")); }, QStringLiteral("確認"),
         QMessageBox::Question},
    };
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> answer;
        bool monitor;
    };
    const std::vector<Case> cases{
        {"Enter", [](QMessageBox& box) { box.defaultButton()->click(); }, false},
        {"Escape", [](QMessageBox& box) { box.escapeButton()->click(); }, false},
        {"はい",
         [](QMessageBox& box) {
             for (QAbstractButton* button : box.buttons()) {
                 if (box.buttonRole(button) == QMessageBox::YesRole) {
                     button->click();
                 }
             }
         },
         true},
    };
    for (const Question& q : questions) {
        for (const Case& c : cases) {
            QString text;
            QWidget* parent = nullptr;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    text = box->text();
                    parent = box->parentWidget();
                    icon = box->icon();
                    c.answer(*box);
                }
            });
            poll.start(10);
            EXPECT_EQ(q.ask(), c.monitor) << q.what << ' ' << c.what;
            EXPECT_TRUE(text.startsWith(q.textStart)) << q.what << ' ' << c.what;
            EXPECT_EQ(parent, &window) << q.what << ' ' << c.what;
            EXPECT_EQ(icon, q.icon) << q.what << ' ' << c.what;
        }
    }
}

} // namespace
