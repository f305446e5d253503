#pragma once

#include "capture/CaptureFile.h"
#include "capture/PrivateDirectory.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// A journal that its program left behind: the program ended without removing it.
struct LeftoverJournal {
    std::string path;
    std::uint64_t bytes = 0;
    std::time_t modified = 0;
};

// Why a journal of this program in the directory is not offered: another user, a link or a file that is
// not the program's own could have been put there to be read as a capture or written into.
enum class JournalRefusal {
    Unreadable,   // it cannot be opened (`error`)
    SymbolicLink, // a link, maybe to a file elsewhere
    NotRegular,   // a directory, named pipe, device, ...
    OtherOwner,   // another user's file
    HardLinked,   // it has other names, maybe a file elsewhere
};

struct RefusedJournal {
    std::string path;
    JournalRefusal why = JournalRefusal::Unreadable;
    int error = 0;
};

// Where the journals of one program live: one file per running program, named
// "<program>.<pid>.<n>.vtr" and locked (flock) by its program for as long as it runs, so a journal whose
// lock is free belongs to nobody. Programs of other names keep their own journals here untouched.
class CJournalDirectory {
public:
    CJournalDirectory(std::string path, std::string programName);

    // $XDG_STATE_HOME/vantrel, or ~/.local/state/vantrel.
    [[nodiscard]] static std::string DefaultPath();

    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Why the directory may not hold journals; None also when it is not there yet.
    [[nodiscard]] DirectoryFault Fault() const { return PrivateDirectoryFault(m_path); }
    // Makes the directory (mode 0700) where needed and a new, empty journal (mode 0600) in it, locked;
    // `fd` is open for reading and writing. A directory with a Fault is refused (EPERM).
    [[nodiscard]] FileResult Create(std::string* path, int* fd) const;
    // The journals of this program whose lock is free and that hold a word, oldest first: regular files
    // of the user's with no other name, in a directory without a Fault (none otherwise). Those that hold
    // no whole word are removed on the way: there is nothing in them to recover.
    [[nodiscard]] std::vector<LeftoverJournal> FindLeftovers() const;
    // The journals of this program that FindLeftovers leaves out for what they are, and why.
    [[nodiscard]] std::vector<RefusedJournal> FindRefused() const;
    // Whether `fileName` is the name of one of this program's journals.
    [[nodiscard]] bool IsOwnName(const std::string& fileName) const;
    // Whether saving to `path` would replace a journal in this directory, of this program or of
    // another: the path, after its symbolic links, names a journal's name here.
    [[nodiscard]] bool Holds(const std::string& path) const;

private:
    void Scan(std::vector<LeftoverJournal>* found, std::vector<RefusedJournal>* refused) const;

    std::string m_path;
    std::string m_programName;
};
