/*
 * Builds a new context menu for each opening, its title and two action items resolved from string
 * tables, and passes it on to be shown. The items differ only in command and label token; both
 * labels receive the target name as a variable.
 */
#include "game/client/ui/blocks/controls/menus/MountDisplayMenu.h"

#include <utility>

#include "core/string/NameHash.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"

ContextMenu MountDisplayMenu::Build(UIElement* owner, const StringInfo& targetName)
{
    ContextMenu menu;
    menu.title.SetTokenAndTable(NameHash(kTitleName), kTitleTable);
    for (auto [command, token] : {std::pair{TextPromptWatcher::kChoiceScript, kFirstToken},
                                  std::pair{TextPromptWatcher::kChoicePrompt, kSecondToken}}) {
        ContextMenuItem item;
        item.kind = ContextMenuItem::kAction;
        item.commandId = command;
        item.enabled = 1;
        item.label.SetTokenAndTable(token, kCommandTable);
        item.label.SetVariableStringInfo(kTargetVariable, targetName);
        menu.AddItem(item);
    }
    menu.owner = owner;
    return menu;
}

bool MountDisplayMenu::Open(UIElement* owner, const StringInfo& targetName)
{
    // The watch is set before the menu shows, so it is in place when a command is chosen.
    m_watcher.Watch(owner);
    return ShowContextMenu(Build(owner, targetName));
}
