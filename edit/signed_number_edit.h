#pragma once
// The watermark pages' number fields: one-line edits that hold a whole number, a minus included,
// so that a place typed before the crop area can be moved back inside it.

#include <optional>

class QLineEdit;
class QWidget;

// A line edit that takes an optional minus and digits.
QLineEdit* NewNumberEdit(QWidget* parent, int id);

// The field's number; nothing while it holds no whole number (empty, a lone minus, too large).
std::optional<int> ReadNumberEdit(const QLineEdit* edit);

// Shows the number without a change signal; a field that shows it already is left alone, so its
// cursor stays where the user types.
void WriteNumberEdit(QLineEdit* edit, int value);
