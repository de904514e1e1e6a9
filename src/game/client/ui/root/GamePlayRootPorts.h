// What the in-game root reaches of neighbours that are built elsewhere: the bag manager's
// windows and the plug-in host. Each has a stand-in that says "nothing is locked, nothing is
// loaded", so the root runs whole before its neighbours land.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIMessage.h"

// The bag manager as the root's commands see it.
class BagWindow {
public:
    virtual ~BagWindow() = default;
    virtual bool IsLocked() const { return false; }
    // Bag 0 to 5.
    virtual bool IsBagUsable(std::uint32_t) const { return true; }
};

// The plug-in runtime as the root and its panels see it.
class PluginHost {
public:
    virtual ~PluginHost() = default;
    // Plug-ins may hide the client's own windows; a disabled set suppresses nothing.
    virtual bool IsDefaultElementSuppressed(UIElementID) const { return false; }
    virtual void UnloadAllPlugins() {}
};
