/*
 * Builds Qt pop-up menus from a static table of menu resources, each a list of command ids and
 * texts. Every action is tagged with its command id as a dynamic property. MenuCommandId reads
 * that property back; FindMenuAction and EnableMenuItem search a menu's actions by it, so callers
 * work with numeric ids rather than QAction pointers.
 */
#include "app/app_menus.h"

#include <QAction>
#include <QMenu>

#include "app/app_ids.h"

namespace {

struct MenuItem {
    int command;  // 0: separator
    const char* text;
};

struct MenuResource {
    int id;
    std::initializer_list<MenuItem> items;
};

const MenuResource kMenus[] = {
    {IDR_MENU_FILES, {{ID_FILES_ADD, "&Add File(A)"}, {ID_FILES_EXIT, "E&xit(X)"}}},
    {IDR_MENU_EDIT, {{ID_EDIT_REMOVE, "&Remove(R)"}, {ID_EDIT_CLEAR, "&Clear(C)"}}},
    {IDR_MENU_TOOLS, {{ID_TOOLS_CUSTOMIZE, "C&ustomize(U)"}, {ID_TOOLS_SETTING, "Sett&ing(I)"}}},
    {IDR_MENU_HELP, {{ID_HELP_HELP, "&Help(H)"}, {ID_HELP_ABOUT, "&About(A)"}}},
    {IDR_MENU_SYSTEM,
     {{SC_MINIMIZE, "Mi&nimize"},
      {SC_CLOSE, "&Close"},
      {0, nullptr},
      {IDM_ABOUTBOX, "&About Quorvan Video Converter..."}}},
    {IDR_MENU_LIST,
     {{ID_LIST_REMOVE, "&Remove(R)"},
      {ID_LIST_CLEAR, "&Clear All(C)"},
      {0, nullptr},
      {ID_LIST_CUSTOMIZE, "C&ustomize(U)"},
      {ID_LIST_SETTING, "Sett&ing(I)"}}},
};

constexpr const char* kCommandProperty = "commandId";

}  // namespace

std::unique_ptr<QMenu> BuildPopupMenu(int menuId, QWidget* parent)
{
    // This is a linear search: the first resource with the id wins, and an id not in the table
    // gives null.
    for (const MenuResource& resource : kMenus) {
        if (resource.id != menuId)
            continue;
        auto menu = std::make_unique<QMenu>(parent);
        for (const MenuItem& item : resource.items) {
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            // An '&' before a letter makes that letter the item's keyboard mnemonic in QMenu.
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setProperty(kCommandProperty, item.command);
        }
        return menu;
    }
    return nullptr;
}

int MenuCommandId(const QAction* action)
{
    if (!action)
        return 0;
    const QVariant id = action->property(kCommandProperty);
    // An action without the property, such as a separator, yields 0. Searching for 0 therefore
    // finds the first untagged action.
    return id.isValid() ? id.toInt() : 0;
}

QAction* FindMenuAction(const QMenu& menu, int commandId)
{
    // Only the menu's own actions are searched, not those inside submenus.
    for (QAction* action : menu.actions()) {
        if (MenuCommandId(action) == commandId)
            return action;
    }
    return nullptr;
}

void EnableMenuItem(QMenu& menu, int commandId, bool enable)
{
    if (QAction* action = FindMenuAction(menu, commandId))
        action->setEnabled(enable);
}
