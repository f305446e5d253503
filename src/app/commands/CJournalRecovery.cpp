/*
 * Offers the user the journals left by earlier runs and hands the chosen one to the document as
 * recovered words. Offer first reports what cannot be used, then asks about the leftovers one by
 * one until one has been opened. Open lets the journal keeper adopt the file and passes the words
 * to CFileCommands; when that fails, the next leftover is offered. A journal is deleted only after
 * a second question.
 */
#include "app/commands/CJournalRecovery.h"

#include "app/commands/CFileCommands.h"
#include "app/shell/PrivatePlaceText.h"
#include "capture/CJournalKeeper.h"
#include "view/FileErrorText.h"
#include "view/IUserPrompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <new>

CJournalRecovery::CJournalRecovery(CJournalKeeper& journal, CFileCommands& files, IUserPrompts& prompts)
    : m_journal(journal), m_files(files), m_prompts(prompts) {}

void CJournalRecovery::Offer() {
    TellRefused();
    for (const LeftoverJournal& left : m_journal.Leftovers()) {
        const QString path = QString::fromStdString(left.path);
        // A word takes four bytes, so 4096 bytes are shown as 1024 words; an incomplete word at
        // the end is not counted.
        const QString words = QLocale().toString(static_cast<qulonglong>(left.bytes / 4));
        const QString modified =
            QDateTime::fromSecsSinceEpoch(left.modified).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        // All three values go into one arg call, which fills the places in a single pass: a path
        // that contains "%1" is shown as it is.
        const QString description =
            QCoreApplication::translate(
                "CJournalRecovery",
                "前回、保存されずに終了したモニタの受信データが残っています。\n"
                "%1 ワード、最終更新 %2\n%3\n\n"
                "開くと無題のキャプチャとして表示します。残しておくと次回の起動時にもう一度確認します。")
                .arg(words, modified, path);
        switch (m_prompts.AskRecoverCapture(description)) {
        case IUserPrompts::RecoveryAnswer::Open:
            // Stops after the first success, because opening another journal would replace the
            // words just recovered. The remaining ones are left untouched. After a failure the
            // loop goes on to the next.
            if (Open(left)) {
                return;
            }
            break;
        case IUserPrompts::RecoveryAnswer::Keep:
            break;
        case IUserPrompts::RecoveryAnswer::Delete:
            // The journal holds the only copy of these words.
            if (!m_prompts.AskYesNo(nullptr, QCoreApplication::translate(
                                                 "CJournalRecovery", "最終更新 %1 の %2 ワードを削除します。"
                                                                     "元に戻せません。")
                                                 .arg(modified, words))) {
                // Declining leaves the switch, not the loop: the journal is kept and the next one
                // is offered.
                break;
            }
            // A failed deletion is told and does not end the round.
            if (const FileResult deleted = m_journal.Delete(left.path); !deleted.ok) {
                m_prompts.ShowMessage(
                    nullptr,
                    QCoreApplication::translate("CJournalRecovery", "%1 を削除できませんでした。\n%2")
                        .arg(path, FileErrorText(deleted)),
                    QStringLiteral("Vantrel"), IUserPrompts::Icon::Error);
            }
            break;
        }
    }
}

void CJournalRecovery::TellRefused() {
    const CJournalDirectory& directory = m_journal.Directory();
    const QString path = QString::fromStdString(directory.Path());
    QString text;
    // A fault of the directory is told alone; single refused journals are looked for only when the
    // directory itself is usable.
    if (const DirectoryFault fault = directory.Fault(); fault != DirectoryFault::None) {
        text =
            QCoreApplication::translate(
                "CJournalRecovery",
                "受信データを記録するフォルダー %1 は使えないため、そこに残っているデータは開きません。\n%2")
                .arg(path, DirectoryFaultText(path, fault));
    } else if (const std::vector<RefusedJournal> refused = directory.FindRefused(); !refused.empty()) {
        QString list;
        for (const RefusedJournal& journal : refused) {
            // Each entry brings its own leading line break, so the list can follow the sentence
            // directly and one message covers all refused journals.
            list += u'\n' + QString::fromStdString(journal.path) + QStringLiteral(": ") +
                    JournalRefusalText(journal);
        }
        text = QCoreApplication::translate("CJournalRecovery",
                                           "次の受信データのファイルは開けないため、そのままにしました。%1")
                   .arg(list);
    }
    // An empty text means there was nothing to refuse, and the start goes on without a message.
    if (!text.isEmpty()) {
        std::fputs(qPrintable(QStringLiteral("vantrel: ") + text + u'\n'), stderr);
        m_prompts.ShowMessage(nullptr, text, QStringLiteral("Vantrel"), IUserPrompts::Icon::Warning);
    }
}

// Adopts the journal first and gives its words to the document second, so the document is not
// touched when the journal cannot be read.
bool CJournalRecovery::Open(const LeftoverJournal& left) {
    const QString path = QString::fromStdString(left.path);
    WordStore words;
    FileResult result;
    {
        // The block ends the progress before any error message appears.
        const FileProgress progress = m_prompts.MakeProgress(
            QCoreApplication::translate("CJournalRecovery", "受信データを復元しています..."));
        result = m_journal.Adopt(left.path, words, progress);
    }
    if (result.ok) {
        try {
            m_files.TakeRecoveredWords(std::move(words));
            return true;
        } catch (const std::bad_alloc&) {
            // The journal stays on disk for another try.
            m_journal.Close();
            // Makes the lack of memory an ordinary failure, so it reaches the message below and
            // Offer continues with the next journal.
            result = {false, ENOMEM};
        }
    }
    // A cancelled recovery needs no message, but still returns false, so the next leftover is
    // offered.
    if (result.error != ECANCELED) {
        m_prompts.ShowMessage(nullptr,
                              QCoreApplication::translate("CJournalRecovery", "%1 を開けませんでした。\n%2")
                                  .arg(path, FileErrorText(result)),
                              QStringLiteral("Vantrel"), IUserPrompts::Icon::Error);
    }
    return false;
}
