#include "DialogFixture.h"
#include "capture/CMonitorSetting.h"
#include "capture/CViewSetting.h"
#include "navigation/CDialogMonitorSetting.h"
#include "navigation/CDialogViewSetting.h"
#include "navigation/DialogControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QComboBox* Combo(const QDialog& dialog, int id) {
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id));
    EXPECT_NE(combo, nullptr) << id;
    return combo;
}

void Pick(const QDialog& dialog, int id, const char* text) {
    QComboBox* combo = Combo(dialog, id);
    const int index = combo->findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
}

QStringList Labels(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

class SettingsDialog : public testing::Test {
protected:
    void SetUp() override { UseDialogFace(); }
};

TEST_F(SettingsDialog, MonitorOpensOnTheStoredValues) {
    CMonitorSetting setting;
    CDialogMonitorSetting dialog(setting);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("モニタ設定"));
    EXPECT_EQ(Combo(dialog, 1006)->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(Combo(dialog, 1007)->currentText(), QStringLiteral("8"));
    EXPECT_EQ(Combo(dialog, 1008)->currentText(), QStringLiteral("NONE"));
    EXPECT_EQ(Combo(dialog, 1009)->currentText(), QStringLiteral("1"));
    EXPECT_EQ(Combo(dialog, 1006)->count(), 10);
    EXPECT_EQ(Labels(dialog), (QStringList{"通信速度", "データ長", "パリティ", "ストップビット"}));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("button1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
}

// The box of --device is shown read-only on a row of its own; without one the dialog is as always.
TEST_F(SettingsDialog, MonitorShowsTheChosenBoxReadOnly) {
    CMonitorSetting setting;
    const CDialogMonitorSetting usual(setting);
    EXPECT_EQ(usual.findChild<QLineEdit*>(QStringLiteral("chosenBox")), nullptr);
    EXPECT_EQ(Labels(usual).size(), 4);

    CDialogMonitorSetting chosen(setting, nullptr, QStringLiteral("VTSIM0002"));
    auto* box = chosen.findChild<QLineEdit*>(QStringLiteral("chosenBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("VTSIM0002"));
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(Labels(chosen), (QStringList{"通信速度", "データ長", "パリティ", "ストップビット", "装置"}));
    // The row sits between the last list and the buttons, which move down by it.
    auto* ok = chosen.findChild<QPushButton*>(QStringLiteral("button1"));
    auto* usualOk = usual.findChild<QPushButton*>(QStringLiteral("button1"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(usualOk, nullptr);
    EXPECT_GT(ok->geometry().top(), box->geometry().bottom());
    EXPECT_GT(box->geometry().top(), Combo(chosen, 1009)->geometry().top());
    EXPECT_GT(chosen.height(), usual.height());
    EXPECT_GT(ok->geometry().top(), usualOk->geometry().top());
}

TEST_F(SettingsDialog, MonitorOkWritesPickedItemsCancelNothing) {
    for (const bool ok : {true, false}) {
        CMonitorSetting setting;
        CDialogMonitorSetting dialog(setting);
        Pick(dialog, 1006, "115200");
        Pick(dialog, 1007, "7");
        Pick(dialog, 1008, "EVEN");
        Pick(dialog, 1009, "2");
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(setting.BaudRate, ok ? 115200 : 9600);
        EXPECT_EQ(setting.DataLegth, ok ? 7 : 8);
        EXPECT_EQ(setting.Parity, ok ? 2 : 0);
        EXPECT_EQ(setting.StopBits, ok ? 2 : 1);
    }
}

TEST_F(SettingsDialog, MonitorValuesNotOfferedSurviveOk) {
    CMonitorSetting setting;
    setting.BaudRate = 31250;
    setting.Parity = 3;
    setting.StopBits = 15; // no item begins with "15"
    {
        CDialogMonitorSetting dialog(setting);
        EXPECT_EQ(Combo(dialog, 1006)->currentText(), QString());
        EXPECT_EQ(Combo(dialog, 1008)->currentText(), QString());
        EXPECT_EQ(Combo(dialog, 1009)->currentText(), QString());
        dialog.accept();
    }
    EXPECT_EQ(setting.BaudRate, 31250);
    EXPECT_EQ(setting.Parity, 3);
    EXPECT_EQ(setting.StopBits, 15);
    CDialogMonitorSetting dialog(setting);
    Pick(dialog, 1006, "4800");
    dialog.accept();
    EXPECT_EQ(setting.BaudRate, 4800);
}

TEST_F(SettingsDialog, ViewOpensOnTheStoredValues) {
    CViewSetting setting;
    CDialogViewSetting dialog(setting);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("表示設定"));
    EXPECT_EQ(Combo(dialog, 1008)->currentText(), QStringLiteral("9"));
    EXPECT_EQ(Combo(dialog, 1009)->currentText(), QStringLiteral("16"));
    EXPECT_EQ(Combo(dialog, 1008)->count(), 17);
    EXPECT_EQ(Labels(dialog), (QStringList{"フォントサイズ", "表示列数"}));
}

TEST_F(SettingsDialog, ViewPreselectionByPrefix) {
    CViewSetting setting;
    setting.FontSize = 30;
    setting.Cols = 1;
    {
        CDialogViewSetting dialog(setting);
        EXPECT_EQ(Combo(dialog, 1008)->currentText(), QString());
        EXPECT_EQ(Combo(dialog, 1009)->currentText(), QStringLiteral("16"));
        dialog.accept();
    }
    EXPECT_EQ(setting.FontSize, 30);
    EXPECT_EQ(setting.Cols, 16);
}

TEST_F(SettingsDialog, ViewOkWritesPickedItemsCancelNothing) {
    for (const bool ok : {true, false}) {
        CViewSetting setting;
        CDialogViewSetting dialog(setting);
        Pick(dialog, 1008, "24");
        Pick(dialog, 1009, "128");
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(setting.FontSize, ok ? 24 : 9);
        EXPECT_EQ(setting.Cols, ok ? 128 : 16);
    }
}

} // namespace
