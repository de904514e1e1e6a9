/*
 * Shows a next-target button and a row of action slots for a followed target, as long as the
 * player's mode, the target kind and the known entities allow it. Entity notices, property
 * listeners and script queries feed the two candidate sets and the sorted cycle list, and Update
 * then decides what is offered. Clicks and bound commands come in through HandleMessage and
 * OnUpdateRequest and end in UseNextTarget or UseSlot. Script calls go through the replaceable
 * table g_targetServices. BindSlots has to run before actions can be placed, since it makes the
 * slots.
 */
#include "game/client/ui/blocks/panels/TargetActionPanel.h"

#include <algorithm>
#include <utility>

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {

constexpr std::uint32_t kNextMessage = 24, kClickMessage = 53, kHandled = 2;
constexpr std::uint32_t kSlotCommands[] = {0x10000099, 0x1000009F, 0x100000A8, 0x100000AE};
constexpr std::uint32_t kNextCommand = 0x100000E6;
constexpr std::uint32_t kPlayerReadyMode = 4;
constexpr StateID kMatchingState = 7, kOtherState = 18;

// Appends to out without emptying it, so a caller that reuses its vector must clear it first. A
// failed call leaves out untouched.
bool ActionListByScript(std::vector<std::uint32_t>& out)
{
    List<std::uint32_t> list;
    if (!InvokeScript_0103_0002(list)) return false;
    for (std::uint32_t id : list) out.push_back(id);
    return true;
}
bool SlotNumberByScript(std::uint32_t id, std::int32_t& number)
{
    return InvokeScript_0103_000D(static_cast<std::int32_t>(id), number);
}
void UseByEntityScript(WorldEntity* player, std::uint32_t id)
{
    if (player != nullptr) InvokeEntityScript_017A_0016(player, static_cast<std::int32_t>(id));
}
// A true answer from the script gives 0; otherwise the value the script wrote is returned, for
// UseSlot to show as a message.
std::int32_t UseValueByScript(std::uint32_t id)
{
    std::int32_t value = 0;
    return InvokeScript_017A_0152(static_cast<std::int32_t>(id), value) ? 0 : value;
}
void MessageByScript(std::int32_t value)
{
    InvokeScript_010C_0001(value);
}
void SendTargetByScript(WorldEntity* player, InstanceID target)
{
    if (player != nullptr) InvokeEntityScript_01D6_0001(player, target);
}
// The game's test of the player and the target has no rule the client knows: a live entity may be
// acted on.
bool LiveTarget(WorldEntity* player, InstanceID entity)
{
    return player != nullptr && GetLiveEntityByInstanceID(entity) != nullptr;
}
bool QueryEntitiesByScript(WorldEntity* player, ScriptQueryResult& out)
{
    return player != nullptr && InvokeScript_019D_0055(player, out);
}
bool EntityCountsByScript(WorldEntity* player, InstanceID entity)
{
    return player != nullptr && InvokeScript_019D_003C(player, entity);
}
UIElement* SlotFromLayout()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, TargetActionPanel::kSlotLayout,
                                                                       TargetActionPanel::kSlotElement)
                              : nullptr;
}

// Shared by all panels and read afresh at each use, so a replaced table takes effect at the next
// call. Only queryEntities and entityCounts are tested for null; the other functions must be set.
TargetActionServices g_targetServices = DefaultTargetActionServices();

void VisitAccepted(WorldEntity* entity, void* context)
{
    auto* panel = static_cast<TargetActionPanel*>(context);
    // Filtering here spares a full Update for each entity of the walk that would not be accepted.
    if (entity != nullptr && TargetActionPanel::AcceptsEntity(entity)) panel->OnEntityPresent(entity);
}

} // namespace

TargetActionServices DefaultTargetActionServices()
{
    return {&ActionListByScript, &SlotNumberByScript, &UseByEntityScript, &UseValueByScript,
            &MessageByScript,    &SendTargetByScript, &LiveTarget,        &SlotFromLayout,
            &QueryEntitiesByScript, &EntityCountsByScript};
}

const TargetActionServices& CurrentTargetActionServices()
{
    return g_targetServices;
}

