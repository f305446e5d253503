#include "navigation/CDialogViewSetting.h"

#include "capture/CViewSetting.h"
#include "navigation/DialogControls.h"

#include <QComboBox>
#include <QPushButton>

namespace {

const QStringList kFontSizes{"8",  "9",  "10", "11", "12", "13", "14", "15", "16",
                             "17", "18", "19", "20", "21", "22", "23", "24"};
const QStringList kCols{"8", "16", "32", "64", "128"};

} // namespace

CDialogViewSetting::CDialogViewSetting(CViewSetting& setting, QWidget* parent)
    : QDialog(parent), m_setting(setting) {
    const CDialogUnits units = SetUpDialog(*this, tr("表示設定"), 123, 70);
    QPushButton* ok = AddPushButton(*this, units, 1, QStringLiteral("OK"), {7, 49, 50, 14});
    QPushButton* cancel = AddPushButton(*this, units, 2, tr("キャンセル"), {66, 49, 50, 14});
    m_comboFontSize = AddDropDownList(*this, units, 1008, kFontSizes, {63, 7, 53, 43});
    AddLabel(*this, units, tr("フォントサイズ"), {11, 10, 39, 10});
    AddLabel(*this, units, tr("表示列数"), {11, 27, 39, 10});
    m_comboCols = AddDropDownList(*this, units, 1009, kCols, {63, 25, 53, 43});
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    PreselectNumber(*m_comboFontSize, m_setting.FontSize);
    PreselectNumber(*m_comboCols, m_setting.Cols);
}

void CDialogViewSetting::accept() {
    WriteListedNumber(*m_comboFontSize, m_setting.FontSize);
    WriteListedNumber(*m_comboCols, m_setting.Cols);
    QDialog::accept();
}
