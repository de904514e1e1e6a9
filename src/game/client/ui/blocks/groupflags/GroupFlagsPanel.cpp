/*
 * Keeps the player's own flags and the flags of each group member in maps, and draws three lists
 * from them. Notices are turned into maps or single changes, stored, and followed by a redraw of
 * the lists they touch. The comparison in list B needs the reference member's id from the
 * services, and a click on one of its rows sets the key by which list C picks members. Names,
 * group queries and row creation go through the replaceable services object, while the flag texts
 * are built here from string table tokens.
 */
#include "game/client/ui/blocks/groupflags/GroupFlagsPanel.h"

#include <typeinfo>

#include "core/container/HashMap.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kFlagsTable = 0x1000003A, kNumberToken = 0x0CA4347C, kListToken = 0x094410EC;
constexpr std::uint32_t kNumberVariable = 0x0250E0D4, kListTextVariable = 0x0896E2F1, kListNumberVariable = 0x0896E2F2;

class ScriptGroupFlagsServices final : public GroupFlagsServices {
public:
    StringInfo KeyName(DID key) override { return InvokeScript_01C2_0001(static_cast<std::int32_t>(key)); }
    InstanceID ReferenceMember() override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr ? InstanceID(InvokeScript_019D_0039(player)) : kInvalidEntityInstanceID;
    }
    // The member's name in the player's group query result.
    RefWString MemberName(InstanceID member) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        ScriptQueryResult result;
        // The group is queried again for each name, so a name reflects the group at the moment the
        // row is built. An absent player, a failed query, an unlisted member or an unresolved name
        // gives an empty string.
        if (player == nullptr || !InvokeScript_019D_000F(player, result)) return RefWString();
        const NamedLocation* entry = result.FindEntry(member);
        if (entry == nullptr) return RefWString();
        StringInfo name = entry->name;
        return name.Resolve(true, false) ? name.GetText(false) : RefWString();
    }
    bool MembersOf(InstanceID entity, ScriptQueryResult& out) override
    {
        WorldEntity* e = GetEntityByInstanceID(entity);
        return e != nullptr && InvokeScript_019D_000F(e, out);
    }
    bool IsGroupMember(InstanceID entity) override
    {
        WorldEntity* e = GetEntityByInstanceID(entity);
        return e != nullptr && InvokeScript_019D_000E(e);
    }
    UIElement* CreateRow(UIElement_ListBox* list, UIElementID rowId) override
    {
        UIElementManager* manager = GetUIElementManager();
        PropertyValue bag, layout;
        std::uint32_t did = InvalidDID;
        // Each step towards the row layout may find nothing, and a gap at any of them gives null.
        // AddRow then leaves the list without that row.
        if (manager == nullptr || !list->GetProperty(0x5A8, bag)) return nullptr;
        const PropertyCollection* members = bag.GetSubCollection();
        if (members == nullptr || !members->Get(0x1B8, layout) || !layout.GetUInt(did) || did == InvalidDID)
            return nullptr;
        return manager->CreateElementFromLayout(list, did, rowId);
    }
};

ScriptGroupFlagsServices& ProgramGroupFlagsServices()
{
    // Built at the first call and kept until the program ends, so panels can hold on to the
    // reference without owning it.
    static ScriptGroupFlagsServices services;
    return services;
}

StringInfo NumberText(std::uint32_t number)
{
    StringInfo text;
    text.SetTokenAndTable(kNumberToken, kFlagsTable);
    text.SetFloatVariable(kNumberVariable, number, 0);
    return text;
}

} // namespace

std::vector<std::uint32_t> GroupFlagNumbers(std::uint32_t flags)
{
    std::vector<std::uint32_t> numbers;
    // Flags 0x5 have bits 0 and 2 set and give {1, 3}; bit 31 gives 32, and zero gives an empty
    // vector.
    for (std::uint32_t bit = 0; bit < 32; ++bit)
        if ((flags >> bit) & 1u) numbers.push_back(bit + 1);
    return numbers;
}

