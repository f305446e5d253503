#pragma once

#include "capture/WordStore.h"

#include <QString>
#include <functional>

class CCommandTable;
class CRecentFiles;
class CVantrelDoc;
class IUserPrompts;

// New, Open, Save, Save As, the recent files, and files given on the command line or dropped: the
// document commands with their questions to the user. A failed open or save leaves the document as it
// was and names the file and the reason.
class CFileCommands {
public:
    CFileCommands(CVantrelDoc& doc, IUserPrompts& prompts, CRecentFiles& recentFiles);
    CFileCommands(const CFileCommands&) = delete;
    CFileCommands& operator=(const CFileCommands&) = delete;

    // Called after the document's path, title, content or modified flag changed.
    void SetDocumentChanged(std::function<void()> changed) { m_documentChanged = std::move(changed); }
    // Called once the capture was saved under `path`, before the document-changed call.
    void SetSaved(std::function<void(const QString& path)> saved) { m_saved = std::move(saved); }

    // The journal that holds the document's words while they are in no file: words it holds unsaved
    // make the save question come as a modification does, and it is released once the words are saved
    // or the user has discarded them. No capture is saved onto a journal's name (`isJournal`).
    struct JournalHooks {
        std::function<bool()> holdsUnsavedWords;
        std::function<void()> release;
        std::function<bool(const QString& path)> isJournal;
    };
    void SetJournalHooks(JournalHooks hooks) { m_journal = std::move(hooks); }
    // The program ends (after SaveModified agreed): the document's words are saved or discarded.
    void DocumentClosed() { ReleaseJournal(); }
    // Takes `words` as an untitled, modified capture (a recovered journal).
    void TakeRecoveredWords(WordStore&& words);

    // Binds New, Open, Save, Save As and the recent files to these handlers.
    void Bind(CCommandTable& table);

    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    // Opens entry `index` of the recent-file list; an entry that cannot be opened leaves the list.
    void OnOpenRecent(int index);
    // Offers to save a modified document, then opens `path`. False when cancelled or failed.
    bool OpenDocumentFile(const QString& path);
    // Offers to save a modified document (or one whose journal holds unsaved words); false when the
    // user cancels (or saving fails).
    bool SaveModified();

    // Whether every word is still readable. Another program may have shortened the file the words are
    // read from: the words past the cut are dropped, the user is told so and asked whether to save what
    // is left (Save As). False when words went.
    bool CheckReadable();

    // The document's title: its file name, or "無題" when untitled.
    [[nodiscard]] QString Title() const;

private:
    enum class Load { Done, Failed, Cancelled };
    Load LoadFile(const QString& path);
    bool SaveFile(const QString& path);
    // Whether `path` is a journal's name, which no save may replace; the user is told so.
    bool RefusedAsJournal(const QString& path);
    void Changed() const;
    void ReleaseJournal() const;

    CVantrelDoc& m_doc;
    IUserPrompts& m_prompts;
    CRecentFiles& m_recentFiles;
    std::function<void()> m_documentChanged;
    std::function<void(const QString&)> m_saved;
    JournalHooks m_journal;
};
