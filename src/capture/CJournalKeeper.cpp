#include "capture/CJournalKeeper.h"

#include "capture/StoreWriter.h"
#include "capture/UnlinkIfSame.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the journal `path` of a program that has ended and takes its lock: only a regular file of the
// user's with no other name (EPERM otherwise), so that nothing planted there is read or written into.
int OpenLeftover(const std::string& path, int* fd) {
    *fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (*fd < 0) {
        return errno == ELOOP ? EPERM : errno;
    }
    struct stat info {};
    int error = 0;
    if (::fstat(*fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else if (info.st_uid != ::geteuid() || info.st_nlink != 1) {
        error = EPERM;
    } else if (::flock(*fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    }
    if (error != 0) {
        ::close(*fd);
        *fd = -1;
    }
    return error;
}

} // namespace

CJournalKeeper::CJournalKeeper(CJournalDirectory directory, CCaptureJournal::Timing timing)
    : m_directory(std::move(directory)), m_timing(timing) {}

CJournalKeeper::~CJournalKeeper() = default;

std::unique_ptr<CCaptureJournal> CJournalKeeper::Open(std::string path, int fd, std::uint64_t bytes) const {
    auto journal = std::make_unique<CCaptureJournal>(std::move(path), fd, bytes, m_timing);
    journal->SetFailureHandler(m_onFailure);
    return journal;
}

CCaptureJournal* CJournalKeeper::BeginMonitoring(const WordStore& documentWords, int* error) {
    *error = 0;
    if (m_active && m_active->Error() == 0) {
        return m_active.get();
    }
    std::string path;
    int fd = -1;
    if (const FileResult made = m_directory.Create(&path, &fd); !made.ok) {
        *error = made.error;
        return nullptr;
    }
    // The document's words go in before any received word, and on the disk before they count.
    int written = WriteStore(fd, 0, documentWords, ::copy_file_range);
    if (written == 0 && ::fdatasync(fd) != 0) {
        written = errno;
    }
    if (written != 0) {
        (void)UnlinkIfSame(path, fd);
        ::close(fd);
        *error = written;
        return nullptr;
    }
    const bool unsaved = HoldsUnsavedWords();
    if (m_active) {
        m_active->Remove();
    }
    m_active =
        Open(std::move(path), fd, static_cast<std::uint64_t>(documentWords.size()) * sizeof(CaptureWord));
    // Words the failed journal held unsaved are unsaved in the new one too.
    m_adopted = unsaved;
    return m_active.get();
}

bool CJournalKeeper::HoldsUnsavedWords() const {
    return m_active && (m_adopted || m_active->AppendedWords() > 0);
}

void CJournalKeeper::Release() {
    if (m_active) {
        m_active->Remove();
        m_active.reset();
    }
    m_adopted = false;
}

std::optional<std::uint64_t> CJournalKeeper::FreeBytes() const {
    struct statvfs info {};
    if (m_spaceProbe(m_directory.Path().c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

void CJournalKeeper::Close() {
    m_active.reset();
    m_adopted = false;
}

FileResult CJournalKeeper::Adopt(const std::string& path, WordStore& words, const FileProgress& progress) {
    if (m_active) {
        return {false, EBUSY};
    }
    int fd = -1;
    if (const int error = OpenLeftover(path, &fd); error != 0) {
        return {false, error};
    }
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    // A word the program was writing when it ended may be torn: it is no word of the capture.
    const auto whole = static_cast<std::uint64_t>(info.st_size) / sizeof(CaptureWord) * sizeof(CaptureWord);
    if (error == 0 && static_cast<std::uint64_t>(info.st_size) != whole &&
        ::ftruncate(fd, static_cast<off_t>(whole)) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        return {false, error};
    }
    FileResult loaded = LoadCaptureFile(path, words, progress);
    if (!loaded.ok) {
        ::close(fd);
        return loaded;
    }
    m_active = Open(path, fd, whole);
    m_adopted = true;
    return {};
}

FileResult CJournalKeeper::Delete(const std::string& path) const {
    int fd = -1;
    if (const int error = OpenLeftover(path, &fd); error != 0) {
        return {false, error};
    }
    const int error = UnlinkIfSame(path, fd);
    ::close(fd);
    return {error == 0, error};
}
