#pragma once

#include "app/commands/IExportPrompts.h"

#include <QPointer>
#include <QWidget>

// The real user of the export command: the export dialog, then a file dialog.
class CQtExportPrompts : public IExportPrompts {
public:
    void SetParent(QWidget* parent) { m_parent = parent; }

    std::optional<Choice> AskExport(bool hasMarks, bool hasFilter) override;
    QString AskExportFileName(ExportFormat format, const QString& suggestion) override;

private:
    QPointer<QWidget> m_parent;
};
