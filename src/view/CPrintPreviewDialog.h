#pragma once

#include <QDialog>

class CPreviewPages;
class CViewPrinter;
class QAction;
class QLabel;
class QPrinter;
class QSpinBox;

// The print preview window: the pages of the job as they would print, a tool bar to print, set up the
// page, move between pages and zoom. Printing and page setup are left to whoever opened it.
class CPrintPreviewDialog : public QDialog {
    Q_OBJECT

public:
    // Both must outlive the dialog.
    CPrintPreviewDialog(CViewPrinter& printer, QPrinter& device, QWidget* parent = nullptr);

    // Reads the paper and the page count again, after a page setup.
    void Refresh();
    [[nodiscard]] CPreviewPages& Pages() { return *m_pages; }

signals:
    void printRequested();
    void pageSetupRequested();

private:
    void ShowPage(qint64 page);
    void ShowZoom(double zoom);

    CPreviewPages* m_pages;
    QSpinBox* m_pageField;
    QLabel* m_pageCount;
    QLabel* m_zoomText;
    QAction* m_fitWidth = nullptr;
    QAction* m_fitPage = nullptr;
};
