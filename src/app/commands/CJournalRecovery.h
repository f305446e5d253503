#pragma once

class CFileCommands;
class CJournalKeeper;
class IUserPrompts;
struct LeftoverJournal;

// At start-up: the captures that programs which did not end properly left in their journals. Each is
// offered in turn, oldest first, until the user opens one; a kept one is offered again at the next
// start, and only the user deletes one.
class CJournalRecovery {
public:
    CJournalRecovery(CJournalKeeper& journal, CFileCommands& files, IUserPrompts& prompts);

    void Offer();

private:
    // Opens the journal as an untitled, modified capture; false when it cannot be read.
    bool Open(const LeftoverJournal& left);

    CJournalKeeper& m_journal;
    CFileCommands& m_files;
    IUserPrompts& m_prompts;
};
