#include "navigation/DialogControls.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

CDialogUnits SetUpDialog(QDialog& dialog, const QString& caption, int width, int height) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setFont(CDialogUnits::DialogFont());
    dialog.setWindowTitle(caption);
    const CDialogUnits units(dialog.font());
    dialog.setFixedSize(units.X(width), units.Y(height));
    return units;
}

QPushButton* AddPushButton(QDialog& dialog, const CDialogUnits& units, int id, const QString& text,
                           QRect place) {
    auto* button = new QPushButton(text, &dialog);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    button->setAutoDefault(false);
    button->setGeometry(units.Rect(place.x(), place.y(), place.width(), place.height()));
    return button;
}

QLabel* AddLabel(QDialog& dialog, const CDialogUnits& units, const QString& text, QRect place) {
    auto* label = new QLabel(text, &dialog);
    // The layouts were drawn for a narrower face: let a label run on into the free space to its right
    // rather than cut its last characters.
    QRect rect = units.Rect(place.x(), place.y(), place.width(), place.height());
    rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
    label->setGeometry(rect);
    return label;
}

QComboBox* AddDropDownList(QDialog& dialog, const CDialogUnits& units, int id, const QStringList& items,
                           QRect place) {
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("combo%1").arg(id));
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    const QRect rect = units.Rect(place.x(), place.y(), place.width(), place.height());
    combo->setGeometry(rect.x(), rect.y(), rect.width(), combo->sizeHint().height());
    return combo;
}

int FindPrefixItem(const QStringList& items, const QString& text) {
    const qsizetype count = items.size();
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype i = (step + 1) % count;
        if (items[i].startsWith(text, Qt::CaseInsensitive)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PreselectNumber(QComboBox& combo, std::int32_t value) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) {
        items.append(combo.itemText(i));
    }
    combo.setCurrentIndex(FindPrefixItem(items, QString::number(value)));
}

int ListedIndex(const QComboBox& combo) {
    const QString text = combo.currentText();
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemText(i) == text) {
            return i;
        }
    }
    return -1;
}

void WriteListedNumber(const QComboBox& combo, std::int32_t& field) {
    const int index = ListedIndex(combo);
    if (index >= 0) {
        field = combo.itemText(index).toInt();
    }
}
