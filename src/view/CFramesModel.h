#pragma once

#include "capture/CVantrelDoc.h"
#include "capture/ICaptureObserver.h"
#include "decode/CFrameBatchMaker.h"
#include "decode/CFrameDecoder.h"
#include "decode/CFrameFilterWorker.h"
#include "decode/FrameFilter.h"
#include "decode/FramingOptions.h"
#include "view/DisplayCode.h"
#include "view/DisplayCodes.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The frames of the capture as a table, one row per frame, for the frames pane. Only the 16-byte index of
// each frame is kept (the decoder's); every cell is read from the frame's words when the view asks, so a
// capture of ten million frames costs no more to show than one of a hundred. An observer of the capture:
// new words are decoded in slices of a few milliseconds on the window's thread, never holding it longer,
// and a filter runs over the frames on a thread of its own (CFrameFilterWorker), its rows added as they
// are found; a new filter or framing drops the old one's work.
class CFramesModel : public QAbstractTableModel, public ICaptureObserver {
    Q_OBJECT

public:
    enum Column {
        kNumber,
        kTime,
        kDelta,
        kDirection,
        kLength,
        kProtocol,
        kSummary,
        kResponse,
        kStatus,
        kColumns
    };

    // `doc` must outlive the model.
    explicit CFramesModel(CVantrelDoc* doc, QObject* parent = nullptr);
    CFramesModel(const CFramesModel&) = delete;
    CFramesModel& operator=(const CFramesModel&) = delete;
    ~CFramesModel() override;

    // The framing rule, or none (no rows).
    void SetFraming(std::optional<FramingOptions> framing);
    [[nodiscard]] const std::optional<FramingOptions>& Framing() const { return m_framing; }
    // The frames shown; an empty filter shows all.
    void SetFilter(const FrameFilter& filter);
    [[nodiscard]] const FrameFilter& Filter() const { return m_filter; }

    // The display code of the summaries of gap and lines frames (the grid's).
    void SetDisplayCode(DisplayCode code);

    // The name of a rule as the list shows it.
    [[nodiscard]] static QString ProtocolName(FrameProtocol protocol);

    // Decodes and filters until every word is done (tests, and before an export of the shown frames).
    void Finish();
    // True while words or frames wait for their slice.
    [[nodiscard]] bool Busy() const;

    // The frame a row shows, and the row that shows frame `number` (-1: none, e.g. filtered out).
    [[nodiscard]] std::uint64_t FrameOfRow(int row) const;
    [[nodiscard]] int RowOfFrame(std::uint64_t number) const;
    // The row of the frame that holds raw word `rawIndex`, -1 when no shown frame holds it.
    [[nodiscard]] int RowOfWord(std::uint64_t rawIndex) const;
    [[nodiscard]] CFrameDecoder* Decoder() const { return m_decoder.get(); }
    [[nodiscard]] const CVantrelDoc& Document() const { return *m_doc; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

    void OnWordsAppended(const WordsAppended& appended) override;
    void OnCaptureReplaced() override;

    // The longest a slice of decoding or filtering holds the window's thread.
    static constexpr int kSliceMs = 8;

signals:
    // Progress of the decode and the filter: frames tested of the frames decoded, words decoded of all.
    void progressChanged(std::uint64_t wordsDone, std::uint64_t wordsTotal, std::uint64_t framesTested,
                         std::uint64_t framesTotal);
    // New rows came at the end (live frames, or the filter's results).
    void rowsAppended();
    // Decoder() is another decoder (or none): the framing changed, or the capture was replaced.
    void decoderRestarted();

private:
    void Restart();
    void StartFilter();
    void Slice();
    // Gives the worker the frames closed since, a few batches ahead of it, until `deadline`.
    void Feed(std::chrono::steady_clock::time_point deadline);
    // Adds the rows of the frames the worker found.
    bool Collect();
    void OnTested();
    void ScheduleSlice();
    [[nodiscard]] QString CellText(int column, std::uint64_t number) const;
    [[nodiscard]] QString ToolTip(std::uint64_t number) const;
    [[nodiscard]] bool Filtered() const { return !m_filter.Empty(); }

    CVantrelDoc* m_doc;
    CDisplayCodes m_codes;
    DisplayCode m_displayCode = DisplayCode::Ascii;
    std::optional<FramingOptions> m_framing;
    FrameFilter m_filter;
    std::unique_ptr<CFrameDecoder> m_decoder;
    std::optional<CFrameBatchMaker> m_batches;
    std::uint64_t m_fed = 0;              // frames given to the worker
    std::uint64_t m_tested = 0;           // of those, the frames it tested
    std::vector<std::uint64_t> m_matches; // the frames that pass a filter, in order
    int m_rows = 0;
    QTimer m_sliceTimer;
    CFrameFilterWorker m_worker; // last: stopped before the members it reports to go
};
