#pragma once

#include <QDialog>

class CViewSetting;
class QComboBox;

// "表示設定": view font size and words per display row. OK writes each field whose list has an item
// picked, Cancel writes nothing; the caller lays the rows out again after OK.
class CDialogViewSetting final : public QDialog {
    Q_OBJECT

public:
    explicit CDialogViewSetting(CViewSetting& setting, QWidget* parent = nullptr);

    void accept() override;

private:
    CViewSetting& m_setting;
    QComboBox* m_comboFontSize = nullptr;
    QComboBox* m_comboCols = nullptr;
};
