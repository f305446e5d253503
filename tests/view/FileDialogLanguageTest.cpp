// Qt's own file dialog lists files in the program's language: the type column in the program's words
// (Qt's catalogues have none for it) and the sizes and dates in the default locale, not the system's.
#include "WaitUntil.h"
#include "view/CFileListTexts.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The shown text of each row of the dialog's list, by name: column -> text.
std::map<QString, std::map<int, QString>> ListedRows(const QAbstractItemModel& model,
                                                     const QModelIndex& root) {
    std::map<QString, std::map<int, QString>> rows;
    for (int row = 0; row < model.rowCount(root); ++row) {
        const QString name = model.index(row, 0, root).data().toString();
        for (int column = 1; column < model.columnCount(root); ++column) {
            rows[name][column] = model.index(row, column, root).data().toString();
        }
    }
    return rows;
}

TEST(FileDialogLanguage, TypesAndDatesFollowTheProgramsLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    for (const QString& name : {QStringLiteral("capture.vtr"), QStringLiteral("README")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(name == QLatin1String("README") ? 0 : 1500, 'x'));
    }
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);

    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    CFileListTexts::Apply(dialog);
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(dynamic_cast<CFileListTexts*>(list->model()), nullptr) << "the list does not show the texts";
    const QAbstractItemModel& model = *list->model();
    std::map<QString, std::map<int, QString>> rows;
    // The file system model fills in the list from a thread of its own.
    EXPECT_TRUE(WaitUntil(
        [&] {
            rows = ListedRows(model, list->rootIndex());
            return rows.size() == 3 && !rows[QStringLiteral("capture.vtr")][3].isEmpty();
        },
        kWaitBound, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }));
    EXPECT_EQ(rows[QStringLiteral("folder")][2], QStringLiteral("フォルダー"));
    EXPECT_EQ(rows[QStringLiteral("capture.vtr")][2], QStringLiteral("vtr ファイル"));
    EXPECT_EQ(rows[QStringLiteral("README")][2], QStringLiteral("ファイル"));
    const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("capture.vtr"))).lastModified();
    EXPECT_EQ(rows[QStringLiteral("capture.vtr")][3], japanese.toString(modified, QLocale::ShortFormat));
    // Sizes in the default locale too (Qt's own follow the system's, "0 bytes" under C); a folder has none.
    EXPECT_EQ(rows[QStringLiteral("README")][1], japanese.formattedDataSize(0));
    EXPECT_EQ(rows[QStringLiteral("capture.vtr")][1], japanese.formattedDataSize(1500));
    EXPECT_EQ(rows[QStringLiteral("folder")][1], QString());
    QLocale::setDefault(QLocale::system());
}

} // namespace
