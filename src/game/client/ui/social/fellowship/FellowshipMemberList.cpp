/*
 * Keeps one list box item per fellowship member in step with incoming notices, and turns key
 * actions into selecting a member or stepping through targets. The list maps member ids to
 * entries; an entry fills and updates the children of one item and also listens for notices about
 * its own member. Both reach their elements through an observer check, so an element destroyed
 * elsewhere reads as null. The local player is held under its id with a null entry and no item.
 * Game state is read through GetFellowshipServices, and notices are subscribed to once, at
 * construction, on the local player of that moment.
 */
#include "game/client/ui/social/fellowship/FellowshipMemberList.h"

#include <algorithm>

#include "core/math/Color.h"
#include "core/string/NameHash.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "platform/crt/Utf16.h"

namespace {

// Not owned. Null selects the built-in services, so whoever sets it must keep the object alive
// until it is replaced.
FellowshipServices* g_fellowshipServices = nullptr;

constexpr std::uint32_t kTextClass = 16, kListClass = 7;
// Kinds handed back to OnUpdateRequest. The list registers for the first two for its whole life;
// an entry registers for kFrameRequest only while its timed icon is running.
constexpr std::uint32_t kPressUnclaimed = 6, kReleaseUnclaimed = 4, kFrameRequest = 7;
constexpr FloatColour kDefaultNameColour{1.0f, 1.0f, 1.0f, 1.0f};

UIElementManager* Manager()
{
    return GetUIElementManager();
}

// Compares addresses only and never dereferences the element, so it may be asked about a pointer
// whose element has already been destroyed. Null is never observed.
bool Observes(const UIElementObserver& observer, const UIElement* element)
{
    const std::vector<UIElement*>& observed = observer.GetObservedElements();
    return element != nullptr && std::find(observed.begin(), observed.end(), element) != observed.end();
}

} // namespace

InstanceID FellowshipServices::LocalPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

// The target starts as the invalid id, so a lookup that writes nothing still leaves a defined
// value.
InstanceID FellowshipServices::PlayerTarget()
{
    InstanceID target = kInvalidEntityInstanceID;
    return GetEntityTargetId(target, GetLocalPlayerEntity());
}

std::uint32_t FellowshipServices::PlayerAlignmentCode()
{
    return GetEntityAlignmentCode(GetLocalPlayerEntity());
}

double FellowshipServices::Now()
{
    return GetTimerSeconds();
}

// Null without a manager; AddMember treats that as a refusal and keeps no entry.
UIElement* FellowshipServices::CreateItem(std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = Manager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

void FellowshipServices::SetPlayerBool(PropertyID id, bool value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue flag(id);
    // The player's property is written only when the value accepted the bool for this id.
    if (flag.SetBool(value)) EntityProperties::Set(player, flag);
}

bool FellowshipServices::IsMemberMarked(InstanceID member)
{
    return InvokeScript_019D_000D(GetLocalPlayerEntity(), member);
}

bool FellowshipServices::ShowsFellowMark(InstanceID member)
{
    return InvokeScript_0123_0005(member);
}

bool FellowshipServices::UsesLeaderVariant()
{
    return InvokeScript_0123_0003();
}

bool FellowshipServices::ShowsState3b(InstanceID member)
{
    return InvokeScript_0123_0025(member);
}

void FellowshipServices::SelectMember(InstanceID member)
{
    InvokeEntityScript_0100_0002(GetLocalPlayerEntity(), member);
}

void FellowshipServices::CycleTargetTo(InstanceID target)
{
    InvokeEntityScript_01D6_0001(GetLocalPlayerEntity(), target);
}

// Each pair is a family letter and a notice id: '3' is ECM_Game03, 'C' is ECM_Game12, 'P' is
// ECM_Physics, and other letters are skipped. Without a local player nothing is subscribed and
// nothing here tries again, so the player must exist before a list or an entry is built.
void FellowshipServices::SubscribeToPlayer(Listener* listener,
                                           const std::vector<std::pair<char, std::uint32_t>>& notices)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || listener == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    for (const auto& [family, id] : notices) {
        switch (family) {
        // The cast finds the listener's base for this family. It works although the callers pass
        // "this" from their constructors, because all bases are complete once a constructor's body
        // runs.
        case '3': ECM_Game03::SubscribeToSource(source, id, dynamic_cast<ECM_Game03*>(listener)); break;
        case 'C': ECM_Game12::SubscribeToSource(source, id, dynamic_cast<ECM_Game12*>(listener)); break;
        case 'P': ECM_Physics::SubscribeToSource(source, id, dynamic_cast<ECM_Physics*>(listener)); break;
        default: break;
        }
    }
}

