/*
 * Connects the world manager, the camera set and the client entity factory to the running client:
 * the local player, physics, terrain, the render device and the data-file cache. Small adapter
 * classes answer the calls, and the Make functions hand them out behind their interfaces.
 * Landscape and entity requests share one template that maps load groups to requests: Submit opens
 * a group, AddSet widens it, and the cache calls back through OnProgress and OnDone until the
 * request hears OnComplete. InstallProgramEntityRequests sets the function that makes entity
 * requests and takes hold of the default script channels; RemoveProgramEntityRequests undoes both
 * and drops the requests still waiting.
 */
#include "game/client/program/world/WorldManagerServices.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <unordered_map>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/reziruza/EntityAsyncDataRequest.h"
#include "engine/client/reziruza/EntityServicePreparation.h"
#include "engine/client/reziruza/LandscapeAsyncDataRequest.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/gametime/FrameRateMeter.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "game/client/program/devices/SoundServices.h"

namespace {

// The world property the pick result is written to.
constexpr PropertyID kPickedObjectProperty = 1203;

// Holds no state: the player, the device and the console are looked up on each call, so nothing
// kept here goes stale when the local player is replaced or cleared.
class ProgramWorldManagerServices final : public WorldManagerServices {
public:
    bool HasLocalPlayer() override { return GetLocalPlayerEntity() != nullptr; }
    bool IsLocalPlayerPlaced() override
    {
        PhysicsComponent* physics = GetPhysicsComponent(GetLocalPlayerEntity());
        return physics != nullptr && physics->IsPlaced();
    }
    // The shape is there once physics has placed the entity (its placed flag), not merely when
    // the entity carries a physics component.
    bool HasPhysicsShape() override { return IsLocalPlayerPlaced(); }
    bool GetLocalPlayerPosition(Position& out) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        // Without a local player out keeps the caller's value, so the result has to be checked
        // before out is used.
        if (player == nullptr) return false;
        out = GetEntityPosition(player);
        return true;
    }
    std::uint8_t GetLocalPlayerTeleportStamp() override
    {
        // The lookup's result is not checked, so the starting 0 is what the caller gets when no
        // stamp is written.
        std::uint8_t stamp = 0;
        GetEntityTeleportStamp(stamp, GetLocalPlayerEntity());
        return stamp;
    }
    void ClearLocalPlayerID() override { SetLocalPlayerID(kInvalidEntityInstanceID); }
    // Entering portal space drops whatever the keys were doing: the movement input forgets its
    // run toggle and reads the held keys again, and the player's own follow stops.
    void StopLocalPlayerMovement() override
    {
        // Without movement input neither step runs, so the follow is not stopped either. The :: on
        // the last call matters: without it the method would call itself without end.
        if (PlayerMovementInput::Get() == nullptr) return;
        PlayerMovementInput::ResetToggleIfPresent();
        ::StopLocalPlayerMovement();
    }
    void ListPendingCreations(std::vector<InstanceID>& out) override
    {
        if (CObjectMaint* maint = CObjectMaint::Get()) maint->ListPendingCreations(out);
    }
    void SetWorldLoading(bool) override {}
    void SendPlayerReadyToEnterWorld() override { ECM_Physics::SendNotice_PlayerReadyToEnterWorld(); }
    void SendNextFrameDrawn() override { ECM_Physics::SendNotice_NextFrameDrawn(); }
    void WritePickResult(InstanceID picked) override
    {
        PropertyValue value(kPickedObjectProperty);
        // The world property is written only when the value accepts the instance id; otherwise the
        // previous pick stays in place.
        if (value.SetInstanceID(picked)) WorldProperties::Set(value);
    }
    void UpdateSoundListener(const Position& listener, const void* environment) override
    {
        UpdateSoundListenerFromWorld(listener, environment);
    }
    void ClearScreen(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil,
                     bool a, bool b) override
    {
        // The clear is dropped silently when there is no device or the device is lost; the caller
        // is not told.
        if (RenderDevice* device = GetCurrentRenderDevice(); device != nullptr && !device->IsDeviceLost())
            device->Clear(flags, colour, depth, stencil, a, b);
    }
    void HoldFrameRateMeter(bool hold) override
    {
        if (hold)
            FrameRateMeter::Instance().Suspend();
        else
            FrameRateMeter::Instance().Resume();
    }
    // Relaxed order makes the read atomic but orders no other data, so nothing else written along
    // with the frame time may be assumed visible here.
    double GetFrameTime() override { return FrameTimeSeconds.load(std::memory_order_relaxed); }
    std::uint32_t GetLandscapeDrawDistance() override
    {
        // The distance is 2 unless the console variable overwrites it.
        std::uint32_t value = 2;
        Console::GetVariable(RefString("Render.LandscapeDrawDistance"), value);
        return value;
    }
    bool ProbeGroundPlane(const Position& at, float plane[4]) override
    {
        // The probe fills a local array, so a miss leaves the caller's four floats as they were.
        float found[4] = {};
        if (!FindMonitorSurfacePlane(at, true, found)) return false;
        std::copy(std::begin(found), std::end(found), plane);
        return true;
    }
};