StringInfo GroupFlagsText(std::uint32_t flags)
{
    const std::vector<std::uint32_t> numbers = GroupFlagNumbers(flags);
    if (numbers.size() == 1) return NumberText(numbers[0]);
    StringInfo list;
    list.SetTokenAndTable(kNumberToken, kFlagsTable);
    // Each round wraps the text so far into a new list token as its text variable and adds the
    // next number. For flags 0x7 the text starts as 1, becomes list(1, 2) and ends as list(list(1,
    // 2), 3), which keeps the numbers ascending.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i == 0) {
            list = NumberText(numbers[0]);
            continue;
        }
        StringInfo next;
        next.SetTokenAndTable(kListToken, kFlagsTable);
        next.SetVariableStringInfo(kListTextVariable, list);
        next.SetFloatVariable(kListNumberVariable, numbers[i], 0);
        list = next;
    }
    StringInfo text;
    text.SetTokenAndTable(kNumberToken, kFlagsTable);
    // The finished chain goes into the same variable that a single number fills, so one number
    // token frames both forms.
    text.SetVariableStringInfo(kNumberVariable, list);
    return text;
}

GroupFlagsPanel::GroupFlagsPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game10::Subscribe(ECM_Game10::kId_1000022A, this);
    // A panel made after the player arrived hears no 0xF: it follows the player at once.
    SubscribePlayer();
}

GroupFlagsPanel::~GroupFlagsPanel()
{
    // The panel is subscribed under its own address, so all four families are detached before its
    // members are destroyed.
    ECM_Session::DetachAll();
    ECM_Game10::DetachAll();
    ECM_Game12::DetachAll();
    ECM_Game03::DetachAll();
}

void GroupFlagsPanel::SubscribePlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player there is no source to bind to. The panel then waits for LoginFinished,
    // which runs this method again.
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    for (const std::uint32_t id : {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_10000212,
                                   ECM_Game03::kId_1000005A, ECM_Game03::kId_1000022C, ECM_Game03::kId_100001F9})
        ECM_Game03::SubscribeToSource(source, id, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_100001B3, this);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_1000022B, this);
}

void GroupFlagsPanel::RecvNotice_1000022A(NoticeRecord* flags)
{
    if (flags == nullptr) return;
    // The scripts hand the map over as words: key -> flags.
    GroupFlagMap own;
    // The cast holds only while the sender passes a hash table with exactly these node types, as
    // nothing here can check it. Copying into an ordered map fixes the row order by key.
    for (const auto& entry : *reinterpret_cast<const HashTable<HashMapNode<std::uint32_t, std::uint32_t>>*>(flags))
        own[entry.key] = entry.value;
    SetOwnFlags(own);
}

void GroupFlagsPanel::RecvNotice_1000022B(Entity* source, std::int32_t key, std::int32_t flags)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A source other than the player becomes the invalid id. The own flags are updated in either
    // case; the id only decides whether UpdateOwnFlag also changes a group member's entry.
    const InstanceID entity = player != nullptr && AsNoticeEntity(player) == source ? player->instanceID : kInvalidEntityInstanceID;
    LogNoticeHeard("GroupFlagsPanel", *this, "the player's flags of a key changed");
    UpdateOwnFlag(entity, static_cast<DID>(key), static_cast<std::uint32_t>(flags));
}

void GroupFlagsPanel::RecvNotice_1000022C(Entity*, std::uint64_t member, std::int32_t key, std::int32_t flags)
{
    SetMemberFlag(member, static_cast<DID>(key), static_cast<std::uint32_t>(flags));
}

void GroupFlagsPanel::RecvNotice_1000005A(Entity*, std::uint64_t member) { RemoveMember(member); }

void GroupFlagsPanel::RecvNotice_100000E0(Entity*)
{
    LogNoticeHeard("GroupFlagsPanel", *this, "the player's records changed");
    Clear();
}