// Hands back the previous pointer so that a caller can put it back later; passing null returns to
// the built-in services.
FellowshipServices* SetFellowshipServices(FellowshipServices* services)
{
    FellowshipServices* previous = g_fellowshipServices;
    g_fellowshipServices = services;
    return previous;
}

FellowshipServices& GetFellowshipServices()
{
    static FellowshipServices game;
    return g_fellowshipServices != nullptr ? *g_fellowshipServices : game;
}

// ---- One member ------------------------------------------------------------------------------------

FellowshipMemberEntry::FellowshipMemberEntry(UIElement* element, const FellowshipMemberRecord& record,
                                             InstanceID member, bool)
    : m_element(element), m_name(record.name), m_memberId(member), m_classValue(record.classValue),
      m_nameColour(kDefaultNameColour)
{
    // The entry keeps its item only while it observes it: an item destroyed first is forgotten.
    if (element != nullptr) element->AddObserver(this);
    // The observer must be registered before this point. Child goes through GetElement, which
    // answers null for an unobserved element, so without it every step below would silently do
    // nothing.
    if (auto* name = static_cast<UIElement_Text*>(Child(kNameText) != nullptr ? Child(kNameText)->IsA(kTextClass)
                                                                             : nullptr))
        name->SetTextContent(record.name);
    // Only looks the colour up and stores it; ApplyNameColour paints it, and only in name mode 2.
    ApplyClassColour(record.classValue);
    if (auto* a = Child(kVitalsA) != nullptr
                      ? static_cast<EntityVitalsElement*>(Child(kVitalsA)->IsA(EntityVitalsElement::kClassId))
                      : nullptr)
        a->SetEntity(member, 0);
    if (auto* b = Child(kVitalsB) != nullptr
                      ? static_cast<EntityVitalsElement*>(Child(kVitalsB)->IsA(EntityVitalsElement::kClassId))
                      : nullptr)
        b->SetEntity(member, record.classValue);
    SetValue(kPortrait, record.portrait);
    SetLevel(record.level);
    if (UIElement* icon = Child(kClassIcon)) icon->SetInstanceIDProperty(kMemberId, member);
    ApplyClassValue(record.classValue);
    m_state1 = record.state[0];
    Show(kStateIcon1, record.state[0] != 0);
    Show(kStateIcon2, record.state[1] == 0);
    // Both marks start hidden. AddMember sets their real state after construction, once it has
    // asked the services about this member.
    RefreshMark(false);
    Show(kFellowMark, false);
    Show(kNameMatchIcon, false);
    SetState3(record.state[2] != 0);
    SetSelfMarker();
    GetFellowshipServices().SubscribeToPlayer(
        this, {{'P', ECM_Physics::kId_0000001F}, {'3', ECM_Game03::kId_100001A8}, {'3', ECM_Game03::kId_10000016},
               {'C', ECM_Game12::kId_1000023C}});
    // These two do not depend on a source entity, so they are made even when there is no local
    // player. They carry a name instead of a member id, which is why IsNamed exists.
    ECM_Client::Subscribe(ECM_Client::kId_00000023, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000013, this);
}

// Does not delete the item: the list box holds it, and the list decides when it goes. The frame
// request must be withdrawn because the manager was given this object's address.
FellowshipMemberEntry::~FellowshipMemberEntry()
{
    if (m_timed)
        if (UIElementManager* manager = Manager()) manager->RemoveUpdateRequest(this, kFrameRequest);
    DetachAll();
    DetachObserver();
}

// m_element is never cleared, so it can outlive its element. Use this method instead of the
// member; it answers the pointer only while the observer link exists.
UIElement* FellowshipMemberEntry::GetElement() const
{
    return Observes(*this, m_element) ? m_element : nullptr;
}

UIElement* FellowshipMemberEntry::Child(UIElementID id) const
{
    UIElement* element = GetElement();
    return element != nullptr ? element->FindDescendant(id) : nullptr;
}

// A missing child is skipped, so item layouts may leave out any of the icons.
void FellowshipMemberEntry::Show(UIElementID id, bool shown)
{
    if (UIElement* child = Child(id)) child->SetVisible(shown);
}

