#pragma once
// The pop-up menus of the main window, built from one table. Each action carries its command id,
// so callers (and tests) find and trigger actions without opening the menu.

#include <memory>

class QAction;
class QMenu;
class QWidget;

// The pop-up of a menu resource (141 Edit, 142 Files, 143 Help, 144 Tools, 147 the list's context
// menu, 1 the window menu), every item enabled; null for an unknown id.
std::unique_ptr<QMenu> BuildPopupMenu(int menuId, QWidget* parent);

// The command id an action carries, or 0 (separators and foreign actions).
int MenuCommandId(const QAction* action);
// The action of the menu with the command id, or null.
QAction* FindMenuAction(const QMenu& menu, int commandId);
// Enables or disables the item with the command id; nothing when the menu has none.
void EnableMenuItem(QMenu& menu, int commandId, bool enable);
