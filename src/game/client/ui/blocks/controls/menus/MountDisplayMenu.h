// MountDisplayMenu: the small menu a mount display element owns. Opening it for a target name
// shows the element manager's context menu with the mount display's title and its two commands
// (0x1000008A, 0x1000008B), both naming the target, and has the owner element watched so the
// chosen command runs its game script or opens the text prompt. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/records/panels/TextPromptWatcher.h"

class UIElement;

class MountDisplayMenu {
public:
    static constexpr std::uint32_t kTitleTable = 0x10000038, kCommandTable = 0x10000001;
    static constexpr std::uint32_t kFirstToken = 0x0D622D3C, kSecondToken = 0x05EDE4BC;
    static constexpr std::uint32_t kTargetVariable = 0x0A397855;
    static constexpr const char* kTitleName = "ID_CSM_MountDisplay_MenuTitle";

    // The menu as it is shown, owned by the owner element.
    static ContextMenu Build(UIElement* owner, const StringInfo& targetName);
    // Watches the owner and shows the menu; false when no element manager shows it.
    bool Open(UIElement* owner, const StringInfo& targetName);
    // Stops watching the owner (its element goes).
    void Close() { m_watcher.Watch(nullptr); }

    const TextPromptWatcher& GetWatcher() const { return m_watcher; }

private:
    TextPromptWatcher m_watcher;
};
