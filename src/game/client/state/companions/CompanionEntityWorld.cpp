/*
 * Carries out on live entities what the companion manager and the companions' motions ask for by
 * instance id. Two objects made on first use do this, one serving the manager and one serving the
 * motions. Requests come in through them, while events go the other way: small listeners call the
 * manager back when an owner moves, leaves or changes, and a clock client passes on the fixed
 * updates. Ids are turned into entities inside the call that needs them, so no entity pointer is
 * kept between calls. The counts and the hold test are shared by the whole file and have no lock.
 */
#include "game/client/state/companions/CompanionEntityWorld.h"

#include <unordered_map>

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/query/GroundSnap.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

constexpr PropertyID kOwnerCompanionSettings = 0x10005F14;
constexpr PropertyID kOwnerCompanionName = 0x10005F3F;
constexpr PropertyID kPlayerHidesOtherCompanions = 0x10005F7A;
constexpr PropertyID kCompanionEntityName = 852;
constexpr float kCompanionTrailGroundSearch = 50.0f;

// Running totals raised by the manager's world below; nothing in this file sets them back.
CompanionEntityCounts g_companionCounts;
CompanionWorldHoldTest g_companionHoldTest = nullptr;

// A 32-bit value of any of the integer-like property types.
bool ReadCompanionWord(const PropertyValue& value, std::uint32_t& out)
{
    std::int32_t signedValue = 0;
    bool flag = false;
    // The getters are tried in turn and the first that accepts the value decides. An int of -1
    // comes out as 0xFFFFFFFF, a bool as 1 or 0, and a value that none of the four accepts gives
    // false.
    if (value.GetUInt(out) || value.GetEnum(out)) return true;
    if (value.GetInt(signedValue)) {
        out = static_cast<std::uint32_t>(signedValue);
        return true;
    }
    if (value.GetBool(flag)) {
        out = flag ? 1u : 0u;
        return true;
    }
    return false;
}

bool CompanionHoldRecord(WorldEntity* entity, std::uint32_t location, Frame& out)
{
    const ModelComponentRef model(entity);
    SkeletonTransformA record;
    // The model test must come first, since the reference may be empty and is followed right
    // after. On false the output frame has not been written.
    if (!model || !model->GetHoldingLocationFrame(location, &record, nullptr)) return false;
    out = Frame(record.transform.translation, record.transform.rotation);
    return true;
}

class CompanionSweepHits final : public RaycastHandler {
public:
    // Only the fact of a hit is kept, not its place or object, because the sweep asks nothing but
    // whether the way is clear.
    void OnHit(const PhysicsQuery&, const RaycastHit&) override { hit = true; }
    bool hit = false;
};

// Advances the manager from the per-frame update service (a fixed-rate client without entity).
class CompanionClockClient final : public PhysicsClockClient {
public:
    std::uint32_t GetType() const override { return 0; }
    void FixedUpdate(float dt) override
    {
        // The manager is null before registration and after unregistering; a tick in that state
        // does nothing.
        if (manager != nullptr) manager->Update(dt);
    }
    CompanionManager* manager = nullptr;
};

// The listeners an owner carries for the manager: the entity listener of its listener component
// (left the world: the owner goes; moved to another cell or told of a client object: re-anchor;
// its data changed: the local player's companion stops) and, once the owner has a valid
// position, the movement listener of its physics attachments. One counted object serves both,
// so a handler that removes the owner cannot free it under itself.
class OwnerListener final : public AttachmentListener, public EntityNoticeListener {
public:
    OwnerListener(InstanceID owner, CompanionManager* manager) : m_owner(owner), m_manager(manager) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        // Only the attachment interface can be asked for. The object has two bases, so the void
        // pointer has to be made from the AttachmentListener part; a pointer to the other base
        // would be read wrongly by the caller.
        if (iid == AttachmentListener::InterfaceId || iid == IID_Base) {
            *out = static_cast<AttachmentListener*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // A plain counter, not an atomic one, so references have to be taken and dropped on one
    // thread.
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        // The count is copied to a local because the object may be gone by the time it is
        // returned.
        if (left == 0) delete this;
        return left;
    }

