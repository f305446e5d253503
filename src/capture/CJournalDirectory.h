#pragma once

#include "capture/CaptureFile.h"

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

// Where the journals of one program live: one file per running program, named
// "<program>.<pid>.<n>.vtr" and locked (flock) by its program for as long as it runs, so a journal whose
// lock is free belongs to nobody. Programs of other names keep their own journals here untouched.
class CJournalDirectory {
public:
    CJournalDirectory(std::string path, std::string programName);

    // $XDG_STATE_HOME/vantrel, or ~/.local/state/vantrel.
    [[nodiscard]] static std::string DefaultPath();

    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Makes the directory (mode 0700) where needed and a new, empty journal (mode 0600) in it, locked;
    // `fd` is open for reading and writing.
    [[nodiscard]] FileResult Create(std::string* path, int* fd) const;
    // The journals of this program whose lock is free, oldest first.
    [[nodiscard]] std::vector<LeftoverJournal> FindLeftovers() const;
    // Whether `fileName` is the name of one of this program's journals.
    [[nodiscard]] bool IsOwnName(const std::string& fileName) const;

private:
    std::string m_path;
    std::string m_programName;
};