// Compares function addresses, so it tells whether the table still holds the built-in LiveTarget
// test.
bool TargetActionMayTargetIsStandIn(const TargetActionServices& services)
{
    return services.mayTarget == &LiveTarget;
}

// Returns the table that was in force, so the caller can put it back later.
TargetActionServices SetTargetActionServices(const TargetActionServices& services)
{
    return std::exchange(g_targetServices, services);
}

// Only the login notice can be subscribed here; whatever needs the player entity waits for
// OnPlayerAvailable.
TargetActionPanel::TargetActionPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

TargetActionPanel::~TargetActionPanel()
{
    ECM_Game03::DetachAll();
    ECM_Game12::DetachAll();
    // The two flags keep the panel from withdrawing a registration it never made. The player is
    // looked up by id because its entity may be gone already.
    if (m_hearsEntities) EntityNoticeFanout::Get().RemoveClient(this);
    if (m_requested) RemoveUpdateRequest(kCommandRequest);
    StopListeningToAllEntities(this);
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) EntityProperties::RemoveAllListeners(player, this);
}

bool TargetActionPanel::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    DeclareElementProperties(out, {kSlotHosts});
    return base;
}

void TargetActionPanel::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    // The arrival of the host list is what creates the slots.
    if (value.GetPropertyID() == kSlotHosts) BindSlots(value);
}

// Reads hosts as an array of element ids and makes one slot for each, placed under the descendant
// with that id. Button, container and hosts start hidden until Update and PlaceRecords have
// something to show.
void TargetActionPanel::BindSlots(const PropertyValue& hosts)
{
    m_nextTargetButton = FindChildElementOfClass(this, kNextTargetButton, 9);
    if (m_nextTargetButton != nullptr) m_nextTargetButton->SetVisible(false);
    m_actionContainer = FindChildElementOfClass(this, kActionContainer, 14);
    if (m_actionContainer != nullptr) m_actionContainer->SetVisible(false);
    std::uint32_t count = 0;
    hosts.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        UIElement* slot = g_targetServices.createSlot();
        if (slot == nullptr) continue;
        // Stored before the host is looked up, so a missing host does not shift the slots after
        // it: if the second of three hosts is missing, the third slot is still m_slots[2] and its
        // host index is 2.
        m_slots.push_back(slot);
        PropertyValue entry;
        std::uint32_t hostId = 0;
        UIElement* host = hosts.GetArrayElement(i, entry) && entry.GetEnum(hostId) ? FindDescendant(hostId) : nullptr;
        if (host == nullptr) continue;
        slot->SetDataIDProperty(kSlotAction, DataID{});
        slot->SetParent(host);
        slot->AddObserver(this);
        host->SetFlags2(kF2Tooltip, true);
        // The index sits on the host because clicks and commands are resolved through the host,
        // and UseSlot needs the position in m_slots.
        host->SetIntProperty(kHostIndex, static_cast<std::int32_t>(i));
        host->SetVisible(false);
    }
}

// ---- The player and the entities -----------------------------------------------------------------

void TargetActionPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    // Covers a player that appears without a login notice, and also the time after OnEntityGone
    // has cleared m_player: each pass looks again until a player is found.
    if (m_player == kInvalidEntityInstanceID)
        if (WorldEntity* player = GetLocalPlayerEntity()) OnPlayerAvailable(player);
}

void TargetActionPanel::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) OnPlayerAvailable(player);
}

// Can run more than once, from the login notice or from UpdateChildren. The flags keep the update
// request and the fanout client to a single registration even when the player entity is replaced.
void TargetActionPanel::OnPlayerAvailable(WorldEntity* player)
{
    if (player == nullptr) return;
    m_player = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_10000072, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_100001B3, this);
    EntityProperties::AddListener(player, kTargetKind, this, false);
    EntityProperties::AddListener(player, kPlayerMode, this, false);
    if (!m_requested) {
        m_requested = true;
        AddUpdateRequest(kCommandRequest);
    }
    if (!m_hearsEntities) {
        m_hearsEntities = true;
        EntityNoticeFanout::Get().AddClient(this);
    }
    // Entities that appeared before the panel began to listen are picked up by this walk.
    GetEntityListenerHost().EnumerateEntities(&VisitAccepted, this);
    // The walk updates only for accepted entities, so this call is needed when it finds none.
    Update();
}

