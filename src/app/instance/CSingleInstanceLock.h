#pragma once

#include <string>

// Keeps a second copy of the same program from starting: an exclusive flock on "<name>.lock" in the
// user's runtime directory, held until this object (or the process) ends. Copies under other names
// lock other files and do not exclude each other.
class CSingleInstanceLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Unavailable };

    explicit CSingleInstanceLock(const std::string& programName);
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;
    ~CSingleInstanceLock();

    // Unavailable: no lock file could be made; the caller decides (the program starts anyway).
    [[nodiscard]] Outcome Result() const { return m_outcome; }

    // $XDG_RUNTIME_DIR, or a private /tmp/vantrel-<uid> made for the purpose.
    [[nodiscard]] static std::string LockDirectory();
    // "<name>.socket" beside the lock: where the holder of the lock takes requests from later starts.
    // Empty when there is no lock directory.
    [[nodiscard]] static std::string SocketPath(const std::string& programName);

private:
    int m_fd = -1;
    Outcome m_outcome = Outcome::Unavailable;
};
