#include "app/CExportDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Kept for the run of the program.
IExportPrompts::Choice g_lastChoice;

QGroupBox* Group(const QString& title, std::initializer_list<QRadioButton*> buttons) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (QRadioButton* button : buttons) {
        layout->addWidget(button);
    }
    return group;
}

} // namespace

CExportDialog::CExportDialog(bool hasMarks, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("エクスポート"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_csv = new QRadioButton(tr("CSV - 1 ワード 1 行 (表計算ソフト向け)(&C)"));
    m_text = new QRadioButton(tr("テキスト - 画面と同じ表(&T)"));
    m_pcap = new QRadioButton(tr("pcap - Wireshark、tshark 向け(&P)"));
    m_all = new QRadioButton(tr("すべてのワード(&A)"));
    m_marks = new QRadioButton(tr("最初のマークから最後のマークまで(&M)"));
    m_csv->setObjectName(QStringLiteral("formatCsv"));
    m_text->setObjectName(QStringLiteral("formatText"));
    m_pcap->setObjectName(QStringLiteral("formatPcap"));
    m_all->setObjectName(QStringLiteral("rangeAll"));
    m_marks->setObjectName(QStringLiteral("rangeMarks"));
    m_marks->setEnabled(hasMarks);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Remember();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(tr("形式"), {m_csv, m_text, m_pcap}));
    layout->addWidget(Group(tr("範囲"), {m_all, m_marks}));
    layout->addWidget(buttons);

    switch (g_lastChoice.format) {
    case ExportFormat::Csv:
        m_csv->setChecked(true);
        break;
    case ExportFormat::Text:
        m_text->setChecked(true);
        break;
    case ExportFormat::Pcap:
        m_pcap->setChecked(true);
        break;
    }
    (g_lastChoice.marksOnly && hasMarks ? m_marks : m_all)->setChecked(true);
}

IExportPrompts::Choice CExportDialog::GetChoice() const {
    IExportPrompts::Choice choice;
    choice.format = m_text->isChecked()   ? ExportFormat::Text
                    : m_pcap->isChecked() ? ExportFormat::Pcap
                                          : ExportFormat::Csv;
    choice.marksOnly = m_marks->isChecked();
    return choice;
}

void CExportDialog::Remember() {
    g_lastChoice = GetChoice();
}