// Requests (landscape or entity) over the data-file cache's load groups: the request's ids
// become one group, later sets join it, and the group's arrivals and completion go back to it.
template <class Request> class LoadGroupRequests final : public LoadGroupListener {
public:
    // loadedStatus is the code a request hears when its group has loaded; each request type brings
    // its own. Other outcomes reach the request as the cache's own state, and 0 also stands for a
    // group that could not be started.
    explicit LoadGroupRequests(std::uint32_t loadedStatus) : m_loadedStatus(loadedStatus) {}
    // The open groups hold this object as their listener, so they are released before it goes
    // away.
    ~LoadGroupRequests() override { ReleaseAll(); }
    // Forgets every request without completing it.
    void ReleaseAll()
    {
        // With the cache already gone there is no group to release, but the map is still emptied
        // so that no request pointer is kept.
        DBCacheInterface* cache = GetDBCache();
        for (auto& [handle, request] : m_requests)
            if (cache != nullptr) cache->ReleaseGroup(handle);
        m_requests.clear();
    }
    // The request is kept by plain pointer, so it must live until it hears OnComplete or is
    // cancelled. OnComplete can run before Submit returns: with 0 when there is no cache or no
    // group is given, and with the loaded status when the request names no ids.
    void Submit(Request& request)
    {
        DBCacheInterface* cache = GetDBCache();
        std::vector<DataID> first, second;
        request.CollectDataIDs(first, second);
        if (cache == nullptr) {
            request.OnComplete(0);
            return;
        }
        // Both lists go into one set, so the request waits for a single group and completes once.
        DataIDSet set;
        for (const DataID& id : first)
            set.Add(id, 16);
        for (const DataID& id : second)
            set.Add(id, 16);
        // An empty set has no arrivals to wait for, so the request counts as loaded at once and
        // never enters the map.
        if (set.Count() == 0) {
            request.OnComplete(m_loadedStatus);
            return;
        }
        // Passing this as the listener is what brings OnProgress and OnDone back here; they name
        // the group by the handle returned now.
        const GroupHandle handle = cache->RequestSet(kLoadModeObject, set, this, 0);
        if (handle == NullGroupHandle) {
            request.OnComplete(0);
            return;
        }
        m_requests[handle] = &request;
    }
    // The map is keyed by handle, so the request is searched for by address. The group is released
    // while the iterator still gives its handle, and the loop ends right after the erase because
    // that iterator is no longer valid. The request does not hear OnComplete, and one that is not
    // waiting is ignored.
    void Cancel(Request& request)
    {
        for (auto it = m_requests.begin(); it != m_requests.end(); ++it)
            if (it->second == &request) {
                if (DBCacheInterface* cache = GetDBCache()) cache->ReleaseGroup(it->first);
                m_requests.erase(it);
                return;
            }
    }
    // The ids join the group the request already waits on instead of opening a second one. A
    // request without an open group, for instance after OnDone removed it, gets nothing loaded by
    // this call.
    void AddSet(Request& request, const std::vector<DataID>& ids)
    {
        DBCacheInterface* cache = GetDBCache();
        if (cache == nullptr || ids.empty()) return;
        DataIDSet set;
        for (const DataID& id : ids)
            set.Add(id, 16);
        for (auto& [handle, r] : m_requests)
            if (r == &request) cache->AddSetToGroup(handle, kLoadModeObject, set);
    }
    std::size_t Count() const { return m_requests.size(); }

    void OnProgress(GroupHandle handle, std::uint32_t dataType, DID did, std::uint32_t state, std::uintptr_t,
                    std::uint32_t, LoadRequest*) override
    {
        // Progress for a handle that was cancelled, released or finished finds no entry and is
        // dropped.
        if (auto it = m_requests.find(handle); it != m_requests.end()) it->second->OnDataLoaded(dataType, did, state);
    }
    void OnDone(GroupHandle handle, std::uint32_t state, std::uintptr_t) override
    {
        auto it = m_requests.find(handle);
        if (it == m_requests.end()) return;
        // The pointer is copied out because the erase destroys the entry. Entry and group both go
        // before OnComplete runs, so a request that deletes itself or submits again from there
        // meets no leftover of the finished group.
        Request* request = it->second;
        m_requests.erase(it);
        if (DBCacheInterface* cache = GetDBCache()) cache->ReleaseGroup(handle);
        // The request may be gone once it hears this.
        request->OnComplete(state == LoadRequest::kLoaded ? m_loadedStatus : state);
    }

private:
    std::uint32_t m_loadedStatus;
    // The requests are borrowed, not owned. An entry lives from a successful Submit until OnDone,
    // Cancel or ReleaseAll.
    std::unordered_map<GroupHandle, Request*> m_requests;
};

