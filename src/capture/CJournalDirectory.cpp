#include "capture/CJournalDirectory.h"

#include "capture/HomeDirectory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kExtension = ".vtr";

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
    static std::atomic<unsigned> counter{0};
    for (;;) {
        const std::string name = m_path + "/" + m_programName + "." + std::to_string(::getpid()) + "." +
                                 std::to_string(counter++) + kExtension;
        const int opened = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (opened < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return {false, errno};
        }
        // Nobody else can hold it yet: programs of this name run one at a time.
        if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::unlink(name.c_str());
            ::close(opened);
            return {false, error};
        }
        *path = name;
        *fd = opened;
        return {};
    }
}

bool CJournalDirectory::IsOwnName(const std::string& fileName) const {
    const std::string prefix = m_programName + ".";
    if (fileName.size() <= prefix.size() + kExtension.size() || fileName.rfind(prefix, 0) != 0 ||
        fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
        return false;
    }
    // What lies between is "<pid>.<n>".
    const std::string middle =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - kExtension.size());
    const auto dot = middle.find('.');
    return dot != std::string::npos && AllDigits(middle.substr(0, dot)) && AllDigits(middle.substr(dot + 1));
}

std::vector<LeftoverJournal> CJournalDirectory::FindLeftovers() const {
    std::vector<LeftoverJournal> found;
    DIR* dir = ::opendir(m_path.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsOwnName(name)) {
            continue;
        }
        const std::string path = m_path + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            found.push_back({path, static_cast<std::uint64_t>(info.st_size), info.st_mtime});
        }
        ::close(fd);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const LeftoverJournal& a, const LeftoverJournal& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
    });
    return found;
}
