#pragma once

#include <QString>

class CViewSetting;

// Prints a capture file without showing a window, laid out with `setting` (Cols, IdleTime, display code,
// lanes, FontSize). With `pdfOut` empty it goes to the system's default printer, otherwise to the PDF
// file `pdfOut` on A4 paper. Pages fromPage..toPage of the job are printed; 0 for fromPage means the
// first page and 0 for toPage the last. Returns 0, or non-zero with a one-line reason in `*error`
// (unless null): the file cannot be read, there is no printer, the range holds none of the pages, or
// the output cannot be written. Needs a QApplication; any platform will do, offscreen included.
int PrintCaptureFile(const QString& file, const QString& pdfOut, int fromPage, int toPage,
                     const CViewSetting& setting, QString* error);
