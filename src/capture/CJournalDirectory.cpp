#include "capture/CJournalDirectory.h"

#include "capture/HomeDirectory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kExtension = ".vtr";
// Names taken meanwhile are skipped; past this many something else is wrong.
constexpr int kCreateTries = 1000;

// Makes every missing directory of `path` (itself included), private to the user.
int MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) {
            return 0;
        }
    }
}

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `middle` is the "<pid>.<n>" of a journal's name.
bool IsJournalNumbering(const std::string& middle) {
    const auto dot = middle.find('.');
    return dot != std::string::npos && AllDigits(middle.substr(0, dot)) && AllDigits(middle.substr(dot + 1));
}

// Whether `fileName` is "<program>.<pid>.<n>.vtr" for some program.
bool IsAnyJournalName(const std::string& fileName) {
    if (fileName.size() <= kExtension.size() ||
        fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
        return false;
    }
    const std::string stem = fileName.substr(0, fileName.size() - kExtension.size());
    const auto last = stem.rfind('.');
    const auto before =
        last == std::string::npos || last == 0 ? std::string::npos : stem.rfind('.', last - 1);
    return before != std::string::npos && before > 0 && IsJournalNumbering(stem.substr(before + 1));
}

// Whether the name `name` in the directory `dir` is the file open at `fd`.
bool NameHolds(int dir, const char* name, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// The directory `path` opened for use (not through a link), or -1 with errno; EPERM when it has a
// DirectoryFault.
int OpenPrivateDirectory(const std::string& path) {
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            errno = EPERM;
        }
        return -1;
    }
    struct stat info {};
    if (::fstat(dir, &info) != 0 || PrivateDirectoryFault(info) != DirectoryFault::None) {
        ::close(dir);
        errno = EPERM;
        return -1;
    }
    return dir;
}

// The name a save to `path` replaces: the path with its symbolic links followed (also a last one to
// a file that does not exist yet), its directory made absolute. Empty when it cannot be told.
std::string ReplacedName(std::string path) {
    for (int links = 0; links < 40; ++links) {
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof target) {
            break;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        const auto slash = path.rfind('/');
        path = next.front() == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    const auto slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char* real = ::realpath(parent.c_str(), nullptr);
    if (real == nullptr) {
        return {};
    }
    std::string name = std::string(real) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(real);
    return name;
}

} // namespace

CJournalDirectory::CJournalDirectory(std::string path, std::string programName)
    : m_path(std::move(path)), m_programName(std::move(programName)) {}

std::string CJournalDirectory::DefaultPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // The base directory specification ignores a relative path.
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/vantrel";
    }
    const std::string home = HomeDirectory();
    const std::string base = (home.empty() ? std::string("/tmp") : home) + "/.local/state";
    return base + "/vantrel";
}

FileResult CJournalDirectory::Create(std::string* path, int* fd) const {
    if (const int error = MakeDirectories(m_path); error != 0) {
        return {false, error};
    }
    const int dir = OpenPrivateDirectory(m_path);
    if (dir < 0) {
        return {false, errno};
    }
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < kCreateTries; ++tries) {
        const std::string name =
            m_programName + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + kExtension;
        const int opened =
            ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (opened < 0) {
            if (errno == EEXIST) {
                continue;
            }
            const int error = errno;
            ::close(dir);
            return {false, error};
        }
        // Until it is locked, another start's scan may take the new, empty file for an empty left-over
        // journal and remove it: then it is given up for the next name.
        if (::flock(opened, LOCK_EX | LOCK_NB) != 0 || !NameHolds(dir, name.c_str(), opened)) {
            ::close(opened);
            continue;
        }
        ::close(dir);
        *path = m_path + "/" + name;
        *fd = opened;
        return {};
    }
    ::close(dir);
    return {false, EEXIST};
}

bool CJournalDirectory::IsOwnName(const std::string& fileName) const {
    const std::string prefix = m_programName + ".";
    if (fileName.size() <= prefix.size() + kExtension.size() || fileName.rfind(prefix, 0) != 0 ||
        fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
        return false;
    }
    return IsJournalNumbering(
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - kExtension.size()));
}

bool CJournalDirectory::Holds(const std::string& path) const {
    struct stat directory {};
    struct stat parent {};
    const std::string name = ReplacedName(path);
    const auto slash = name.rfind('/');
    return !name.empty() && ::stat(m_path.c_str(), &directory) == 0 &&
           ::stat(slash == 0 ? "/" : name.substr(0, slash).c_str(), &parent) == 0 &&
           parent.st_dev == directory.st_dev && parent.st_ino == directory.st_ino &&
           IsAnyJournalName(name.substr(slash + 1));
}

std::vector<LeftoverJournal> CJournalDirectory::FindLeftovers() const {
    std::vector<LeftoverJournal> found;
    Scan(&found, nullptr);
    std::sort(found.begin(), found.end(), [](const LeftoverJournal& a, const LeftoverJournal& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
    });
    return found;
}

std::vector<RefusedJournal> CJournalDirectory::FindRefused() const {
    std::vector<RefusedJournal> refused;
    Scan(nullptr, &refused);
    std::sort(refused.begin(), refused.end(),
              [](const RefusedJournal& a, const RefusedJournal& b) { return a.path < b.path; });
    return refused;
}

void CJournalDirectory::Scan(std::vector<LeftoverJournal>* found,
                             std::vector<RefusedJournal>* refused) const {
    const int dir = OpenPrivateDirectory(m_path);
    if (dir < 0) {
        return;
    }
    const int listed = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    DIR* list = listed < 0 ? nullptr : ::fdopendir(listed);
    if (list == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(list)) {
        const std::string name = entry->d_name;
        if (!IsOwnName(name)) {
            continue;
        }
        const std::string path = m_path + "/" + name;
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            if (refused != nullptr) {
                refused->push_back(errno == ELOOP ? RefusedJournal{path, JournalRefusal::SymbolicLink, 0}
                                                  : RefusedJournal{path, JournalRefusal::Unreadable, errno});
            }
            continue;
        }
        struct stat info {};
        std::optional<JournalRefusal> why;
        int error = 0;
        if (::fstat(fd, &info) != 0) {
            why = JournalRefusal::Unreadable;
            error = errno;
        } else if (!S_ISREG(info.st_mode)) {
            why = JournalRefusal::NotRegular;
        } else if (info.st_uid != ::geteuid()) {
            why = JournalRefusal::OtherOwner;
        } else if (info.st_nlink != 1) {
            why = JournalRefusal::HardLinked;
        }
        if (why) {
            if (refused != nullptr) {
                refused->push_back({path, *why, error});
            }
        } else if (found != nullptr && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            if (static_cast<std::uint64_t>(info.st_size) >= sizeof(CaptureWord)) {
                found->push_back({path, static_cast<std::uint64_t>(info.st_size), info.st_mtime});
            } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameHolds(dir, name.c_str(), fd)) {
                ::unlinkat(dir, name.c_str(), 0);
            }
        }
        ::close(fd);
    }
    ::closedir(list);
    ::close(dir);
}
