#pragma once
// The settings dialog's combo box and the operations its owner needs on any QComboBox: switching
// between a drop-down list and a drop-down with an edit field at run time, and the sorted insert.

#include <QComboBox>
#include <QString>
#include <QVariant>

// Style bits of a combo box: its type in the low two bits, and whether its list sorts.
inline constexpr unsigned CBS_SIMPLE = 0x1;
inline constexpr unsigned CBS_DROPDOWN = 0x2;
inline constexpr unsigned CBS_DROPDOWNLIST = 0x3;
inline constexpr unsigned CBS_TYPEMASK = 0x3;
inline constexpr unsigned CBS_SORT = 0x100;

// Draws like a plain combo box.
class CXComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// CBS_DROPDOWN for a combo box with an edit field, else CBS_DROPDOWNLIST; CBS_SORT when it sorts.
unsigned ComboBoxStyle(const QComboBox* combo);
// Marks the combo box as sorting (or not); items already in it keep their places.
void SetComboBoxSorted(QComboBox* combo, bool sorted);

// Adds an item and returns its index: appended, or in a sorting combo box placed after the last
// item whose text does not sort after it (letter case ignored). -1 without a combo box.
int AddComboString(QComboBox* combo, const QString& text, const QVariant& data = {});

// Gives the combo box the style (its style without the remove bits, plus the add bits) in place:
// the items keep their data (and are sorted again when the new style sorts), the first item whose
// text equals the old selection's text, letter case ignored, becomes the selection, and without a
// selection the old text becomes the edit text. No change signal is emitted on the way, and text
// typed later is never added to the list. False, with nothing changed, for a combo box without a
// parent.
bool RecreateComboBox(QComboBox* combo, unsigned removeStyle, unsigned addStyle);
