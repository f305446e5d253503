#include "navigation/CDialogSearch.h"

#include "navigation/DialogControls.h"
#include "navigation/InputCheck.h"
#include "view/IUserPrompts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QRadioButton* AddModeButton(QDialog& dialog, const CDialogUnits& units, int id, const QString& text,
                            QRect place) {
    auto* radio = new QRadioButton(text, &dialog);
    radio->setObjectName(QStringLiteral("radio%1").arg(id));
    // Not a tab stop: Tab goes from the edit box to the buttons.
    radio->setFocusPolicy(Qt::ClickFocus);
    radio->setGeometry(units.Rect(place.x(), place.y(), place.width(), place.height()));
    return radio;
}

} // namespace

CDialogSearch::CDialogSearch(IUserPrompts& prompt, QWidget* parent) : QDialog(parent), m_prompt(prompt) {
    const CDialogUnits units = SetUpDialog(*this, tr("検索"), 168, 62);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit1000"));
    m_edit->setGeometry(units.Rect(7, 7, 105, 12));
    m_modeText = AddModeButton(*this, units, 1001, tr("文字列"), {14, 23, 40, 10});
    m_modeDecimal = AddModeButton(*this, units, 1002, tr("10進数"), {59, 23, 40, 10});
    m_modeHex = AddModeButton(*this, units, 1003, tr("16進数"), {103, 23, 40, 10});
    QPushButton* prev = AddPushButton(*this, units, 3, tr("上候補"), {7, 41, 50, 14});
    QPushButton* next = AddPushButton(*this, units, 4, tr("下候補"), {59, 41, 50, 14});
    QPushButton* cancel = AddPushButton(*this, units, 2, tr("キャンセル"), {111, 41, 50, 14});

    for (QRadioButton* radio : {m_modeText, m_modeDecimal, m_modeHex}) {
        connect(radio, &QRadioButton::clicked, this, &CDialogSearch::OnModeClicked);
    }
    connect(prev, &QPushButton::clicked, this, [this] { OnCandidate(true); });
    connect(next, &QPushButton::clicked, this, [this] { OnCandidate(false); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    switch (g_searchMode) {
    case SearchMode::Text:
        m_modeText->setChecked(true);
        break;
    case SearchMode::Decimal:
        m_modeDecimal->setChecked(true);
        break;
    case SearchMode::Hexadecimal:
        m_modeHex->setChecked(true);
        break;
    case SearchMode::None:
        break;
    }
    m_edit->setText(g_searchText);
    m_edit->setFocus();
}

void CDialogSearch::keyPressEvent(QKeyEvent* event) {
    // There is no default button: Enter must not end the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDialogSearch::OnModeClicked() {
    m_edit->clear();
    m_edit->setFocus();
}

SearchMode CDialogSearch::CheckedMode() const {
    if (m_modeText->isChecked()) {
        return SearchMode::Text;
    }
    if (m_modeDecimal->isChecked()) {
        return SearchMode::Decimal;
    }
    if (m_modeHex->isChecked()) {
        return SearchMode::Hexadecimal;
    }
    return SearchMode::None;
}

void CDialogSearch::OnCandidate(bool backward) {
    const SearchMode mode = CheckedMode();
    const QString text = m_edit->text();
    g_searchMode = SearchMode::None;
    InputCheck check;
    if (mode == SearchMode::Decimal) {
        check = CheckDecimalInput(text);
    } else if (mode == SearchMode::Hexadecimal) {
        check = CheckHexInput(text);
    }
    if (check.verdict != InputVerdict::Accept) {
        m_prompt.ShowMessage(this, check.message, InputErrorCaption(), IUserPrompts::Icon::None);
        m_edit->clear();
        if (check.verdict == InputVerdict::RefuseFocusEdit) {
            m_edit->setFocus();
        }
        return;
    }
    g_searchMode = mode;
    g_searchText = text;
    m_backward = backward;
    accept();
}