    // The manager stops hearing through this object (it stays alive while referenced).
    void Disconnect() noexcept { m_manager = nullptr; }
    // True while this object is among the owner's attachments. It keeps the attachment from being
    // added twice and from being removed when it was not added.
    bool movementAttached = false;

    // --- AttachmentListener ---------------------------------------------------------------
    void OnMoved(std::uint32_t, const Position& position) override
    {
        Hold hold(*this);
        if (m_manager != nullptr) m_manager->OnOwnerMoved(m_owner, position);
    }
    void OnLandblockChanged(std::uint32_t, const Position&) override {}
    void OnCellChanged(std::uint32_t, const Position&) override {}

    // --- EntityNoticeListener --------------------------------------------------------------
    bool OnClientObjectNotice(void*) override { return Reanchor(); }
    bool OnPositionSet(std::uint32_t) override
    {
        Hold hold(*this);
        // Despite the method's name, this notice ends the owner's entry in the manager, whatever
        // the argument holds.
        if (m_manager != nullptr) m_manager->RemoveOwner(m_owner);
        return true;
    }
    bool OnCellNotice() override { return Reanchor(); }
    bool OnDataNotice() override
    {
        Hold hold(*this);
        if (m_manager != nullptr) m_manager->OnOwnerStopped(m_owner);
        return true;
    }

private:
    // Holds one reference for the length of a handler. If the manager's call ends in DetachOwner,
    // the count drops there from 2 to 1, for example, and the object is deleted only when the Hold
    // goes out of scope, after the last use of its members.
    struct Hold {
        explicit Hold(OwnerListener& listener) : held(listener) { held.AddRef(); }
        ~Hold() { held.Release(); }
        OwnerListener& held;
    };
    bool Reanchor()
    {
        Hold hold(*this);
        if (m_manager != nullptr) m_manager->OnOwnerReanchored(m_owner);
        return true;
    }
    // Private, so the object can be neither placed on the stack nor deleted from outside; Release
    // is the way it ends.
    ~OwnerListener() override = default;

    InstanceID m_owner;
    // Not owned. Null after Disconnect, which is why each handler tests it before calling.
    CompanionManager* m_manager;
    // Starts at 1 for the creator. The world's listener map keeps that reference, and DetachOwner
    // gives it back.
    std::uint32_t m_references = 1;
};

