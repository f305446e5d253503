#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// The file list of Qt's own file dialog in the program's language: the type column, for which Qt's
// catalogues lack texts, and the sizes and modification dates, which Qt writes in the system's locale
// rather than the program's (QLocale's default).
class CFileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    // Puts the texts into `dialog`'s file list; a dialog of the desktop's own has its own texts.
    static void Apply(QFileDialog& dialog);
};