void FellowshipMemberEntry::SetValue(UIElementID id, std::uint32_t value)
{
    if (UIElement* child = Child(id)) child->SetEnumProperty(kValueProperty, value);
}

void FellowshipMemberEntry::SetLevel(std::int32_t level)
{
    UIElement* child = Child(kLevelText);
    // The class test must pass before the cast below; a child of another class is left alone.
    if (child == nullptr || child->IsA(kTextClass) == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(NameHash("ID_Fellowship_Level"), kLevelTable);
    text.SetUIntVariable(NameHash("value"), static_cast<std::uint32_t>(level));
    // The element's own text: the base's SetText would only set its tooltip.
    static_cast<UIElement_Text*>(child->IsA(kTextClass))->SetTextContent(text);
}

void FellowshipMemberEntry::ApplyClassValue(std::uint32_t value)
{
    if (UIElement* icon = Child(kClassIcon)) HandleNestedPropertyListQuery(*icon, value);
    // The item itself takes the value only when it is of the nested icon class, in addition to its
    // class icon child.
    if (UIElement* element = GetElement())
        if (element->IsA(kNestedIconClass) != nullptr) HandleNestedPropertyListQuery(*element, value);
}

// Searches the element's kClassColours array for the entry whose key equals the value. Entries
// that cannot be read, have no key or have a key of another type are passed over. With keys 2, 5,
// 5 and value 5, the second entry is used and the third is never reached.
void FellowshipMemberEntry::ApplyClassColour(std::uint32_t value)
{
    UIElement* element = GetElement();
    PropertyValue table, entry, key, colour;
    std::uint32_t count = 0;
    if (element == nullptr || !element->GetProperty(kClassColours, table) || !table.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!table.GetArrayElement(i, entry)) continue;
        const PropertyCollection* members = entry.GetSubCollection();
        if (members == nullptr || !members->GetValue(kClassKey, key)) continue;
        std::uint32_t word = 0;
        // The key may be stored as an enumeration or as an unsigned integer; both are compared as
        // the same 32-bit number.
        if (!key.GetEnum(word) && !key.GetUInt(word)) continue;
        if (word != value) continue;
        Color c;
        if (members->GetValue(kClassColour, colour) && colour.GetVector4(c)) {
            m_nameColour = FloatColour{c.r, c.g, c.b, c.a};
            m_hasNameColour = true;
        }
        // The first matching key ends the search even when it has no readable colour; the entry
        // then keeps the colour it had.
        return;
    }
}

// The leader variant wins over the alignment test, so the alignment code is asked for only when
// the variant is off. The picture is set even when the mark stays hidden.
void FellowshipMemberEntry::RefreshMark(bool on)
{
    std::uint32_t value = kMarkPlain;
    if (GetFellowshipServices().UsesLeaderVariant())
        value = kMarkLeader;
    else if (GetFellowshipServices().PlayerAlignmentCode() == 3)
        value = kMarkAligned;
    SetValue(kLeaderMark, value);
    Show(kLeaderMark, on);
}

void FellowshipMemberEntry::SetState3(bool on)
{
    Show(kStateIcon3, on);
    UIElement* icon3 = Child(kStateIcon3);
    const bool flagged = icon3 != nullptr && (icon3->GetFlags1() & 0x2u) != 0;
    if (GetFellowshipServices().ShowsState3b(m_memberId) && flagged) Show(kStateIcon3b, true);
}

void FellowshipMemberEntry::SetSelfMarker()
{
    UIElement* marker = Child(kSelfMarker);
    if (marker == nullptr) return;
    if (m_memberId == GetFellowshipServices().LocalPlayer())
        marker->SetIntProperty(kSelfFlag, 1);
    else
        marker->SetInstanceIDProperty(kSelfMember, m_memberId);
}

// The options are stored before the marker is looked up, so Update can apply them again even if
// the marker was absent or of another class this time.
void FellowshipMemberEntry::SetOptions(bool optionA, bool optionB)
{
    m_optionA = optionA ? 1 : 0;
    m_optionB = optionB ? 1 : 0;
    UIElement* child = Child(kSelfMarker);
    if (auto* marker = child != nullptr ? static_cast<EffectIconList*>(child->IsA(EffectIconList::kClassId)) : nullptr) {
        marker->SetFilterB(optionB);
        marker->SetFilterA(optionA);
    }
}

