/*
 * Keeps group members in a map by id and gives them entries in a list element, which are taken out
 * again on destruction. Fill is what adds members; AddPoints and Mark skip ids it has not added,
 * so a fill has to come first.
 */
#include "game/client/ui/gameplay/groups/GroupMemberEntries.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/shared/element/ElementHelpers.h"

GroupMemberEntries::~GroupMemberEntries()
{
    // The list is held by raw pointer, so it must outlive this object.
    if (m_list == nullptr) return;
    for (auto& [id, member] : m_members)
        if (member.entry != nullptr) m_list->RemoveAndDestroyItem(member.entry);
}

bool GroupMemberEntries::FindMember(InstanceID id, GroupMemberRecord& out) const
{
    const auto found = m_members.find(id);
    if (found == m_members.end()) return false;
    out = found->second.record;
    return true;
}

void GroupMemberEntries::Fill(const ScriptQueryResult& data)
{
    UIElementManager* manager = GetUIElementManager();
    for (auto it = data.Begin(); it != data.End(); ++it) {
        const InstanceID id = it->key;
        // Adds a member for a new id; a known one keeps its points, mark and entry.
        Member& member = m_members[id];
        member.record.name = it->value.name;
        member.record.flag = it->value.flag1;
        // Without a list or manager the record is still kept, and the null entry lets a later Fill
        // try again.
        if (member.entry != nullptr || m_list == nullptr || manager == nullptr) continue;
        member.entry = manager->CreateElementFromMappedLayout(nullptr, kLayoutKey, kEntry);
        if (member.entry == nullptr) continue;
        member.entry->SetInstanceIDProperty(kMemberId, id);
        SetChildText(member.entry, kEntryName, member.record.name);
        if (!m_list->AppendItem(member.entry)) {
            member.entry->DestroyLater();
            // Cleared so that the destructor does not remove an element the list never took.
            member.entry = nullptr;
        }
    }
}

void GroupMemberEntries::AddPoints(InstanceID id, const NamedLocation& location)
{
    const auto found = m_members.find(id);
    if (found != m_members.end()) found->second.points += location.word1;
}

void GroupMemberEntries::Mark(InstanceID id, const NamedLocation&)
{
    const auto found = m_members.find(id);
    if (found != m_members.end()) found->second.marked = true;
}
