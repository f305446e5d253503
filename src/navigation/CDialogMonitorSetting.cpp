#include "navigation/CDialogMonitorSetting.h"

#include "capture/CMonitorSetting.h"
#include "navigation/DialogControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QStringList kBaudRates{"300",  "600",   "1200",  "2400",  "4800",
                             "9600", "19200", "38400", "57600", "115200"};
const QStringList kDataLengths{"7", "8"};
const QStringList kParities{"NONE", "ODD", "EVEN"}; // the item index is the stored value
const QStringList kStopBits{"1", "2"};
// Dialog units of the row that shows the chosen box.
constexpr int kBoxRowHeight = 17;

} // namespace

CDialogMonitorSetting::CDialogMonitorSetting(CMonitorSetting& setting, QWidget* parent, const QString& box)
    : QDialog(parent), m_setting(setting) {
    // The chosen box takes one more row above the buttons; without one the layout is the usual one.
    const int extra = box.isEmpty() ? 0 : kBoxRowHeight;
    const CDialogUnits units = SetUpDialog(*this, tr("モニタ設定"), 125, 105 + extra);
    QPushButton* ok = AddPushButton(*this, units, 1, QStringLiteral("OK"), {7, 84 + extra, 50, 14});
    QPushButton* cancel = AddPushButton(*this, units, 2, tr("キャンセル"), {68, 84 + extra, 50, 14});
    m_comboBaudRate = AddDropDownList(*this, units, 1006, kBaudRates, {63, 7, 53, 43});
    AddLabel(*this, units, tr("通信速度"), {11, 10, 39, 10});
    AddLabel(*this, units, tr("データ長"), {11, 27, 39, 10});
    AddLabel(*this, units, tr("パリティ"), {11, 45, 39, 10});
    AddLabel(*this, units, tr("ストップビット"), {11, 62, 39, 10});
    m_comboDataLength = AddDropDownList(*this, units, 1007, kDataLengths, {63, 25, 53, 43});
    m_comboParity = AddDropDownList(*this, units, 1008, kParities, {63, 43, 53, 43});
    m_comboStopBits = AddDropDownList(*this, units, 1009, kStopBits, {63, 61, 53, 43});
    if (!box.isEmpty()) {
        AddLabel(*this, units, tr("装置"), {11, 80, 39, 10});
        auto* shown = new QLineEdit(box, this);
        shown->setObjectName(QStringLiteral("chosenBox"));
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        shown->setGeometry(units.Rect(63, 78, 53, 12));
    }
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    PreselectNumber(*m_comboBaudRate, m_setting.BaudRate);
    PreselectNumber(*m_comboDataLength, m_setting.DataLegth);
    m_comboParity->setCurrentIndex(
        m_setting.Parity >= 0 && m_setting.Parity < kParities.size() ? m_setting.Parity : -1);
    PreselectNumber(*m_comboStopBits, m_setting.StopBits);
}

void CDialogMonitorSetting::accept() {
    WriteListedNumber(*m_comboBaudRate, m_setting.BaudRate);
    WriteListedNumber(*m_comboDataLength, m_setting.DataLegth);
    const int parity = ListedIndex(*m_comboParity);
    if (parity >= 0) {
        m_setting.Parity = parity;
    }
    WriteListedNumber(*m_comboStopBits, m_setting.StopBits);
    QDialog::accept();
}
