#include "app/instance/CSingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory we made or own, not reachable by others: refuses a planted directory or symlink.
bool IsPrivateDirectory(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

CSingleInstanceLock::CSingleInstanceLock(const std::string& programName) {
    const std::string directory = LockDirectory();
    if (directory.empty()) {
        return;
    }
    const std::string path = directory + "/" + programName + ".lock";
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        return;
    }
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_outcome = Outcome::Acquired;
        return;
    }
    m_outcome = errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    close(m_fd);
    m_fd = -1;
}

CSingleInstanceLock::~CSingleInstanceLock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::string CSingleInstanceLock::SocketPath(const std::string& programName) {
    const std::string directory = LockDirectory();
    return directory.empty() ? std::string() : directory + "/" + programName + ".socket";
}

std::string CSingleInstanceLock::LockDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        return runtime;
    }
    const std::string fallback = "/tmp/vantrel-" + std::to_string(getuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return IsPrivateDirectory(fallback) ? fallback : std::string();
}
