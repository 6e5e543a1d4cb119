#pragma once
// Control ids, kept as a widget property so that owners find their controls by the ids the
// dialogs are laid out with.

class QWidget;

// The property that holds a widget's control id.
inline constexpr const char* kControlIdProperty = "controlId";

void SetControlId(QWidget* control, int id);
// The widget's control id, or -1 when it has none.
int ControlId(const QWidget* control);
// The control with the id among parent's descendants, nearest level first; null when none.
QWidget* FindControlById(const QWidget* parent, int id);

// Enables or disables the control with the id. The result is true when the control was disabled
// before the call; false also when there is no such control.
bool EnableDlgItem(const QWidget* dialog, int id, bool enable);
