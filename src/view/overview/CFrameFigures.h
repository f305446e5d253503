#pragma once

#include "decode/TransactionStats.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class CFramesModel;
class CHistogramChart;
class QLabel;

// The statistics window's part for the protocol chosen in the frames pane: the frames of the range, those
// with an error, the requests, responses, timeouts and CRC errors, and the histogram of response times.
// Counted from the frames pane's decoder a few milliseconds at a time on the window's thread (the decoder
// lives there), as far as it has decoded, and again when it starts again. Hidden without a protocol.
class CFrameFigures : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSliceMs = 8;

    // `frames` must outlive the part.
    explicit CFrameFigures(CFramesModel& frames, QWidget* parent = nullptr);

    // The frames whose first word lies in raw words [first, last).
    void SetRange(std::uint64_t first, std::uint64_t last);
    // What is counted so far; none without a protocol.
    [[nodiscard]] const TransactionStats* Stats() const { return m_builder ? &m_builder->Stats() : nullptr; }
    // Whether every frame decoded so far is counted.
    [[nodiscard]] bool UpToDate() const { return m_upToDate; }
    [[nodiscard]] CHistogramChart* Chart() const { return m_chart; }
    [[nodiscard]] QString FiguresText() const;

private:
    void Restart();
    void Slice();
    void Publish();

    CFramesModel& m_frames;
    std::uint64_t m_first = 0;
    std::uint64_t m_last = CTransactionStatsBuilder::kAllWords;
    std::unique_ptr<CTransactionStatsBuilder> m_builder;
    bool m_upToDate = true;
    QLabel* m_figures;
    CHistogramChart* m_chart;
    QTimer m_sliceTimer;
};