// The invalid id means "no target": it is still written to the children, so they drop the old
// target, and kTargetShown is hidden.
void FellowshipMemberEntry::SetTarget(InstanceID id)
{
    m_targetA = id;
    const bool valid = id != kInvalidEntityInstanceID;
    for (UIElementID child : {kTargetA, kTargetB})
        if (UIElement* e = Child(child)) e->SetInstanceIDProperty(kTargetProperty, id);
    if (UIElement* state = Child(kTargetState)) {
        std::uint32_t held = 0;
        // Writes the value only if the element does not already hold it, so a change from one
        // valid target to another leaves this property untouched.
        if (valid && !(state->GetEnumProperty(kValueProperty, held) && held == kTargetStateValue))
            state->SetEnumProperty(kValueProperty, kTargetStateValue);
    }
    if (UIElement* shown = Child(kTargetShown)) {
        shown->SetInstanceIDProperty(kTargetProperty, id);
        if (valid) shown->Invalidate();
        shown->SetVisible(valid);
    }
}

// Applies m_nameMode, for items of the nested icon class only. Mode 1 gives the default name
// colour and passes the class value to the item; mode 2 gives the entry's own colour and passes 0;
// any other mode gives the default colour and 0.
void FellowshipMemberEntry::ApplyNameColour()
{
    UIElement* element = GetElement();
    if (element == nullptr || element->IsA(kNestedIconClass) == nullptr) return;
    UIElement* child = Child(kNameText);
    auto* name = child != nullptr ? static_cast<UIElement_Text*>(child->IsA(kTextClass)) : nullptr;
    const bool own = m_nameMode == 2;
    if (name != nullptr) name->SetColour(own ? m_nameColour : kDefaultNameColour, true);
    HandleNestedPropertyListQuery(*element, m_nameMode == 1 ? m_classValue : 0);
}

void FellowshipMemberEntry::Update(const FellowshipMemberRecord& record)
{
    UIElement* name = Child(kNameText);
    // All or nothing: if one of these four children is missing, the record is ignored, and neither
    // the stored name nor the visible state changes.
    if (Child(kLevelText) == nullptr || Child(kClassIcon) == nullptr || Child(kStateIcon1) == nullptr ||
        name == nullptr)
        return;
    SetLevel(record.level);
    ApplyClassValue(record.classValue);
    m_name = record.name;
    if (auto* text = static_cast<UIElement_Text*>(name->IsA(kTextClass))) text->SetTextContent(record.name);
    m_state1 = record.state[0];
    Show(kStateIcon1, record.state[0] != 0);
    Show(kStateIcon2, record.state[1] == 0);
    // Must follow ApplyClassValue. Both pass a value to a nested icon item, and the one chosen by
    // the name mode has to be the last.
    ApplyNameColour();
    SetOptions(m_optionA != 0, m_optionB != 0);
    SetState3(record.state[2] != 0);
}

// Shows the value for kTimedStateSeconds. A second call during that time restarts the clock
// without a second request: set at 10 s and again at 12 s, the icon runs from 12 s.
void FellowshipMemberEntry::SetTimedState(std::uint32_t value)
{
    SetValue(kTimedIcon, value);
    m_timedSince = GetFellowshipServices().Now();
    if (!m_timed)
        if (UIElementManager* manager = Manager()) manager->AddUpdateRequest(this, kFrameRequest);
    m_timed = true;
}

void FellowshipMemberEntry::SetFellowMarkShown(bool shown)
{
    Show(kFellowMark, shown);
}

void FellowshipMemberEntry::SetStateIcon2Shown(bool shown)
{
    Show(kStateIcon2, shown);
}

void FellowshipMemberEntry::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    // The m_timed test ignores a frame call that arrives when no icon is running.
    if (kind != kFrameRequest || !m_timed) return;
    if (GetFellowshipServices().Now() - m_timedSince < kTimedStateSeconds) return;
    SetValue(kTimedIcon, 0);
    m_timed = false;
    if (UIElementManager* manager = Manager()) manager->RemoveUpdateRequest(this, kFrameRequest);
}

void FellowshipMemberEntry::RecvNotice_1000023C(Entity*, std::uint64_t member, bool on)
{
    // Every entry subscribes to the same player, so each one gets the notices for all members and
    // must pick out its own.
    if (member != m_memberId) return;
    UIElement* icon3 = Child(kStateIcon3);
    if (on && icon3 != nullptr && (icon3->GetFlags1() & 0x2u) != 0) Show(kStateIcon3b, true);
}