void TargetActionPanel::RecvNotice_10000072(Entity*, NoticeObject*)
{
    LogNoticeHeard("TargetActionPanel", *this, "the player's group changed");
    RefreshEntityList();
}

void TargetActionPanel::RecvNotice_100001B3(Entity*, NoticeObject*)
{
    RefreshEntityList();
}

void TargetActionPanel::OnEntityIdNotice(InstanceID id)
{
    if (WorldEntity* entity = GetEntityByInstanceID(id)) OnEntityPresent(entity);
}

// The second argument plays no part: any such notice means the entity is gone.
void TargetActionPanel::OnEntityNotice(WorldEntity* entity, std::uint32_t)
{
    OnEntityGone(entity);
}

// Losing the player drops its subscriptions and its id but keeps the candidates. Any other entity
// leaves both sets and the cycle list, so the counts that Update tests shrink at once.
void TargetActionPanel::OnEntityGone(WorldEntity* entity)
{
    if (entity == nullptr) return;
    EntityProperties::RemoveAllListeners(entity, this);
    if (entity->instanceID == m_player) {
        ECM_Game03::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Game03::kId_10000072, this);
        ECM_Game12::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Game12::kId_100001B3, this);
        m_player = kInvalidEntityInstanceID;
        Update();
        return;
    }
    const InstanceID id = entity->instanceID;
    m_candidatesA.erase(id);
    m_candidatesB.erase(id);
    const auto found = std::find(m_sortedCandidates.begin(), m_sortedCandidates.end(), id);
    if (found != m_sortedCandidates.end()) m_sortedCandidates.erase(found);
    if (id == m_currentTarget) m_currentTarget = kInvalidEntityInstanceID;
    if (id == m_target) {
        m_target = kInvalidEntityInstanceID;
        // Asks the scripts for a new target. This may return early without updating, so the Update
        // below must still run.
        RefreshEntityList();
    }
    Update();
}

// The low four bits of the property must all be set: 0x1F passes because 0x1F & 0xF is 0xF, while
// 0x17 leaves 0x7 and fails. The bits may be stored as an enum or as a property name; an absent
// property or another type is not accepted.
bool TargetActionPanel::AcceptsEntity(WorldEntity* entity)
{
    PropertyValue value;
    std::uint32_t bits = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, kAcceptance, value)) return false;
    const PropertyType type = value.GetType();
    const bool read = type == PropertyType::Enum ? value.GetEnum(bits)
                      : type == PropertyType::PropertyName ? value.GetNameWord(bits)
                                                           : false;
    return read && (bits & 0xFu) == 0xFu;
}

void TargetActionPanel::OnEntityPresent(WorldEntity* entity)
{
    if (entity == nullptr) return;
    if (GetLiveEntityByInstanceID(entity->instanceID) != nullptr && AcceptsEntity(entity)) {
        m_candidatesA.insert(entity->instanceID);
        // Lets a later change of this entity's target reach TrackTargeter through
        // OnPropertyChanged.
        EntityProperties::AddListener(entity, kTargetOf, this, false);
    }
    // An id that OnCandidate put in m_candidatesA before its entity existed enters m_candidatesB
    // now, even if AcceptsEntity turns the entity down.
    if (m_candidatesA.count(entity->instanceID) != 0) m_candidatesB.insert(entity->instanceID);
    Update();
}

void TargetActionPanel::SetTargets(InstanceID target, InstanceID current)
{
    m_target = target;
    m_currentTarget = current;
    Update();
}

// The current target and the cycle list are kept. Without m_target, Update offers neither part,
// whatever they hold.
void TargetActionPanel::ResetTarget()
{
    m_target = kInvalidEntityInstanceID;
    m_candidatesA.clear();
    m_candidatesB.clear();
    Update();
}

