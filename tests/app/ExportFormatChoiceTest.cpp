// The export dialog, --export and the file dialog offer exactly the rows of the export formats' table.
#include "app/commands/CExportCommands.h"
#include "app/commands/CExportDialog.h"
#include "app/commands/CQtExportPrompts.h"
#include "app/shell/CCommandLine.h"
#include "capture/ExportFormats.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A string_view need not end in a null character, so the length is passed along.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(ExportFormatChoiceTest, TheDialogOffersEveryFormatInTheTablesOrder) {
    for (const ExportFormatInfo& chosen : ExportFormats()) {
        // A fresh dialog for each format, so that the choice made in one pass cannot carry over
        // into the next.
        CExportDialog dialog(false);
        QList<QRadioButton*> offered;
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
            // The object name picks out the format buttons, so radio buttons for other choices do
            // not upset the count or the order.
            if (button->objectName().startsWith(QStringLiteral("format"))) {
                offered.append(button);
            }
        }
        ASSERT_EQ(offered.size(), static_cast<qsizetype>(ExportFormats().size()));
        for (qsizetype i = 0; i < offered.size(); ++i) {
            // findChildren returns these siblings in the order they were added to their parent, so
            // button i must carry the text of row i.
            EXPECT_EQ(offered[i]->text(),
                      QCoreApplication::translate("ExportFormat", ExportFormats()[i].choice));
            if (ExportFormats()[i].id == chosen.id) {
                offered[i]->setChecked(true);
            }
        }
        EXPECT_EQ(dialog.GetChoice().format, chosen.id) << chosen.name;
    }
}

TEST(ExportFormatChoiceTest, TheFrameFormatsOfferThePanesFilterWhenOneIsSet) {
    for (const bool hasFilter : {false, true}) {
        for (const ExportFormatInfo& format : ExportFormats()) {
            CExportDialog dialog(false, hasFilter);
            // The buttons are named "format" plus the format's name with a capital first letter: a
            // format named "abc" would be looked up as "formatAbc".
            QString name = Text(format.name);
            name[0] = name[0].toUpper();
            dialog.findChild<QRadioButton*>(QStringLiteral("format") + name)->setChecked(true);
            QCheckBox* box = dialog.FilterBox();
            const bool framed = format.framing != ExportFraming::None;
            EXPECT_EQ(box->isEnabled(), hasFilter && framed) << format.name;
            EXPECT_FALSE(box->isChecked()) << format.name << ": off until asked for";
            // setChecked() also works on a disabled box. That lets the next check show that a tick
            // in a box the user cannot reach does not filter the export.
            box->setChecked(true);
            EXPECT_EQ(dialog.GetChoice().filtered, hasFilter && framed) << format.name;
        }
    }
}

TEST(ExportFormatChoiceTest, TheCommandLineTakesEveryNameOfTheTable) {
    QStringList names;
    for (const ExportFormatInfo& format : ExportFormats()) {
        names.append(Text(format.name));
        const CCommandLine line = CCommandLine::Parse(
            {QStringLiteral("vantrel"), QStringLiteral("--export"), Text(format.name), "out", "cap.vtr"});
        ASSERT_EQ(line.GetAction(), CCommandLine::Action::Export) << format.name;
        EXPECT_EQ(line.ExportFormatChosen(), format.id) << format.name;
    }
    const CCommandLine help = CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--help")});
    // The help joins the names with "|" and the error text below with ", ", both in the table's
    // order, so a new row must appear in both.
    EXPECT_TRUE(help.Text().contains(names.join(QLatin1Char('|')))) << help.Text().toStdString();
    const CCommandLine unknown =
        CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--export"), "xml", "out", "cap.vtr"});
    EXPECT_EQ(unknown.GetAction(), CCommandLine::Action::Error);
    EXPECT_TRUE(unknown.Text().contains(names.join(QStringLiteral(", ")))) << unknown.Text().toStdString();
}

TEST(ExportFormatChoiceTest, TheFileDialogShowsTheFormatsFiles) {
    for (const ExportFormatInfo& format : ExportFormats()) {
        EXPECT_EQ(CExportCommands::Extension(format.id), QLatin1Char('.') + Text(format.extension));
        QStringList filters;
        QString suffix;
        // AskExportFileName blocks in a modal dialog, so the answer has to come from a timer
        // running in that dialog's own event loop. It looks every 10 ms until the dialog is the
        // active modal widget.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Stopped first, so that the dialog is read and rejected once.
                poll.stop();
                filters = dialog->nameFilters();
                suffix = dialog->defaultSuffix();
                dialog->reject();
            }
        });
        poll.start(10);
        CQtExportPrompts prompts;
        EXPECT_TRUE(
            prompts
                .AskExportFileName(format.id, QStringLiteral("cap") + CExportCommands::Extension(format.id))
                .isEmpty());
        // The whole list is compared, so the dialog may offer no filter besides the format's own.
        EXPECT_EQ(filters, QStringList{QCoreApplication::translate("ExportFormat", format.filter)})
            << format.name;
        EXPECT_EQ(suffix, Text(format.extension));
    }
}

} // namespace
