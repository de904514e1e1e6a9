// LuaControlList: the native of the script class ControlList, the ordered child list of a
// control (its owner) or, made by a script, a free-standing list without owner. Every entry
// holds one reference of its control and one pin of the control's script object, so a listed
// control survives while no script refers to it. Putting a control into an owner's list makes
// the owner its parent (its element moves under the owner's); taking it out detaches it; a
// control in an ownerless list has no parent. Script indices start at 1.
//
// "Index out of range." is raised for a position outside 1 to count (Get, Set, RemoveAt) and
// for removing a control that is no entry, only while the list's script object exists;
// otherwise the call does nothing. Insert clamps its position and never fails on it. An entry
// that would make a parenting cycle (the owner itself or one of its ancestors) is refused.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class LuaControl;

class LuaControlList final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kControlList;
    static constexpr const char* kIndexOutOfRange = "Index out of range.";

    explicit LuaControlList(const LuaRef& scriptObject = LuaRef()) : LuaObject(scriptObject) {}
    ~LuaControlList() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    LuaControl* GetOwner() const { return m_owner; }
    void SetOwner(LuaControl* owner) { m_owner = owner; }

    // Script methods.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    void Add(LuaControl* control);
    void Insert(std::int32_t index, LuaControl* control);
    LuaControl* Get(std::int32_t index) const;
    void Set(std::int32_t index, LuaControl* control);
    void Remove(LuaControl* control);
    void RemoveAt(std::int32_t index);
    bool Contains(LuaControl* control) const { return IndexOf(control) > 0; }
    std::int32_t IndexOf(LuaControl* control) const;
    void Clear();

    const std::vector<LuaControl*>& GetEntries() const { return m_entries; }

private:
    // Raises "Index out of range." while the script object exists; false when the position is
    // outside the entries (and nothing was raised).
    bool CheckIndex(std::int32_t index) const;
    // False (after raising while the script object exists) for an entry that would make the
    // owner its own ancestor.
    bool AcceptsEntry(const LuaControl* control) const;
    // Takes control out of its parent's list (which may be this one); false when that list does
    // not hold it (raised there while its script object exists).
    static bool LeaveParentList(LuaControl* control);
    static void Hold(LuaControl* control);
    static void ReleaseEntry(LuaControl* control);

    LuaControl* m_owner = nullptr;
    std::vector<LuaControl*> m_entries;
};

struct ControlListClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kControlList;
    using Native = LuaControlList;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&) { return new LuaControlList(object); }
};
