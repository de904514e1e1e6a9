// What the in-game root reaches of neighbours that are built elsewhere: the bag manager's
// windows and the plug-in host. Each has a stand-in that says "nothing is locked, nothing is
// loaded", so the root runs whole before its neighbours land.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"

// The bag manager as the root's commands see it.
class BagWindow {
public:
    virtual ~BagWindow() = default;
    virtual bool IsLocked() const { return false; }
    // Bag 0 to 5.
    virtual bool IsBagUsable(std::uint32_t) const { return true; }
};

// A plug-in as its description names it; third-party text, shown literally.
struct PluginDescription {
    std::u16string name, author, version, description;
    // The picture's file name, relative to the plug-in folder.
    std::string image;
};

// For which characters a plug-in loads: all of them, or the named ones (compared ignoring case).
struct PluginCharacterSettings {
    bool allCharacters = false;
    std::vector<std::u16string> names;
};

// The options panel a loaded plug-in offers (its GetOptionsPanel, called in protected mode).
class PluginOptionsPanel {
public:
    virtual ~PluginOptionsPanel() = default;
    virtual UIElement* GetElement() = 0;
    virtual void SetWidth(std::int32_t) {}
};

// The plug-in runtime as the root and its panels see it; the stand-in is "no plug-in manager".
class PluginHost {
public:
    virtual ~PluginHost() = default;
    virtual bool Exists() const { return false; }
    // Plug-ins may hide the client's own windows; a disabled set suppresses nothing.
    virtual bool IsDefaultElementSuppressed(UIElementID) const { return false; }
    virtual void UnloadAllPlugins() {}
    virtual std::vector<PluginDescription> KnownPlugins() const { return {}; }
    virtual bool FindDescription(const std::u16string&, PluginDescription&) const { return false; }
    virtual bool IsLoaded(const std::u16string&) const { return false; }
    virtual void Load(const std::u16string&) {}
    virtual void Rescan() {}
    // The plug-in folder (UTF-8).
    virtual std::string FolderPath() const { return {}; }
    // The manager window is made (true) or goes (false).
    virtual void ManagerWindowChanged(bool) {}
    virtual PluginCharacterSettings GetCharacters(const std::u16string&) const { return {}; }
    virtual void SetCharacters(const std::u16string&, const PluginCharacterSettings&) {}
    // Null when the plug-in has none or its function raised an error.
    virtual std::shared_ptr<PluginOptionsPanel> GetOptionsPanel(const std::u16string&) { return nullptr; }
};

// A panel of the root whose window is not one element of its own: plug-ins hide and show its
// window through this, leaving the panel open or closed as it is.
class SwitchablePanel {
public:
    virtual void SetWindowVisible(bool visible) = 0;

protected:
    ~SwitchablePanel() = default;
};

// Null puts the stand-in back.
void SetPluginHost(PluginHost* host);
PluginHost& GetPluginHost();