// The landscape requests over the data-file cache's load groups.
class ProgramWorldDataCache final : public WorldDataCache {
public:
    // Loads finish later through the group callbacks, although Submit can still complete a request
    // on the spot, as when it has no ids.
    bool IsSynchronous() override { return false; }
    void Submit(LandscapeAsyncDataRequest& request, LoadProgressSink*, const char*) override
    {
        m_groups.Submit(request);
    }
    void Cancel(LandscapeAsyncDataRequest& request) override { m_groups.Cancel(request); }
    void AddSet(LandscapeAsyncDataRequest& request, const std::vector<DataID>& ids) override
    {
        m_groups.AddSet(request, ids);
    }
    bool MakeBlockDataID(std::uint32_t dataType, const CellLocation& block, DID& out) override
    {
        // Two things must hold: the location gives a cell id, and the cache answers yes for that
        // file. When only the second fails, out already holds the id, so the result alone tells
        // whether to use it.
        if (!WorldCell::MakeCellDataID(dataType, block, out)) return false;
        DBCacheInterface* cache = GetDBCache();
        return cache != nullptr && cache->QueryFileDefault(DataID::Raw(out, dataType));
    }
    void PrepareBlock(const CellLocation& block, std::vector<DataID>& dependencies) override
    {
        DBCacheInterface* cache = GetDBCache();
        DID did = InvalidDID;
        if (cache == nullptr || !WorldCell::MakeCellDataID(LandBlockData::kDataType, block, did)) return;
        // The reference obtained here is given back at the end, also when the object turns out to
        // be of another type and the cast yields null.
        DBObject* object = cache->GetObject(kLoadModeFull, DataID::Raw(did, LandBlockData::kDataType));
        if (auto* data = dynamic_cast<LandBlockData*>(object)) {
            data->PrepareDerivedData();
            DataIDSet set;
            data->CollectDependencies(set);
            // The block's scenes, its cells' textures and its water; the rows' second textures
            // only when the landscape draws its high-detail normal maps.
            data->CollectSceneDependencies(IsLandscapeNormalMappedHigh(), set);
            // The ids are copied and appended, so earlier entries in dependencies stay and the
            // list does not need the block object after its release.
            set.ForEach([&](const DataIDSetNode& node) { dependencies.push_back(node.GetDataID()); });
        }
        if (object != nullptr) object->Release();
    }
    // PrepareBlock gives back its reference before it returns, so no hold on the block is left to
    // end here.
    void FinishBlock(const CellLocation&) override {}

private:
    LoadGroupRequests<LandscapeAsyncDataRequest> m_groups{LandscapeAsyncDataRequest::kStatusLoaded};
};

