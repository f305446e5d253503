/*
 * Records from the device to files or standard output without a window. The link's reader thread
 * posts batches into a sink; the recorder's loop takes them, runs the triggers, marks words,
 * collects snapshots and writes the rest, changing files as the ring requires. Words are counted
 * by a raw index from the start of the recording, which ties triggers, limits, snapshots and file
 * offsets together. The loop ends on a signal, a limit, a write failure or a lost device; then the
 * link is stopped before the last batches are drained and the files closed.
 */
#include "app/batch/RecordJob.h"

#include "app/batch/CRecorderSink.h"
#include "app/commands/OpenFailureMessage.h"
#include "app/shell/CAppSettings.h"
#include "app/shell/CCommandLine.h"
#include "app/shell/TranslatedUserText.h"
#include "capture/CRingFiles.h"
#include "capture/CaptureFile.h"
#include "capture/LineTiming.h"
#include "capture/WriteTarget.h"
#include "decode/CLiveRecords.h"
#include "decode/CTriggerEngine.h"
#include "device/CCaptureLink.h"
#include "device/DriverPath.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"

#include <QCoreApplication>
#include <QDir>
#include <atomic>
#include <bit>
#include <csignal>
#include <cstdio>
#include <deque>
#include <sys/statvfs.h>

namespace {

// Holds the number of the last end signal, 0 while none has come; the recording loop reads it on
// each pass.
std::atomic<int> g_endSignal{0};

// Only stores the number, because little else is allowed in a signal handler; stopping and closing
// happen in the loop.
extern "C" void OnEndSignal(int signal) {
    g_endSignal.store(signal);
}

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // A reader of standard output that goes away ends the recording with a message, not silently.
    std::signal(SIGPIPE, SIG_IGN);
}

void Say(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
}

