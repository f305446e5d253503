#include "app/CFileCommands.h"

#include "app/CRecentFiles.h"
#include "app/IUserPrompts.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <QFileInfo>
#include <cerrno>

namespace {

const QString kCaption = QStringLiteral("Vantrel");
const QString kExtension = QStringLiteral(".vtr");

QString ReasonOf(const FileResult& result) {
    return QString::fromLocal8Bit(result.Reason().c_str());
}

} // namespace

CFileCommands::CFileCommands(CVantrelDoc& doc, IUserPrompts& prompts, CRecentFiles& recentFiles)
    : m_doc(doc), m_prompts(prompts), m_recentFiles(recentFiles) {}

void CFileCommands::OnFileNew() {
    if (!SaveModified()) {
        return;
    }
    m_doc.OnNewDocument();
    Changed();
}

void CFileCommands::OnFileOpen() {
    const QString path = m_prompts.AskOpenFileName();
    if (!path.isEmpty()) {
        OpenDocumentFile(path);
    }
}

bool CFileCommands::OnFileSave() {
    if (m_doc.GetPathName().empty()) {
        return OnFileSaveAs();
    }
    return SaveFile(QString::fromStdString(m_doc.GetPathName()));
}

bool CFileCommands::OnFileSaveAs() {
    const QString suggestion =
        m_doc.GetPathName().empty() ? Title() + kExtension : QString::fromStdString(m_doc.GetPathName());
    QString path = m_prompts.AskSaveFileName(suggestion);
    if (path.isEmpty()) {
        return false;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += kExtension;
    }
    return SaveFile(path);
}

void CFileCommands::OnOpenRecent(int index) {
    if (index < 0 || index >= m_recentFiles.Files().size()) {
        return;
    }
    const QString path = m_recentFiles.Files()[index];
    if (!SaveModified()) {
        return;
    }
    if (LoadFile(path) == Load::Failed) {
        m_recentFiles.Remove(path);
    }
}

bool CFileCommands::OpenDocumentFile(const QString& path) {
    return SaveModified() && LoadFile(path) == Load::Done;
}

bool CFileCommands::SaveModified() {
    if (!m_doc.IsModified()) {
        return true;
    }
    switch (m_prompts.AskSaveChanges(Title())) {
    case IUserPrompts::SaveAnswer::Yes:
        return OnFileSave();
    case IUserPrompts::SaveAnswer::No:
        return true;
    case IUserPrompts::SaveAnswer::Cancel:
        break;
    }
    return false;
}

QString CFileCommands::Title() const {
    const std::string title = m_doc.GetTitle();
    return title.empty() ? QStringLiteral("無題") : QString::fromStdString(title);
}

CFileCommands::Load CFileCommands::LoadFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    WordStore words;
    FileResult result;
    {
        const FileProgress progress = m_prompts.MakeProgress(
            QStringLiteral("%1 を読み込んでいます...").arg(QFileInfo(path).fileName()));
        result = LoadCaptureFile(absolute.toStdString(), words, progress);
    }
    if (!result.ok) {
        if (result.error == ECANCELED) {
            return Load::Cancelled;
        }
        m_prompts.ShowMessage(QStringLiteral("%1 を開けませんでした。\n%2").arg(absolute, ReasonOf(result)),
                              kCaption, IUserPrompts::Icon::Error);
        return Load::Failed;
    }
    m_doc.ReplaceWords(std::move(words));
    m_doc.SetPathName(absolute.toStdString());
    m_recentFiles.Add(absolute);
    Changed();
    return Load::Done;
}

bool CFileCommands::SaveFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    FileResult result;
    {
        const FileProgress progress =
            m_prompts.MakeProgress(QStringLiteral("%1 を保存しています...").arg(QFileInfo(path).fileName()));
        result = SaveCaptureFile(absolute.toStdString(), m_doc.Words(), progress);
    }
    if (!result.ok) {
        if (result.error != ECANCELED) {
            m_prompts.ShowMessage(
                QStringLiteral("%1 に保存できませんでした。\n%2").arg(absolute, ReasonOf(result)), kCaption,
                IUserPrompts::Icon::Error);
        }
        return false;
    }
    m_doc.SetPathName(absolute.toStdString());
    m_doc.SetModifiedFlag(false);
    m_recentFiles.Add(absolute);
    Changed();
    return true;
}

void CFileCommands::Changed() const {
    if (m_documentChanged) {
        m_documentChanged();
    }
}