// The entity requests of the client entity factory over the same load groups: a request loads
// the entity's description, then what its creation information, its prepared description and
// the visuals that arrive name.
class ProgramEntityDataCache final : public EntityDataCache {
public:
    void Submit(EntityAsyncDataRequest& request, const char*) override
    {
        // Counts every Submit, including requests that complete inside the call. ReleaseAll does
        // not reset it, so the figure logged on removal runs across repeated installs.
        ++submitted;
        m_groups.Submit(request);
    }
    void Cancel(EntityAsyncDataRequest& request) override { m_groups.Cancel(request); }
    void AddSet(EntityAsyncDataRequest& request, const std::vector<DataID>& ids) override
    {
        m_groups.AddSet(request, ids);
    }
    void ReleaseAll() { m_groups.ReleaseAll(); }
    std::size_t Waiting() const { return m_groups.Count(); }

    std::uint64_t submitted = 0;

private:
    // 1 is the status an entity request hears when its group has loaded.
    LoadGroupRequests<EntityAsyncDataRequest> m_groups{1};
};

// Lives for the process (never destroyed): the factory may still hold requests when the world
// manager stops, and the data cache is gone by the time statics are.
ProgramEntityDataCache& EntityCache()
{
    static ProgramEntityDataCache* cache = new ProgramEntityDataCache();
    return *cache;
}

EntityDataRequest* MakeProgramEntityDataRequest(EntityCreationInfo* info, std::uint32_t requestId)
{
    // A failed allocation gives null instead of throwing, so the caller has to check. The request
    // is tied to the process-wide cache, which therefore has to outlive it.
    return new (std::nothrow)
        EntityAsyncDataRequest(EntityCache(), &GetEntityServicePreparation(), info, nullptr, requestId);
}

} // namespace

