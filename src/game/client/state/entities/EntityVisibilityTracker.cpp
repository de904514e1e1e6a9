/*
 * Shows or hides entities according to conditions held by controller entities. A controller
 * governs the link ids in its link records: m_controllerOf leads from a link id to its controller,
 * m_governedBy leads back, and m_controllersByKey tells which controllers to recheck when a key
 * changes. Player notices start those rechecks, and an entity created later takes its controller's
 * stored answer. The tracker reads and writes entities through VisibilityWorld, while one observer
 * passes the factory's events to the process-wide tracker.
 */
#include "game/client/state/entities/EntityVisibilityTracker.h"

#include <algorithm>

#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

namespace {

// Set by the first tracker constructed and cleared by its destructor. The observer and the free
// functions act through it and do nothing to entities while it is null.
EntityVisibilityTracker* g_tracker = nullptr;

constexpr std::uint32_t kShowAllBit = 1u << 1;

// The entity system offers neither the creation observer nor the landblock link records yet:
// without them no entity is a controller, and the tracker only keeps its notices.
class NoLinksWorld final : public VisibilityWorld {
public:
    bool Exists(InstanceID) override { return false; }
    std::uint32_t DescriptionDataID(InstanceID) override { return 0; }
    std::uint64_t LinkId(InstanceID) override { return 0; }
    bool LinkRecords(InstanceID, std::vector<LinkRecord>&) override { return false; }
    std::vector<InstanceID> LiveIds(std::uint64_t) override { return {}; }
    bool ReadBool(InstanceID, std::uint32_t) override { return false; }
    void WriteBool(InstanceID, std::uint32_t, bool) override {}
    bool HasCondition(InstanceID) override { return false; }
    bool EvaluateCondition(InstanceID) override { return false; }
    std::vector<std::uint32_t> ConditionKeys(InstanceID) override { return {}; }
    InstanceID LocalPlayer() override { return kInvalidEntityInstanceID; }
    std::uint32_t PlayerAccessBits(InstanceID) override { return 0; }
    void Display(InstanceID, bool) override {}
    void RefreshVisibleSet() override {}
};

// The entity factory tells the one tracker about every entity it makes and destroys. Not
// reference counted: it lives as long as the process.
class TrackerEntityObserver final : public EntityLifecycleObserver {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == InterfaceId || iid == IID_Base) {
            *out = static_cast<EntityLifecycleObserver*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is constant because g_observer has static storage, so no Release may delete it.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    void OnEntityConstructed(WorldEntity* entity, std::int32_t) override
    {
        if (entity == nullptr || g_tracker == nullptr) return;
        // Counts only entities made while a tracker exists; CreateEntityVisibilityTracker sets it
        // back to 0.
        ++constructed;
        g_tracker->OnEntityCreated(entity->instanceID);
    }
    void OnEntityDestroyed(WorldEntity* entity, std::int32_t) override
    {
        if (entity != nullptr && g_tracker != nullptr) g_tracker->OnEntityDestroyed(entity->instanceID);
    }
    WorldEntityFactory* factory = nullptr;
    std::uint32_t constructed = 0;
};

TrackerEntityObserver g_observer;

} // namespace

bool CreateEntityVisibilityTracker()
{
    if (g_tracker != nullptr) return false;
    // The tracker keeps a reference to the world, so the world has to outlive it; being static, it
    // also serves a tracker made after an earlier one was destroyed.
    static NoLinksWorld world;
    // The constructor stores the new object in g_tracker, from which
    // DestroyEntityVisibilityTracker deletes it. With a controller DID of 0, OnEntityCreated takes
    // no entity for a controller.
    new EntityVisibilityTracker(world, 0);
    g_observer.constructed = 0;
    // Remembered so that destruction can tell whether the factory registered with is still the
    // current one.
    g_observer.factory = GetEntityFactory();
    if (g_observer.factory != nullptr) g_observer.factory->AddAllEntitiesObserver(&g_observer);
    return true;
}

