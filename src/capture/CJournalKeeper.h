#pragma once

#include "capture/CCaptureJournal.h"
#include "capture/CJournalDirectory.h"
#include "capture/CaptureFile.h"
#include "capture/WordStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/statvfs.h>
#include <vector>

// The journal of the one document. It is made when monitoring starts, with the words the document held
// then, and takes every word received from then on, so it holds the whole capture; it is removed only
// when the words are safe in a file or the user discarded them, never by itself.
class CJournalKeeper {
public:
    explicit CJournalKeeper(CJournalDirectory directory, CCaptureJournal::Timing timing = {});
    // The journal stays on disk.
    ~CJournalKeeper();
    CJournalKeeper(const CJournalKeeper&) = delete;
    CJournalKeeper& operator=(const CJournalKeeper&) = delete;

    [[nodiscard]] const CJournalDirectory& Directory() const { return m_directory; }
    // Given to every journal made from now on (see CCaptureJournal::SetFailureHandler).
    void SetFailureHandler(std::function<void(int error)> handler) { m_onFailure = std::move(handler); }

    // Before monitoring starts: the journal that takes the received words. A journal that is there and
    // has not failed goes on; otherwise a new one is made and given `documentWords` first (then a failed
    // one goes, its words being in the new one). Null, with the errno in `error`, when none can be had.
    CCaptureJournal* BeginMonitoring(const WordStore& documentWords, int* error);
    [[nodiscard]] CCaptureJournal* Active() const { return m_active.get(); }
    // Whether the journal holds words that are in no file: words received, or a recovered capture.
    [[nodiscard]] bool HoldsUnsavedWords() const;
    // The document's words are in a file, or the user discarded them: the journal goes.
    void Release();
    // Lets go of the journal, which stays on disk and is offered again at the next start.
    void Close();

    // Bytes free to the user on the journal's file system; nullopt when it cannot be told.
    [[nodiscard]] std::optional<std::uint64_t> FreeBytes() const;
    // Tells a file system's room, as statvfs does (tests put in one that reports a nearly full disk).
    using SpaceProbe = int (*)(const char* path, struct statvfs* info);
    void SetSpaceProbe(SpaceProbe probe) { m_spaceProbe = probe; }

    [[nodiscard]] std::vector<LeftoverJournal> Leftovers() const { return m_directory.FindLeftovers(); }
    // Makes the left-over journal `path` the document's journal (there must be none yet) and reads its
    // words, less a torn last word, into `words`.
    FileResult Adopt(const std::string& path, WordStore& words, const FileProgress& progress = {});
    // Deletes the left-over journal `path`; a journal that its program still holds is refused (EBUSY).
    [[nodiscard]] FileResult Delete(const std::string& path) const;

private:
    [[nodiscard]] std::unique_ptr<CCaptureJournal> Open(std::string path, int fd, std::uint64_t bytes) const;

    CJournalDirectory m_directory;
    CCaptureJournal::Timing m_timing;
    std::function<void(int)> m_onFailure;
    std::unique_ptr<CCaptureJournal> m_active;
    bool m_adopted = false; // the active journal is a recovered capture
    SpaceProbe m_spaceProbe = ::statvfs;
};
