// LuaMenuItemList: the native of the script class MenuItemList, the entries of a ContextMenu or
// the sub-entries of a MenuItem: a plain ordered list of menu items that may hold nil entries
// (a value of another class is stored as nil). Every item entry holds one reference and one pin
// of the item's script object. Script indices start at 1; Insert clamps its position.
// "Index out of range." is raised for Get, Set and RemoveAt outside 1 to count and for removing
// an entry the list does not hold, only while the list's script object exists.
//
// An item may sit among its own sub-items (directly or further down): its list then holds it and
// it holds its list, each counted and pinned, so neither the collector nor the counts can end the
// ring. When the state closes every list lets its entries go, which ends every such ring with the
// state. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class LuaMenuItem;

class LuaMenuItemList final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kMenuItemList;
    static constexpr const char* kIndexOutOfRange = "Index out of range.";

    explicit LuaMenuItemList(const LuaRef& scriptObject = LuaRef()) : LuaObject(scriptObject) {}
    ~LuaMenuItemList() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    // A closing state lets its items go here (see the file comment).
    void OnScriptObjectReleased() override;

    void Clear();
    void Add(LuaMenuItem* item);
    void Remove(LuaMenuItem* item);
    void RemoveAt(std::int32_t index);
    void Insert(std::int32_t index, LuaMenuItem* item);
    void Set(std::int32_t index, LuaMenuItem* item);
    bool Contains(LuaMenuItem* item) const { return IndexOf(item) > 0; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    std::int32_t IndexOf(LuaMenuItem* item) const;
    LuaMenuItem* Get(std::int32_t index) const;

    const std::vector<LuaMenuItem*>& GetEntries() const { return m_entries; }

private:
    bool CheckIndex(std::int32_t index) const;

    std::vector<LuaMenuItem*> m_entries;
};

struct MenuItemListClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kMenuItemList;
    using Native = LuaMenuItemList;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&) { return new LuaMenuItemList(object); }
};