bool DestroyEntityVisibilityTracker()
{
    if (g_tracker == nullptr) return false;
    // The factory may have gone before the tracker; it forgot its observers with itself.
    if (g_observer.factory != nullptr && g_observer.factory == GetEntityFactory())
        g_observer.factory->RemoveAllEntitiesObserver(&g_observer);
    g_observer.factory = nullptr;
    delete g_tracker; // clears the pointer
    return true;
}

std::uint32_t TrackedEntityCreations()
{
    return g_observer.constructed;
}

bool IsTrackerObservingEntities()
{
    return g_tracker != nullptr && g_observer.factory != nullptr &&
           g_observer.factory->IsObserverRegistered(&g_observer);
}

EntityVisibilityTracker::EntityVisibilityTracker(VisibilityWorld& world, std::uint32_t controllerDID)
    : m_world(world), m_controllerDID(controllerDID)
{
    if (g_tracker == nullptr) g_tracker = this;
    ECM_Game11::Subscribe(ECM_Game11::kId_100001B5, this);
}

EntityVisibilityTracker::~EntityVisibilityTracker()
{
    OnLocalPlayerRemoved();
    ECM_Game11::Unsubscribe(ECM_Game11::kId_100001B5, this);
    if (g_tracker == this) g_tracker = nullptr;
}

EntityVisibilityTracker* EntityVisibilityTracker::Get() noexcept
{
    return g_tracker;
}

void EntityVisibilityTracker::OnLocalPlayerCreated(Entity* player)
{
    // A repeated call for the same player changes nothing. A different player goes through the
    // removal, which turns conditions off until EnableAndReevaluate runs.
    if (player == nullptr || player == m_player) return;
    OnLocalPlayerRemoved();
    m_player = player;
    ECM_Game11::SubscribeToSource(player, ECM_Game11::kId_1000020D, this);
    ECM_Game11::SubscribeToSource(player, ECM_Game11::kId_1000019F, this);
}

void EntityVisibilityTracker::OnLocalPlayerRemoved()
{
    if (m_player != nullptr) {
        ECM_Game11::UnsubscribeFromSource(m_player, ECM_Game11::kId_1000020D, this);
        ECM_Game11::UnsubscribeFromSource(m_player, ECM_Game11::kId_1000019F, this);
        m_player = nullptr;
    }
    // Cleared even when there was no player. The answers in m_satisfied stay as they were; only
    // new evaluations are affected.
    m_enabled = false;
}

bool EntityVisibilityTracker::ConditionHolds(InstanceID controller)
{
    // While disabled, or without a condition, the answer is false whichever way kShowWhileHolds is
    // set, because the inversion below applies only to an evaluated condition.
    if (!m_enabled || !m_world.HasCondition(controller)) return false;
    const bool answer = m_world.EvaluateCondition(controller);
    // With kShowWhileHolds unset the sense is reversed: a condition that evaluates to true gives
    // false, and the governed entities are hidden.
    return m_world.ReadBool(controller, kShowWhileHolds) ? answer : !answer;
}

bool EntityVisibilityTracker::ShowAllOverride()
{
    // Only an administrator's player carries the bit; nobody else's property is read.
    const InstanceID player = m_world.LocalPlayer();
    if (player == kInvalidEntityInstanceID || !InstanceIDHasFlag1(player)) return false;
    return (m_world.PlayerAccessBits(player) & kShowAllBit) != 0;
}

void EntityVisibilityTracker::SetObjectVisible(InstanceID entity, bool visible)
{
    // The two shown properties get the same value and the hidden one its opposite. Display is
    // given the hidden sense as well, hence the negation.
    m_world.WriteBool(entity, kShownProperty, visible);
    m_world.WriteBool(entity, kShownProperty2, visible);
    m_world.WriteBool(entity, kHiddenProperty, !visible);
    m_world.Display(entity, !visible);
}

