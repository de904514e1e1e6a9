/*
 * Keeps a control list and the parent links of its entries in step. An insertion first checks for
 * a parenting cycle, then takes the control out of its parent's list, stores and holds it here,
 * and sets the parent last. Removal runs the other way: the entry leaves the vector, loses its
 * parent and gives up its pin and reference. Each stored pointer therefore matches one Hold and
 * later one ReleaseEntry.
 */
#include "plugin/bindings/ui/LuaControlList.h"

#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/runtime/ScriptState.h"

LuaControlList::~LuaControlList()
{
    Clear();
}

bool LuaControlList::CheckIndex(std::int32_t index) const
{
    // Widened before the subtraction, because the lowest 32-bit index minus 1 would overflow.
    const std::int64_t position = std::int64_t{index} - 1;
    if (position >= 0 && position < static_cast<std::int64_t>(m_entries.size())) return true;
    if (ScriptState* state = GetScriptState()) state->RaiseError("%s", kIndexOutOfRange);
    return false;
}

bool LuaControlList::AcceptsEntry(const LuaControl* control) const
{
    // Without an owner no parent is set, so no cycle can arise.
    if (m_owner == nullptr) return true;
    if (control == m_owner || m_owner->HasAncestor(control)) {
        // The refusal names the control that would take the owner as parent.
        if (GetScriptState() != nullptr) control->RefuseParent(m_owner);
        return false;
    }
    return true;
}

void LuaControlList::Hold(LuaControl* control)
{
    control->AddRef();
    control->PinScriptObject();
}

void LuaControlList::ReleaseEntry(LuaControl* control)
{
    // Unpinned first: Release may drop the last reference, after which the control must not be
    // touched.
    control->UnpinScriptObject();
    control->Release();
}

bool LuaControlList::LeaveParentList(LuaControl* control)
{
    LuaControl* parent = control->GetParentControl();
    LuaControlList* list = parent != nullptr ? parent->GetControlList() : nullptr;
    if (list == nullptr) return true;
    const std::int32_t index = list->IndexOf(control);
    if (index < 0) {
        // The index is -1 here, so this call cannot succeed; it serves to raise the error on the
        // parent's list.
        list->CheckIndex(index);
        return false;
    }
    list->RemoveAt(index);
    return true;
}

void LuaControlList::Add(LuaControl* control)
{
    Insert(GetCount() + 1, control);
}

void LuaControlList::Insert(std::int32_t index, LuaControl* control)
{
    if (control == nullptr || !AcceptsEntry(control)) return;
    // Held while it moves between lists.
    const HeldControl held(control);
    if (LeaveParentList(control)) {
        // Worked out after the control has left its old list, which may be this one. Adding A to
        // A, B, C asks for index 4; two entries remain, so position 3 is clamped to 2 and the
        // result is B, C, A.
        std::int64_t position = std::int64_t{index} - 1;
        if (position < 0) position = 0;
        if (position > GetCount()) position = GetCount();
        m_entries.insert(m_entries.begin() + position, control);
        Hold(control);
        control->SetParentControl(m_owner);
    }
}

LuaControl* LuaControlList::Get(std::int32_t index) const
{
    if (!CheckIndex(index)) return nullptr;
    return m_entries[static_cast<std::size_t>(index - 1)];
}

void LuaControlList::Set(std::int32_t index, LuaControl* control)
{
    if (!CheckIndex(index)) return;
    if (control == nullptr) {
        RemoveAt(index);
        return;
    }
    if (!AcceptsEntry(control)) return;
    const HeldControl held(control);
    // Leaving its parent's list may shift this list (the control may be an entry here): the
    // position is checked again against what is left.
    if (LeaveParentList(control) && CheckIndex(index)) {
        LuaControl* old = m_entries[static_cast<std::size_t>(index - 1)];
        old->SetParentControl(nullptr);
        ReleaseEntry(old);
        m_entries[static_cast<std::size_t>(index - 1)] = control;
        Hold(control);
        control->SetParentControl(m_owner);
    }
}

void LuaControlList::Remove(LuaControl* control)
{
    // A control that is not listed gives -1, which RemoveAt refuses as out of range.
    RemoveAt(IndexOf(control));
}

void LuaControlList::RemoveAt(std::int32_t index)
{
    if (!CheckIndex(index)) return;
    const auto position = m_entries.begin() + (index - 1);
    LuaControl* control = *position;
    // The pointer was copied first since erasing invalidates the iterator; the list is already
    // without the entry when detaching and releasing run other code.
    m_entries.erase(position);
    control->SetParentControl(nullptr);
    ReleaseEntry(control);
}

std::int32_t LuaControlList::IndexOf(LuaControl* control) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] == control) return static_cast<std::int32_t>(i + 1);
    return -1;
}

void LuaControlList::Clear()
{
    // Released after the list is empty: a control that goes may run script finalizers, which
    // must find the list consistent.
    std::vector<LuaControl*> entries;
    entries.swap(m_entries);
    for (LuaControl* control : entries) control->SetParentControl(nullptr);
    for (LuaControl* control : entries) ReleaseEntry(control);
}