int GroupFlagsPanel::HandleMessage(UIMessage& message)
{
    // Rows of lists A and C carry kRowA, so clicking them leaves the chosen key alone. The message
    // goes on to the base class whether or not it was used here.
    if (message.type == kSelectMessage) {
        if (message.target == nullptr) {
            SelectKey(InvalidDID);
        } else if (message.target->GetElementID() == kRowB) {
            DataID key;
            message.target->GetDataIDProperty(kRowKey, key);
            SelectKey(key.did);
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

UIElement* GroupFlagsPanel::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_Type14::IsA(classNumber);
}

GroupFlagsServices& GetProgramGroupFlagsServices()
{
    return ProgramGroupFlagsServices();
}

bool IsScriptGroupFlagsServices(const GroupFlagsServices& services)
{
    // Compares the dynamic type behind the reference, so a substitute set through SetServices
    // gives false.
    return typeid(services) == typeid(ScriptGroupFlagsServices);
}

GroupFlagsServices& GroupFlagsPanel::Services()
{
    // Looked up at each use, so a change through SetServices takes effect from the next call; rows
    // already built keep their texts.
    return m_services != nullptr ? *m_services : static_cast<GroupFlagsServices&>(ProgramGroupFlagsServices());
}

void GroupFlagsPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    const auto list = [this](UIElementID id) {
        UIElement* found = FindDescendant(id);
        // The class number is asked before the cast, so an element of another kind counts as a
        // missing list. A null list is tolerated later: EmptyList and AddRow both skip it.
        return found != nullptr ? dynamic_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    };
    m_listA = list(kListA);
    m_listB = list(kListB);
    m_listC = list(kListC);
}

void GroupFlagsPanel::EmptyList(UIElement_ListBox* list)
{
    if (list != nullptr) list->ClearItems();
}

// Both texts are set before the row joins the list. The row is returned so that the caller can
// attach its key or state, and null means that nothing was added.
UIElement* GroupFlagsPanel::AddRow(UIElement_ListBox* list, UIElementID rowId, UIElementID nameId,
                                   const StringInfo& name, UIElementID flagsId, std::uint32_t flags)
{
    if (list == nullptr) return nullptr;
    UIElement* row = Services().CreateRow(list, rowId);
    if (row == nullptr) return nullptr;
    SetChildText(row, nameId, name);
    SetChildText(row, flagsId, GroupFlagsText(flags));
    list->AppendItem(row);
    return row;
}

void GroupFlagsPanel::SetOwnFlags(const GroupFlagMap& flags)
{
    // The caller may pass m_own itself to force a redraw, in which case the copy is skipped.
    if (&flags != &m_own) m_own = flags;
    EmptyList(m_listA);
    // Keys with zero flags stay in m_own but get no row.
    for (const auto& [key, set] : m_own)
        if (set != 0)
            if (UIElement* row = AddRow(m_listA, kRowA, kNameA, Services().KeyName(key), kFlagsA, set))
                row->SetDataIDProperty(kRowKey, DataID(key));
}

void GroupFlagsPanel::UpdateOwnFlag(InstanceID entity, DID key, std::uint32_t flags)
{
    // Must be read before the assignment below, which creates the key and would make it look
    // known.
    const bool known = m_own.count(key) != 0;
    m_own[key] = flags;
    bool matched = false;
    if (known && m_listA != nullptr) {
        for (std::int32_t i = 0; i < m_listA->GetItemCount(); ++i) {
            UIElement* row = m_listA->GetItem(i);
            DataID id;
            if (!row->GetDataIDProperty(kRowKey, id) || id.did != key) continue;
            matched = true;
            // Flags falling to zero remove the row but leave the key in m_own. If key K goes from
            // 0x1 to 0 and then to 0x4, the last step finds K known but no row for it, so a new
            // row is appended at the end.
            if (flags != 0) {
                SetChildText(row, kFlagsA, GroupFlagsText(flags));
                m_listA->MarkLayoutNeeded();
                m_listA->Invalidate();
            } else {
                m_listA->RemoveAndDestroyItem(row);
            }
            // Leaving at once also keeps the index from running over a list that has just lost an
            // item.
            break;
        }
    }
    if (!matched && flags != 0)
        if (UIElement* row = AddRow(m_listA, kRowA, kNameA, Services().KeyName(key), kFlagsA, flags))
            row->SetDataIDProperty(kRowKey, DataID(key));
    // When the entity counts as a group member, the same change goes into its member entry, which
    // redraws lists B and C as well.
    if (Services().IsGroupMember(entity)) SetMemberFlag(entity, key, flags);
}

GroupFlagMap GroupFlagsPanel::FlagsOf(const NamedLocation& record)
{
    GroupFlagMap flags;
    for (auto it = record.counters.Begin(); it != record.counters.End(); ++it) flags[it->key] = it->value;
    return flags;
}

void GroupFlagsPanel::LoadMembers(const ScriptQueryResult& result)
{
    // The result is merged: listed members have their whole map replaced, and members it does not
    // list keep theirs. Leaving the group goes through RemoveMember or Clear instead.
    for (auto it = result.Begin(); it != result.End(); ++it) m_members[it->key] = FlagsOf(it->value);
    RebuildCombined();
}

void GroupFlagsPanel::RecvNotice_100001B3(Entity*, NoticeObject* result)
{
    if (result != nullptr) LoadMembers(*static_cast<const ScriptQueryResult*>(result));
}

void GroupFlagsPanel::RecvNotice_10000072(Entity*, NoticeObject* result)
{
    if (result != nullptr) LoadMembers(*static_cast<const ScriptQueryResult*>(result));
}

void GroupFlagsPanel::RecvNotice_100001F9(Entity*, std::uint64_t entity)
{
    ScriptQueryResult result;
    // This notice carries just an id, so the flags are fetched by a query; a failed one leaves the
    // stored members as they are.
    if (Services().MembersOf(entity, result)) LoadMembers(result);
}

void GroupFlagsPanel::RecvNotice_10000212(Entity*, std::uint64_t member, NoticeObject* record)
{
    if (record != nullptr) SetMemberFlags(member, FlagsOf(*static_cast<const NamedLocation*>(record)));
}

void GroupFlagsPanel::SetMemberFlags(InstanceID member, const GroupFlagMap& flags)
{
    // Stored before the two rebuilds, since both read m_members.
    m_members[member] = flags;
    RebuildCombined();
    RebuildMembers();
}

void GroupFlagsPanel::SetMemberFlag(InstanceID member, DID key, std::uint32_t flags)
{
    // Works on a copy because SetMemberFlags replaces the whole map. A member not seen before
    // starts with an empty map, and its other keys, if it has any, are carried over.
    GroupFlagMap copy = m_members.count(member) != 0 ? m_members[member] : GroupFlagMap();
    copy[key] = flags;
    SetMemberFlags(member, copy);
}

void GroupFlagsPanel::RemoveMember(InstanceID member)
{
    m_members.erase(member);
    RebuildCombined();
    RebuildMembers();
}

// Drops the group's data but keeps m_own and m_selected: list A stays on screen, and the chosen
// key applies again when RebuildMembers next runs.
void GroupFlagsPanel::Clear()
{
    m_combined.clear();
    m_members.clear();
    EmptyList(m_listB);
    EmptyList(m_listC);
}

void GroupFlagsPanel::RebuildCombined()
{
    if (m_members.empty()) {
        EmptyList(m_listB);
        EmptyList(m_listC);
        return;
    }
    m_combined.clear();
    const InstanceID reference = Services().ReferenceMember();
    if (reference == kInvalidEntityInstanceID) return;
    const auto ref = m_members.find(reference);
    // A reference member without an entry counts as having no flags, so every key gets a reference
    // of 0 and list B ends up empty.
    const GroupFlagMap referenceFlags = ref != m_members.end() ? ref->second : GroupFlagMap();
    for (const auto& [member, flags] : m_members) {
        for (const auto& [key, f] : flags) {
            const auto r = referenceFlags.find(key);
            const std::uint32_t rf = r != referenceFlags.end() ? r->second : 0;
            // The first member holding a key creates its entry, and later ones can only turn
            // within to false. With reference flags 0x7, a member with 0x5 lies within them
            // because 0x5 & 0x7 is 0x5; one with 0x9 does not, because 0x9 & 0x7 is 0x1.
            const auto found = m_combined.find(key);
            if (found == m_combined.end()) m_combined[key] = Combined{(f & rf) == f, rf};
            else if (found->second.within && (f & found->second.reference) != f) found->second.within = false;
        }
    }
    EmptyList(m_listB);
    for (const auto& [key, combined] : m_combined) {
        // Keys that the reference member lacks remain in m_combined for GetCombined but are not
        // shown.
        if (combined.reference == 0) continue;
        UIElement* row = AddRow(m_listB, kRowB, kNameB, Services().KeyName(key), kFlagsB, combined.reference);
        if (row == nullptr) continue;
        // A reference row is what the player clicks to list the members holding its key.
        row->SetMouseEnabled(true);
        row->SetDataIDProperty(kRowKey, DataID(key));
        if (UIElement* state = row->FindDescendant(kStateB)) state->SetState(combined.within ? kWithin : kOutside);
    }
}

void GroupFlagsPanel::SelectKey(DID key)
{
    m_selected = key;
    RebuildMembers();
}

void GroupFlagsPanel::RebuildMembers()
{
    EmptyList(m_listC);
    // List C has already been emptied at this point, so choosing InvalidDID is how the selection
    // is cleared.
    if (m_selected == InvalidDID) return;
    for (const auto& [member, flags] : m_members) {
        const auto found = flags.find(m_selected);
        if (found == flags.end() || found->second == 0) continue;
        StringInfo name;
        // The member's name is finished text rather than a table token, so it is set literally.
        // With the script services an unknown member gives an empty name and still gets its row.
        name.SetRawLiteral(Services().MemberName(member));
        AddRow(m_listC, kRowA, kNameA, name, kFlagsA, found->second);
    }
}
