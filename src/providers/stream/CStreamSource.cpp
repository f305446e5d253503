#include "providers/stream/CStreamSource.h"

#include "device/UserText.h"
#include "providers/serial/ProviderSettings.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

[[nodiscard]] provider::Error Failure(provider::Cause cause, const char* pattern,
                                      const std::vector<std::string>& arguments) {
    return {cause, usertext::Compose(pattern, arguments)};
}

} // namespace

CStreamSource::CStreamSource(std::chrono::milliseconds grace) : m_grace(grace), m_chunk(kChunkBytes) {}

CStreamSource::~CStreamSource() {
    Close();
}

provider::Error CStreamSource::Configure(const std::string& settings) {
    std::map<std::string, std::string> values;
    if (provider::Error error = ParseProviderSettings(settings, {"command", "file"}, values);
        error.cause != provider::Cause::None) {
        return error;
    }
    if (values["command"].empty() == values["file"].empty()) {
        return {provider::Cause::Settings,
                QT_TRANSLATE_NOOP("UserText",
                                  "ストリームには --stream-command COMMAND か --stream-file PATH の"
                                  "どちらか一方を指定してください。")};
    }
    m_command = values["command"];
    m_file = values["file"];
    return {};
}

std::string CStreamSource::Describe() const {
    if (!m_command.empty()) {
        return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "ストリーム: コマンド %1"), {m_command});
    }
    if (!m_file.empty()) {
        return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "ストリーム: ファイル %1"), {m_file});
    }
    return QT_TRANSLATE_NOOP("UserText", "ストリーム（未設定）");
}

provider::Error CStreamSource::Open() {
    Close();
    m_reading = false;
    m_partialCount = 0;
    if (!m_command.empty()) {
        int error = 0;
        if (!m_process.Start(m_command, error)) {
            return Failure(provider::Cause::Other,
                           QT_TRANSLATE_NOOP("UserText", "コマンド「%1」を実行できません: %2"),
                           {m_command, usertext::ErrorNumber(error)});
        }
        return {};
    }
    if (m_file.empty()) {
        return {provider::Cause::Settings,
                QT_TRANSLATE_NOOP(
                    "UserText", "ストリームが指定されていません。--driver stream に "
                                "--stream-command COMMAND か --stream-file PATH を付けて起動してください。")};
    }
    // Without O_NONBLOCK a FIFO would hold Open until its writer comes.
    m_fileFd = open(m_file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fileFd < 0) {
        const int error = errno;
        return Failure(error == ENOENT   ? provider::Cause::PortNotFound
                       : error == EACCES ? provider::Cause::Permission
                                         : provider::Cause::Other,
                       QT_TRANSLATE_NOOP("UserText", "ストリームのファイル %1 を開けません: %2"),
                       {m_file, usertext::ErrorNumber(error)});
    }
    struct stat info {};
    if (fstat(m_fileFd, &info) != 0 || S_ISDIR(info.st_mode)) {
        Close();
        return Failure(provider::Cause::Settings,
                       QT_TRANSLATE_NOOP("UserText", "ストリームのファイル %1 を開けません: %2"),
                       {m_file, usertext::ErrorNumber(EISDIR)});
    }
    return {};
}

void CStreamSource::Close() {
    End();
}

void CStreamSource::End() {
    m_reading = false;
    if (m_process.Running()) {
        m_process.CloseOutput();
        m_process.Terminate(m_grace, false);
    }
    m_process.CloseOutput();
    if (m_fileFd >= 0) {
        close(m_fileFd);
        m_fileFd = -1;
    }
}

provider::Error CStreamSource::Apply(const SerialFormat&) {
    return {};
}

void CStreamSource::Restart() {
    m_reading = true;
}

int CStreamSource::Fd() const {
    return m_fileFd >= 0 ? m_fileFd : m_process.Fd();
}

provider::Error CStreamSource::Pump(std::chrono::milliseconds wait, std::vector<CaptureWord>& words) {
    const int fd = Fd();
    if (!m_reading || fd < 0) {
        std::this_thread::sleep_for(wait);
        return {};
    }
    // A FIFO whose writer has not come yet shows no event; one whose writer has gone shows POLLHUP.
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
        return {};
    }
    const ssize_t got = read(fd, m_chunk.data(), m_chunk.size());
    if (got > 0) {
        Assemble(m_chunk.data(), static_cast<std::size_t>(got), words);
        return {};
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return {};
    }
    return Ended(got < 0 ? errno : 0);
}

void CStreamSource::Assemble(const std::uint8_t* bytes, std::size_t count, std::vector<CaptureWord>& words) {
    for (std::size_t i = 0; i < count; ++i) {
        m_partial[m_partialCount++] = bytes[i];
        if (m_partialCount == m_partial.size()) {
            words.push_back(CaptureWord{m_partial[0]} | (CaptureWord{m_partial[1]} << 8) |
                            (CaptureWord{m_partial[2]} << 16) | (CaptureWord{m_partial[3]} << 24));
            m_partialCount = 0;
        }
    }
}

provider::Error CStreamSource::Ended(int readError) {
    const std::string broken = std::to_string(m_partialCount);
    const bool partial = m_partialCount != 0;
    m_reading = false;
    m_partialCount = 0;
    if (m_command.empty()) {
        close(m_fileFd);
        m_fileFd = -1;
        if (readError != 0) {
            return Failure(provider::Cause::Io,
                           QT_TRANSLATE_NOOP("UserText", "ストリームのファイル %1 を読めません: %2"),
                           {m_file, usertext::ErrorNumber(readError)});
        }
        return partial
                   ? Failure(provider::Cause::Io,
                             QT_TRANSLATE_NOOP("UserText", "ストリームのファイル %1 が終わりました"
                                                           "（最後の %2 バイトは語になりませんでした）。"),
                             {m_file, broken})
                   : Failure(provider::Cause::Io,
                             QT_TRANSLATE_NOOP("UserText", "ストリームのファイル %1 が終わりました。"),
                             {m_file});
    }
    m_process.CloseOutput();
    const int status = m_process.Terminate(m_grace, true);
    std::string how;
    const char* pattern = nullptr;
    if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        how = std::to_string(WTERMSIG(status));
        pattern = partial
                      ? QT_TRANSLATE_NOOP("UserText",
                                          "ストリームのコマンド「%1」はシグナル %2 (SIG%3) で終了しました"
                                          "（最後の %4 バイトは語になりませんでした）。")
                      : QT_TRANSLATE_NOOP("UserText",
                                          "ストリームのコマンド「%1」はシグナル %2 (SIG%3) で終了しました。");
        return Failure(provider::Cause::Io, pattern, {m_command, how, name != nullptr ? name : "?", broken});
    }
    how = std::to_string(WEXITSTATUS(status));
    pattern =
        partial ? QT_TRANSLATE_NOOP("UserText", "ストリームのコマンド「%1」は終了コード %2 で終了しました"
                                                "（最後の %3 バイトは語になりませんでした）。")
                : QT_TRANSLATE_NOOP("UserText", "ストリームのコマンド「%1」は終了コード %2 で終了しました。");
    return Failure(provider::Cause::Io, pattern, {m_command, how, broken});
}