// The local player's 0x10005F7A, told to the manager as it changes.
class HideFlagListener final : public PropertyObserver {
public:
    void OnPropertyAdded(void*, const PropertyValue& value) override { Tell(value); }
    // Of the old and the new value only the new one is passed on.
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Tell(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override
    {
        // Without the property the player hides nobody, the same reading that HidesOtherCompanions
        // gives to a missing one.
        if (manager != nullptr) manager->OnHideOthersChanged(false);
    }
    CompanionManager* manager = nullptr;

private:
    void Tell(const PropertyValue& value)
    {
        bool hide = false;
        value.GetBool(hide);
        if (manager != nullptr) manager->OnHideOthersChanged(hide);
    }
};

// The manager's side of the work. Besides lookups by id it holds the hooks the manager needs to
// hear from the engine: one listener per watched owner, one observer for the hide flag and one
// clock client.
class EntityCompanionWorld final : public CompanionWorld {
public:
    bool EntityExists(InstanceID id) override { return GetEntityByInstanceID(id) != nullptr; }
    InstanceID LocalPlayer() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return id;
    }
    bool ReadSettings(InstanceID owner, std::uint32_t& settings) override
    {
        WorldEntity* entity = GetEntityByInstanceID(owner);
        return entity != nullptr && EntityProperties::InqUInt(entity, kOwnerCompanionSettings, settings);
    }
    // The returned pointer leads to a member that the next call overwrites, so a caller needing
    // two names at once must copy the first. Null covers a missing owner, a missing property, a
    // value of another type and a name that cannot be resolved.
    const StringInfo* ReadCompanionName(InstanceID owner) override
    {
        WorldEntity* entity = GetEntityByInstanceID(owner);
        PropertyValue value;
        if (entity == nullptr || !EntityProperties::Inq(entity, kOwnerCompanionName, value) ||
            !value.GetStringInfo(m_name) || !m_name.Resolve(true, false))
            return nullptr;
        return &m_name;
    }
    bool HidesOtherCompanions(InstanceID player) override
    {
        WorldEntity* entity = GetEntityByInstanceID(player);
        PropertyValue value;
        bool hide = false;
        // True needs the whole chain: an existing player, the property, a bool in it, and that
        // bool set. Anything less means the others stay visible.
        return entity != nullptr && EntityProperties::Inq(entity, kPlayerHidesOtherCompanions, value) &&
               value.GetBool(hide) && hide;
    }
    std::uint32_t CompanionDescription(std::uint32_t settings) override { return ReadCompanionDescription(settings); }
    std::uint32_t MotionMode(std::uint32_t settings) override { return ReadCompanionMotionMode(settings); }
    InstanceID CreateCompanion(InstanceID owner, std::uint32_t settings, std::uint32_t description) override
    {
        const InstanceID made = CreateCompanionEntity(owner, description, settings);
        // Only a successful creation is counted; a failed one hands the invalid id back to the
        // manager.
        if (made != kInvalidEntityInstanceID) ++g_companionCounts.created;
        return made;
    }
    void DestroyCompanion(InstanceID companion) override { RequestEntityRemoval(GetEntityByInstanceID(companion)); }
    void SetCompanionName(InstanceID companion, const StringInfo& name) override
    {
        if (WorldEntity* entity = GetEntityByInstanceID(companion))
            SetStringInfoProperty(entity, kCompanionEntityName, name, 0);
    }
    void RunCompanionScript(InstanceID companion, std::int32_t key) override
    {
        // The cast keeps the bits of the signed key, so a key of -1 would ask for script
        // 0xFFFFFFFF.
        if (WorldEntity* entity = GetEntityByInstanceID(companion))
            RunEntityScript(entity, static_cast<std::uint32_t>(key), ScriptRunParams());
    }
    std::unique_ptr<CompanionMotion> MakeMotion(std::uint32_t mode, std::uint32_t settings,
                                                InstanceID companion) override
    {
        return MakeCompanionMotion(mode, settings, companion, GetEntityCompanionMotionWorld(), CompanionManager::Get());
    }
    bool SampleOwner(InstanceID owner, TrailPoint& out) override
    {
        // The work is shared with other callers through SampleCompanionOwner; this wrapper adds
        // the count, and only for samples that succeeded.
        if (!SampleCompanionOwner(GetEntityCompanionMotionWorld(), owner, out)) return false;
        ++g_companionCounts.ownerSamples;
        return true;
    }
    void PlaceCompanion(InstanceID companion, const Position& position) override
    {
        PlaceCompanionDirect(GetEntityCompanionMotionWorld(), companion, position);
        // Counts requests, not results: it rises even when the companion's entity could not be
        // found. The smoothed path below keeps its own total in the same way.
        ++g_companionCounts.placedDirect;
    }
    void ApplyCompanionPosition(InstanceID companion, const Position& position) override
    {
        ApplyCompanionPositionSmoothed(GetEntityCompanionMotionWorld(), companion, position);
        ++g_companionCounts.moved;
    }
    void StopCompanion(InstanceID companion) override
    {
        // Stopping writes a zero vector and leaves the position alone.
        SetEntityPhysicsVector(GetEntityByInstanceID(companion), Vec3{});
    }
    bool OwnerPosition(InstanceID owner, Position& out) override
    {
        // An entity with an invalid position counts as having none. The output may already be
        // written in that case, so it is to be used only after true.
        return GetEntityPositionByInstanceID(owner, out) && out.IsValid();
    }
    // May be called more than once for an owner. A first call with movement false adds the entity
    // listener and the subscription; a later one with true adds only the movement attachment, and
    // further calls change nothing.
    void AttachOwner(InstanceID owner, CompanionManager* manager, bool movement) override
    {
        WorldEntity* entity = GetEntityByInstanceID(owner);
        if (entity == nullptr) return;
        // Indexing makes a null entry for a new owner, and the reference lets that same entry be
        // filled below. The entity is tested before this line so that an unknown owner leaves no
        // empty entry behind.
        OwnerListener*& listener = m_listeners[owner];
        if (listener == nullptr) {
            listener = new OwnerListener(owner, manager);
            AddEntityListener(entity, listener);
            // The subscriber is the manager itself, not the listener, so unsubscribing must name
            // the same manager.
            ECM_Physics::SubscribeToSource(reinterpret_cast<Entity*>(entity), ECM_Physics::kId_0000001F, manager);
            ++g_companionCounts.ownersWatched;
        }
        if (movement && !listener->movementAttached) {
            AddEntityAttachment(entity, listener, nullptr);
            listener->movementAttached = true;
        }
    }
    void DetachOwner(InstanceID owner, CompanionManager* manager) override
    {
        const auto found = m_listeners.find(owner);
        if (found == m_listeners.end()) return;
        OwnerListener* listener = found->second;
        // The entry goes before any call leaves this method: should one of them come back here for
        // the same owner, it finds nothing and returns. The pointer was copied first because
        // erasing ends the iterator.
        m_listeners.erase(found);
        // When the owner's entity is already gone there is nothing to unhook, but the listener is
        // still disconnected and released below.
        if (WorldEntity* entity = GetEntityByInstanceID(owner)) {
            if (listener->movementAttached) RemoveEntityAttachmentByValue(entity, listener);
            RemoveEntityListener(entity, listener);
            ECM_Physics::UnsubscribeFromSource(reinterpret_cast<Entity*>(entity), ECM_Physics::kId_0000001F, manager);
        }
        listener->movementAttached = false;
        // Disconnecting comes before the release because a running handler may still hold the
        // object; with the manager cleared, a late notice reaches nobody.
        listener->Disconnect();
        listener->Release();
    }
    // Ends only the movement part. The entity listener and the subscription stay, and with the
    // flag cleared AttachOwner can add the movement listener again.
    void DetachOwnerMovement(InstanceID owner, CompanionManager*) override
    {
        const auto found = m_listeners.find(owner);
        if (found == m_listeners.end() || !found->second->movementAttached) return;
        if (WorldEntity* entity = GetEntityByInstanceID(owner)) RemoveEntityAttachmentByValue(entity, found->second);
        found->second->movementAttached = false;
    }
    InstanceID IdOfSource(Entity* source) override
    {
        return source == nullptr ? kInvalidEntityInstanceID : reinterpret_cast<WorldEntity*>(source)->instanceID;
    }
    // Without a test the world counts as not held.
    bool IsWorldHeld() override { return g_companionHoldTest != nullptr && g_companionHoldTest(); }
    void RegisterForUpdates(CompanionManager* manager) override
    {
        // The manager is set before the client is registered, so even the first tick finds it.
        // Unregistering goes the other way round: off the clock first, then the pointer is
        // cleared.
        m_client.manager = manager;
        if (PhysicsClock* clock = GetPhysicsClockService()) clock->RegisterClient(kInvalidEntityInstanceID, &m_client);
    }
    void UnregisterFromUpdates(CompanionManager*) override
    {
        if (PhysicsClock* clock = GetPhysicsClockService()) clock->UnregisterClient(&m_client);
        m_client.manager = nullptr;
    }

