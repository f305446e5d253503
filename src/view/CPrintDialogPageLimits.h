#pragma once

#include <QObject>

class CViewPrinter;
class QDialog;
class QPageLayout;
class QPrintDialog;

// Keeps a print dialog's page limits in step with what is chosen inside it: the page count is taken
// again when another printer is picked and when the printer's properties (paper, orientation, margins)
// are accepted, and the dialog's page range fields take the new last page at once. What the dialog has
// not yet given to the printer is read from its fields.
class CPrintDialogPageLimits : public QObject {
public:
    // Both must outlive the limits.
    CPrintDialogPageLimits(QPrintDialog& dialog, const CViewPrinter& printer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Pages on `layout` of the dialog's printer; the dialog and its range fields end there.
    void Update(const QPageLayout& layout);
    // The layout a properties dialog holds for its printer, over the printer's own.
    [[nodiscard]] QPageLayout PendingLayout(const QDialog& properties) const;

    QPrintDialog& m_dialog;
    const CViewPrinter& m_printer;
};
