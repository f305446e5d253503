/*
 * Finds a private directory and takes a non-blocking flock on a file there, recording the result
 * once in the constructor. SocketPath looks the directory up afresh, so lock and socket share a
 * place only while the environment is unchanged.
 */
#include "app/instance/CSingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CSingleInstanceLock::CSingleInstanceLock(const std::string& programName)
    : CSingleInstanceLock(programName, FindPlace()) {}

CSingleInstanceLock::CSingleInstanceLock(const std::string& programName, LockPlace place)
    : m_place(std::move(place)) {
    if (m_place.fault != DirectoryFault::None) {
        m_outcome = Outcome::Refused;
        return;
    }
    // Leaves the outcome at its initial Unavailable, as does a failed open below.
    if (m_place.directory.empty()) {
        return;
    }
    const std::string path = m_place.directory + "/" + programName + ".lock";
    // Close-on-exec matters because a flock lives as long as any copy of its descriptor: a
    // launched program that inherited it would keep the lock held.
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
    // Closing drops the lock; the file itself stays for the next start.
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::string CSingleInstanceLock::SocketPath(const std::string& programName) {
    const LockPlace place = FindPlace();
    return place.directory.empty() || place.fault != DirectoryFault::None
               ? std::string()
               : place.directory + "/" + programName + ".socket";
}

LockPlace CSingleInstanceLock::FindPlace(const std::string& fallbackParent) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        return {runtime, PrivateDirectoryFault(runtime)};
    }
    const std::string fallback = fallbackParent + "/vantrel-" + std::to_string(getuid());
    // An existing directory is normal after an earlier run; uid 1000 gets the same name ending in
    // "-1000" each time.
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    // A directory or link planted there by another user is refused, not used.
    return {fallback, PrivateDirectoryFault(fallback)};
}
