// The registration step that every bound row of the plug-in class table runs, one instance per
// class (the generated Register<Class>Class functions): a class with a base finds the base's
// class table in the state first and registers nothing without it; then a new table gets the
// methods this runtime serves for the class (an enumeration its named numbers), the class's own
// registrar registers it, and the result goes into the namespace table under the class's name.
// A static class that the namespace holds already (Engine, PluginManager) only gets the
// functions added to that table.
// A constructible class (PluginConstructibleClass<Key> says which) is registered through
// RegisterConstructor instead: its table gets "Constructor" and its metatable "__call".
// The caller has asked the class's feature already. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/gameplay/LuaChatListenerNative.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "plugin/bindings/gameplay/controls/DisplayControlNatives.h"
#include "plugin/bindings/gameplay/controls/EquipmentSlotNative.h"
#include "plugin/bindings/gameplay/controls/QorinWindowNative.h"
#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"
#include "plugin/bindings/gameplay/controls/QuickslotNative.h"
#include "plugin/bindings/gameplay/controls/StyledControlNatives.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/host/ShellServices.h"
#include "plugin/bindings/ui/LuaButton.h"
#include "plugin/bindings/ui/LuaCheckBox.h"
#include "plugin/bindings/ui/LuaColor.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/bindings/ui/LuaControlList.h"
#include "plugin/bindings/ui/LuaGraphic.h"
#include "plugin/bindings/ui/LuaLabel.h"
#include "plugin/bindings/ui/lists/LuaListBox.h"
#include "plugin/bindings/ui/lists/LuaScrollBar.h"
#include "plugin/bindings/ui/lists/LuaScrollableControl.h"
#include "plugin/bindings/ui/LuaTextBox.h"
#include "plugin/bindings/ui/menus/LuaContextMenu.h"
#include "plugin/bindings/ui/menus/LuaMenuItem.h"
#include "plugin/bindings/ui/menus/LuaMenuItemList.h"
#include "plugin/bindings/ui/lists/LuaTreeNode.h"
#include "plugin/bindings/ui/lists/LuaTreeNodeList.h"
#include "plugin/bindings/ui/lists/LuaTreeView.h"
#include "plugin/bindings/ui/LuaWindow.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/runtime/ScriptState.h"

// False when the row names a base that this state has not registered (or has as nil).
bool FindPluginClassBase(ScriptState* state, const PluginClassRow& row, LuaRef& base);
// The methods of the class (its numbers for an enumeration) that this runtime serves.
void FillPluginClassTable(const PluginClassRow& row, const LuaRef& table);
// The static classes that may exist in the namespace already (Engine, PluginManager): the table
// found there under the class's name, else the empty reference.
LuaRef FindExtendedPluginClass(const PluginClassRow& row, const LuaRef& ns);

// The construction traits of the classes scripts can make (kKey, CreateNativeObject); none by
// default.
template <std::uint32_t Key> struct PluginConstructibleClass {
    static constexpr bool kConstructible = false;
};

// Object: a plain native of the root class.
class PlainScriptObject final : public LuaObject {
public:
    explicit PlainScriptObject(const LuaRef& scriptObject) : LuaObject(scriptObject) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kObject; }
};

template <> struct PluginConstructibleClass<plugin_class_keys::kObject> {
    static constexpr bool kConstructible = true;
    static constexpr std::uint32_t kKey = plugin_class_keys::kObject;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&) { return new PlainScriptObject(object); }
};

// ShellCommand: scripts make commands (and classes derived from it) to register with the shell.
template <> struct PluginConstructibleClass<plugin_class_keys::kShellCommand> {
    static constexpr bool kConstructible = true;
    static constexpr std::uint32_t kKey = plugin_class_keys::kShellCommand;
    using Native = LuaShellCommand;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&) { return new LuaShellCommand(object); }
};

