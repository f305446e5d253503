#pragma once

#include "capture/CaptureFile.h"

#include <QString>

class QWidget;

// Every question and message the program puts to the user, so that the logic behind it runs with a fake
// user in tests and without dialogs in unattended runs.
class IUserPrompts {
public:
    enum class Icon { None, Information, Warning, Error };
    enum class SaveAnswer { Yes, No, Cancel };
    enum class RecoveryAnswer { Open, Keep, Delete };

    IUserPrompts() = default;
    IUserPrompts(const IUserPrompts&) = delete;
    IUserPrompts& operator=(const IUserPrompts&) = delete;
    virtual ~IUserPrompts() = default;

    // A message box with an OK button, in front of `owner` (a dialog that asked), or of the program's
    // window when `owner` is null.
    virtual void ShowMessage(QWidget* owner, const QString& text, const QString& caption, Icon icon) = 0;
    // Asks whether to save the changes of the document titled `title` before they are dropped.
    virtual SaveAnswer AskSaveChanges(const QString& title) = 0;
    // The file to open (the dialog starting in `folder`, the current directory when it is empty) or to save
    // to; empty when the user cancels.
    virtual QString AskOpenFileName(const QString& folder) = 0;
    // The file dialog of Save As leaves the question about an existing file to AskReplaceFile, which is
    // asked about the name that will really be written.
    virtual QString AskSaveFileName(const QString& suggestion) = 0;
    // Whether the existing file `path` may be replaced; false leaves it untouched.
    virtual bool AskReplaceFile(const QString& path) = 0;
    // A capture that a program which did not end properly left in its journal, described by
    // `description`: open it, keep it for the next start, or delete it.
    virtual RecoveryAnswer AskRecoverCapture(const QString& description) = 0;
    // What answering Yes puts at stake: an action the user asked for (printing many pages, deleting a
    // journal), or the received words themselves, which the question then shows as a warning. An
    // unattended run confirms the first and never takes the second.
    enum class Stake { Action, ReceivedWords };

    // A question before something large or final (or, with Stake::ReceivedWords, risky), in front of `owner`
    // (or the program's window when it is null); true for Yes. No is the default, so Enter and Escape never
    // start what was asked about.
    virtual bool AskQuestion(QWidget* owner, const QString& text, Stake stake) = 0;
    bool AskYesNo(QWidget* owner, const QString& text) { return AskQuestion(owner, text, Stake::Action); }
    // Monitoring cannot keep the received words in a journal, for the reason `reason`: whether to monitor
    // all the same, the words then only in memory until saved. False leaves monitoring off.
    bool AskMonitorWithoutJournal(const QString& reason);
    // Progress of a long file transfer described by `label`; the callback returns false when the user
    // cancels. The display ends when the returned callback is destroyed.
    virtual FileProgress MakeProgress(const QString& label) = 0;
};