// Turns a camera target into a world position and a look-at offset, reads the camera settings
// stored on entities and probes the terrain below a point. It keeps no state, so a target that
// disappears is noticed on the next call.
class ProgramCameraTargetResolver final : public CameraTargetResolver {
public:
    bool ResolveTarget(const CameraTargetInfo& info, const Vec3& extraOffset, bool underwater, Position& out,
                       Vec3& offset) override
    {
        WorldEntity* entity = Target(info.target);
        // An entity without a physics component is refused just like a missing one.
        if (entity == nullptr || GetPhysicsComponent(entity) == nullptr) {
            out = InvalidPosition;
            return false;
        }
        out = GetEntityPosition(entity);
        // On this failure out holds the entity's unusable position instead of InvalidPosition. On
        // both failures offset keeps the caller's value.
        if (!out.IsLocationValid()) return false;
        const Quaternion& rotation = out.GetRotation();
        // Both offsets are given in the target's frame, so the look-at point swings round with the
        // target as it turns.
        offset = rotation.Rotate(info.offset) + rotation.Rotate(extraOffset);
        // The look-at point rises with the target's height: its own (property 1905, scaled),
        // else its model's.
        constexpr PropertyID kCameraHeight = 1905;
        float height = 0.0f, radius = 0.0f;
        // The property is multiplied by the entity's z scale: 1.5 at scale 2 gives 3. The choice
        // depends on whether the property can be read, not on its value, so a stored 0 still wins
        // over the model's height.
        if (FloatProperty(entity, kCameraHeight, height))
            height *= GetEntityScale(entity).z;
        else if (!GetEntityScaledMetrics(entity, radius, height))
            height = 0.0f;
        const float factor = underwater ? info.underwaterHeightOffsetFactor : info.heightOffsetFactor;
        // The rise is added after the rotation, so it goes straight up along z even when the
        // target is tilted. Height 2 with factor 0.5 adds 1; a height below 0.0002 adds nothing.
        if (height >= 0.0002f) offset.z += height * factor;
        return true;
    }
    Vec3 GetTargetLookOffset(const CameraTargetInfo& info) override
    {
        Vec3 look;
        if (WorldEntity* entity = Target(info.target)) {
            // Each axis is read on its own: an absent property leaves that component at its
            // starting value and does not affect the other two.
            FloatProperty(entity, 1953, look.x);
            FloatProperty(entity, 1954, look.y);
            FloatProperty(entity, 1955, look.z);
        }
        return look;
    }
    bool FindEntitySettings(CameraInstanceID target, std::uint32_t kind, CameraEntitySettings& out) override
    {
        constexpr PropertyID kCameraSettings = 1930;
        WorldEntity* entity = Target(target);
        PropertyValue list;
        // The null test has to come first, since the property lookup uses the entity. The call
        // succeeds only if the stored list also yields settings for this kind.
        return entity != nullptr && EntityProperties::Inq(entity, kCameraSettings, list) &&
               ReadCameraEntitySettings(list, kind, out);
    }

private:
    static WorldEntity* Target(CameraInstanceID id)
    {
        // Id 0 means the local player. Any other id is looked up as it is and does not fall back
        // to the player.
        return id != 0 ? GetEntityByInstanceID(id) : GetLocalPlayerEntity();
    }
    static bool FloatProperty(WorldEntity* entity, PropertyID id, float& out)
    {
        PropertyValue value;
        // An absent property leaves out untouched, which lets callers preset a default and ignore
        // the result.
        return EntityProperties::Inq(entity, id, value) && value.GetFloat(out);
    }

public:
    // The loaded terrain below the point: its normal from the heights half a unit around.
    bool CastDown(const Position& from, float length, Vec3& normal) override
    {
        float h = 0.0f;
        // Fails when the height cannot be read, the ground lies above the point, or the drop
        // exceeds length. From z 10 over ground at 7 the drop is 3: length 5 passes, length 2 does
        // not.
        if (!GetBlockSurfaceHeight(from, 0, h) || h > from.GetOffset().z || from.GetOffset().z - h > length)
            return false;
        // Half a unit can carry the sample past its block's edge, so the moved position is
        // normalised before its height is looked up.
        auto heightAt = [&](float dx, float dy, float& out) {
            Position p = from;
            p.SetOffset(from.GetOffset() + Vec3{dx, dy, 0.0f});
            p.Normalize(false);
            return GetBlockSurfaceHeight(p, 0, out);
        };
        float east = h, west = h, north = h, south = h;
        // All four samples are required; keeping h for a missing one would give a false slope.
        if (!heightAt(0.5f, 0.0f, east) || !heightAt(-0.5f, 0.0f, west) || !heightAt(0.0f, 0.5f, north) ||
            !heightAt(0.0f, -0.5f, south))
            return false;
        // Opposite samples are one unit apart, so their height difference is the slope itself.
        // West 1.0 and east 1.5 give x = -0.5, leaning away from the rise. The fixed z of 1 keeps
        // the length at 1 or more, so the division below cannot hit zero.
        const Vec3 n{west - east, south - north, 1.0f};
        normal = n * (1.0f / n.Length());
        return true;
    }
};

// The local player for the camera set, from the entity layer.
class ProgramCameraPlayer final : public CameraPlayer {
public:
    bool Exists() override { return GetLocalPlayerEntity() != nullptr; }
    float GetSize() override
    {
        // The size is the scaled height alone; the radius is read only because the call returns
        // both. Without metrics the preset 0 stands.
        float radius = 0.0f, height = 0.0f;
        GetEntityScaledMetrics(GetLocalPlayerEntity(), radius, height);
        return height;
    }
    bool IsUnderwater() override
    {
        constexpr PropertyID kUnderwater = 292;
        PropertyValue value;
        bool underwater = false;
        // An absent or unreadable property counts as not underwater.
        return EntityProperties::Inq(GetLocalPlayerEntity(), kUnderwater, value) && value.GetBool(underwater) &&
               underwater;
    }
    void SetModelOpacity(float opacity) override
    {
        if (RenderComponent* render = GetRenderComponent(GetLocalPlayerEntity())) render->SetCameraFade(opacity);
    }
    bool HasMovementInput() override { return PlayerMovementInput::Get() != nullptr; }
    bool IsTargetMovementActive() override
    {
        CTargetMovementComponent* target = TargetMovement();
        return target != nullptr && target->IsActive();
    }
    void StopTargetMovement() override
    {
        if (CTargetMovementComponent* target = TargetMovement()) target->Stop(3);
    }
    bool GetKeyTurn(float& degreesPerSecond) override
    {
        const PlayerMovementInput* movement = PlayerMovementInput::Get();
        const CInputManager* input = GetCameraInputManager();
        if (movement == nullptr || input == nullptr) return false;
        // The axis scales the key speed: speed 180 and axis -0.5 give -90. An axis of 0 still
        // returns true with a rate of 0; false means there is no input to ask.
        degreesPerSecond = input->GetTurnKeySpeed() * movement->GetTurnAxis();
        return true;
    }
    void SetCameraHeading(float degrees) override
    {
        constexpr PropertyID kCameraHeading = 1381;
        PropertyValue value(kCameraHeading);
        // Only records the camera's heading as a property on the player; turning the player itself
        // is left to FaceHeading.
        if (value.SetFloat(degrees)) EntityProperties::Set(GetLocalPlayerEntity(), value);
    }
    void FaceHeading(float degrees) override { SetEntityHeading(GetLocalPlayerEntity(), Heading(degrees)); }

private:
    static CTargetMovementComponent* TargetMovement()
    {
        WorldEntity* player = GetLocalPlayerEntity();
        // The cast gives null both for an empty slot and for a component of another type, and the
        // callers test for it.
        return player != nullptr ? dynamic_cast<CTargetMovementComponent*>(player->GetComponent(33)) : nullptr;
    }
};

