// LuaMenuItem: the native of the script class MenuItem, one entry of a context menu: a text, an
// enabled and a checked flag and its own list of sub-entries (pinned). MenuItem(text),
// MenuItem(text, enabled) and MenuItem(text, enabled, checked) set the first fields; any other
// number of arguments keeps the defaults (empty, enabled, unchecked). Choosing the entry of a
// shown menu raises "Click" on the item. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "plugin/bindings/ui/menus/LuaMenuItemList.h"
#include "plugin/runtime/NativeTextCharge.h"

class ContextMenuItem;

class LuaMenuItem : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kMenuItem;

    LuaMenuItem(const LuaRef& scriptObject, const LuaValueArray& args);
    ~LuaMenuItem() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    RefWString GetText() const { return m_text; }
    void SetText(RefWString text);
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    LuaMenuItemList* GetItems() const { return m_items; }

    // The UI entry of this item and its sub-entries. Every item built is appended to shown, and
    // the entry's data is its position there (1-based). An item already on the path from the
    // top is shown without its sub-menu, so a menu that contains itself stays finite.
    void BuildMenuEntry(ContextMenuItem& out, std::vector<LuaMenuItem*>& shown, std::vector<const LuaMenuItem*>& path);
    virtual void OnClick();

private:
    NativeTextCharge m_textCharge;
    RefWString m_text;
    bool m_enabled = true;
    bool m_checked = false;
    LuaMenuItemList* m_items = nullptr;
};

struct MenuItemClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kMenuItem;
    using Native = LuaMenuItem;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args) { return new LuaMenuItem(object, args); }
};