// m_candidatesA takes an id whether or not its entity is live here; m_candidatesB takes only live
// ones. An id that is in the first set alone waits for OnEntityPresent.
void TargetActionPanel::OnCandidate(InstanceID id, bool removal)
{
    if (removal) {
        m_candidatesA.erase(id);
        m_candidatesB.erase(id);
    } else {
        m_candidatesA.insert(id);
        if (GetLiveEntityByInstanceID(id) != nullptr) m_candidatesB.insert(id);
    }
    Update();
}

// Takes the target from the script query, adjusts the candidate sets by the listed entities and
// rebuilds the cycle list. A failed query or an invalid owner changes nothing, and ids the result
// does not list stay in the sets.
void TargetActionPanel::RefreshEntityList()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || g_targetServices.queryEntities == nullptr) return;
    ScriptQueryResult result;
    if (!g_targetServices.queryEntities(player, result) || result.owner == kInvalidEntityInstanceID) return;
    m_target = result.owner;
    for (auto it = result.Begin(); it != result.End(); ++it) {
        const InstanceID id = it->key;
        const bool counts = g_targetServices.entityCounts != nullptr && g_targetServices.entityCounts(player, id);
        // flag1 rules an entity out even when the script counts it. Without an entityCounts
        // function no entity counts, so each listed one is removed.
        if (counts && !it->value.flag1) {
            m_candidatesA.insert(id);
            if (GetLiveEntityByInstanceID(id) != nullptr) m_candidatesB.insert(id);
        } else {
            m_candidatesA.erase(id);
            m_candidatesB.erase(id);
        }
    }
    // Rebuilt in enumeration order, which becomes the order NextTarget steps through;
    // TrackTargeter afterwards only appends or erases.
    m_sortedCandidates.clear();
    struct Walk {
        InstanceID owner;
        std::vector<InstanceID>* members;
    } walk{m_target, &m_sortedCandidates};
    // The callback captures nothing and gets the owner and the list through walk instead. That
    // struct lives on the stack, so the enumeration has to finish within this call.
    GetEntityListenerHost().EnumerateEntities(
        [](WorldEntity* entity, void* context) {
            auto* at = static_cast<Walk*>(context);
            PropertyValue value;
            std::uint64_t target = 0;
            if (entity != nullptr && EntityProperties::Inq(entity, kTargetOf, value) && value.GetInstanceID(target) &&
                target == at->owner)
                at->members->push_back(entity->instanceID);
        },
        &walk);
    Update();
}

void TargetActionPanel::OnCandidateRemoved(InstanceID id)
{
    OnCandidate(id, true);
}

// Keeps the cycle list in step with one entity's change of target and answers true when m_target
// was involved. With m_target 5, a change from 3 to 5 appends the entity, 5 to 9 erases it, and 3
// to 9 answers false. An unchanged target is dropped first, or the entity would be appended twice.
bool TargetActionPanel::TrackTargeter(WorldEntity* entity, InstanceID oldTarget, InstanceID newTarget)
{
    if (entity == nullptr || m_target == kInvalidEntityInstanceID || oldTarget == newTarget) return false;
    if (newTarget == m_target) {
        m_sortedCandidates.push_back(entity->instanceID);
        return true;
    }
    if (oldTarget == m_target) {
        const auto found = std::find(m_sortedCandidates.begin(), m_sortedCandidates.end(), entity->instanceID);
        if (found != m_sortedCandidates.end()) m_sortedCandidates.erase(found);
        return true;
    }
    return false;
}

void TargetActionPanel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    PropertyValue none;
    OnPropertyChanged(owner, none, value);
}

void TargetActionPanel::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    // For an added or removed property one side is an empty value, so the id comes from the side
    // that has one.
    const PropertyID id = newValue.GetPropertyID() != 0 ? newValue.GetPropertyID() : oldValue.GetPropertyID();
    if (id == kTargetOf) {
        // Preset to no target for the side that is empty when the property was added or removed.
        std::uint64_t before = kInvalidEntityInstanceID, after = kInvalidEntityInstanceID;
        oldValue.GetInstanceID(before);
        newValue.GetInstanceID(after);
        if (TrackTargeter(static_cast<WorldEntity*>(owner), before, after)) Update();
    } else if (id == kTargetKind) {
        std::uint32_t kind = 0;
        newValue.GetEnum(kind);
        // Called for its store of m_targetKind, which Update switches on. The answer is not
        // needed, as Update runs either way.
        KindGroupChanged(m_targetKind, kind);
        Update();
    } else if (id == kPlayerMode) {
        Update();
    }
}

