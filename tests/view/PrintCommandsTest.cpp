// The print command once its dialog is accepted: the pages come out, and a job that cannot start is
// reported to the user.
#include "FakeUserPrompts.h"
#include "PdfProbe.h"
#include "ViewTestSupport.h"
#include "view/CPrintCommands.h"
#include "view/CQtUserPrompts.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Answers the modal dialogs that `open` shows, in order, each by its step; returns how many were
// answered.
int AnswerModals(const std::function<void()>& open, std::vector<std::function<void(QWidget&)>> steps) {
    std::size_t next = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && next < steps.size() && modal->property("vantrel-answered").isNull()) {
            modal->setProperty("vantrel-answered", true);
            steps[next++](*modal);
        }
    });
    poll.start(10);
    open();
    return static_cast<int>(next);
}

class PrintCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_view.m_setting.Cols = 16;
        m_view.Load(DataWords(16 * 200));
        QPrinter& printer = m_commands.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Pdf());
    }
    [[nodiscard]] QString Pdf() const { return m_dir.filePath(QStringLiteral("out.pdf")); }

    QTemporaryDir m_dir;
    ViewHarness m_view;
    CQtUserPrompts m_prompts;
    CPrintCommands m_commands{m_view.m_doc, m_view.m_setting, m_prompts};
};

TEST_F(PrintCommandsTest, AcceptedDialogPrintsEveryPage) {
    int offered = 0;
    const int answered = AnswerModals([&] { m_commands.OnFilePrint(nullptr); }, {[&](QWidget& modal) {
                                          auto* dialog = qobject_cast<QPrintDialog*>(&modal);
                                          ASSERT_NE(dialog, nullptr);
                                          offered = dialog->maxPage();
                                          dialog->accept();
                                      }});
    ASSERT_EQ(answered, 1);
    ASSERT_GT(offered, 1);
    EXPECT_EQ(PdfPageCount(Pdf()), offered);
}

TEST_F(PrintCommandsTest, JobThatCannotStartIsReported) {
    QString message;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    const int answered = AnswerModals([&] { m_commands.OnFilePrint(nullptr); },
                                      {[&](QWidget& modal) {
                                           auto* dialog = qobject_cast<QPrintDialog*>(&modal);
                                           ASSERT_NE(dialog, nullptr);
                                           // The printer goes away between the choice and the job: its output
                                           // cannot be opened.
                                           dialog->printer()->setOutputFileName(
                                               m_dir.filePath(QStringLiteral("gone/out.pdf")));
                                           dialog->done(QDialog::Accepted);
                                       },
                                       [&](QWidget& modal) {
                                           auto* box = qobject_cast<QMessageBox*>(&modal);
                                           ASSERT_NE(box, nullptr);
                                           message = box->text();
                                           caption = box->windowTitle();
                                           icon = box->icon();
                                           buttons = box->standardButtons();
                                           box->accept();
                                       }});
    EXPECT_EQ(answered, 2);
    // A PDF that cannot be written says which and why.
    EXPECT_EQ(message, QStringLiteral("%1 に書き込めませんでした。\n%2")
                           .arg(m_dir.filePath(QStringLiteral("gone/out.pdf")),
                                QStringLiteral("ファイルまたはフォルダーが見つかりません。")));
    EXPECT_EQ(caption, QStringLiteral("Vantrel")) << "as every other window of the program";
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_FALSE(QFile::exists(Pdf()));
}

TEST_F(PrintCommandsTest, AJobOfManyPagesIsAskedAboutAndNoGoesBackToTheDialog) {
    ViewHarness big;
    big.m_setting.Cols = 16;
    FakeUserPrompts user;
    CPrintCommands commands{big.m_doc, big.m_setting, user};
    commands.Printer().setOutputFormat(QPrinter::PdfFormat);
    commands.Printer().setOutputFileName(Pdf());
    big.Load(DataWords(16 * 80'000));
    int offered = 0;
    const int answered = AnswerModals([&] { commands.OnFilePrint(nullptr); },
                                      {[&](QWidget& modal) {
                                           auto* dialog = qobject_cast<QPrintDialog*>(&modal);
                                           ASSERT_NE(dialog, nullptr);
                                           offered = dialog->maxPage();
                                           dialog->printer()->setPrintRange(QPrinter::AllPages);
                                           dialog->done(QDialog::Accepted);
                                           modal.setProperty("vantrel-answered", QVariant()); // shown again
                                       },
                                       [&](QWidget& modal) {
                                           // After No the dialog comes back; a short range needs no question.
                                           auto* dialog = qobject_cast<QPrintDialog*>(&modal);
                                           ASSERT_NE(dialog, nullptr);
                                           dialog->printer()->setPrintRange(QPrinter::PageRange);
                                           dialog->printer()->setFromTo(2, 3);
                                           dialog->done(QDialog::Accepted);
                                       }});
    ASSERT_EQ(answered, 2);
    ASSERT_GT(offered, CPrintCommands::kPagesToConfirm);
    ASSERT_EQ(user.yesNoQuestions.size(), 1);
    EXPECT_TRUE(
        user.yesNoQuestions[0].startsWith(QString::number(offered) + QStringLiteral(" ページを印刷します。")))
        << user.yesNoQuestions[0].toStdString();
    EXPECT_EQ(PdfPageCount(Pdf()), 2);
}

} // namespace