void FellowshipMemberEntry::RecvNotice_100001A8(Entity*, std::uint64_t member, std::int32_t level)
{
    if (member == m_memberId) SetLevel(level);
}

void FellowshipMemberEntry::RecvNotice_10000016(Entity*, std::uint64_t member, std::int32_t value)
{
    if (member == m_memberId) ApplyClassValue(static_cast<std::uint32_t>(value));
}

void FellowshipMemberEntry::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
}

// Compares without regard to case, after converting the notice's narrow name from UTF-8 (code page
// 65001). An entry whose own name is empty matches nothing; otherwise an empty name in a notice
// would match it.
bool FellowshipMemberEntry::IsNamed(const RefString& name) const
{
    const RefWString mine = m_name.GetText(false);
    return !mine.IsEmpty() && platform::WcsICmp(RefWString::FromNarrow(name, 65001).CStr(), mine.CStr()) == 0;
}

void FellowshipMemberEntry::RecvNotice_00000013(RefString name, bool enabled)
{
    if (IsNamed(name)) SetState3(enabled);
}

void FellowshipMemberEntry::RecvNotice_00000023(std::uint32_t, RefString name, bool talking)
{
    if (IsNamed(name)) Show(kNameMatchIcon, talking);
}

// ---- The list --------------------------------------------------------------------------------------

FellowshipMemberList::FellowshipMemberList(void* owner, UIElement* host, UIElement_ListBox* list, bool layoutFlavour)
    : m_owner(owner), m_host(host), m_list(list), m_layoutFlavour(layoutFlavour)
{
    // With a null owner or list nothing is observed or subscribed. List then answers null even if
    // m_list is set, and AddMember refuses every member.
    if (owner == nullptr || list == nullptr) return;
    list->AddObserver(this);
    GetFellowshipServices().SubscribeToPlayer(
        this, {{'3', ECM_Game03::kId_10000212}, {'3', ECM_Game03::kId_1000005A}, {'3', ECM_Game03::kId_100000CC},
               {'3', ECM_Game03::kId_100000FE}, {'3', ECM_Game03::kId_100001F9}, {'C', ECM_Game12::kId_10000202},
               {'C', ECM_Game12::kId_10000160}, {'P', ECM_Physics::kId_0000001F}, {'C', ECM_Game12::kId_10000147},
               {'3', ECM_Game03::kId_100001D7}, {'3', ECM_Game03::kId_10000246}, {'3', ECM_Game03::kId_1000023A},
               {'3', ECM_Game03::kId_1000023B}});
    if (UIElementManager* manager = Manager()) {
        manager->AddUpdateRequest(this, kPressUnclaimed);
        manager->AddUpdateRequest(this, kReleaseUnclaimed);
        // Remembers that the requests were made, so the destructor withdraws only what was added.
        m_requests = true;
    }
}

FellowshipMemberList::~FellowshipMemberList()
{
    if (m_requests)
        if (UIElementManager* manager = Manager()) {
            manager->RemoveUpdateRequest(this, kPressUnclaimed);
            manager->RemoveUpdateRequest(this, kReleaseUnclaimed);
        }
    DetachAll();
    // Destroys the entries but not their items, which stay in the list box.
    m_entries.clear();
    m_owner = nullptr;
    DetachObserver();
}

UIElement_ListBox* FellowshipMemberList::List() const
{
    return Observes(*this, m_list) ? m_list : nullptr;
}

// Null has two meanings: the member is unknown, or it is the local player, who has a key but no
// entry. Use m_entries.count where the difference matters.
FellowshipMemberEntry* FellowshipMemberList::FindEntry(InstanceID member) const
{
    const auto found = m_entries.find(member);
    return found != m_entries.end() ? found->second.get() : nullptr;
}

// Empty for a null object and for a record of another fellowship, so callers act only on members
// of the group this list shows.
std::optional<FellowshipMemberRecord> FellowshipMemberList::Matching(NoticeObject* entry) const
{
    // The member notices carry the group's entry for the member, as the member-changed notice
    // does; their natives take no other object.
    if (entry == nullptr) return std::nullopt;
    FellowshipMemberRecord record = FellowshipMemberOf(*static_cast<const NamedLocation*>(entry));
    if (record.fellowship != m_fellowshipId) return std::nullopt;
    return record;
}

