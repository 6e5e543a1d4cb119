#pragma once
// What the edit pages build their rows from: labels in the pages' look and the Reset button with
// its skin.

#include <QString>

class CAlphaButton;
class QLabel;
class QWidget;

// A label in black on the page's own background; id -1 leaves it without a control id.
QLabel* AddPageLabel(QWidget* page, const QString& text, int id = -1);

// A Reset button (not yet skinned) that never acts as the dialog's default button.
CAlphaButton* AddResetButton(QWidget* page, int id);
// Loads "images/button_reset.png" from the program folder; false when the folder or the picture
// cannot be had.
bool LoadResetSkin(CAlphaButton* button);
