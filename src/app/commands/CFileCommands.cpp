/*
 * Carries out the document's file commands by putting the user's questions, the file access and
 * the document's state in a fixed order. New, Open and the recent files first pass SaveModified,
 * which may itself run a save, and go on only when it returns true. Opening ends in LoadFile and
 * saving in SaveFile; both work on an absolute name and change the document only after the file
 * access succeeded. They then set the path, release the journal and report the change last. The
 * journal, saved and changed callbacks are optional.
 */
#include "app/commands/CFileCommands.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/CRecentFiles.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "capture/WriteTarget.h"
#include "command/CommandIds.h"
#include "view/FileErrorText.h"
#include "view/FileName.h"
#include "view/IUserPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <new>

namespace {

const QString kCaption = QStringLiteral("Vantrel");
const QString kExtension = QStringLiteral(".vtr");

// The cause as the user reads it; a document that did not fit into the memory says what became of it.
QString ReasonOf(const FileResult& result) {
    // ENOMEM gets this text only when the file itself was not refused; a refusal keeps its own
    // explanation from FileErrorText.
    if (result.refused == RefusedFile::None && result.error == ENOMEM) {
        return QCoreApplication::translate("CFileCommands", "メモリが足りないため、読み込めませんでした。");
    }
    return FileErrorText(result);
}

} // namespace

CFileCommands::CFileCommands(CVantrelDoc& doc, IUserPrompts& prompts, CRecentFiles& recentFiles)
    : m_doc(doc), m_prompts(prompts), m_recentFiles(recentFiles) {}

void CFileCommands::Bind(CCommandTable& table) {
    table.Bind(ID_FILE_NEW, [this] { OnFileNew(); });
    table.Bind(ID_FILE_OPEN, [this] { OnFileOpen(); });
    table.Bind(ID_FILE_SAVE, [this] { OnFileSave(); });
    table.Bind(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    // The recent-file ids must be consecutive from ID_FILE_MRU_FILE1: id + 2 opens entry 2 of the
    // list. The index is captured by value because the handler runs long after the loop ended.
    for (int i = 0; i < kRecentFileCount; ++i) {
        table.Bind(ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecent(i); });
    }
}

void CFileCommands::OnFileNew() {
    if (!SaveModified()) {
        return;
    }
    m_doc.OnNewDocument();
    ReleaseJournal();
    Changed();
}

// Asks for the name before the save question, so leaving the file dialog does not bother the user
// about unsaved changes.
void CFileCommands::OnFileOpen() {
    const QString path = m_prompts.AskOpenFileName(m_recentFiles.Folder());
    if (!path.isEmpty()) {
        OpenDocumentFile(path);
    }
}

// The result matters to SaveModified: false, also from a dismissed Save As, stops the command that
// wanted to replace the document.
bool CFileCommands::OnFileSave() {
    if (m_doc.GetPathName().empty()) {
        return OnFileSaveAs();
    }
    return SaveFile(FileNameText(m_doc.GetPathName()));
}

bool CFileCommands::OnFileSaveAs() {
    const QString folder = m_recentFiles.Folder();
    // A document with a path suggests that path. An untitled one suggests its title plus the
    // extension, inside the recent folder if there is one: with folder /data and title "run" that
    // is /data/run.vtr, without a folder just run.vtr.
    QString suggestion = !m_doc.GetPathName().empty() ? FileNameText(m_doc.GetPathName())
                         : folder.isEmpty()           ? Title() + kExtension
                                                      : QDir(folder).filePath(Title() + kExtension);
    for (;;) {
        QString path = m_prompts.AskSaveFileName(suggestion);
        if (path.isEmpty()) {
            return false;
        }
        // Only a name without any suffix gets the extension: "run" becomes "run.vtr", while
        // "run.txt" stays as typed.
        if (QFileInfo(path).suffix().isEmpty()) {
            path += kExtension;
        }
        // Asked about the file that is written, extension included and links followed; "No" offers the
        // dialog again, as does a journal's name. A name that cannot be written is not asked about: the
        // save says why.
        if (RefusedAsJournal(path)) {
            suggestion = path;
            continue;
        }
        const QString absolute = AbsoluteFileName(path);
        const WriteTarget target = ResolveWriteTarget(FileNameOf(absolute));
        // A link counts as replacing even when the file it points to does not exist yet.
        const bool replaces = target.result.ok && (target.exists || target.linked);
        // An existing target is named by its resolved path, so the question shows the file that
        // would be lost rather than the link to it.
        const QString replaced = target.exists ? FileNameText(target.path) : absolute;
        if (!replaces || m_prompts.AskReplaceFile(DisplayFileName(replaced))) {
            return SaveFile(path);
        }
        suggestion = path;
    }
}