// Expects a member that has no entry yet. True means the member is now held, which for the local
// player is a key with a null entry and no item.
bool FellowshipMemberList::AddMember(InstanceID member, const FellowshipMemberRecord& record)
{
    UIElement_ListBox* list = List();
    if (list == nullptr) return false;
    FellowshipServices& services = GetFellowshipServices();
    if (member == services.LocalPlayer()) {
        m_entries[member] = nullptr;
        return true;
    }
    if (m_owner == nullptr) return false;
    UIElementID id = 0;
    // Without the layout flavour the id stays 0. With it, m_flagB off gives kItemFlavour; m_flagB
    // on gives kItemAll when m_flagC is on and kItemNoC when it is off.
    if (m_layoutFlavour) id = !m_flagB ? kItemFlavour : (m_flagC ? kItemAll : kItemNoC);
    UIElement* item = services.CreateItem(kItemLayout, id);
    if (item == nullptr) return false;
    auto entry = std::make_unique<FellowshipMemberEntry>(item, record, member, m_flagB);
    entry->SetNameMode(m_nameMode);
    entry->SetOptions(m_markerOptionA, m_markerOptionB);
    const bool on = services.IsMemberMarked(member);
    entry->RefreshMark(on);
    // The two marks exclude each other here: the fellow mark is asked for only when the member
    // does not carry the leader mark.
    if (!on) entry->SetFellowMarkShown(services.ShowsFellowMark(member));
    // MemberIdAt reads this property back to turn a list position into a member.
    item->SetInstanceIDProperty(FellowshipMemberEntry::kMemberId, member);
    // Until the list box accepts the item, this method has to delete it. The entry is reset first
    // so that it stops observing an item that is about to go.
    if (!list->AppendItem(item)) {
        // Refused: the entry is not kept, and neither is its item.
        entry.reset();
        delete item;
        return false;
    }
    m_entries[member] = std::move(entry);
    return true;
}

bool FellowshipMemberList::Rebuild(const FellowshipRecord& fellowship)
{
    bool all = true;
    // AddMember stands on the left of && so that it runs for every member; the other way round,
    // the first failure would skip all the rest.
    for (const auto& [id, record] : fellowship.members) all = AddMember(id, record) && all;
    // Comes last because the leader's entry must exist before it can be marked and moved to the
    // top.
    SetLeader(fellowship.leader);
    return all;
}

void FellowshipMemberList::UpdateMember(InstanceID member, const FellowshipMemberRecord& record)
{
    // Tests the key, not the entry, so an update for the local player ends here instead of being
    // added again.
    if (m_entries.count(member) != 0) {
        if (FellowshipMemberEntry* entry = FindEntry(member)) entry->Update(record);
        return;
    }
    AddMember(member, record);
    // AddMember stores the name mode in the new entry but does not paint it; this pass over all
    // entries does.
    SetNameMode();
}

void FellowshipMemberList::RemoveMember(InstanceID member)
{
    const auto found = m_entries.find(member);
    if (found == m_entries.end()) return;
    std::unique_ptr<FellowshipMemberEntry> entry = std::move(found->second);
    m_entries.erase(found);
    // The item has to be fetched while the entry still observes it. The entry is then destroyed
    // before the item, so no entry is left pointing at a destroyed element.
    UIElement* item = entry != nullptr ? entry->GetElement() : nullptr;
    entry.reset();
    if (UIElement_ListBox* list = List(); list != nullptr && item != nullptr) list->RemoveAndDestroyItem(item);
}

void FellowshipMemberList::SetLeader(InstanceID id)
{
    UIElement_ListBox* list = List();
    if (list == nullptr) return;
    if (FellowshipMemberEntry* old = FindEntry(m_leader)) old->RefreshMark(false);
    // Stored even when the new leader has no entry, as with the local player. The old mark is
    // already off by then, and no item moves.
    m_leader = id;
    FellowshipMemberEntry* entry = FindEntry(id);
    UIElement* item = entry != nullptr ? entry->GetElement() : nullptr;
    if (item == nullptr) return;
    entry->RefreshMark(true);
    // RemoveItem only takes the item out, so the same element can go back in at position 0. With
    // items A, B, C and C as the new leader, the order becomes C, A, B.
    if (list->RemoveItem(item) != nullptr && !list->InsertItemAt(item, 0)) {
        // The list refused it back: the entry goes with its item.
        m_entries.erase(id);
        // The erase has already destroyed the entry, so only the item pointer may be used from
        // here on.
        delete item;
    }
}