    void WatchHideFlag(InstanceID player, CompanionManager* manager, bool watch) override
    {
        WorldEntity* entity = GetEntityByInstanceID(player);
        if (watch) {
            // The manager is stored even when the player has no entity yet; the observer is then
            // attached to nothing, and another call is needed once the entity exists.
            m_hideFlag.manager = manager;
            if (entity != nullptr)
                EntityProperties::AddListener(entity, kPlayerHidesOtherCompanions, &m_hideFlag, false);
            return;
        }
        // The observer is taken off before its manager is cleared, in the reverse order of the
        // setup.
        if (entity != nullptr) EntityProperties::RemoveListener(entity, kPlayerHidesOtherCompanions, &m_hideFlag);
        m_hideFlag.manager = nullptr;
    }
    std::vector<InstanceID> KnownEntities() override
    {
        // The ids are copied into a list of their own, so the caller can create or remove entities
        // while walking it. An id may therefore have lost its entity by the time it is used.
        std::vector<InstanceID> ids;
        if (WorldEntityFactory* factory = GetEntityFactory())
            for (WorldEntity* entity : factory->IterateAllEntities())
                if (entity != nullptr) ids.push_back(entity->instanceID);
        return ids;
    }

private:
    CompanionClockClient m_client;
    HideFlagListener m_hideFlag;
    // One entry for each watched owner, each with the listener's first reference. The map holds
    // plain pointers and releases nothing by itself, so entries should leave through DetachOwner.
    std::unordered_map<InstanceID, OwnerListener*> m_listeners;
    StringInfo m_name;
};

} // namespace

