#pragma once

#include "navigation/DialogUnits.h"

#include <QRect>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;

// Building blocks of the fixed dialog layouts. Controls are placed in dialog units and named after their
// identifier ("button1", "combo1006", ...), so callers and tests find them with findChild. Create them in
// tab order.

// Dialog font, caption, a title bar without window menu or close button, and the client size.
CDialogUnits SetUpDialog(QDialog& dialog, const QString& caption, int width, int height);
QPushButton* AddPushButton(QDialog& dialog, const CDialogUnits& units, int id, const QString& text,
                           QRect place);
QLabel* AddLabel(QDialog& dialog, const CDialogUnits& units, const QString& text, QRect place);
// A drop-down list (pick an item or nothing); `place` includes the opened list, as in the layouts.
QComboBox* AddDropDownList(QDialog& dialog, const CDialogUnits& units, int id, const QStringList& items,
                           QRect place);

// Preselection of a settings value: the first item that begins with `text`, ignoring case, searched from
// the second item on and wrapping to the first; -1 when none does.
[[nodiscard]] int FindPrefixItem(const QStringList& items, const QString& text);
// Picks the item FindPrefixItem finds for the decimal text of `value`, or no item.
void PreselectNumber(QComboBox& combo, std::int32_t value);
// The index of the item whose text equals the combo box's text exactly, or -1 (nothing picked).
[[nodiscard]] int ListedIndex(const QComboBox& combo);
// Sets `field` to the number of the picked item; leaves it when nothing is picked.
void WriteListedNumber(const QComboBox& combo, std::int32_t& field);