// The controls of Morvane.UI, their child lists and the images of their backgrounds.
// Shortcuts: value objects scripts make for the game's drag sources and quick slots.
template <> struct PluginConstructibleClass<plugin_class_keys::kShortcut> : ShortcutClass {
    static constexpr bool kConstructible = true;
};
// The game's slot controls: a quick slot showing one shortcut, an equipment slot one item.
template <> struct PluginConstructibleClass<plugin_class_keys::kQuickslot> : QuickslotClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kEquipmentSlot> : EquipmentSlotClass {
    static constexpr bool kConstructible = true;
};
// The game's controls showing an entity, an item or an item description, and its windows.
template <> struct PluginConstructibleClass<plugin_class_keys::kEffectDisplay> : EffectDisplayClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kEntityControl> : EntityControlClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kItemControl> : ItemControlClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kItemInfoControl> : ItemInfoControlClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kQorinWindow> : QorinWindowClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kGoldWindow> : GoldWindowClass {
    static constexpr bool kConstructible = true;
};
// The game-styled buttons, check box, text box and scroll bar.
template <> struct PluginConstructibleClass<plugin_class_keys::kQorinButton> : StyledButtonClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kGoldButton> : StyledGoldButtonClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kQorinCheckBox> : StyledCheckBoxClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kQorinTextBox> : StyledTextBoxClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kQorinScrollBar> : StyledScrollBarClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kControl> : ControlClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kControlList> : ControlListClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kGraphic> : GraphicClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kUIWindow> : WindowClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kColor> : ColorClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kUIScrollBar> : ScrollBarClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kScrollableControl> : ScrollableControlClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kTreeView> : TreeViewClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kTreeNode> : TreeNodeClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kTreeNodeList> : TreeNodeListClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kMenuItemList> : MenuItemListClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kMenuItem> : MenuItemClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kContextMenu> : ContextMenuClass {
    static constexpr bool kConstructible = true;
};

// The text controls (labels, text boxes, buttons and check boxes) and the list box.
template <> struct PluginConstructibleClass<plugin_class_keys::kLabel> : LabelClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kUITextBox> : TextBoxClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kUIButton> : ButtonClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kUICheckBox> : CheckBoxClass {
    static constexpr bool kConstructible = true;
};
template <> struct PluginConstructibleClass<plugin_class_keys::kListBox> : ListBoxClass {
    static constexpr bool kConstructible = true;
};

template <std::uint32_t Key> bool RunPluginClassStep(ScriptState* state, const LuaRef& ns, const PluginClassRow& row)
{
    static_assert(Key != 0, "no class has the key 0");
    if (state == nullptr || row.key != Key) return false;
    // A static class defined already gets the functions added; it is not registered again.
    const LuaRef existing = FindExtendedPluginClass(row, ns);
    if (!existing.IsEmpty()) {
        FillPluginClassTable(row, existing);
        return true;
    }
    LuaRef base;
    if (!FindPluginClassBase(state, row, base)) return false;
    LuaRef table = state->NewTable();
    FillPluginClassTable(row, table);
    LuaRef registered;
    if constexpr (PluginConstructibleClass<Key>::kConstructible)
        registered = RegisterConstructor<PluginConstructibleClass<Key>>(table, base);
    else
        registered = LuaClassRegistrar<Key>::Register(table, base);
    ns.Index(LuaValue(row.name)).SetRef(registered);
    // The ready-made colours are Color objects themselves, so they can only be made once the
    // class is registered.
    if constexpr (Key == plugin_class_keys::kColor) AddNamedColors(state, registered);
    // Chat is raised on by the state's one hidden chat listener, made with it.
    if constexpr (Key == plugin_class_keys::kChat)
        if (!registered.IsEmpty()) RegisterChatClasses(state, ns, registered);
    // The game's drag information replaces Morvane.UI's for every drag from then on.
    if constexpr (Key == plugin_class_keys::kDragDropInfo)
        if (!registered.IsEmpty()) InstallQorinDragDropHooks();
    return !registered.IsEmpty();
}
