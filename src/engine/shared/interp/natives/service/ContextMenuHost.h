// What the context-menu natives need of the UI: opening a menu at the pointer (the UI element
// manager takes its own copy) and layout file names completed as the UI completes them. No host
// is installed until the UI element manager exists: opening and completing names then fail.
#pragma once

#include "core/string/RefString.h"

class ContextMenu;

class ContextMenuHost {
public:
    virtual ~ContextMenuHost() = default;
    // Replaces the current context menu with a copy of menu and opens it; false when opening fails.
    virtual bool ShowContextMenu(const ContextMenu& menu) = 0;
    // The render target's width and height; 0 when there is none.
    virtual int GetScreenWidth() const = 0;
    virtual int GetScreenHeight() const = 0;
    // Completes a layout file name in place; false leaves it as it was. By default it is
    // resolved below the layout base directory with the screen size.
    virtual bool ExpandLayoutFileName(RefWString& path);
};

ContextMenuHost* GetContextMenuHost() noexcept;
void SetContextMenuHost(ContextMenuHost* host) noexcept;
// Clears the slot only when it names host.
void ClearContextMenuHost(const ContextMenuHost* host) noexcept;

// The client's base directory that relative layout names are resolved against, ending in '/'.
// The working directory until set.
RefString GetLayoutBaseDirectory();
void SetLayoutBaseDirectory(const RefString& directory);

// A layout file name resolved as the layout natives do: a relative name is placed under the
// base directory's "ui/layouts", ".layout" is added when the name has no extension, and every
// "%r" becomes the screen resolution "<width>_<height>".
RefString ResolveLayoutFileName(const RefString& name, int width, int height);