std::unique_ptr<CameraPlayer> MakeProgramCameraPlayer()
{
    return std::make_unique<ProgramCameraPlayer>();
}

std::unique_ptr<CameraTargetResolver> MakeProgramCameraTargetResolver()
{
    return std::make_unique<ProgramCameraTargetResolver>();
}

std::unique_ptr<WorldManagerServices> MakeProgramWorldManagerServices()
{
    return std::make_unique<ProgramWorldManagerServices>();
}

// Each cache has its own request map. Destroying it releases the groups still open without
// completing their requests.
std::unique_ptr<WorldDataCache> MakeProgramWorldDataCache()
{
    return std::make_unique<ProgramWorldDataCache>();
}

namespace {
// Every entity's script channels start from the default set; the world holds it while it
// runs, so entities find it loaded.
DBScriptChannels* g_defaultChannels = nullptr;
} // namespace

void InstallProgramEntityRequests()
{
    SetEntityDataRequestMaker(&MakeProgramEntityDataRequest);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ClientWorldEntityFactory: entity data loads through the data cache before creation\n");
    // A repeated install keeps the set already held, so one reference is taken and the single
    // Release on removal balances it.
    if (g_defaultChannels == nullptr) g_defaultChannels = GetDefaultScriptChannels();
    // A missing set is only logged, and the request maker stays installed. The two failure
    // messages tell a set that is named but does not load from data that names none.
    if (g_defaultChannels != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Script channels: default set 0x%08X loaded with %u channels\n", g_defaultChannels->GetDID(),
                         g_defaultChannels->channels.Count());
    else if (DID named = InvalidDID; TryLookupMappedDID(kDefaultScriptChannelsSelector, kDefaultScriptChannelsKey, named))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script channels: default set 0x%08X cannot be loaded\n",
                         named);
    else
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Script channels: the data names no default set\n");
}

void RemoveProgramEntityRequests()
{
    if (g_defaultChannels != nullptr) {
        g_defaultChannels->Release();
        // Clearing the pointer lets a later install fetch the set again and keeps a second removal
        // from releasing it twice.
        g_defaultChannels = nullptr;
    }
    // The maker goes before the groups are released, so the factory gets no new requests from it
    // while the old ones are dropped.
    SetEntityDataRequestMaker(nullptr);
    ProgramEntityDataCache& cache = EntityCache();
    const EntityPreparationCounts& preparation = GetEntityPreparationCounts();
    // The figures are logged before ReleaseAll, which empties the map and would make the waiting
    // count read 0.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ClientWorldEntityFactory: %llu entity data requests, %zu still loading; %llu prepared (%llu "
                     "ids named for the entities, %llu for their visuals)\n",
                     static_cast<unsigned long long>(cache.submitted), cache.Waiting(),
                     static_cast<unsigned long long>(preparation.prepared),
                     static_cast<unsigned long long>(preparation.preparedIds),
                     static_cast<unsigned long long>(preparation.visualIds));
    cache.ReleaseAll();
}
