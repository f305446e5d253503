// Qt's print dialog under Qt's Japanese catalogue, completed by the program: no English left.
#include "WaitUntil.h"
#include "view/PrintDialogTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// A text with Latin letters and no Japanese character: left in English. "OK" is Japanese too.
bool English(const QString& text) {
    if (text == QLatin1String("OK")) {
        return false;
    }
    const bool latin =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c < u'\x80'; });
    const bool japanese =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
    return latin && !japanese;
}

QStringList EnglishTexts(const QWidget& dialog) {
    QStringList found;
    for (const auto* button : dialog.findChildren<QAbstractButton*>()) {
        if (English(button->text()) || English(button->toolTip())) {
            found << button->objectName() + QStringLiteral(": ") + button->text() + u' ' + button->toolTip();
        }
    }
    for (const auto* label : dialog.findChildren<QLabel*>()) {
        if (English(label->text())) {
            found << label->objectName() + QStringLiteral(": ") + label->text();
        }
    }
    for (const auto* box : dialog.findChildren<QGroupBox*>()) {
        if (English(box->title())) {
            found << box->objectName() + QStringLiteral(": ") + box->title();
        }
    }
    for (const auto* tabs : dialog.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (English(tabs->tabText(i))) {
                found << tabs->objectName() + QStringLiteral(": ") + tabs->tabText(i);
            }
        }
    }
    for (const auto* widget : dialog.findChildren<QWidget*>()) {
        if (English(widget->toolTip())) {
            found << widget->objectName() + QStringLiteral(" tool tip: ") + widget->toolTip();
        }
    }
    return found;
}

TEST(PrintDialogLanguage, JapaneseThroughout) {
    QTranslator qt;
    if (!qt.load(QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        GTEST_SKIP() << "Qt's Japanese catalogue (qt6-translations-l10n) is not installed";
    }
    QCoreApplication::installTranslator(&qt);
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        CompletePrintDialogTexts(dialog);
        const QStringList english = EnglishTexts(dialog);
        EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();

        // The printer's properties dialog, made when first opened, is checked while it runs: opened by a
        // click, and by the button's mnemonic or the keyboard, which click a moment after the press.
        auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        for (const bool animated : {false, true}) {
            QStringList englishInProperties{QStringLiteral("(the properties dialog never opened)")};
            bool checked = false;
            QTimer check;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            QObject::connect(&check, &QTimer::timeout, [&] {
                QDialog* opened = nullptr;
                for (auto* child : dialog.findChildren<QDialog*>()) {
                    opened = child->isVisible() ? child : opened;
                }
                const bool named = opened != nullptr && EnglishTexts(*opened).isEmpty();
                if (opened != nullptr && (named || std::chrono::steady_clock::now() > deadline)) {
                    englishInProperties = EnglishTexts(*opened);
                    opened->reject();
                    check.stop();
                    checked = true;
                }
            });
            check.start(10);
            if (animated) {
                properties->animateClick();
                EXPECT_TRUE(WaitUntil([&] { return checked; }, kWaitBound,
                                      [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }));
            } else {
                properties->click();
            }
            EXPECT_TRUE(englishInProperties.isEmpty())
                << (animated ? "animated: " : "clicked: ") << englishInProperties.join(u'\n').toStdString();
        }
    }
    QCoreApplication::removeTranslator(&qt);
}

} // namespace