// "12.3 GB" and the like, in decimal units as df -H.
QString Size(std::uint64_t bytes) {
    static const char* const units[] = {"B", "kB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // 1500 bytes become 1.5 and "1.5 kB", while 999 stay "999 B" without a decimal; the bound of 5
    // keeps the index inside the table.
    while (value >= 1000 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', unit == 0 ? 0 : 1).arg(QLatin1String(units[unit]));
}

// A file of the words around a hit: those before it were kept, those after it come.
struct Snapshot {
    std::uint64_t first = 0; // raw index of its first word
    std::uint64_t end = 0;   // raw index after its last word
    // Element i has raw index first + i, without gaps; the snapshot is complete once first plus
    // the size reaches end.
    std::vector<CaptureWord> words;
};

// Lives for one recording. Its methods run on the thread that calls Run; the sink is the only
// thing shared with the reader thread.
class CRecorder {
public:
    // Keeps a reference to the command line's request, so the command line must outlive the
    // recorder. The members are initialised in the order of their declaration, and m_files and
    // m_engine already read m_request, which must therefore stay declared first.
    CRecorder(const CCommandLine& commandLine, const CMonitorSetting& setting)
        : m_request(commandLine.Record()), m_setting(setting),
          m_files(FileNameOf(m_request.out), m_request.pcap ? ".pcap" : ".vtr", m_request.ring),
          m_engine(m_request.triggers, Framing(commandLine, setting)),
          m_framing(Framing(commandLine, setting)) {
        for (const TriggerRule& rule : m_request.triggers) {
            if (rule.action == TriggerAction::Snapshot) {
                // One history serves all snapshot rules, so it is sized for the one that looks
                // back furthest.
                m_historyWords = std::max<std::uint64_t>(m_historyWords, rule.after);
            }
        }
        if (m_request.words) {
            m_stopAt = *m_request.words;
        }
    }

    int Run(CCaptureLink& link);

private:
    // Static because the constructor calls it while members are still being initialised. The
    // timing comes from the line settings of this recording, which may differ from the stored
    // ones.
    static std::optional<FramingOptions> Framing(const CCommandLine& commandLine,
                                                 const CMonitorSetting& setting) {
        std::optional<FramingOptions> framing = commandLine.Framing();
        if (framing) {
            framing->timing = LineTiming::FromSetting(setting);
        }
        return framing;
    }
    // Given to each new file, so that every pcap file of a ring can be read alone; word files
    // start with no header.
    std::string Header() const {
        std::string header;
        if (m_request.pcap) {
            CLiveRecords::FileHeader(header);
        }
        return header;
    }
    bool OpenNext(std::time_t now);
    bool Take(std::vector<CaptureWord>& batch);
    bool WriteWords(std::span<const CaptureWord> words);
    bool Flush();
    void ApplyHits(const std::vector<TriggerHit>& hits, std::uint64_t batchStart,
                   std::vector<CaptureWord>& batch);
    void StartSnapshot(const TriggerRule& rule, const TriggerHit& hit, std::uint64_t batchStart,
                       const std::vector<CaptureWord>& batch);
    void FeedSnapshots(std::uint64_t batchStart, const std::vector<CaptureWord>& batch);
    void WriteSnapshot(Snapshot& snapshot);
    void KeepHistory(const std::vector<CaptureWord>& batch);
    void Status(std::chrono::steady_clock::time_point now);
    bool WriteFailed(int error);

    const RecordRequest& m_request;
    CMonitorSetting m_setting;
    CRingFiles m_files;
    CTriggerEngine m_engine;
    std::optional<FramingOptions> m_framing;
    std::unique_ptr<CLiveRecords> m_pcap;
    // Output buffer reused by the writing methods; each clears it before filling it.
    std::string m_bytes;
    std::uint64_t m_total = 0;     // words taken (fed to the triggers)
    std::uint64_t m_written = 0;   // words written
    std::uint64_t m_fileFirst = 0; // raw index of the current file's first word
    // Raw index after the last word to write, empty while there is no limit; a word count sets it
    // and stop triggers can only lower it.
    std::optional<std::uint64_t> m_stopAt;
    std::uint64_t m_historyWords = 0;
    std::deque<CaptureWord> m_history; // the words before the batch, for snapshots
    std::vector<Snapshot> m_snapshots;
    std::uint64_t m_snapshotNumber = 0;
    std::uint64_t m_lastStatusWords = 0;
    std::chrono::steady_clock::time_point m_lastWord = std::chrono::steady_clock::now();
};

// Reports the failure and returns false in every case, so callers can return its result directly.
bool CRecorder::WriteFailed(int error) {
    const QString name = m_files.ToStandardOutput() ? QCoreApplication::translate("RecordJob", "標準出力")
                                                    : DisplayFileName(FileNameText(m_files.Current()));
    // A reader that quits, as head does, is a normal way to end a pipe and gets its own message
    // without an error text.
    if (error == EPIPE && m_files.ToStandardOutput()) {
        Say(QCoreApplication::translate("RecordJob", "標準出力の読み手が終了したため、記録を終えました。"));
        return false;
    }
    FileResult result;
    result.ok = false;
    result.error = error;
    result.writing = true;
    Say(QCoreApplication::translate(
            "RecordJob",
            "%1 に書き込めないため、記録を終えました: %2\nそれまでに書いたファイルはそのまま残ります。")
            .arg(name, FileErrorText(result)));
    return false;
}

bool CRecorder::OpenNext(std::time_t now) {
    // Packets still held back belong to the words of the old file, so they are written before the
    // change. Before the first file there is no current name and nothing to flush.
    if (m_pcap && !m_files.Current().empty()) {
        m_bytes.clear();
        m_pcap->Flush(m_bytes);
        if (const int error = m_files.Write(m_bytes); error != 0) {
            return WriteFailed(error);
        }
    }
    if (const int error = m_files.Next(now, Header()); error != 0) {
        return WriteFailed(error);
    }
    // Offsets for marks are counted from here, so this must follow each change of file.
    m_fileFirst = m_written;
    return true;
}

bool CRecorder::WriteWords(std::span<const CaptureWord> words) {
    m_bytes.clear();
    if (m_pcap) {
        m_pcap->Feed(words, m_bytes);
    } else {
        m_bytes.resize(words.size() * sizeof(CaptureWord));
        char* out = m_bytes.data();
        // Words are stored little-endian on every machine; a big-endian one swaps each copy before
        // it goes out, leaving the batch itself untouched.
        for (CaptureWord w : words) {
            if constexpr (std::endian::native == std::endian::big) {
                w = __builtin_bswap32(w);
            }
            std::memcpy(out, &w, sizeof w);
            out += sizeof w;
        }
    }
    if (const int error = m_files.Write(m_bytes); error != 0) {
        return WriteFailed(error);
    }
    // Counted only after the write succeeded, since limits, marks and the status line rely on it.
    m_written += words.size();
    return true;
}

// The order matters: triggers see the whole batch first, then marks are set in it, so that
// snapshots, history and the output all copy marked words. The history is updated after the
// snapshots, which need it to end right before this batch.
bool CRecorder::Take(std::vector<CaptureWord>& batch) {
    const std::uint64_t batchStart = m_total;
    const std::vector<TriggerHit> hits = m_engine.Feed(batch);
    m_total += batch.size();
    ApplyHits(hits, batchStart, batch);
    FeedSnapshots(batchStart, batch);
    KeepHistory(batch);
    std::span<const CaptureWord> rest(batch);
    if (m_stopAt) {
        // With a stop at 1000, a batch of 256 words starting at 900 is cut to 100; one starting at
        // 1200 gives 1000 - 1000 = 0 words. The inner min keeps the unsigned subtraction from
        // wrapping.
        rest = rest.first(static_cast<std::size_t>(
            std::min<std::uint64_t>(rest.size(), *m_stopAt - std::min(*m_stopAt, batchStart))));
    }
    while (!rest.empty()) {
        const std::time_t now = std::time(nullptr);
        std::size_t take = rest.size();
        if (!m_request.pcap && m_request.ring.bytes != 0) {
            // A ring file of words ends exactly at its size.
            const std::uint64_t room = m_request.ring.bytes > m_files.Bytes()
                                           ? (m_request.ring.bytes - m_files.Bytes()) / sizeof(CaptureWord)
                                           : 0;
            // An empty file takes at least one word even if the size is smaller than that;
            // otherwise the loop would open files forever without writing.
            take = static_cast<std::size_t>(
                std::min<std::uint64_t>(take, std::max<std::uint64_t>(room, m_files.Bytes() == 0 ? 1 : 0)));
            if (take == 0) {
                if (!OpenNext(now)) {
                    return false;
                }
                continue;
            }
        } else if (m_files.Due(1, now) && !OpenNext(now)) {
            return false;
        }
        if (!WriteWords(rest.first(take))) {
            return false;
        }
        rest = rest.subspan(take);
    }
    return true;
}

// Also called for a quiet line, with an empty batch and m_total as its start; a hit on a word
// already taken then goes to the branch for written words.
void CRecorder::ApplyHits(const std::vector<TriggerHit>& hits, std::uint64_t batchStart,
                          std::vector<CaptureWord>& batch) {
    for (const TriggerHit& hit : hits) {
        const TriggerRule& rule = m_engine.Rules()[hit.rule];
        switch (rule.action) {
        case TriggerAction::Mark:
            if (hit.word >= batchStart) {
                batch[hit.word - batchStart] |= CW_MARK;
            } else if (!m_request.pcap && hit.word >= m_fileFirst && hit.word < m_written) {
                // A frame's first word may be written already; its mark goes into the file in place.
                (void)m_files.Mark((hit.word - m_fileFirst) * sizeof(CaptureWord));
            }
            break;
        case TriggerAction::Stop:
            // The earliest stop wins: with a limit of 5000, a hit seen at 1200 and 100 words after
            // it, recording stops at 1300. No limit counts as the largest number.
            m_stopAt = std::min(m_stopAt.value_or(~std::uint64_t{0}), hit.seen + rule.after);
            break;
        case TriggerAction::Snapshot:
            StartSnapshot(rule, hit, batchStart, batch);
            break;
        }
    }
}

// Takes what is already at hand from history and batch; FeedSnapshots adds the rest. With after =
// 100, a hit seen at 1030, a batch of 60 words from 1000 and 100 words of history, it covers 930
// to 1130 and starts with the 130 words up to 1060.
void CRecorder::StartSnapshot(const TriggerRule& rule, const TriggerHit& hit, std::uint64_t batchStart,
                              const std::vector<CaptureWord>& batch) {
    Snapshot snapshot;
    const std::uint64_t historyStart = batchStart - m_history.size();
    // Limited to the oldest word still kept, and to 0 when the hit comes sooner than the
    // look-back, which would wrap an unsigned difference.
    snapshot.first = std::max(historyStart, hit.seen > rule.after ? hit.seen - rule.after : 0);
    snapshot.end = hit.seen + rule.after;
    for (std::uint64_t i = snapshot.first; i < std::min(snapshot.end, batchStart + batch.size()); ++i) {
        snapshot.words.push_back(i < batchStart ? m_history[i - historyStart] : batch[i - batchStart]);
    }
    m_snapshots.push_back(std::move(snapshot));
}

void CRecorder::FeedSnapshots(std::uint64_t batchStart, const std::vector<CaptureWord>& batch) {
    for (Snapshot& snapshot : m_snapshots) {
        // A snapshot started by this batch already holds its words, so its next index lies past
        // them and nothing is added twice.
        const std::uint64_t have = snapshot.first + snapshot.words.size();
        for (std::uint64_t i = std::max(have, batchStart);
             i < std::min(snapshot.end, batchStart + batch.size()); ++i) {
            snapshot.words.push_back(batch[i - batchStart]);
        }
    }
    for (auto it = m_snapshots.begin(); it != m_snapshots.end();) {
        // Complete snapshots are written and removed at once; erase returns the next element, so
        // the iterator moves on only in the other branch.
        if (it->first + it->words.size() >= it->end) {
            WriteSnapshot(*it);
            it = m_snapshots.erase(it);
        } else {
            ++it;
        }
    }
}

void CRecorder::WriteSnapshot(Snapshot& snapshot) {
    const std::string base = m_files.ToStandardOutput() ? std::string("vantrel") : m_files.Out();
    const std::size_t slash = base.rfind('/');
    const std::size_t dot = base.rfind('.');
    // The extension is cut only from a file name with something before its dot: /d/rec.vtr gives
    // /d/rec, while /d.x/rec and /d/.rec stay whole.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
                                 ? base.substr(0, dot)
                                 : base;
    // The number is raised first, so it starts at 1, and it moves on even if saving fails.
    const std::string path = RingFileName(stem + "_snap.vtr", ".vtr", ++m_snapshotNumber, std::time(nullptr));
    WordStore words;
    words.append(snapshot.words.data(), snapshot.words.size());
    const FileResult result = SaveCaptureFile(path, words);
    const QString name = DisplayFileName(FileNameText(path));
    // A snapshot that cannot be saved is reported, but the recording goes on.
    if (!result.ok) {
        Say(QCoreApplication::translate("RecordJob", "スナップショット %1 を書き込めませんでした: %2")
                .arg(name, FileErrorText(result)));
    } else {
        Say(QCoreApplication::translate("RecordJob", "スナップショット %1 (%2 ワード)")
                .arg(name)
                .arg(snapshot.words.size()));
    }
}

void CRecorder::KeepHistory(const std::vector<CaptureWord>& batch) {
    if (m_historyWords == 0) {
        return;
    }
    const std::size_t keep = static_cast<std::size_t>(m_historyWords);
    // Only the tail of a large batch is copied: keeping 100 of 250 words starts at 150, and the
    // loop below then drops all older ones.
    const std::size_t from = batch.size() > keep ? batch.size() - keep : 0;
    m_history.insert(m_history.end(), batch.begin() + static_cast<std::ptrdiff_t>(from), batch.end());
    while (m_history.size() > keep) {
        m_history.pop_front();
    }
}

// Run calls this about once a second, so that packets held in memory and file data do not wait for
// the end of the recording.
bool CRecorder::Flush() {
    if (m_pcap) {
        m_bytes.clear();
        m_pcap->Flush(m_bytes);
        if (const int error = m_files.Write(m_bytes); error != 0) {
            return WriteFailed(error);
        }
    }
    if (const int error = m_files.Sync(); error != 0) {
        return WriteFailed(error);
    }
    return true;
}

void CRecorder::Status(std::chrono::steady_clock::time_point) {
    const QString file = m_files.ToStandardOutput() ? QCoreApplication::translate("RecordJob", "標準出力")
                                                    : DisplayFileName(FileNameText(m_files.Current()));
    QString free = QCoreApplication::translate("RecordJob", "不明");
    if (!m_files.ToStandardOutput()) {
        struct statvfs info {};
        if (::statvfs(DirectoryOf(m_files.Current()).c_str(), &info) == 0) {
            // f_bavail counts the blocks open to ordinary users, in units of f_frsize. If the
            // query fails, or for standard output, the text stays "unknown".
            free = Size(static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize);
        }
    }
    // The words since the last status line stand as the rate without a division, which relies on
    // the one-second spacing in Run.
    const std::uint64_t rate = m_written - m_lastStatusWords;
    m_lastStatusWords = m_written;
    Say(QCoreApplication::translate("RecordJob", "%1 ワード、%2 ワード/秒、%3、空き %4")
            .arg(m_written)
            .arg(rate)
            .arg(file, free));
}

// Returns 0 for a complete recording, 1 for a failure already reported here, and -1 when the link
// did not start, which the caller explains from the link's state.
int CRecorder::Run(CCaptureLink& link) {
    using Clock = std::chrono::steady_clock;
    const auto wallStart = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    if (m_request.pcap) {
        // The files hold the packets of the pcap exports, so that a recording and an export agree.
        m_pcap = std::make_unique<CLiveRecords>(LineTiming::FromSetting(m_setting),
                                                static_cast<std::uint64_t>(wallStart), m_framing,
                                                CLiveRecords::Events::DataOnly);
    }
    // The output is opened before the link starts, so a path that cannot be written ends the job
    // before any capture.
    if (!OpenNext(std::time(nullptr))) {
        return 1;
    }
    // The reader thread posts into this local sink, so the link must be stopped and joined before
    // Run returns.
    CRecorderSink sink;
    if (!link.Start(m_setting, sink)) {
        return -1;
    }
    const Clock::time_point started = Clock::now();
    Clock::time_point lastFlush = started;
    bool ok = true;
    bool deviceLost = false;
    for (;;) {
        // The wait of 100 ms also bounds how late signals, time limits and quiet triggers are
        // noticed on a silent line.
        std::vector<std::vector<CaptureWord>> batches = sink.Take(std::chrono::milliseconds(100));
        const Clock::time_point now = Clock::now();
        for (std::vector<CaptureWord>& batch : batches) {
            // Once a write has failed, the remaining batches are skipped, so the failure is
            // reported once.
            ok = ok && Take(batch);
        }
        if (!batches.empty()) {
            m_lastWord = now;
        } else if (!m_request.triggers.empty()) {
            // A silent line brings no words to feed, so the engine is told how long the silence
            // has lasted and may answer with hits of its own.
            std::vector<CaptureWord> none;
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastWord);
            ApplyHits(m_engine.Quiet(quiet), m_total, none);
        }
        if (!ok) {
            break;
        }
        if (now - lastFlush >= std::chrono::seconds(1)) {
            lastFlush = now;
            if (!Flush()) {
                ok = false;
                break;
            }
            Status(now);
        }
        // Tested before the end of the reader, so a recording that has reached its limit is not
        // reported as a lost device.
        if (g_endSignal.load() != 0 || (m_stopAt && m_written >= *m_stopAt) ||
            (m_request.seconds && now - started >= std::chrono::seconds(*m_request.seconds))) {
            break;
        }
        if (const std::optional<CaptureEnd> end = sink.Ended()) {
            deviceLost = true;
            const QString text =
                *end == CaptureEnd::OutOfMemory
                    ? QCoreApplication::translate("RecordJob", "メモリが不足したため、記録を終えました。")
                    : QCoreApplication::translate("RecordJob",
                                                  "モニタ装置との接続が切れたため、記録を終えました。");
            const std::string detail = link.LostError().text;
            Say(detail.empty() ? text : QStringLiteral("%1 (%2)").arg(text, TranslatedUserText(detail)));
            break;
        }
    }
    // Joining first means the reader can post nothing more, so the Take below gets all that is
    // left; words past the stop limit are still cut there.
    link.Stop();
    link.Join();
    // What the reader handed over before it ended belongs to the recording too.
    for (std::vector<CaptureWord>& batch : sink.Take(std::chrono::milliseconds(0))) {
        ok = ok && Take(batch);
    }
    if (ok && m_pcap) {
        m_bytes.clear();
        m_pcap->Finish(m_bytes);
        if (const int error = m_files.Write(m_bytes); error != 0) {
            ok = WriteFailed(error);
        }
    }
    // Closed even after a failure, but a second error is not reported on top of the first.
    if (const int error = m_files.Close(); error != 0 && ok) {
        ok = WriteFailed(error);
    }
    // Snapshots still waiting for words are written with what they have.
    for (Snapshot& snapshot : m_snapshots) {
        WriteSnapshot(snapshot);
    }
    if (ok) {
        Status(Clock::now());
    }
    // A lost device gives 1 although everything received was written.
    return ok && !deviceLost ? 0 : 1;
}

} // namespace