void TargetActionPanel::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    PropertyValue none;
    OnPropertyChanged(owner, value, none);
}

// ---- Showing ------------------------------------------------------------------------------------

bool TargetActionPanel::IsReady() const
{
    // The two flags read below are results of Update, so the answer is only as fresh as its last
    // run.
    if (m_target == kInvalidEntityInstanceID || m_candidatesA.size() < 2 || m_candidatesB.size() < 2) return false;
    return m_showSlots || m_showNextButton;
}

// Stores the new kind and answers whether it crossed a group border. From 2 to 7 the first test
// stays true but the second turns true, so the group changed; from 6 to 8 neither test changes.
bool TargetActionPanel::KindGroupChanged(std::uint32_t oldKind, std::uint32_t newKind)
{
    m_targetKind = newKind;
    auto primary = [](std::uint32_t kind) { return kind == 2 || kind == 7; };
    auto excluded = [](std::uint32_t kind) { return kind >= 6 && kind <= 8; };
    return primary(oldKind) != primary(newKind) || excluded(oldKind) != excluded(newKind);
}

// Works out a for the next-target button and b for the action slots, then applies both. b starts
// from a, so both need a player in kPlayerReadyMode, a target and at least two members in each
// set; b also needs a current target that may be acted on.
void TargetActionPanel::Update()
{
    WorldEntity* player = GetLocalPlayerEntity();
    bool a = false;
    if (player != nullptr) {
        PropertyValue mode;
        std::uint32_t value = 0;
        a = EntityProperties::Inq(player, kPlayerMode, mode) && mode.GetEnum(value) && value == kPlayerReadyMode;
    }
    if (m_target == kInvalidEntityInstanceID || m_candidatesA.size() < 2 || m_candidatesB.size() < 2) a = false;
    bool b = a && m_currentTarget != kInvalidEntityInstanceID && g_targetServices.mayTarget(player, m_currentTarget);
    // Kind 2 allows both parts, 7 only the slots, 6 and 8 neither, and any other kind only the
    // button. b was already derived from a, so kind 7 can clear a without losing the slots.
    switch (m_targetKind) {
    case 2:
        break;
    case 7:
        a = false;
        break;
    case 6:
    case 8:
        a = false;
        b = false;
        break;
    default:
        b = false;
        break;
    }
    std::vector<std::uint32_t> actions;
    if (b) {
        // The order matters: slots are touched only after the script has given a list with
        // something in it.
        m_showSlots = g_targetServices.actionList(actions) && !actions.empty() && PlaceRecords(actions);
        if (m_actionContainer != nullptr) m_actionContainer->SetVisible(m_showSlots);
        if (!m_showSlots) ClearSlots();
    } else {
        m_showSlots = false;
        if (m_actionContainer != nullptr) m_actionContainer->SetVisible(false);
        ClearSlots();
    }
    if (a) {
        // The current target is no next target. Three in the cycle with the current one among them
        // leave 2; the current one alone leaves 0, and the button stays hidden.
        std::size_t others = m_sortedCandidates.size();
        if (m_currentTarget != kInvalidEntityInstanceID &&
            std::find(m_sortedCandidates.begin(), m_sortedCandidates.end(), m_currentTarget) != m_sortedCandidates.end())
            --others;
        // The slot branch may have filled this vector, and actionList appends to it.
        actions.clear();
        m_showNextButton = others >= 1 && g_targetServices.actionList(actions) && !actions.empty();
    } else {
        m_showNextButton = false;
    }
    if (m_nextTargetButton != nullptr) m_nextTargetButton->SetVisible(m_showNextButton);
    // Has to follow the setting of both flags, because SetVisible and IsReady read them.
    SetVisible(IsReady());
    // What the player is offered, each time it changes.
    const std::uint32_t offered = (m_showNextButton ? 1u : 0u) | (m_showSlots ? 2u : 0u) | (IsReady() ? 4u : 0u);
    // The offer is packed into bits, so a button and a visible-ready panel without slots give 1 +
    // 4 = 5. An Update that ends in the same value logs nothing.
    if (offered != m_logged) {
        m_logged = offered;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "TargetActionPanel: target 0x%016llX, %zu and %zu candidates, %zu in the cycle: the "
                         "next-target button %s, the action slots %s\n",
                         static_cast<unsigned long long>(m_target), m_candidatesA.size(), m_candidatesB.size(),
                         m_sortedCandidates.size(), m_showNextButton ? "shown" : "hidden",
                         m_showSlots ? "shown" : "hidden");
    }
}

