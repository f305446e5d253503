#pragma once

#include <memory>

class CVantrelView;
class QPrinter;
class QWidget;

// The print, print preview and printer setup commands of the main window. The printer lives as long as
// the controller, so the paper, printer and options chosen once stay for the next job.
class CPrintCommands {
public:
    explicit CPrintCommands(CVantrelView& view);
    CPrintCommands(const CPrintCommands&) = delete;
    CPrintCommands& operator=(const CPrintCommands&) = delete;
    ~CPrintCommands();

    // Print (57607, Ctrl+P): the print dialog offering pages 1 .. page count, then the chosen pages.
    void OnFilePrint(QWidget* parent);
    // Print preview (57609): every page, rendered as they would print; its print button prints them.
    void OnFilePrintPreview(QWidget* parent);
    // Printer setup (57606): paper, orientation and margins of the next job.
    void OnFilePrintSetup(QWidget* parent);

    [[nodiscard]] QPrinter& Printer() { return *m_printer; }

private:
    CVantrelView& m_view;
    std::unique_ptr<QPrinter> m_printer;
};
