/*
 * Keeps the ordered entries of a script menu list and the ownership that goes with them. Whatever
 * enters m_entries first goes through Hold and whatever leaves it goes through ReleaseEntry, so
 * the two must stay matched in every path. Entries are taken out of the vector before they are
 * released, because a release may end an item.
 */
#include "plugin/bindings/ui/menus/LuaMenuItemList.h"

#include <algorithm>

#include "plugin/bindings/ui/menus/LuaMenuItem.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// A nil entry is stored as a null pointer and carries neither reference nor pin.
void Hold(LuaMenuItem* item)
{
    if (item == nullptr) return;
    item->AddRef();
    item->PinScriptObject();
}

void ReleaseEntry(LuaMenuItem* item)
{
    if (item == nullptr) return;
    item->UnpinScriptObject();
    item->Release();
}

} // namespace

LuaMenuItemList::~LuaMenuItemList()
{
    Clear();
}

void LuaMenuItemList::OnScriptObjectReleased()
{
    // Only when the state closes: a list whose script object the collector took outside that
    // keeps its entries for whoever still holds the list, and its destructor lets them go.
    ScriptState* state = GetScriptState();
    if (state != nullptr && state->IsClosing()) Clear();
}

bool LuaMenuItemList::CheckIndex(std::int32_t index) const
{
    // Widened to 64 bits so that the lowest 32-bit index cannot overflow on the subtraction. With
    // 3 entries, index 3 gives position 2 and passes, while 0 gives -1 and 4 gives 3, both
    // refused.
    const std::int64_t position = std::int64_t{index} - 1;
    if (position >= 0 && position < static_cast<std::int64_t>(m_entries.size())) return true;
    if (ScriptState* state = GetScriptState()) state->RaiseError("%s", kIndexOutOfRange);
    return false;
}

// Finds the first match by pointer, so a null item finds the first nil entry, and Remove(nullptr)
// takes that entry out.
std::int32_t LuaMenuItemList::IndexOf(LuaMenuItem* item) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] == item) return static_cast<std::int32_t>(i + 1);
    return -1;
}

LuaMenuItem* LuaMenuItemList::Get(std::int32_t index) const
{
    if (!CheckIndex(index)) return nullptr;
    return m_entries[static_cast<std::size_t>(index - 1)];
}

void LuaMenuItemList::Add(LuaMenuItem* item)
{
    Hold(item);
    m_entries.push_back(item);
}

void LuaMenuItemList::Insert(std::int32_t index, LuaMenuItem* item)
{
    // With 3 entries, index 0 becomes -1 and is clamped to the front, and index 10 becomes 9 and
    // is clamped to 3, which appends.
    const std::int64_t position = std::clamp<std::int64_t>(std::int64_t{index} - 1, 0, static_cast<std::int64_t>(m_entries.size()));
    Hold(item);
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(position), item);
}

void LuaMenuItemList::Set(std::int32_t index, LuaMenuItem* item)
{
    if (!CheckIndex(index)) return;
    // The new item is held before the old one is released: storing the item already in the slot
    // would otherwise drop its last reference first.
    Hold(item);
    LuaMenuItem*& slot = m_entries[static_cast<std::size_t>(index - 1)];
    LuaMenuItem* old = slot;
    slot = item;
    ReleaseEntry(old);
}

void LuaMenuItemList::Remove(LuaMenuItem* item)
{
    const std::int32_t index = IndexOf(item);
    if (index < 0) {
        if (ScriptState* state = GetScriptState()) state->RaiseError("%s", kIndexOutOfRange);
        return;
    }
    RemoveAt(index);
}

void LuaMenuItemList::RemoveAt(std::int32_t index)
{
    if (!CheckIndex(index)) return;
    const auto position = static_cast<std::size_t>(index - 1);
    LuaMenuItem* item = m_entries[position];
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    ReleaseEntry(item);
}

void LuaMenuItemList::Clear()
{
    // Swapped into a local so that the list is already empty when a release runs code that comes
    // back to it.
    std::vector<LuaMenuItem*> entries;
    entries.swap(m_entries);
    for (LuaMenuItem* item : entries) ReleaseEntry(item);
}
