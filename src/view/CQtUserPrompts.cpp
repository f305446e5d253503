#include "view/CQtUserPrompts.h"

#include "view/CFileListTexts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <array>
#include <memory>

namespace {

QString Filter() {
    return QCoreApplication::translate("CQtUserPrompts", "Vantrel Files (*.vtr)");
}
// Transfers shorter than this show no dialog at all.
constexpr int kProgressDelayMs = 500;
constexpr int kProgressSteps = 1000;

// Indexed by IUserPrompts::Icon, in its order.
constexpr std::array kMessageBoxIcons{QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                      QMessageBox::Critical};

// The file chosen in `dialog`, run with the program's texts in its list; empty when cancelled.
QString ChosenFile(QFileDialog& dialog) {
    CFileListTexts::Apply(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// A box that asks はい or いいえ; "No" leaves everything as it is, so it is what Enter and Escape choose.
bool AskYesOrNo(QMessageBox::Icon icon, const QString& text, QWidget* parent) {
    QMessageBox box(icon, QStringLiteral("Vantrel"), text, QMessageBox::NoButton, parent);
    const QAbstractButton* yes =
        box.addButton(QCoreApplication::translate("CQtUserPrompts", "はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no =
        box.addButton(QCoreApplication::translate("CQtUserPrompts", "いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

void CQtUserPrompts::ShowMessage(QWidget* owner, const QString& text, const QString& caption, Icon icon) {
    QMessageBox box(kMessageBoxIcons.at(static_cast<std::size_t>(icon)), caption, text, QMessageBox::Ok,
                    owner != nullptr ? owner : m_parent.data());
    box.exec();
}

IUserPrompts::SaveAnswer CQtUserPrompts::AskSaveChanges(const QString& title) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vantrel"),
                    QCoreApplication::translate("CQtUserPrompts", "%1 への変更を保存しますか?").arg(title),
                    QMessageBox::NoButton, m_parent);
    const QAbstractButton* yes =
        box.addButton(QCoreApplication::translate("CQtUserPrompts", "はい(&Y)"), QMessageBox::YesRole);
    const QAbstractButton* no =
        box.addButton(QCoreApplication::translate("CQtUserPrompts", "いいえ(&N)"), QMessageBox::NoRole);
    box.setEscapeButton(
        box.addButton(QCoreApplication::translate("CQtUserPrompts", "キャンセル"), QMessageBox::RejectRole));
    box.exec();
    if (box.clickedButton() == yes) {
        return SaveAnswer::Yes;
    }
    return box.clickedButton() == no ? SaveAnswer::No : SaveAnswer::Cancel;
}

QString CQtUserPrompts::AskOpenFileName(const QString& folder) {
    QFileDialog dialog(m_parent, QCoreApplication::translate("CQtUserPrompts", "開く"), folder, Filter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ChosenFile(dialog);
}

QString CQtUserPrompts::AskSaveFileName(const QString& suggestion) {
    QFileDialog dialog(m_parent, QCoreApplication::translate("CQtUserPrompts", "名前を付けて保存"), QString(),
                       Filter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The extension is appended after the dialog closes, so the dialog could only ask about the name as
    // typed: the caller asks about the final name instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggestion);
    return ChosenFile(dialog);
}

bool CQtUserPrompts::AskReplaceFile(const QString& path) {
    return AskYesOrNo(
        QMessageBox::Warning,
        QCoreApplication::translate("CQtUserPrompts", "%1 は既に存在します。\n上書きしますか?").arg(path),
        m_parent);
}

bool CQtUserPrompts::AskQuestion(QWidget* owner, const QString& text, Stake stake) {
    return AskYesOrNo(stake == Stake::ReceivedWords ? QMessageBox::Warning : QMessageBox::Question, text,
                      owner != nullptr ? owner : m_parent.data());
}

IUserPrompts::RecoveryAnswer CQtUserPrompts::AskRecoverCapture(const QString& description) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vantrel"), description, QMessageBox::NoButton,
                    m_parent);
    const QAbstractButton* open =
        box.addButton(QCoreApplication::translate("CQtUserPrompts", "開く(&O)"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QCoreApplication::translate("CQtUserPrompts", "残しておく(&K)"),
                                      QMessageBox::RejectRole);
    const QAbstractButton* remove = box.addButton(QCoreApplication::translate("CQtUserPrompts", "削除(&D)"),
                                                  QMessageBox::DestructiveRole);
    // Keeping loses nothing, so it is what Enter and Escape choose.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == open) {
        return RecoveryAnswer::Open;
    }
    return box.clickedButton() == remove ? RecoveryAnswer::Delete : RecoveryAnswer::Keep;
}

FileProgress CQtUserPrompts::MakeProgress(const QString& label) {
    auto dialog = std::make_shared<QProgressDialog>(
        label, QCoreApplication::translate("CQtUserPrompts", "キャンセル"), 0, kProgressSteps, m_parent);
    dialog->setWindowTitle(QStringLiteral("Vantrel"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(kProgressDelayMs);
    dialog->setValue(0);
    return [dialog](std::uint64_t done, std::uint64_t total) {
        const auto step = total == 0 ? kProgressSteps : static_cast<int>(done * kProgressSteps / total);
        dialog->setValue(step);
        return !dialog->wasCanceled();
    };
}