void CFileCommands::OnOpenRecent(int index) {
    if (index < 0 || index >= m_recentFiles.Files().size()) {
        return;
    }
    // Copied before SaveModified, because a save in there adds to the recent files and the same
    // index could then mean another entry.
    const QString path = m_recentFiles.Files()[index];
    if (!SaveModified()) {
        return;
    }
    // Only a failure removes the entry; a load the user cancelled says nothing against the file.
    if (LoadFile(path) == Load::Failed) {
        m_recentFiles.Remove(path);
    }
}

bool CFileCommands::OpenDocumentFile(const QString& path) {
    return SaveModified() && LoadFile(path) == Load::Done;
}

bool CFileCommands::SaveModified() {
    // Unsaved words in the journal count even when the document's flag is clear. Without the hook
    // the flag alone decides.
    if (!m_doc.IsModified() && !(m_journal.holdsUnsavedWords && m_journal.holdsUnsavedWords())) {
        return true;
    }
    switch (m_prompts.AskSaveChanges(Title())) {
    case IUserPrompts::SaveAnswer::Yes:
        return OnFileSave();
    case IUserPrompts::SaveAnswer::No:
        // "No" only lets the caller go on. The modified flag and the journal stay as they are
        // until the caller has really replaced or closed the document, so a load that fails
        // afterwards discards nothing.
        return true;
    case IUserPrompts::SaveAnswer::Cancel:
        break;
    }
    return false;
}

QString CFileCommands::Title() const {
    const std::string title = m_doc.GetTitle();
    return title.empty() ? QCoreApplication::translate("CFileCommands", "無題")
                         : DisplayFileName(FileNameText(title));
}

// Callers must have passed SaveModified, since a successful load replaces the words and releases
// the journal. The file is read into a local store first, so a cancelled or failed read never
// reaches the document.
CFileCommands::Load CFileCommands::LoadFile(const QString& path) {
    const QString absolute = AbsoluteFileName(path);
    WordStore words;
    FileResult result;
    {
        // Lives in its own block so that the progress is gone before an error message is shown.
        const FileProgress progress =
            m_prompts.MakeProgress(QCoreApplication::translate("CFileCommands", "%1 を読み込んでいます...")
                                       .arg(DisplayFileName(QFileInfo(path).fileName())));
        result = LoadCaptureFile(FileNameOf(absolute), words, progress);
    }
    if (result.ok) {
        // Taking over the words can run out of memory too; the exception is turned into a failed
        // result, so it is told like any other load error.
        try {
            m_doc.ReplaceWords(std::move(words));
        } catch (const std::bad_alloc&) {
            result = {false, ENOMEM};
        }
    }
    if (!result.ok) {
        // The user cancelled and needs no message; the separate value keeps OnOpenRecent from
        // dropping the entry.
        if (result.error == ECANCELED) {
            return Load::Cancelled;
        }
        m_prompts.ShowMessage(nullptr,
                              QCoreApplication::translate("CFileCommands", "%1 を開けませんでした。\n%2")
                                  .arg(DisplayFileName(absolute), ReasonOf(result)),
                              kCaption, IUserPrompts::Icon::Error);
        return Load::Failed;
    }
    m_doc.SetPathName(FileNameOf(absolute));
    m_recentFiles.Add(absolute);
    ReleaseJournal();
    Changed();
    return Load::Done;
}

