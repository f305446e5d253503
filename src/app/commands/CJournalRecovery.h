#pragma once

class CFileCommands;
class CJournalKeeper;
class IUserPrompts;
struct LeftoverJournal;

// At start-up: the captures that programs which did not end properly left in their journals. Each is
// offered in turn, oldest first, until the user opens one; a kept one is offered again at the next
// start, and only the user deletes one. A journal directory that others could change, and journals in
// it that are not the user's own plain files, are named first, and nothing of theirs is opened.
class CJournalRecovery {
public:
    CJournalRecovery(CJournalKeeper& journal, CFileCommands& files, IUserPrompts& prompts);

    void Offer();

private:
    void TellRefused();
    // Opens the journal as an untitled, modified capture; false when it cannot be read.
    bool Open(const LeftoverJournal& left);

    CJournalKeeper& m_journal;
    CFileCommands& m_files;
    IUserPrompts& m_prompts;
};