// A request to show is honoured only under a visible parent and while IsReady holds; a request to
// hide goes through unchanged.
void TargetActionPanel::SetVisible(bool visible)
{
    UIElement* parent = GetParent();
    const bool shown = visible && parent != nullptr && parent->IsVisible() && IsReady();
    UIElement::SetVisible(shown);
}

// A null slot and a slot without the property both give InvalidDID, so callers have a single value
// to test.
std::uint32_t TargetActionPanel::SlotAction(UIElement* slot)
{
    DataID id;
    return slot != nullptr && slot->GetDataIDProperty(kSlotAction, id) ? id.did : InvalidDID;
}

bool TargetActionPanel::PlaceRecords(const std::vector<std::uint32_t>& actions)
{
    for (std::uint32_t action : actions) {
        std::int32_t number = 0;
        if (action == InvalidDID || !g_targetServices.slotNumber(action, number)) continue;
        // The script's numbers count from 1: number 3 goes to m_slots[2]. Numbers outside the
        // slots that exist are skipped.
        if (number < 1 || static_cast<std::size_t>(number) > m_slots.size()) continue;
        UIElement* slot = m_slots[static_cast<std::size_t>(number - 1)];
        if (slot == nullptr) continue;
        slot->SetDataIDProperty(kSlotAction, DataID{action});
        if (UIElement* host = slot->GetParent()) {
            // The host carries the action as its drag payload, which tooltips and drags read.
            BindElementToDataId(host, DataID{action});
            host->SetVisible(true);
        }
    }
    // Brings back slots that HighlightSlot may have hidden and returns the hosts to their plain
    // state.
    ResetSlots();
    return true;
}

void TargetActionPanel::ClearSlots()
{
    for (UIElement* slot : m_slots) {
        if (slot == nullptr || SlotAction(slot) == InvalidDID) break;
        slot->SetDataIDProperty(kSlotAction, DataID{});
        if (UIElement* host = slot->GetParent()) {
            // The drag payload goes together with the action, so the host offers no tooltip or
            // drag for an action it has lost.
            BindElementToDataId(host, DataID{});
            host->SetVisible(false);
        }
    }
}

// Only the slot holding actionId stays visible. The hosts keep their visibility and just change
// state, and ResetSlots is the way back.
void TargetActionPanel::HighlightSlot(std::uint32_t actionId)
{
    for (UIElement* slot : m_slots) {
        if (slot == nullptr) continue;
        const bool matching = SlotAction(slot) == actionId;
        slot->SetVisible(matching);
        if (UIElement* host = slot->GetParent()) {
            host->SetState(matching ? kMatchingState : kOtherState);
            host->SetBoolProperty(kHostDimmed, false);
        }
    }
}

void TargetActionPanel::ResetSlots()
{
    for (UIElement* slot : m_slots) {
        if (slot == nullptr) continue;
        slot->SetVisible(true);
        if (UIElement* host = slot->GetParent()) {
            host->SetState(0);
            host->SetBoolProperty(kHostDimmed, true);
        }
    }
}

// ---- Use -----------------------------------------------------------------------------------------

