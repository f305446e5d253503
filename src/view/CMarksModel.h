#pragma once

#include "capture/ICaptureObserver.h"
#include "capture/MarkNotes.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

class CVantrelDoc;

// The marked words of the capture as a table: word number, estimated time, what the word holds, and
// the user's comment (the one column that can be edited). An observer of the capture: the marks are
// collected in steps of kStepWords words between the window's other work, those of words appended
// from where it stopped, all of them again when marks changed or the capture was replaced; until a new
// collection is complete the table shows the last one. Comments belong to word numbers and are kept
// for marked words only.
class CMarksModel final : public QAbstractTableModel, public ICaptureObserver {
    Q_OBJECT

public:
    enum Column { WordColumn, TimeColumn, ContentColumn, CommentColumn, ColumnCount };
    static constexpr std::uint64_t kStepWords = std::uint64_t{1} << 22;
    // The estimated time of raw word `raw`, in microseconds from the start.
    using TimeOf = std::function<std::uint64_t(std::uint64_t raw)>;

    // `doc` must outlive the model.
    CMarksModel(CVantrelDoc& doc, TimeOf timeOf, QObject* parent = nullptr);
    ~CMarksModel() override;
    CMarksModel(const CMarksModel&) = delete;
    CMarksModel& operator=(const CMarksModel&) = delete;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The raw index of the word of table row `row`.
    [[nodiscard]] std::uint64_t RawIndexOf(int row) const { return m_marks[static_cast<std::size_t>(row)]; }
    // Whether a collection is under way, and how far it is, 0 .. 100.
    [[nodiscard]] bool Collecting() const { return m_collecting; }
    [[nodiscard]] int PercentCollected() const;

    // The comments of the marked words, to be saved.
    [[nodiscard]] MarkNotes Notes() const;
    [[nodiscard]] bool HasNotes() const { return !m_notes.empty(); }
    // Comments read for the capture (opened from a file).
    void SetNotes(MarkNotes notes);
    // The estimated times are to be computed again (other line settings).
    void TimesChanged();

    void OnWordsAppended(const WordsAppended& appended) override;
    void OnMarksChanged() override { CollectAgain(); }
    void OnCaptureReplaced() override;

signals:
    // The user changed a comment.
    void notesEdited();
    // The list or the progress of its collection changed.
    void collectionChanged();

private:
    void CollectAgain();
    void Step();
    // Marked words of [from, to) appended to `marks`.
    void Scan(std::uint64_t from, std::uint64_t to, std::vector<std::uint64_t>& marks) const;

    CVantrelDoc& m_doc;
    TimeOf m_timeOf;
    std::vector<std::uint64_t> m_marks; // shown: raw indices of marked words, ascending
    std::uint64_t m_scanned = 0;        // words whose marks m_marks holds
    bool m_collecting = false;          // collecting all marks again into m_next
    std::vector<std::uint64_t> m_next;
    std::uint64_t m_nextScanned = 0;
    MarkNotes m_notes;
    QTimer m_step;
};