void FellowshipMemberList::SetMemberMark(InstanceID id, bool on)
{
    if (FellowshipMemberEntry* entry = FindEntry(id)) entry->SetFellowMarkShown(on);
}

// Members named in ids are hidden and the others shown; an empty list shows everyone. Items stay
// in the list box either way.
void FellowshipMemberList::ShowMembersNotIn(const std::vector<InstanceID>& ids)
{
    for (const auto& [id, entry] : m_entries)
        if (UIElement* item = entry != nullptr ? entry->GetElement() : nullptr)
            item->SetVisible(std::find(ids.begin(), ids.end(), id) == ids.end());
}

void FellowshipMemberList::SetNameMode()
{
    for (const auto& [id, entry] : m_entries)
        if (entry != nullptr) {
            entry->SetNameMode(m_nameMode);
            entry->ApplyNameColour();
        }
}

void FellowshipMemberList::SetMarkerOptionA(bool on)
{
    m_markerOptionA = on;
    for (const auto& [id, entry] : m_entries)
        if (entry != nullptr) entry->SetOptions(m_markerOptionA, m_markerOptionB);
}

void FellowshipMemberList::SetMarkerOptionB(bool on)
{
    m_markerOptionB = on;
    for (const auto& [id, entry] : m_entries)
        if (entry != nullptr) entry->SetOptions(m_markerOptionA, m_markerOptionB);
}

// Positions count from 0 in list box order, so a leader with an item comes first and the local
// player has no position. A bad index or an item without the property gives the invalid id.
InstanceID FellowshipMemberList::MemberIdAt(std::int32_t index) const
{
    UIElement_ListBox* list = List();
    std::uint64_t id = kInvalidEntityInstanceID;
    if (list == nullptr || index < 0 || index >= list->GetItemCount()) return kInvalidEntityInstanceID;
    UIElement* item = list->GetItem(index);
    return item != nullptr && item->GetInstanceIDProperty(FellowshipMemberEntry::kMemberId, id)
               ? id
               : kInvalidEntityInstanceID;
}

void FellowshipMemberList::SelectMember(std::int32_t n)
{
    const InstanceID id = MemberIdAt(n);
    FellowshipServices& services = GetFellowshipServices();
    if (id != kInvalidEntityInstanceID && services.LocalPlayer() != kInvalidEntityInstanceID) services.SelectMember(id);
}

void FellowshipMemberList::CycleTarget(std::int32_t n)
{
    const InstanceID id = MemberIdAt(n);
    FellowshipServices& services = GetFellowshipServices();
    FellowshipMemberEntry* entry = FindEntry(id);
    if (id == kInvalidEntityInstanceID || services.LocalPlayer() == kInvalidEntityInstanceID || entry == nullptr) return;
    // The cycle is the member, then its valid targets A and B. If the player now targets A, at
    // index 1, the next is index 2, B; from B the position becomes 3, which wraps to 0, the
    // member. A target outside the cycle also starts at the member.
    std::vector<InstanceID> cycle{id};
    for (InstanceID target : {entry->GetTargetA(), entry->GetTargetB()})
        if (target != kInvalidEntityInstanceID) cycle.push_back(target);
    const auto at = std::find(cycle.begin(), cycle.end(), services.PlayerTarget());
    std::size_t position = at != cycle.end() ? static_cast<std::size_t>(at - cycle.begin()) + 1 : 0;
    if (position >= cycle.size()) position = 0;
    services.CycleTargetTo(cycle[position]);
}

void FellowshipMemberList::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    const auto action = static_cast<std::uint32_t>(argument);
    FellowshipServices& services = GetFellowshipServices();
    // This action follows the key: the press sets the player's flag and the release clears it.
    // Every other action reacts to the press alone.
    if (action == kKeyFlagAction && (kind == kPressUnclaimed || kind == kReleaseUnclaimed)) {
        services.SetPlayerBool(kPlayerKeyFlag, kind == kPressUnclaimed);
        return;
    }
    if (kind != kPressUnclaimed) return;
    for (std::int32_t n = 0; n < 5; ++n) {
        // Slot n is a list position, not a fixed member: the third select action picks whoever is
        // at index 2 at that moment.
        if (action == kSelectActions[n]) SelectMember(n);
        if (action == kCycleActions[n]) CycleTarget(n);
    }
}