bool CFileCommands::RefusedAsJournal(const QString& path) {
    const QString absolute = AbsoluteFileName(path);
    // Without the hook no name is refused. The hook gets the absolute name, so a relative path
    // cannot slip past the comparison.
    if (!m_journal.isJournal || !m_journal.isJournal(absolute)) {
        return false;
    }
    m_prompts.ShowMessage(nullptr,
                          QCoreApplication::translate(
                              "CFileCommands", "%1 は受信データを記録しているファイルのため、そこには保存"
                                               "できません。別の名前を指定してください。")
                              .arg(DisplayFileName(absolute)),
                          kCaption, IUserPrompts::Icon::Error);
    return true;
}

bool CFileCommands::SaveFile(const QString& path) {
    // Checked here as well because OnFileSave comes straight to this method, without the loop in
    // OnFileSaveAs.
    if (RefusedAsJournal(path)) {
        return false;
    }
    const QString absolute = AbsoluteFileName(path);
    FileResult result;
    std::shared_ptr<const FileHandle> written;
    {
        const FileProgress progress =
            m_prompts.MakeProgress(QCoreApplication::translate("CFileCommands", "%1 を保存しています...")
                                       .arg(DisplayFileName(QFileInfo(path).fileName())));
        // On success `written` receives the handle of the saved file, which WordsSaved passes on
        // to the document below.
        result = SaveCaptureFile(FileNameOf(absolute), m_doc.Words(), progress, {}, &written);
    }
    if (!result.ok) {
        if (result.error != ECANCELED) {
            m_prompts.ShowMessage(
                nullptr,
                QCoreApplication::translate("CFileCommands", "%1 に保存できませんでした。\n%2")
                    .arg(DisplayFileName(absolute), ReasonOf(result)),
                kCaption, IUserPrompts::Icon::Error);
        }
        return false;
    }
    m_doc.SetPathName(FileNameOf(absolute));
    m_doc.SetModifiedFlag(false);
    m_doc.WordsSaved(written);
    m_recentFiles.Add(absolute);
    // Released only now that the words are in the file: each earlier return leaves the journal
    // holding them.
    ReleaseJournal();
    if (m_saved) {
        m_saved(absolute);
    }
    Changed();
    return true;
}

bool CFileCommands::CheckReadable() {
    // Taken before KeepReadable drops words, as the message needs the old count: with 1000 words
    // and 300 lost it reports 1000, 300 and the 700 left.
    const std::uint64_t before = m_doc.RawCount();
    const std::uint64_t lost = m_doc.KeepReadable();
    if (lost == 0) {
        return true;
    }
    Changed();
    const QString name = m_doc.GetPathName().empty() ? Title() : QString::fromStdString(m_doc.GetPathName());
    m_prompts.ShowMessage(
        nullptr,
        QCoreApplication::translate("CFileCommands",
                                    "%1 が他のプログラムによって短くされたため、%2 語のうち後ろの %3 語が"
                                    "読めなくなりました。\n読める %4 語を残しました。")
            .arg(name)
            .arg(before)
            .arg(lost)
            .arg(m_doc.RawCount()),
        kCaption, IUserPrompts::Icon::Warning);
    // Goes to Save As even though the document may have a path, so that the user chooses where the
    // remaining words go.
    if (m_prompts.AskSaveChanges(Title()) == IUserPrompts::SaveAnswer::Yes) {
        OnFileSaveAs();
    }
    // False whatever the user answered, even after a successful save: the caller learns that words
    // are gone.
    return false;
}

// Asks nothing and does not release the journal, which still holds these words. The empty path
// sends the next Save to Save As, and the flag makes SaveModified ask. Running out of memory in
// ReplaceWords leaves by exception before path and flag change; CJournalRecovery::Open catches it.
void CFileCommands::TakeRecoveredWords(WordStore&& words) {
    m_doc.ReplaceWords(std::move(words));
    m_doc.SetPathName({});
    m_doc.SetModifiedFlag(true);
    Changed();
}

void CFileCommands::ReleaseJournal() const {
    // Calling an empty std::function would throw, so an unset hook is skipped.
    if (m_journal.release) {
        m_journal.release();
    }
}

void CFileCommands::Changed() const {
    if (m_documentChanged) {
        m_documentChanged();
    }
}
