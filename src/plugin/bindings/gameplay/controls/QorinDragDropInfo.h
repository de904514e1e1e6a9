// QorinDragDropInfo: the native of Morvane.UI.Qorin's DragDropInfo, the drag information the
// game's script controls hand their drag and drop handlers once that namespace is loaded. Besides
// the success flag of Morvane.UI's DragDropInfo it carries the Shortcut of the element being
// dragged (GetShortcut; nil when the element names none): the element's shortcut type (0x10000320)
// and, by type, the item instance and DataID, the text, the alias id, the data id or the pet
// command it shows. Nothing is made while shortcuts are not allowed (feature 144). Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/bindings/ui/LuaDragDropInfo.h"

class ShortcutNative;
class UIElement;

inline constexpr std::uint32_t kDragDropInfoFeature = 159;

class QorinDragDropInfo final : public LuaDragDropInfo {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kDragDropInfo;
    static constexpr PropertyID kTypeProperty = 0x10000320, kItemProperty = 0x100013BF, kDataIdProperty = 0x10000C1E,
                                kTextProperty = 0x1000099E, kAliasProperty = 0x10000507, kPetProperty = 0x1000031F;

    QorinDragDropInfo() = default;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    // The base's record, then the shortcut of the record's source element.
    void SetDragDropRecord(UIDropRecord* record) override;
    // Replaces the carried shortcut by the one the element shows (none for null).
    void SetDragSource(UIElement* source);
    ShortcutNative* GetShortcut() const noexcept { return m_shortcut; }

private:
    ~QorinDragDropInfo() override;

    ShortcutNative* m_shortcut = nullptr;
};

struct QorinDragDropInfoClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kDragDropInfo;
    using Native = QorinDragDropInfo;
};

// The drag and drop hooks of the game's script controls: a QorinDragDropInfo per drag, and the
// copy of its success flag into the drop's record. Installed once when the namespace registers
// the class.
LuaObject* MakeQorinDragDropInfo(ScriptState* state, void* record);
void FinishQorinDragDrop(LuaObject* info, void* record);
void InstallQorinDragDropHooks();

// The drop test of the game's controls: what the default test accepts, and only onto an element
// that names a shortcut type (0x10000320 other than 0). Plain script controls keep the default
// test, so scripts' own drop targets still take drops.
bool QorinDropTarget(const void* dragged, const UIElement& candidate);
// The callback a game control's new element gets: the game's test once the hooks are
// installed, else the control's usual one (fallback).
ControlDropFilter QorinControlDropFilter(ControlDropFilter fallback);