// --- The motion world ---------------------------------------------------------------------------

bool EntityCompanionMotionWorld::GetPosition(InstanceID entity, Position& out)
{
    return GetEntityPositionByInstanceID(entity, out);
}

bool EntityCompanionMotionWorld::HoldLocationAt(InstanceID entity, std::uint32_t location, const Position& at,
                                                Position& out)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    Frame hold;
    if (found == nullptr || !CompanionHoldRecord(found, location, hold)) return false;
    // The hold frame is laid onto the given position, not the entity's current one, so the result
    // can be worked out for a place where the entity does not stand. The copy keeps the other
    // fields of that position, and the output is untouched on false.
    out = at;
    out.frame.Compose(at.frame, hold, GetEntityScale(found));
    return true;
}

bool EntityCompanionMotionWorld::HoldTransform(InstanceID entity, std::uint32_t location, Frame& out)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    // The frame comes back as the model gives it, without the entity's position or scale;
    // HoldLocationAt is the variant that applies both.
    return found != nullptr && CompanionHoldRecord(found, location, out);
}

std::uint32_t EntityCompanionMotionWorld::ReadUInt(InstanceID entity, PropertyID id, std::uint32_t fallback)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    PropertyValue value;
    std::uint32_t word = 0;
    // The fallback stands for a missing entity, a missing property or a type that cannot be read
    // as a word. A stored 0 is a real value and is returned as 0.
    if (found == nullptr || !EntityProperties::Inq(found, id, value) || !ReadCompanionWord(value, word))
        return fallback;
    return word;
}

float EntityCompanionMotionWorld::ReadFloat(InstanceID entity, PropertyID id, float fallback)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    PropertyValue value;
    float number = 0.0f;
    if (found == nullptr || !EntityProperties::Inq(found, id, value) || !value.GetFloat(number)) return fallback;
    return number;
}

float EntityCompanionMotionWorld::SettingsFloat(std::uint32_t settings, PropertyID id, float fallback)
{
    // Both 0 and InvalidDID mean that there is no settings record, so the record is not opened for
    // them.
    if (settings == 0 || settings == InvalidDID) return fallback;
    const DBPropertiesRef record(settings);
    float number = 0.0f;
    return record.InqFloat(id, number) ? number : fallback;
}