int RunRecordJob(const CCommandLine& commandLine, const CAppSettings& settings) {
    const RecordRequest& request = commandLine.Record();
    CMonitorSetting setting = settings.m_monitorSetting;
    // Options of the command line replace single values in a copy; the stored settings stay as
    // they are.
    setting.BaudRate = request.baudRate.value_or(setting.BaudRate);
    setting.DataLegth = request.dataLength.value_or(setting.DataLegth);
    setting.Parity = request.parity.value_or(setting.Parity);
    setting.StopBits = request.stopBits.value_or(setting.StopBits);

    CCaptureLink link;
    link.SetDevice(commandLine.Device().toStdString());
    const QString programDir = QCoreApplication::applicationDirPath();
    const std::vector<std::string> tried = DriverCandidates(
        commandLine.Driver().toStdString(), programDir.toStdString(),
        QDir::cleanPath(programDir + QStringLiteral("/" VANTREL_LIBDIR_FROM_BINDIR)).toStdString());
    provider::Error settingsError;
    // A failed load is not reported here: the binding's error and the paths tried go into the
    // message at the end, if the link does not start.
    if (link.Binding().LoadFirst(tried)) {
        settingsError = link.Binding().Configure(commandLine.ProviderSettings().toStdString());
        if (const std::string notice = link.Binding().Notice();
            settingsError.cause == provider::Cause::None && !notice.empty()) {
            Say(TranslatedUserText(notice));
        }
    }
    // Installed before the recorder opens its output; a signal that comes while the link starts is
    // kept in the flag and ends the loop on its first pass.
    CatchEndSignals();
    CRecorder recorder(commandLine, setting);
    const int result = recorder.Run(link);
    if (result >= 0) {
        return result;
    }
    CDriverBinding& binding = link.Binding();
    const DriverState driver{binding.Loaded(), binding.Path(), tried, binding.LastError(),
                             binding.MissingEntries()};
    StartFailure failure = link.LastFailure();
    // Rejected provider settings are known from before the open attempt, so they are shown in
    // place of the open error that followed them.
    if (failure.kind == StartFailure::Kind::OpenFailed && settingsError.cause != provider::Cause::None) {
        failure.error = settingsError;
    }
    Say(OpenFailureMessage(driver, failure));
    return 1;
}
