#include "navigation/CDialogFindBytes.h"

#include "navigation/SequenceInput.h"
#include "view/IUserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogFindBytes::CDialogFindBytes(IUserPrompts& prompt, QWidget* parent)
    : QDialog(parent), m_prompt(prompt) {
    setWindowTitle(tr("バイト列の検索"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("sequenceEdit"));
    m_edit->setMinimumWidth(260);
    m_hex = new QRadioButton(tr("16進数 (0D 0A)"), this);
    m_hex->setObjectName(QStringLiteral("hexMode"));
    m_text = new QRadioButton(tr("文字列 (\\r \\n \\xHH も可)"), this);
    m_text->setObjectName(QStringLiteral("textMode"));
    m_hex->setChecked(true);
    m_ignoreCase = new QCheckBox(tr("大文字と小文字を区別しない"), this);
    m_ignoreCase->setObjectName(QStringLiteral("ignoreCase"));
    m_lane = new QComboBox(this);
    m_lane->setObjectName(QStringLiteral("lane"));
    m_lane->addItem(tr("TXD と RXD"), static_cast<int>(SequenceLane::Either));
    m_lane->addItem(QStringLiteral("TXD"), static_cast<int>(SequenceLane::Txd));
    m_lane->addItem(QStringLiteral("RXD"), static_cast<int>(SequenceLane::Rxd));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_hex);
    modes->addWidget(m_text);
    modes->addStretch();
    auto* form = new QFormLayout;
    form->addRow(tr("バイト列:"), m_edit);
    form->addRow(QString(), modes);
    form->addRow(QString(), m_ignoreCase);
    form->addRow(tr("方向:"), m_lane);
    form->addRow(tr("ヒット数:"), m_count);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* previous = buttons->addButton(tr("前を検索"), QDialogButtonBox::ActionRole);
    previous->setObjectName(QStringLiteral("findPrevious"));
    QPushButton* next = buttons->addButton(tr("次を検索"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("findNext"));
    next->setDefault(true);
    QPushButton* close = buttons->addButton(tr("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    connect(previous, &QPushButton::clicked, this, [this] { OnFind(true); });
    connect(next, &QPushButton::clicked, this, [this] { OnFind(false); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_hex, &QRadioButton::toggled, this, &CDialogFindBytes::OnModeChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    OnModeChanged();
}

void CDialogFindBytes::OnModeChanged() {
    m_ignoreCase->setEnabled(m_text->isChecked());
}

std::optional<ByteSequence> CDialogFindBytes::CheckedSequence() {
    const std::optional<std::vector<std::uint8_t>> bytes =
        m_hex->isChecked() ? ParseHexSequence(m_edit->text()) : ParseTextSequence(m_edit->text());
    if (!bytes) {
        const QString text =
            m_hex->isChecked()
                ? tr("1 ～ %1 バイトの16進数を、00 ～ FF の組を空白で区切って入力してください (例: 0D 0A)。")
                      .arg(kMostSequenceBytes)
                : tr("1 ～ %1 文字を入力してください。使える文字は U+0000 ～ U+00FF と半角カタカナです。")
                      .arg(kMostSequenceBytes);
        m_prompt.ShowMessage(this, text, tr("入力エラー"), IUserPrompts::Icon::None);
        m_edit->setFocus();
        return std::nullopt;
    }
    ByteSequence sequence;
    sequence.bytes = *bytes;
    sequence.lane = static_cast<SequenceLane>(m_lane->currentData().toInt());
    sequence.ignoreCase = m_text->isChecked() && m_ignoreCase->isChecked();
    return sequence;
}

void CDialogFindBytes::OnFind(bool backward) {
    if (const std::optional<ByteSequence> sequence = CheckedSequence()) {
        emit findRequested(*sequence, backward);
    }
}

void CDialogFindBytes::ShowCount(std::uint64_t hits, bool counted, int percent) {
    m_count->setText(counted ? tr("%1 件").arg(hits)
                             : tr("%1 件以上 (数えています... %2%)").arg(hits).arg(percent));
}