void EntityVisibilityTracker::ApplyToLinkId(std::uint64_t linkId, bool visible)
{
    for (InstanceID id : m_world.LiveIds(linkId)) {
        if (!m_world.Exists(id)) return;
        SetObjectVisible(id, visible);
    }
}

void EntityVisibilityTracker::ApplyOverride(bool show)
{
    // Writes to the controllers themselves, not to the entities they govern.
    for (InstanceID id : m_controllerIds) {
        m_world.WriteBool(id, kShownProperty, show);
        m_world.WriteBool(id, kShownProperty2, show);
    }
}

void EntityVisibilityTracker::LinkKeys(InstanceID controller, bool link)
{
    // A controller with this property set does not enter the key index, so key notices do not
    // recheck it; Reevaluate still does.
    if (m_world.ReadBool(controller, kNoKeyLinks)) return;
    std::vector<std::uint32_t> keys = m_world.ConditionKeys(controller);
    // Sorting puts equal keys side by side so that unique can drop them. Keys 7, 3, 7 become 3, 7;
    // otherwise the controller would be listed twice under 7 and refreshed twice for each change.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::uint32_t key : keys) {
        std::vector<InstanceID>& list = m_controllersByKey[key];
        if (link) {
            list.push_back(controller);
            continue;
        }
        list.erase(std::remove(list.begin(), list.end(), controller), list.end());
        // list refers into the map, so erasing the key has to be its last use.
        if (list.empty()) m_controllersByKey.erase(key);
    }
}

void EntityVisibilityTracker::RegisterController(InstanceID controller)
{
    // A controller's own shown state follows the player's show-all bit, not its condition.
    const bool showAll = ShowAllOverride();
    m_world.WriteBool(controller, kShownProperty, showAll);
    m_world.WriteBool(controller, kShownProperty2, showAll);
    std::vector<VisibilityWorld::LinkRecord> records;
    // Without link records the entity is not registered, though its shown properties have been
    // written by now.
    if (!m_world.LinkRecords(controller, records)) return;
    m_controllerIds.push_back(controller);
    LinkKeys(controller, true);
    const bool holds = ConditionHolds(controller);
    if (holds) m_satisfied.insert(controller);
    std::vector<std::uint64_t>& governed = m_governedBy[controller];
    for (const VisibilityWorld::LinkRecord& record : records) {
        // emplace keeps an existing entry, so a link id named by two controllers stays mapped to
        // the first, while the second still lists it among its governed ids.
        m_controllerOf.emplace(record.linked, controller);
        governed.push_back(record.linked);
        ApplyToLinkId(record.linked, holds);
    }
    m_world.RefreshVisibleSet();
}

void EntityVisibilityTracker::RefreshByKey(std::uint32_t key)
{
    const auto found = m_controllersByKey.find(key);
    if (found == m_controllersByKey.end()) return;
    // A refresh may unlink controllers; walk a copy.
    const std::vector<InstanceID> controllers = found->second;
    for (InstanceID controller : controllers)
        RefreshController(controller);
}

void EntityVisibilityTracker::RefreshController(InstanceID controller)
{
    if (!m_world.Exists(controller)) return;
    const bool holds = ConditionHolds(controller);
    // Only a changed answer goes further, so repeated notices do not rewrite the governed
    // entities.
    if (holds == IsSatisfied(controller)) return;
    if (holds)
        m_satisfied.insert(controller);
    else
        m_satisfied.erase(controller);
    // The new answer is stored before this test. With kKeepOnRefresh set, entities already present
    // keep their state, and those created later take the new answer.
    if (m_world.ReadBool(controller, kKeepOnRefresh)) return;
    if (const auto governed = m_governedBy.find(controller); governed != m_governedBy.end()) {
        for (std::uint64_t linkId : governed->second)
            ApplyToLinkId(linkId, holds);
    }
    m_world.RefreshVisibleSet();
}

