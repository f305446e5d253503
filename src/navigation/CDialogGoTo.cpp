#include "navigation/CDialogGoTo.h"

#include "navigation/DialogControls.h"
#include "navigation/GoToWord.h"
#include "navigation/InputCheck.h"
#include "view/IUserPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Kept for the run of the program, like the search dialog's entry.
CDialogGoTo::Target g_lastTarget = CDialogGoTo::Target::Word;

} // namespace

CDialogGoTo::CDialogGoTo(IUserPrompts& prompt, std::uint64_t wordCount, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_wordCount(wordCount) {
    const CDialogUnits units = SetUpDialog(*this, tr("ジャンプ"), 186, 76);
    m_byWord = new QRadioButton(tr("ワード番号(&N)"), this);
    m_byWord->setObjectName(QStringLiteral("radio1001"));
    m_byWord->setGeometry(units.Rect(7, 7, 70, 10));
    m_byTime = new QRadioButton(tr("推定時刻(&T)"), this);
    m_byTime->setObjectName(QStringLiteral("radio1002"));
    m_byTime->setGeometry(units.Rect(84, 7, 70, 10));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit1000"));
    m_edit->setGeometry(units.Rect(7, 21, 172, 12));
    m_hint = AddLabel(*this, units, QString(), {7, 37, 172, 10});
    QPushButton* ok = AddPushButton(*this, units, 1, QStringLiteral("OK"), {75, 55, 50, 14});
    QPushButton* cancel = AddPushButton(*this, units, 2, tr("キャンセル"), {129, 55, 50, 14});
    ok->setDefault(true);

    connect(m_byWord, &QRadioButton::clicked, this, &CDialogGoTo::OnTargetClicked);
    connect(m_byTime, &QRadioButton::clicked, this, &CDialogGoTo::OnTargetClicked);
    connect(ok, &QPushButton::clicked, this, &CDialogGoTo::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    (g_lastTarget == Target::Word ? m_byWord : m_byTime)->setChecked(true);
    OnTargetClicked();
}

CDialogGoTo::Target CDialogGoTo::GetTarget() const {
    return m_byTime->isChecked() ? Target::Time : Target::Word;
}

void CDialogGoTo::OnTargetClicked() {
    if (GetTarget() == Target::Word) {
        m_hint->setText(m_wordCount == 0 ? tr("ワードがありません。")
                                         : tr("0 ～ %1 のワード番号").arg(m_wordCount - 1));
    } else {
        m_hint->setText(tr("開始からの秒 (12.5) または 時:分:秒 (1:02:03.5)"));
    }
    m_hint->adjustSize();
    m_edit->setFocus();
    m_edit->selectAll();
}

void CDialogGoTo::OnOk() {
    const Target target = GetTarget();
    std::optional<std::uint64_t> value;
    QString message;
    if (target == Target::Word) {
        value = ParseWordIndex(m_edit->text(), m_wordCount);
        message = m_wordCount == 0 ? tr("ワードがありません。")
                                   : tr("0 ～ %1 のワード番号を入力してください。").arg(m_wordCount - 1);
    } else {
        value = ParseTime(m_edit->text());
        message = tr("時刻は秒 (例: 12.5) または 時:分:秒 (例: 1:02:03.5) で入力してください。");
    }
    if (!value) {
        m_prompt.ShowMessage(this, message, InputErrorCaption(), IUserPrompts::Icon::None);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_value = *value;
    g_lastTarget = target;
    accept();
}