std::vector<CompanionGait> EntityCompanionMotionWorld::Gaits(std::uint32_t settings)
{
    std::vector<CompanionGait> gaits;
    if (settings == 0 || settings == InvalidDID) return gaits;
    const DBPropertiesRef record(settings);
    PropertyValue list;
    std::uint32_t count = 0;
    // A missing list, a value that is not an array and an unreadable size all end in an empty
    // result, which callers must be ready for.
    if (!record.Inq(kGaitList, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return gaits;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An unreadable element is skipped, so there may be fewer gaits than the count says; the
        // rest keep the order of the list.
        if (!list.GetArrayElement(i, element)) continue;
        CompanionGait gait;
        PropertyValueNested::GetObjectFloat(element, kGaitMinimumSpeed, gait.minimumSpeed);
        PropertyValueNested::GetObjectEnum(element, kGaitValue, gait.gait);
        gaits.push_back(gait);
    }
    return gaits;
}

Vec3 EntityCompanionMotionWorld::Velocity(InstanceID entity)
{
    return GetEntityPhysicsVector(GetEntityByInstanceID(entity));
}

float EntityCompanionMotionWorld::Radius(InstanceID entity)
{
    return GetEntityRadius(GetEntityByInstanceID(entity));
}

float EntityCompanionMotionWorld::Height(InstanceID entity)
{
    return GetEntityHeight(GetEntityByInstanceID(entity));
}

bool EntityCompanionMotionWorld::SweepClear(InstanceID companion, const Position& from, const Position& to, float lift)
{
    InterfaceHolder<PhysicsQueryService> service;
    GetServiceByGuid(service, PhysicsQueryService::ClassId);
    // Without the query service nothing can be checked, and the path is reported as not clear.
    if (!service) return false;
    Position start = from;
    Position end = to;
    // Both ends rise by the same amount, so the line runs parallel to the real path: with a lift
    // of 0.5, a path from height 10 to 12 is tested from 10.5 to 12.5.
    start.frame.origin.z += lift;
    end.frame.origin.z += lift;
    PhysicsQuery query;
    query.SetFromTo(start, end);
    auto* filter = new EntityFilter();
    filter->typeMask = kSweepTypeMask;
    // The companion itself is left out, since its own body at the start of the line could
    // otherwise be reported as a hit.
    filter->neverList.PushBack(companion);
    query.SetFilter(filter);
    // This gives back the creator's reference once the query has the filter, so the pointer must
    // not be used after this line.
    filter->Release();
    CompanionSweepHits result;
    const std::uint32_t code = service->Raycast(query, &result);
    // Codes 0 and 2 are both accepted, but a reported hit overrules them: code 2 without a hit is
    // clear, code 0 with a hit is not, and any other code counts as blocked.
    return (code == 0 || code == 2) && !result.hit;
}

bool EntityCompanionMotionWorld::GroundPlane(const Position& at, Plane& out)
{
    float plane[4] = {};
    // The local array keeps the caller's plane untouched when no surface is found. On success the
    // first three numbers form the plane's vector and the fourth its scalar term.
    if (!FindMonitorSurfacePlane(at, true, plane)) return false;
    out = Plane(Vec3{plane[0], plane[1], plane[2]}, plane[3]);
    return true;
}

bool EntityCompanionMotionWorld::PlaceOnGround(Position& position, float range)
{
    // The snapper works on the caller's position directly, and only the one result kGroundSnapped
    // counts as success. Callers that need the old position after a failure should pass a copy.
    return GetPhysicsGroundSnapper().SnapToGround(position, range, 0) == kGroundSnapped;
}

bool EntityCompanionMotionWorld::SupportFlags(InstanceID entity, bool& first, bool& second)
{
    const PhysicsComponent* physics = GetPhysicsComponent(GetEntityByInstanceID(entity));
    // Without physics neither flag is written, so the caller must look at the result before
    // reading them.
    if (physics == nullptr) return false;
    first = physics->ControllerFlagA();
    second = physics->ControllerFlagB();
    return true;
}

void EntityCompanionMotionWorld::SetBool(InstanceID entity, PropertyID id, bool value)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    PropertyValue property(id);
    if (found != nullptr && property.SetBool(value)) EntityProperties::Set(found, property);
}

