#pragma once

#include "capture/LineTiming.h"
#include "decode/overview/CaptureStatistics.h"

#include <QDialog>

class QComboBox;
class QTableWidget;
class WordStore;

// The statistics of the capture, or of its first to its last marked word, as a table of figures
// (StatisticsRows) that can be copied as text or saved as CSV. Counted when opened and when the range
// changes; the words must outlive the dialog.
class CStatisticsDialog : public QDialog {
    Q_OBJECT

public:
    CStatisticsDialog(const WordStore& words, LineTiming timing, QWidget* parent = nullptr);

    [[nodiscard]] const CaptureStatistics& Statistics() const { return m_stats; }
    // Only the marked range (false with the whole capture when nothing is marked).
    bool ShowMarkedRange(bool marked);
    // Puts the figures on the clipboard as "label: value" lines.
    void Copy() const;
    // Writes the figures as CSV to `path`; false when the file cannot be written.
    bool SaveCsv(const QString& path) const;

private:
    void Recount();
    void AskAndSaveCsv();

    const WordStore& m_words;
    LineTiming m_timing;
    bool m_marked = false;
    CaptureStatistics m_stats;
    QComboBox* m_range;
    QTableWidget* m_table;
};
