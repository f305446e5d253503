#pragma once

#include <QDialog>

class CMonitorSetting;
class QComboBox;

// "モニタ設定": line speed and framing for the next Start. OK writes each field whose list has an item
// picked; a field without one (a value not offered, e.g. 31250 baud) keeps its value. Cancel writes
// nothing. When a box was chosen (--device), one more line shows it, read-only.
class CDialogMonitorSetting final : public QDialog {
    Q_OBJECT

public:
    explicit CDialogMonitorSetting(CMonitorSetting& setting, QWidget* parent = nullptr,
                                   const QString& box = {});

    void accept() override;

private:
    CMonitorSetting& m_setting;
    QComboBox* m_comboBaudRate = nullptr;
    QComboBox* m_comboDataLength = nullptr;
    QComboBox* m_comboParity = nullptr;
    QComboBox* m_comboStopBits = nullptr;
};