InstanceID TargetActionPanel::NextTarget() const
{
    if (m_sortedCandidates.empty()) return kInvalidEntityInstanceID;
    if (m_currentTarget == kInvalidEntityInstanceID) return m_sortedCandidates.front();
    const auto at = std::find(m_sortedCandidates.begin(), m_sortedCandidates.end(), m_currentTarget);
    // Wraps around: in a cycle of A, B and C, B is followed by C and C by A. A current target that
    // left the cycle restarts at the front. The first test must come first, since at + 1 is not
    // valid on the end iterator.
    if (at == m_sortedCandidates.end() || at + 1 == m_sortedCandidates.end()) return m_sortedCandidates.front();
    return *(at + 1);
}

void TargetActionPanel::UseNextTarget()
{
    const InstanceID next = NextTarget();
    if (next == kInvalidEntityInstanceID) return;
    // Moves on without waiting for the game to confirm, so a second press steps on from the new
    // target.
    m_currentTarget = next;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TargetActionPanel: the next target is 0x%016llX\n",
                     static_cast<unsigned long long>(next));
    g_targetServices.sendTarget(GetLocalPlayerEntity(), next);
}

// i counts from 0 like the host index; the -1 of an element without an index ends at the range
// check.
void TargetActionPanel::UseSlot(std::int32_t i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_slots.size()) return;
    UIElement* slot = m_slots[static_cast<std::size_t>(i)];
    const std::uint32_t action = SlotAction(slot);
    // Also covers a null slot, for which SlotAction gives InvalidDID, so slot can be dereferenced
    // below.
    if (action == InvalidDID) return;
    // A slot of another class leaves shortcut null and counts as not usable.
    auto* shortcut = dynamic_cast<ShortcutSlotElement*>(slot->IsA(ShortcutSlotElement::kClassId));
    const bool usable = shortcut != nullptr && shortcut->IsUsable();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TargetActionPanel: slot %d's action 0x%08X %s\n", i, action,
                     usable ? "used" : "not usable");
    if (usable) {
        g_targetServices.useOnPlayer(GetLocalPlayerEntity(), action);
        return;
    }
    // An action that can't be used may have a message value; 0 means there is nothing to show.
    if (const std::int32_t value = g_targetServices.useValue(action); value != 0) g_targetServices.showMessage(value);
}

int TargetActionPanel::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    if (IsVisibleOnScreen() && target != nullptr) {
        if (message.type == kNextMessage && target->GetElementID() == kNextTargetButton) {
            UseNextTarget();
            return kHandled;
        }
        UIElement* parent = target->GetParent();
        // Only direct children of the action container count as slot hosts. A child without an
        // index uses no slot, yet its click is still reported as handled.
        if (message.type == kClickMessage && parent != nullptr && parent->GetElementID() == kActionContainer) {
            std::int32_t index = -1;
            target->GetIntProperty(kHostIndex, index);
            UseSlot(index);
            return kHandled;
        }
    }
    return UIElement::HandleMessage(message);
}

// For kCommandRequest the argument is a command id. A slot command uses each slot whose host is
// bound to it, so two hosts with the same binding both act; commands are ignored while the panel
// is off screen.
void TargetActionPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kCommandRequest && IsVisibleOnScreen()) {
        const auto command = static_cast<std::uint32_t>(argument);
        if (std::find(std::begin(kSlotCommands), std::end(kSlotCommands), command) != std::end(kSlotCommands)) {
            for (UIElement* slot : m_slots) {
                UIElement* host = slot != nullptr ? slot->GetParent() : nullptr;
                std::uint32_t bound = 0;
                std::int32_t index = -1;
                if (host != nullptr && host->GetEnumProperty(kCommand, bound) && bound == command &&
                    host->GetIntProperty(kHostIndex, index))
                    UseSlot(index);
            }
        } else if (command == kNextCommand && m_nextTargetButton != nullptr) {
            std::uint32_t bound = 0;
            // The button must itself be bound to the command; knowing the command id is not
            // enough.
            if (m_nextTargetButton->GetEnumProperty(kCommand, bound) && bound == command) UseNextTarget();
        }
    }
    // The base gets every request, including those acted on above.
    UIElement::OnUpdateRequest(kind, argument);
}
