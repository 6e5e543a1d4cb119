/*
 * Stores the sorted flag as a property so any QComboBox can carry it, and derives the style from
 * that flag and editability. RecreateComboBox snapshots items and selection, clears the box with
 * signals blocked, reapplies the style, then reinserts every item through AddComboString so a
 * sorting style orders them again.
 */
#include "controls/combo_box.h"

#include <QLineEdit>
#include <QList>
#include <QSignalBlocker>
#include <utility>

namespace {

// Kept as a property: a plain QComboBox can sort too.
constexpr const char* kSortedProperty = "comboSorted";

bool IsSorted(const QComboBox* combo)
{
    return combo->property(kSortedProperty).toBool();
}

}  // namespace

unsigned ComboBoxStyle(const QComboBox* combo)
{
    if (!combo)
        return 0;
    return (combo->isEditable() ? CBS_DROPDOWN : CBS_DROPDOWNLIST) | (IsSorted(combo) ? CBS_SORT : 0u);
}

void SetComboBoxSorted(QComboBox* combo, bool sorted)
{
    if (combo)
        combo->setProperty(kSortedProperty, sorted);
}

int AddComboString(QComboBox* combo, const QString& text, const QVariant& data)
{
    if (!combo)
        return -1;
    int index = combo->count();
    if (IsSorted(combo)) {
        // Scans back from the end, so an equal text goes after existing ones. Example: "apple",
        // "Cherry", adding "banana": "Cherry" sorts after it, "apple" does not, so it goes to
        // index 1.
        while (index > 0 && QString::compare(combo->itemText(index - 1), text, Qt::CaseInsensitive) > 0)
            --index;
    }
    combo->insertItem(index, text, data);
    return index;
}

bool RecreateComboBox(QComboBox* combo, unsigned removeStyle, unsigned addStyle)
{
    if (!combo || !combo->parentWidget())
        return false;
    const unsigned style = (ComboBoxStyle(combo) & ~removeStyle) | addStyle;
    // The selection and text are captured before clear() wipes them.
    const int selection = combo->currentIndex();
    const QString text = selection >= 0 ? combo->itemText(selection) : combo->currentText();

    QList<std::pair<QString, QVariant>> items;
    for (int i = 0; i < combo->count(); ++i)
        items.append({combo->itemText(i), combo->itemData(i)});

    // Blocks currentIndexChanged and similar signals while the list is emptied and refilled.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // A simple combo box has no place of its own in Qt: it gets the edit field of a drop-down.
    combo->setEditable((style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
    combo->setInsertPolicy(QComboBox::NoInsert);
    SetComboBoxSorted(combo, (style & CBS_SORT) != 0);
    for (const auto& [itemText, data] : items)
        AddComboString(combo, itemText, data);

    if (selection >= 0) {
        // MatchFixedString ignores letter case; with no match findText gives -1 and nothing is
        // selected.
        combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
    } else {
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(text);
    }
    combo->update();
    return true;
}
