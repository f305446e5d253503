#pragma once

#include "view/IUserPrompts.h"

#include <QString>
#include <QStringList>
#include <deque>

// A scripted user: records every question and answers from the queues (Cancel / empty / No / Keep / No when
// they run dry).
class FakeUserPrompts : public IUserPrompts {
public:
    void ShowMessage(QWidget*, const QString& text, const QString& caption, Icon) override {
        messages.append(caption + QStringLiteral("|") + text);
    }
    SaveAnswer AskSaveChanges(const QString& title) override {
        saveQuestions.append(title);
        return Next(saveAnswers, SaveAnswer::Cancel);
    }
    QString AskOpenFileName(const QString& folder) override {
        openFolders.append(folder);
        return Next(openNames, QString());
    }
    QString AskSaveFileName(const QString& suggestion) override {
        saveSuggestions.append(suggestion);
        return Next(saveNames, QString());
    }
    bool AskReplaceFile(const QString& path) override {
        replaceQuestions.append(path);
        return Next(replaceAnswers, false);
    }
    RecoveryAnswer AskRecoverCapture(const QString& description) override {
        recoveryQuestions.append(description);
        return Next(recoveryAnswers, RecoveryAnswer::Keep);
    }
    // A question that risks the received words is the one about monitoring without a journal.
    bool AskQuestion(QWidget*, const QString& text, Stake stake) override {
        if (stake == Stake::ReceivedWords) {
            journalQuestions.append(text);
            return Next(journalAnswers, false);
        }
        yesNoQuestions.append(text);
        return Next(yesNoAnswers, false);
    }
    FileProgress MakeProgress(const QString&) override {
        if (!cancelProgress) {
            return {};
        }
        return [](std::uint64_t, std::uint64_t) { return false; };
    }

    bool cancelProgress = false; // the user presses Cancel on every progress window

    QStringList messages;
    QStringList saveQuestions;
    QStringList openFolders;
    QStringList saveSuggestions;
    QStringList replaceQuestions;
    QStringList recoveryQuestions;
    QStringList yesNoQuestions;
    QStringList journalQuestions;
    std::deque<SaveAnswer> saveAnswers;
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    std::deque<bool> replaceAnswers;
    std::deque<RecoveryAnswer> recoveryAnswers;
    std::deque<bool> yesNoAnswers;
    std::deque<bool> journalAnswers;

private:
    template <typename T> static T Next(std::deque<T>& queue, T fallback) {
        if (queue.empty()) {
            return fallback;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
