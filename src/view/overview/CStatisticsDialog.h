#pragma once

#include "capture/ICaptureObserver.h"
#include "capture/LineTiming.h"
#include "decode/overview/CStatisticsWorker.h"
#include "decode/overview/CaptureStatistics.h"

#include <QDialog>
#include <memory>

class CFrameFigures;
class CFramesModel;
class CHistogramChart;
class CVantrelDoc;
class CRatePlot;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QTableWidget;
struct TransactionStats;
class WordStore;

// The statistics of the capture, or of its first to its last marked word: a table of figures
// (StatisticsRows) that can be copied as text or saved as CSV, the histogram of idle times and the bytes
// per second over the capture's time. Counted on a worker thread when opened, when the range changes,
// and, when it watches a document, when the marks change or the capture is replaced; with progress shown,
// the figures shown stay until new ones are ready. The words must outlive the dialog.
class CStatisticsDialog : public QDialog, public ICaptureObserver {
    Q_OBJECT

public:
    CStatisticsDialog(const WordStore& words, LineTiming timing, QWidget* parent = nullptr);
    // Of the document's words, counted again when its marks change or its capture is replaced.
    CStatisticsDialog(CVantrelDoc& doc, LineTiming timing, QWidget* parent = nullptr);
    ~CStatisticsDialog() override;

    // The figures shown (none counted yet: all zero).
    [[nodiscard]] const CaptureStatistics& Statistics() const { return *m_stats; }
    // Whether a count is under way.
    [[nodiscard]] bool Counting() const { return m_counting; }
    // Only the marked range (false with the whole capture when nothing is marked).
    bool ShowMarkedRange(bool marked);
    // Puts the figures on the clipboard as "label: value" lines, with a protocol chosen those of its
    // frames after them (as far as they are counted).
    void Copy() const;
    // Writes the figures as CSV to `path`, with a protocol chosen those of its frames after them; false
    // when the file cannot be written.
    bool SaveCsv(const QString& path) const;
    // Adds the frames, their errors and the response times of the protocol chosen in the frames pane of
    // `frames` (which must outlive the dialog), counted for the same range.
    void SetFrames(CFramesModel& frames);
    [[nodiscard]] CFrameFigures* FrameFigures() const { return m_frameFigures; }
    [[nodiscard]] CRatePlot* RatePlot() const { return m_rate; }
    [[nodiscard]] CHistogramChart* IdleChart() const { return m_idle; }

    void OnMarksChanged() override;
    void OnCaptureReplaced() override;

signals:
    // New figures are shown.
    void counted();
    // A click on the plot asks for raw word `raw` at the grid's cursor.
    void wordChosen(quint64 raw);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Recount();
    void Show(std::shared_ptr<const CaptureStatistics> stats);
    void AskAndSaveCsv();
    // The frames' figures to copy and save: none without a protocol.
    [[nodiscard]] const TransactionStats* FrameStatistics() const;

    const WordStore& m_words;
    CVantrelDoc* m_doc = nullptr;
    LineTiming m_timing;
    bool m_marked = false;
    std::shared_ptr<const CaptureStatistics> m_stats;
    CStatisticsWorker m_worker;
    // Which count's answers are wanted: an answer of an older one is dropped.
    std::uint64_t m_job = 0;
    bool m_counting = false;
    QComboBox* m_range;
    QProgressBar* m_progress;
    QTableWidget* m_table;
    CHistogramChart* m_idle;
    QCheckBox* m_logarithmic;
    CRatePlot* m_rate;
    QWidget* m_charts;
    CFrameFigures* m_frameFigures = nullptr;
};