FellowshipMemberRecord FellowshipMemberOf(const NamedLocation& entry)
{
    FellowshipMemberRecord record;
    record.name = entry.name;
    record.level = static_cast<std::int32_t>(GroupEntryLevel(entry));
    record.classValue = GroupEntryClass(entry);
    record.state[0] = entry.flag1 ? 1 : 0;
    // Shown inverted: kStateIcon2 is visible while this is 0. RecvNotice_10000246 negates its
    // argument for the same reason.
    record.state[1] = entry.flag2 ? 1 : 0;
    record.state[2] = entry.flag3 ? 1 : 0;
    record.portrait = entry.word3;
    record.fellowship = GroupEntryFellowship(entry);
    record.member = GroupEntryMember(entry);
    return record;
}

void FellowshipMemberList::RecvNotice_10000212(Entity*, std::uint64_t member, NoticeObject* entry)
{
    if (entry == nullptr) return;
    const FellowshipMemberRecord record = FellowshipMemberOf(*static_cast<const NamedLocation*>(entry));
    if (record.fellowship == m_fellowshipId) UpdateMember(member, record);
}

void FellowshipMemberList::RecvNotice_10000147(Entity*, std::uint64_t member, NoticeObject* record)
{
    if (const std::optional<FellowshipMemberRecord> r = Matching(record)) UpdateMember(member, *r);
}

void FellowshipMemberList::RecvNotice_1000005A(Entity*, std::uint64_t member)
{
    RemoveMember(member);
}

void FellowshipMemberList::RecvNotice_100000FE(Entity*, NoticeObject* record, std::uint64_t target)
{
    const std::optional<FellowshipMemberRecord> r = Matching(record);
    FellowshipMemberEntry* entry = r ? FindEntry(r->member) : nullptr;
    if (entry == nullptr) return;
    // Clears a slot only if it still holds the target being dropped, so a notice about an earlier
    // target cannot wipe out a newer one.
    if (entry->GetTargetA() == target)
        entry->SetTarget(kInvalidEntityInstanceID);
    else if (entry->GetTargetB() == target)
        entry->SetTargetB(kInvalidEntityInstanceID);
}

void FellowshipMemberList::RecvNotice_100000CC(Entity*, NoticeObject* record, std::uint64_t target,
                                               std::int32_t flags)
{
    const std::optional<FellowshipMemberRecord> r = Matching(record);
    if (!r || r->member == GetFellowshipServices().LocalPlayer()) return;
    FellowshipMemberEntry* entry = FindEntry(r->member);
    if (entry == nullptr) return;
    const auto bits = static_cast<std::uint32_t>(flags);
    // Bit 0x1 is tested first and wins: flags 0x1 and 0x101 both set target A, while 0x100 sets
    // target B.
    if ((bits & 0x1u) != 0)
        entry->SetTarget(target);
    else if ((bits & 0x100u) != 0)
        entry->SetTargetB(target);
}

void FellowshipMemberList::RecvNotice_100001F9(Entity*, std::uint64_t member)
{
    SetLeader(member);
    // The entry is looked up again because SetLeader can erase it. Hiding the fellow mark keeps
    // the rule from AddMember that a marked leader does not show it as well.
    if (FellowshipMemberEntry* entry = FindEntry(member)) entry->SetFellowMarkShown(false);
}

void FellowshipMemberList::RecvNotice_100001D7(Entity*, std::uint64_t member, bool shown)
{
    if (FellowshipMemberEntry* entry = FindEntry(member))
        if (UIElement* item = entry->GetElement()) item->SetVisible(shown);
}

void FellowshipMemberList::RecvNotice_10000246(Entity*, std::uint64_t member, bool on)
{
    if (FellowshipMemberEntry* entry = FindEntry(member)) entry->SetStateIcon2Shown(!on);
}

void FellowshipMemberList::RecvNotice_1000023A(Entity*)
{
    // The local player's null entry is stepped over here, as in the other loops over m_entries.
    for (const auto& [id, entry] : m_entries)
        if (entry != nullptr) entry->SetTimedState(kTimedAll);
}

void FellowshipMemberList::RecvNotice_1000023B(Entity*, std::uint64_t member, bool on)
{
    if (FellowshipMemberEntry* entry = FindEntry(member)) entry->SetTimedState(on ? kTimedOn : kTimedOff);
}

void FellowshipMemberList::RecvNotice_10000202(Entity*, std::uint64_t member)
{
    SetMemberMark(member, true);
}

void FellowshipMemberList::RecvNotice_10000160(Entity*, std::uint64_t member)
{
    SetMemberMark(member, false);
}

void FellowshipMemberList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
}
