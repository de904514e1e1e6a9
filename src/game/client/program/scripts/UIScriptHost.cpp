/*
 * Links the script natives to the UI for the lifetime of one object. Construction sets the layout
 * base path and then registers the object as context menu host; destruction withdraws the host
 * first and then empties the UI's path. In between, the overrides forward to free functions or
 * read the element manager.
 */
#include "game/client/program/scripts/UIScriptHost.h"

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"

UIScriptHost::UIScriptHost()
{
    SetUILayoutBasePath(RefWString::FromAnsi(GetModulePath().CStr()));
    // The natives' own resolution of layout names starts from the same folder as the UI's.
    SetLayoutBaseDirectory(GetPathDirectory(GetModulePath()));
    SetContextMenuHost(this);
}

UIScriptHost::~UIScriptHost()
{
    ClearContextMenuHost(this);
    SetUILayoutBasePath(RefWString());
}

bool UIScriptHost::ShowContextMenu(const ContextMenu& menu)
{
    // The leading :: picks the free function; without it the call would find this member and
    // recurse without end.
    return ::ShowContextMenu(menu);
}

int UIScriptHost::GetScreenWidth() const
{
    const UIElementManager* manager = GetUIElementManager();
    // With no element manager the width reads 0, so callers must expect a zero size.
    return manager != nullptr ? static_cast<int>(manager->GetScreenWidth()) : 0;
}

int UIScriptHost::GetScreenHeight() const
{
    const UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? static_cast<int>(manager->GetScreenHeight()) : 0;
}

bool UIScriptHost::ExpandLayoutFileName(RefWString& path)
{
    return ::ExpandLayoutFileName(path);
}