void EntityVisibilityTracker::Reevaluate()
{
    // All answers are rebuilt before any is applied. Unlike RefreshController, this writes to the
    // governed entities even when an answer is unchanged, and does not consult kKeepOnRefresh.
    m_satisfied.clear();
    for (InstanceID id : m_controllerIds) {
        if (m_world.Exists(id) && ConditionHolds(id)) m_satisfied.insert(id);
    }
    for (const auto& [linkId, controller] : m_controllerOf)
        ApplyToLinkId(linkId, IsSatisfied(controller));
    m_world.RefreshVisibleSet();
}

void EntityVisibilityTracker::EnableAndReevaluate()
{
    // Has to come first: ConditionHolds answers false while the flag is clear, which would hide
    // everything governed.
    m_enabled = true;
    Reevaluate();
}

void EntityVisibilityTracker::OnEntityCreated(InstanceID entity)
{
    // The test for 0 matters because a world may report 0 as the description, as NoLinksWorld
    // does, and every such entity would then match an unset controller id.
    if (m_controllerDID != 0 && m_world.DescriptionDataID(entity) == m_controllerDID) {
        RegisterController(entity);
        return;
    }
    if (const auto found = m_controllerOf.find(m_world.LinkId(entity)); found != m_controllerOf.end()) {
        const InstanceID controller = found->second;
        // The recheck comes before the stored answer is read. It may return early without touching
        // any entity, so the next line still sets this one.
        if (m_world.ReadBool(entity, kRecheckOnCreate)) RefreshController(controller);
        SetObjectVisible(entity, IsSatisfied(controller));
        m_world.RefreshVisibleSet();
        return;
    }
    std::vector<VisibilityWorld::LinkRecord> records;
    if (!m_world.LinkRecords(entity, records)) return;
    for (const VisibilityWorld::LinkRecord& record : records) {
        if (record.kind == kStartsHiddenKind) SetObjectVisible(entity, false);
    }
}

void EntityVisibilityTracker::OnEntityDestroyed(InstanceID entity)
{
    const auto governed = m_governedBy.find(entity);
    // Only registered controllers have an entry, so destroying any other entity ends here.
    if (governed == m_governedBy.end()) return;
    for (std::uint64_t linkId : governed->second) {
        // The owner is compared because a shared link id belongs to the first controller: if A and
        // then B named it, destroying B has to leave A's mapping.
        if (const auto of = m_controllerOf.find(linkId); of != m_controllerOf.end() && of->second == entity)
            m_controllerOf.erase(of);
    }
    m_governedBy.erase(governed);
    m_satisfied.erase(entity);
    m_controllerIds.erase(std::remove(m_controllerIds.begin(), m_controllerIds.end(), entity), m_controllerIds.end());
    // LinkKeys asks the world for the condition keys again to find the lists to clean, so the
    // entity still has to be readable at this point.
    LinkKeys(entity, false);
}

void EntityVisibilityTracker::RecvNotice_1000020D(Entity*, std::int32_t key)
{
    RefreshByKey(static_cast<std::uint32_t>(key));
}

void EntityVisibilityTracker::RecvNotice_1000019F(Entity*, std::int32_t key, std::int32_t)
{
    // Leads to the same refresh as notice 0x1000020D; the last argument is not used.
    RefreshByKey(static_cast<std::uint32_t>(key));
}

void EntityVisibilityTracker::RecvNotice_100001B5()
{
    EnableAndReevaluate();
}

void ReevaluateTracker()
{
    // Does not enable conditions: before EnableAndReevaluate has run, this gives every controller
    // the answer false.
    if (g_tracker != nullptr) g_tracker->Reevaluate();
}

void RegisterControllerEntity(InstanceID entity)
{
    // Takes the ordinary creation path, so the entity becomes a controller only if its description
    // matches the tracker's controller id.
    if (g_tracker != nullptr) g_tracker->OnEntityCreated(entity);
}

void UnregisterControllerEntity(InstanceID entity)
{
    if (g_tracker != nullptr) g_tracker->OnEntityDestroyed(entity);
}
