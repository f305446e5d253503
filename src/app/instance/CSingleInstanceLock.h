#pragma once

#include "capture/PrivateDirectory.h"

#include <string>

// Where the lock and the hand-over socket live: a directory, unless none could be had (empty) or it is
// refused for `fault`, since another user could plant a lock or a listener there.
struct LockPlace {
    std::string directory;
    DirectoryFault fault = DirectoryFault::None;
};

// Keeps a second copy of the same program from starting: an exclusive flock on "<name>.lock" in the
// user's runtime directory, held until this object (or the process) ends. Copies under other names
// lock other files and do not exclude each other.
class CSingleInstanceLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Unavailable, Refused };

    // In the place FindPlace gives.
    explicit CSingleInstanceLock(const std::string& programName);
    CSingleInstanceLock(const std::string& programName, LockPlace place);
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;
    ~CSingleInstanceLock();

    // Unavailable: no lock file could be made; Refused: the place has a fault (Place() says which).
    // The caller decides (the program starts anyway).
    [[nodiscard]] Outcome Result() const { return m_outcome; }
    [[nodiscard]] const LockPlace& Place() const { return m_place; }

    // $XDG_RUNTIME_DIR, or else a private "vantrel-<uid>" in `fallbackParent` made for the purpose;
    // either only while it is the user's own and nobody else can write to it.
    [[nodiscard]] static LockPlace FindPlace(const std::string& fallbackParent = "/tmp");
    // "<name>.socket" beside the lock: where the holder of the lock takes requests from later starts.
    // Empty when there is no usable lock directory.
    [[nodiscard]] static std::string SocketPath(const std::string& programName);

private:
    int m_fd = -1;
    LockPlace m_place;
    Outcome m_outcome = Outcome::Unavailable;
};
