// What the script natives reach of the user interface while it runs: the element manager's
// context menu, layout file names completed as the UI completes them (below the program's
// folder, with the screen size) and the screen size.
#pragma once

#include "engine/shared/interp/natives/service/ContextMenuHost.h"

class UIScriptHost final : public ContextMenuHost {
public:
    // Installs itself as the natives' host and sets the UI's layout base path to the program.
    UIScriptHost();
    ~UIScriptHost() override;
    UIScriptHost(const UIScriptHost&) = delete;
    UIScriptHost& operator=(const UIScriptHost&) = delete;

    bool ShowContextMenu(const ContextMenu& menu) override;
    int GetScreenWidth() const override;
    int GetScreenHeight() const override;
    bool ExpandLayoutFileName(RefWString& path) override;
};
