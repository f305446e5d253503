/*
 * Builds the export dialog from the table of formats, pairing each format with its radio button in
 * m_formats, from which the choice is read back. Switching the format updates the filter box,
 * which is open for framed formats while a filter is set. OK stores the choice in a variable
 * shared by all dialogs of the run before closing, and the next dialog starts from it; Cancel
 * leaves it as it was.
 */
#include "app/commands/CExportDialog.h"

#include "capture/ExportFormats.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Kept for the run of the program.
IExportPrompts::Choice g_lastChoice;

// Radio buttons exclude each other among the children of one parent, so a box of its own keeps the
// format and the range independent. The box has no parent yet; the caller must add it to a layout,
// which then gives it one.
QGroupBox* Group(const QString& title, const std::vector<QRadioButton*>& buttons) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (QRadioButton* button : buttons) {
        layout->addWidget(button);
    }
    return group;
}

} // namespace

CExportDialog::CExportDialog(bool hasMarks, bool hasFilter, QWidget* parent)
    : QDialog(parent), m_hasFilter(hasFilter) {
    setWindowTitle(tr("エクスポート"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    std::vector<QRadioButton*> formatButtons;
    for (const ExportFormatInfo& format : ExportFormats()) {
        auto* button = new QRadioButton(QCoreApplication::translate("ExportFormat", format.choice));
        // "format" and the command-line name with a capital: formatCsv, formatText, ...
        QString name = QString::fromUtf8(format.name.data(), static_cast<qsizetype>(format.name.size()));
        // Turns "csv" into "Csv" for the object name "formatCsv"; the name must not be empty, as
        // its first character is written.
        name[0] = name[0].toUpper();
        button->setObjectName(QStringLiteral("format") + name);
        button->setChecked(format.id == g_lastChoice.format);
        m_formats.emplace_back(format.id, button);
        formatButtons.push_back(button);
    }
    m_all = new QRadioButton(tr("すべてのワード(&A)"));
    m_marks = new QRadioButton(tr("最初のマークから最後のマークまで(&M)"));
    m_all->setObjectName(QStringLiteral("rangeAll"));
    m_marks->setObjectName(QStringLiteral("rangeMarks"));
    m_marks->setEnabled(hasMarks);
    m_filtered = new QCheckBox(tr("フレーム ペインのフィルタを通るフレームだけ(&L)"));
    m_filtered->setObjectName(QStringLiteral("filtered"));
    m_filtered->setToolTip(tr("フレーム ペインのフィルタが表示するフレームだけを書き出します"));
    for (const auto& [id, button] : m_formats) {
        // Connected after the filter box exists, since UpdateFilterBox uses it, and after the
        // buttons were first checked above.
        connect(button, &QRadioButton::toggled, this, &CExportDialog::UpdateFilterBox);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Goes first, so that the choice is stored by the time the caller sees the dialog
        // accepted.
        Remember();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(tr("形式"), formatButtons));
    QGroupBox* range = Group(tr("範囲"), {m_all, m_marks});
    range->layout()->addWidget(m_filtered);
    layout->addWidget(range);
    layout->addWidget(buttons);
    (g_lastChoice.marksOnly && hasMarks ? m_marks : m_all)->setChecked(true);
    // The remembered format was checked before its signal was connected, so the box gets its first
    // state here.
    UpdateFilterBox();
}

// Moving to a format without framing clears the tick as well as disabling the box, and moving back
// does not restore it: the user has to tick it again.
void CExportDialog::UpdateFilterBox() {
    bool framed = false;
    for (const auto& [id, button] : m_formats) {
        framed = framed || (button->isChecked() && ExportFormatOf(id).framing != ExportFraming::None);
    }
    m_filtered->setEnabled(m_hasFilter && framed);
    if (!m_filtered->isEnabled()) {
        m_filtered->setChecked(false);
    }
}

IExportPrompts::Choice CExportDialog::GetChoice() const {
    IExportPrompts::Choice choice;
    for (const auto& [id, button] : m_formats) {
        if (button->isChecked()) {
            choice.format = id;
        }
    }
    choice.marksOnly = m_marks->isChecked();
    // A disabled box counts as unticked, so `filtered` is never set without both a filter and a
    // framed format.
    choice.filtered = m_filtered->isEnabled() && m_filtered->isChecked();
    return choice;
}

// The range is kept as chosen. If "marks" was stored and the next capture has none, the
// constructor selects the whole capture instead, and OK then stores that.
void CExportDialog::Remember() {
    g_lastChoice = GetChoice();
    g_lastChoice.filtered = false;
}
