#include "view/CFramesModel.h"

#include "decode/FrameBytes.h"
#include "decode/FrameProblem.h"
#include "decode/FrameSummary.h"
#include "decode/ModbusFields.h"
#include "view/FrameBytesText.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStyle>
#include <algorithm>
#include <chrono>
#include <climits>

namespace {

using Clock = std::chrono::steady_clock;

int ClampRows(std::uint64_t count) {
    return static_cast<int>(std::min<std::uint64_t>(count, INT_MAX));
}

QString Milliseconds(std::uint64_t microseconds) {
    return QString::number(static_cast<double>(microseconds) / 1000.0, 'f', 3);
}

} // namespace

QString CFramesModel::ProtocolName(FrameProtocol protocol) {
    switch (protocol) {
    case FrameProtocol::Gap:
        return CFramesModel::tr("間隔");
    case FrameProtocol::Lines:
        return CFramesModel::tr("行");
    case FrameProtocol::ModbusRtu:
        return QStringLiteral("Modbus RTU");
    case FrameProtocol::ModbusAscii:
        return QStringLiteral("Modbus ASCII");
    case FrameProtocol::Nmea:
        return QStringLiteral("NMEA 0183");
    }
    return {};
}

namespace {

bool HasError(std::uint16_t problems) {
    return (problems & ~kProblemOpen) != 0;
}

// Batches the worker may have waiting: enough to keep it busy between two slices.
constexpr std::size_t kQueuedBatches = 4;
constexpr std::uint64_t kBatchFrames = std::uint64_t{1} << 16;

} // namespace

CFramesModel::CFramesModel(CVantrelDoc* doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc),
      m_worker([this] { QMetaObject::invokeMethod(this, &CFramesModel::OnTested, Qt::QueuedConnection); }) {
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &CFramesModel::Slice);
    m_doc->AddObserver(this);
}

CFramesModel::~CFramesModel() {
    m_doc->RemoveObserver(this);
}

void CFramesModel::SetFraming(std::optional<FramingOptions> framing) {
    m_framing = std::move(framing);
    Restart();
}

void CFramesModel::SetFilter(const FrameFilter& filter) {
    if (filter == m_filter) {
        return;
    }
    beginResetModel();
    m_filter = filter;
    StartFilter();
    m_rows = Filtered() ? 0 : (m_decoder ? ClampRows(m_decoder->FrameCount()) : 0);
    endResetModel();
    ScheduleSlice();
}

void CFramesModel::Restart() {
    beginResetModel();
    m_decoder.reset();
    if (m_framing) {
        m_decoder = std::make_unique<CFrameDecoder>(*m_framing);
    }
    StartFilter();
    m_rows = 0;
    endResetModel();
    emit decoderRestarted();
    ScheduleSlice();
}

void CFramesModel::SetDisplayCode(DisplayCode code) {
    if (code == m_displayCode) {
        return;
    }
    m_displayCode = code;
    if (m_rows > 0 && m_framing && !IsModbus(m_framing->protocol) &&
        m_framing->protocol != FrameProtocol::Nmea) {
        emit dataChanged(index(0, kSummary), index(m_rows - 1, kSummary));
    }
}

void CFramesModel::StartFilter() {
    m_matches.clear();
    m_fed = 0;
    m_tested = 0;
    m_batches.reset();
    if (m_decoder && Filtered()) {
        m_batches.emplace(m_filter);
        m_worker.Start(m_filter, m_decoder->Options().protocol, m_decoder->Options().timing);
    } else {
        m_worker.Stop();
    }
}

void CFramesModel::OnWordsAppended(const WordsAppended& /*appended*/) {
    ScheduleSlice();
}

void CFramesModel::OnCaptureReplaced() {
    Restart();
}

void CFramesModel::ScheduleSlice() {
    if (!m_decoder || m_sliceTimer.isActive()) {
        return;
    }
    // Work for this thread: words to decode, or frames to give the worker while it has room for them.
    // Waiting for the worker is no work: its reports bring the next slice.
    const bool decode = m_decoder->DecodedTo() < m_doc->Words().size();
    const bool feed =
        m_batches && m_fed < m_decoder->ClosedFrameCount() && m_worker.Queued() < kQueuedBatches;
    if (decode || feed) {
        m_sliceTimer.start();
    }
}

bool CFramesModel::Busy() const {
    if (!m_decoder) {
        return false;
    }
    return m_decoder->DecodedTo() < m_doc->Words().size() ||
           (m_batches && (m_fed < m_decoder->ClosedFrameCount() || m_tested < m_fed));
}

