#pragma once

#include <memory>

class CVantrelDoc;
class CViewSetting;
class IUserPrompts;
class QPrinter;
class QWidget;

// The print, print preview and printer setup commands of the main window, over the document and the view
// settings (never the window itself). The printer lives as long as the controller, so the paper, printer
// and options chosen once stay for the next job.
class CPrintCommands {
public:
    // All must outlive the commands; `prompts` tells a job that cannot start.
    CPrintCommands(const CVantrelDoc& doc, const CViewSetting& setting, IUserPrompts& prompts);
    CPrintCommands(const CPrintCommands&) = delete;
    CPrintCommands& operator=(const CPrintCommands&) = delete;
    ~CPrintCommands();

    // Print (57607, Ctrl+P): the print dialog offering pages 1 .. page count (following the printer and
    // paper chosen in it), then the chosen pages under a progress dialog whose cancel ends the job. A job
    // of more than kPagesToConfirm pages is asked about first; No goes back to the dialog, where a page
    // range can be chosen.
    void OnFilePrint(QWidget* parent);
    // Print preview (57609): the pages rendered as they would print, only those in view; its print
    // button prints them.
    void OnFilePrintPreview(QWidget* parent);
    // Printer setup (57606): paper, orientation and margins of the next job.
    void OnFilePrintSetup(QWidget* parent);

    [[nodiscard]] QPrinter& Printer();

    static constexpr int kPagesToConfirm = 1000;

private:
    // The print dialog and the job; false when the user closed the dialog without printing.
    bool PrintWithDialog(QWidget* parent);

    const CVantrelDoc& m_doc;
    const CViewSetting& m_setting;
    IUserPrompts& m_prompts;
    std::unique_ptr<QPrinter> m_printer;
};
