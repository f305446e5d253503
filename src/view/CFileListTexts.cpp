#include "view/CFileListTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace {

// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

QString TypeText(const QFileInfo& info) {
    if (info.isRoot()) {
        return QCoreApplication::translate("CFileListTexts", "ドライブ");
    }
    if (info.isDir()) {
        return QCoreApplication::translate("CFileListTexts", "フォルダー");
    }
    if (info.suffix().isEmpty()) {
        return QCoreApplication::translate("CFileListTexts", "ファイル");
    }
    return QCoreApplication::translate("CFileListTexts", "%1 ファイル").arg(info.suffix());
}

} // namespace

QVariant CFileListTexts::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole || index.column() < kSizeColumn ||
        index.column() > kDateColumn) {
        return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kSizeColumn) {
        // Qt writes sizes in the system's locale ("0 bytes" under C), not the program's.
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    }
    if (index.column() == kTypeColumn) {
        return TypeText(files->fileInfo(source));
    }
    return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
}

void CFileListTexts::Apply(QFileDialog& dialog) {
    dialog.setProxyModel(new CFileListTexts(&dialog));
    // Qt sizes these columns for its own English texts, which cuts the Japanese ones short.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->header()->setSectionResizeMode(kSizeColumn, QHeaderView::ResizeToContents);
        list->header()->setSectionResizeMode(kTypeColumn, QHeaderView::ResizeToContents);
        list->header()->setSectionResizeMode(kDateColumn, QHeaderView::ResizeToContents);
    }
}