void CFramesModel::Finish() {
    while (Busy()) {
        Slice();
        m_worker.WaitIdle();
        Collect();
    }
    m_sliceTimer.stop();
}

void CFramesModel::Feed(Clock::time_point deadline) {
    const std::uint64_t closed = m_decoder->ClosedFrameCount();
    while (m_fed < closed && m_worker.Queued() < kQueuedBatches) {
        FrameBatch batch;
        m_batches->Fill(*m_decoder, m_doc->Words(), m_fed, kBatchFrames, batch);
        m_fed = batch.EndFrame();
        m_worker.Push(std::move(batch));
        if (Clock::now() >= deadline) {
            break;
        }
    }
}

bool CFramesModel::Collect() {
    if (!m_batches) {
        return false;
    }
    m_tested = m_worker.Take(m_matches);
    const int rows = ClampRows(m_matches.size());
    if (rows <= m_rows) {
        return false;
    }
    beginInsertRows({}, m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
    return true;
}

void CFramesModel::OnTested() {
    if (!m_decoder) {
        return;
    }
    const bool appended = Collect();
    emit progressChanged(m_decoder->DecodedTo(), m_doc->Words().size(), m_tested,
                         m_decoder->ClosedFrameCount());
    if (appended) {
        emit rowsAppended();
    }
    ScheduleSlice();
}

void CFramesModel::Slice() {
    if (!m_decoder) {
        return;
    }
    const WordStore& words = m_doc->Words();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSliceMs);
    const std::uint64_t before = m_decoder->FrameCount();
    const std::uint64_t changed = m_decoder->DecodeUntil(words, words.size(), deadline);
    const std::uint64_t after = m_decoder->FrameCount();
    bool appended = false;
    if (!Filtered()) {
        const int rows = ClampRows(after);
        if (rows < m_rows) {
            beginResetModel();
            m_rows = rows;
            endResetModel();
        } else {
            if (changed < before && m_rows > 0) {
                emit dataChanged(index(ClampRows(changed), 0), index(m_rows - 1, kColumns - 1));
            }
            if (rows > m_rows) {
                beginInsertRows({}, m_rows, rows - 1);
                m_rows = rows;
                endInsertRows();
                appended = true;
            }
        }
    } else if (m_batches) {
        Feed(std::max(deadline, Clock::now() + std::chrono::milliseconds(2)));
        appended = Collect();
    }
    emit progressChanged(m_decoder->DecodedTo(), words.size(), m_batches ? m_tested : after,
                         m_decoder->ClosedFrameCount());
    if (appended) {
        emit rowsAppended();
    }
    ScheduleSlice();
}

std::uint64_t CFramesModel::FrameOfRow(int row) const {
    return Filtered() ? m_matches[static_cast<std::size_t>(row)] : static_cast<std::uint64_t>(row);
}

int CFramesModel::RowOfFrame(std::uint64_t number) const {
    if (!Filtered()) {
        return number < static_cast<std::uint64_t>(m_rows) ? static_cast<int>(number) : -1;
    }
    const auto end = m_matches.begin() + m_rows;
    const auto it = std::lower_bound(m_matches.begin(), end, number);
    return it != end && *it == number ? static_cast<int>(it - m_matches.begin()) : -1;
}

int CFramesModel::RowOfWord(std::uint64_t rawIndex) const {
    if (!m_decoder) {
        return -1;
    }
    const std::uint64_t number = m_decoder->FrameAtOrAfter(rawIndex);
    if (number >= m_decoder->FrameCount() || m_decoder->Entry(number).First() > rawIndex) {
        return -1;
    }
    return RowOfFrame(number);
}

int CFramesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int CFramesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CFramesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case kNumber:
        return tr("番号");
    case kTime:
        return tr("≈時刻(秒)");
    case kDelta:
        return tr("前から(ms)");
    case kDirection:
        return tr("方向");
    case kLength:
        return tr("長さ");
    case kProtocol:
        return tr("プロトコル");
    case kSummary:
        return tr("内容");
    case kResponse:
        return tr("応答(ms)");
    case kStatus:
        return tr("状態");
    default:
        return {};
    }
}