void EntityCompanionMotionWorld::SetUInt(InstanceID entity, PropertyID id, std::uint32_t value)
{
    // The two words the motion writes, the motion state and the gait, are enumerations.
    if (WorldEntity* found = GetEntityByInstanceID(entity)) EntityProperties::SetEnum(found, id, value, 0);
}

void EntityCompanionMotionWorld::BlendFloat(InstanceID entity, PropertyID id, float value, float seconds)
{
    if (WorldEntity* found = GetEntityByInstanceID(entity)) BlendEntityFloatProperty(found, id, value, seconds);
}

void EntityCompanionMotionWorld::SetPosition(InstanceID entity, const Position& position, std::uint32_t setFlags,
                                             std::uint32_t clearFlags, float argument)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    if (found == nullptr) return;
    ResolvedPosition placement(position);
    // Clearing comes before setting, so a bit named in both masks ends up set: flags 0x1 with
    // clear 0x3 and set 0x2 give 0x2.
    placement.flags = (placement.flags & ~clearFlags) | setFlags;
    // Zero or a negative argument keeps the search step the placement already has.
    if (argument > 0.0f) placement.searchStep = argument;
    SetEntityPosition(found, placement, kPlacementMode);
    // The rotation is written in a step of its own after the placement, so the requested one is
    // the last to be set.
    SetEntityOrientation(found, position.frame.rotation, false);
}

void EntityCompanionMotionWorld::SetPreviousPosition(InstanceID entity, const Position& position)
{
    // This changes only the remembered last placement; the entity itself does not move.
    if (PhysicsComponent* physics = GetPhysicsComponent(GetEntityByInstanceID(entity)))
        physics->lastPlacedPosition = position;
}

// --- Sampling and the program's worlds ------------------------------------------------------------

bool SampleCompanionOwner(CompanionMotionWorld& world, InstanceID owner, TrailPoint& out)
{
    Position position;
    if (!world.GetPosition(owner, position)) return false;
    std::int32_t state = static_cast<std::int32_t>(world.ReadUInt(owner, kCompanionMotionState, 0));
    if (state != 5 && state != 2) {
        // The search runs on a copy, so a failed snap leaves the sampled position exactly as it
        // was read.
        Position grounded = position;
        if (world.PlaceOnGround(grounded, kCompanionTrailGroundSearch)) {
            position = grounded;
            // A found ground changes the state along with the position: 4 and 6 become 5, while
            // others such as 0 or 3 become 1. States 5 and 2 do not get here and keep both values,
            // and so does state 6 when no ground is found within the search range.
            state = state == 4 || state == 6 ? 5 : 1;
        }
    }
    out.position = position;
    out.state = state;
    return true;
}

CompanionWorld& GetEntityCompanionWorld()
{
    // Made at the first call and the same object from then on, so the listeners added through one
    // call are found by the next.
    static EntityCompanionWorld world;
    return world;
}

EntityCompanionMotionWorld& GetEntityCompanionMotionWorld()
{
    static EntityCompanionMotionWorld world;
    return world;
}

void SetCompanionWorldHoldTest(CompanionWorldHoldTest test) noexcept
{
    // Null is allowed and takes the test away again.
    g_companionHoldTest = test;
}

bool HasCompanionWorldHoldTest() noexcept
{
    return g_companionHoldTest != nullptr;
}

CompanionEntityCounts GetCompanionEntityCounts() noexcept
{
    // The caller gets a copy, so later events do not show in it.
    return g_companionCounts;
}