QVariant CFramesModel::data(const QModelIndex& index, int role) const {
    if (!m_decoder || !index.isValid() || index.row() >= m_rows) {
        return {};
    }
    const std::uint64_t number = FrameOfRow(index.row());
    if (number >= m_decoder->FrameCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.column(), number);
    case Qt::ToolTipRole:
        return ToolTip(number);
    case Qt::ForegroundRole:
        if (HasError(m_decoder->Entry(number).Problems())) {
            return QBrush(QColor(170, 0, 0));
        }
        return {};
    case Qt::BackgroundRole:
        if (HasError(m_decoder->Entry(number).Problems())) {
            return QBrush(QColor(255, 228, 225));
        }
        return {};
    case Qt::DecorationRole:
        if (index.column() == kStatus && HasError(m_decoder->Entry(number).Problems())) {
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == kNumber || index.column() == kTime || index.column() == kDelta ||
            index.column() == kLength || index.column() == kResponse) {
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    default:
        return {};
    }
}

QString CFramesModel::CellText(int column, std::uint64_t number) const {
    const FrameProtocol protocol = m_decoder->Options().protocol;
    switch (column) {
    case kNumber:
        return QString::number(number);
    case kDirection:
        return m_decoder->Entry(number).Txd() ? QStringLiteral("TXD") : QStringLiteral("RXD");
    case kLength:
        return QString::number(m_decoder->Entry(number).ByteCount());
    case kProtocol:
        return ProtocolName(protocol);
    case kStatus:
        return QString::fromLatin1(FrameStatusName(m_decoder->Entry(number).Problems()));
    case kSummary: {
        const FrameEntry entry = m_decoder->Entry(number);
        const std::vector<std::uint8_t> bytes = FrameBytes(m_doc->Words(), entry);
        if (protocol == FrameProtocol::Gap || protocol == FrameProtocol::Lines) {
            return FrameBytesText(m_codes, m_displayCode, bytes);
        }
        QString text = QString::fromStdString(FrameSummary(protocol, bytes, entry.Role(), entry.Problems()));
        if (IsModbus(protocol) && !bytes.empty()) {
            const ModbusFields fields = DecodeModbusFields(protocol, bytes, entry.Role());
            if (fields.present) {
                text = tr("ユニット %1: %2").arg(fields.unit).arg(text);
            }
        }
        return text;
    }
    default:
        break;
    }
    const Frame frame = m_decoder->WithTimes(m_doc->Words(), number);
    switch (column) {
    case kTime:
        return QString::number(static_cast<double>(frame.startMicroseconds) / 1e6, 'f', 6);
    case kDelta:
        if (number == 0) {
            return {};
        }
        return Milliseconds(frame.startMicroseconds -
                            std::min(frame.startMicroseconds,
                                     m_decoder->WithTimes(m_doc->Words(), number - 1).startMicroseconds));
    case kResponse:
        return frame.responseMicroseconds ? Milliseconds(*frame.responseMicroseconds) : QString();
    default:
        return {};
    }
}

QString CFramesModel::ToolTip(std::uint64_t number) const {
    const FrameEntry entry = m_decoder->Entry(number);
    const Frame frame = m_decoder->WithTimes(m_doc->Words(), number);
    const std::vector<std::uint8_t> bytes = FrameBytes(m_doc->Words(), entry);
    QString hex;
    for (std::size_t i = 0; i < bytes.size() && i < 96; ++i) {
        hex += QStringLiteral("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    if (bytes.size() > 96) {
        hex += QStringLiteral("…");
    }
    QStringList lines;
    lines << tr("フレーム %1 (%2, %3 バイト, ワード %4-%5)")
                 .arg(number)
                 .arg(frame.txd ? QStringLiteral("TXD") : QStringLiteral("RXD"))
                 .arg(frame.byteCount)
                 .arg(frame.first)
                 .arg(frame.last);
    lines << QString::fromStdString(
        FrameSummary(m_decoder->Options().protocol, bytes, entry.Role(), entry.Problems()));
    lines << hex.trimmed();
    lines << tr("状態: %1").arg(QString::fromStdString(FrameProblemList(frame.problems)));
    lines << tr("≈開始 %1 秒, 長さ %2 ms")
                 .arg(static_cast<double>(frame.startMicroseconds) / 1e6, 0, 'f', 6)
                 .arg(Milliseconds(frame.durationMicroseconds));
    if (frame.replyTo) {
        lines << tr("フレーム %1 への応答").arg(*frame.replyTo);
    }
    if (frame.responseMicroseconds) {
        lines << tr("応答時間 %1 ms").arg(Milliseconds(*frame.responseMicroseconds));
    }
    return lines.join(QLatin1Char('\n'));
}
