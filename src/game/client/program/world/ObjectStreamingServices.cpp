/*
 * Connects the static object streamer to the data cache, the entity factory and the landblock
 * manager. A prefetch request goes to the cache as a group of ids; its arrivals are scanned for
 * further ids, which go out as the next group, until nothing new turns up and the request is
 * queued as done. The queue is emptied at the start of Update, before the streamer runs for the
 * new position, so cache callbacks merely record state. World keeps that state in maps keyed by
 * group handle and by request, and it has to outlive the streamer, which holds a reference to it.
 * Start initializes and registers the streamer, and Stop undoes this in reverse order before
 * dropping open groups and held objects.
 */
#include "game/client/program/world/ObjectStreamingServices.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/console/ValueNameLists.h"
#include "core/log/LogSystem.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/entity/component/render/RenderDistanceTable.h"
#include "engine/client/objmaint/CellCacheTrimmer.h"
#include "engine/client/objmaint/StaticObjectStreamer.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/region/Region.h"

// What a creation's answer reaches. The factory may answer after the streaming is gone; the
// answer then finds no streamer and changes nothing.
struct StreamerCreationTarget {
    // Cleared when World is unbound or destroyed. Creation callbacks share ownership of this
    // struct, so a late answer still has valid memory to look at even though World itself is gone.
    StaticObjectStreamer* streamer = nullptr;
    // Counts answers that carried an entity while a streamer was bound. Nothing resets it, so it
    // keeps adding up across a Stop and a new Start.
    std::uint32_t created = 0;
};

namespace {

constexpr PropertyID kRangeProperty = 828;
// The LOD class of a light or decal volume: its record's first distance is the light's reach.
constexpr PropertyID kLodClassProperty = 362;
constexpr PropertyID kNearStreamingProperty = 1904;
constexpr std::int32_t kStreamerDestroyReason = 1;
// This and the next value are compared with what EntityTypeHelpers::GetCreationType returns;
// ReadPlacements uses them to split a block's list in two.
constexpr std::uint32_t kDecalVolumeKind = 2;
constexpr std::uint32_t kLightSourceKind = 9;

// The object of a data id through the cache (one reference), or null.
DBObject* LoadObject(std::uint32_t dataType, DID did)
{
    DBCacheInterface* cache = GetDBCache();
    // The caller owns the returned reference and has to call Release on it, as the dependency scan
    // does at once and HoldData does later through ReleaseData.
    return cache != nullptr ? cache->GetObject(kLoadModeFull, DataID::Raw(did, dataType)) : nullptr;
}

const char* OptionName(const ValueNameList& names, std::uint32_t value)
{
    // An index past the end gives an empty string instead of reading beyond the list: with 5
    // names, value 4 gives the last name and value 5 gives "".
    return value < names.Count() ? names[value].CStr() : "";
}

// Hands the factory's answer of one creation to the streamer.
class StreamerCreation final : public CountedCreationCallback {
public:
    explicit StreamerCreation(std::shared_ptr<StreamerCreationTarget> target) : m_target(std::move(target)) {}
    void OnEntityCreated(WorldEntity* entity, std::uint32_t requestNumber, HRESULT) override
    {
        // This test comes before the count, so an answer that arrives after unbinding is neither
        // counted nor passed on.
        if (m_target->streamer == nullptr) return;
        if (entity != nullptr) ++m_target->created;
        // A null entity is passed on as well, so the streamer hears about a failed creation under
        // its request number.
        m_target->streamer->OnEntityCreated(entity, requestNumber);
    }

private:
    // Private, so outside code cannot delete the callback or place it on the stack; its lifetime
    // follows its reference count.
    ~StreamerCreation() = default;
    std::shared_ptr<StreamerCreationTarget> m_target;
};

} // namespace

class ObjectStreamingServices::World final : public StreamerWorld, public LoadGroupListener {
public:
    ~World() override
    {
        // Comes first so that a creation answered from here on finds no streamer. The shared
        // target itself lives on for as long as a callback still holds it.
        m_creations->streamer = nullptr;
        CancelAll();
        ReleaseHeld();
    }

    // Called with the streamer once both objects exist, because the streamer's constructor already
    // needs World, and with null before the streamer is destroyed.
    void Bind(StaticObjectStreamer* streamer)
    {
        m_streamer = streamer;
        m_creations->streamer = streamer;
    }

    // Hands the completed prefetches to the streamer, in the order they completed.
    void DeliverArrivals()
    {
        // Runs before the queue is taken, so a request found complete in this pass is delivered in
        // the same update. A request that needs another group waits for a later one.
        FetchDependencies();
        std::vector<Arrival> done;
        // The queue is swapped out because the streamer may submit new prefetches while it handles
        // a completion, and an empty one is appended to m_done at once. Such additions wait for
        // the next call and cannot disturb this loop.
        done.swap(m_done);
        for (const Arrival& arrival : done) {
            if (m_streamer == nullptr) break;
            // The streamer deletes the request.
            const CellLocation block = arrival.request->GetLocation();
            m_streamer->OnPrefetchComplete(arrival.request);
            // Has to follow the completion, since Report looks up the object set the streamer
            // keeps for the block. Requests that completed empty are not reported.
            if (arrival.hadData) Report(block);
        }
    }

    // Forgets the requests without deleting them; World does not own them. With the maps empty,
    // RequestOf no longer finds a request for an old handle, so a late cache answer is ignored.
    void CancelAll()
    {
        DBCacheInterface* cache = GetDBCache();
        for (const auto& [handle, pending] : m_pending)
            if (cache != nullptr) cache->ReleaseGroup(handle);
        m_pending.clear();
        m_done.clear();
        m_progress.clear();
        m_settled.clear();
    }

    // Gives back the references that HoldData took and ReleaseData has not yet returned. Stop
    // calls it after the streamer's shutdown, so the streamer can still release its own holds
    // first.
    void ReleaseHeld()
    {
        for (auto& [did, objects] : m_held)
            for (DBObject* object : objects)
                object->Release();
        m_held.clear();
    }

    std::uint32_t loadedLandblocks = 0;
    std::uint32_t dependenciesFetched = 0;
    std::uint32_t CreatedEntities() const { return m_creations->created; }

    // --- Landblock data -------------------------------------------------------------------
    bool MakeCellDataID(std::uint32_t dataType, const CellLocation& block, std::uint32_t& out) override
    {
        // Fails both when no id can be formed for the block and when the cache has no such file,
        // so the caller gets just ids that exist in the data.
        DID did = InvalidDID;
        if (!WorldCell::MakeCellDataID(dataType, block, did)) return false;
        DBCacheInterface* cache = GetDBCache();
        if (cache == nullptr || !cache->QueryFileDefault(DataID::Raw(did, dataType))) return false;
        // The streamer passes back a bare 32-bit id without its type, so the type is remembered
        // here for TypeOf. The map is keyed by the id alone and keeps one type per id.
        m_types[did] = dataType;
        out = did;
        return true;
    }
    void SubmitPrefetch(LandblockPrefetchRequest* request) override
    {
        std::vector<std::uint32_t> ids;
        request->CollectInitialDataIDs(*this, ids);
        DBCacheInterface* cache = GetDBCache();
        DataIDSet set;
        for (const std::uint32_t did : ids)
            set.Add(DataID::Raw(did, TypeOf(did)), 16);
        // A block the data set does not have completes empty.
        if (cache == nullptr || set.Count() == 0) {
            // Even an empty block is queued instead of being completed here, so the streamer does
            // not get the completion from inside its own call.
            m_done.push_back({request, false});
            return;
        }
        Progress& progress = m_progress[request];
        // The initial ids count as asked for, so a dependency that points back at one of them does
        // not fetch it a second time.
        for (const std::uint32_t did : ids)
            progress.asked.insert(did);
        SubmitGroup(request, set);
        // Covers a group the cache did not accept, for which no OnDone will come; without this the
        // request would never be looked at again. If OnDone already ran inside SubmitGroup, Settle
        // finds the request listed and adds nothing.
        if (progress.groups == 0) Settle(request);
    }
    void ReadLandblockObjects(const CellLocation& block, LandblockObjects& out) override
    {
        // Cleared first so that the early return below leaves it false. Report reads it, so it
        // describes the block read last.
        m_listRead = false;
        DID did = InvalidDID;
        if (!MakeCellDataID(LBI::kDataType, block, did)) return;
        DBObject* object = LoadObject(LBI::kDataType, did);
        auto* lbi = dynamic_cast<LBI*>(object);
        m_listRead = lbi != nullptr;
        if (lbi != nullptr) ReadPlacements(*lbi, block, out);
        // The reference is returned whether or not the object turned out to be an LBI.
        if (object != nullptr) object->Release();
    }
    void HoldData(std::uint32_t dataId) override
    {
        // Holds are counted by list length: holding an id twice stores two references, and two
        // ReleaseData calls are needed to drop them. An object that fails to load leaves no entry.
        if (DBObject* object = LoadObject(TypeOf(dataId), dataId)) m_held[dataId].push_back(object);
    }
    void ReleaseData(std::uint32_t dataId) override
    {
        const auto found = m_held.find(dataId);
        // Releasing an id that is not held does nothing.
        if (found == m_held.end() || found->second.empty()) return;
        found->second.back()->Release();
        found->second.pop_back();
        if (found->second.empty()) m_held.erase(found);
    }
    // The condition's modes against the world state the world manager's cell tracker holds.
    bool ConditionHolds(const PlacedObjectFields& object, const CellLocation& where) override
    {
        RezirUza* world = RezirUza::Get();
        // Without a world the condition is tested against state 0.
        const std::uint32_t state = world != nullptr ? world->GetCellTracker().GetWorldState() : 0;
        return PlacementCondition(where, state, object.condition, object.extra);
    }

    // --- Scene objects --------------------------------------------------------------------
    std::uint64_t CreateSceneObject(const PlacedObjectEntry&) override { return 0; }
    void RemoveSceneObject(std::int32_t, std::uint64_t) override {}
    void ShowSceneObjectAgain(std::int32_t, std::uint64_t) override {}

    // --- Entities -------------------------------------------------------------------------
    std::uint32_t CreateEntityAsync(const PlacedObjectEntry& entry) override
    {
        WorldEntityFactory* factory = GetEntityFactory();
        // 0 is the answer for "no request made" when there is no factory.
        if (factory == nullptr) return 0;
        auto* info = new EntityCreationInfo();
        info->dataID = entry.description;
        info->instanceID = entry.id;
        info->templateInstanceID = entry.linkedId;
        auto* callback = new StreamerCreation(m_creations);
        const std::uint32_t key = factory->CreateFromCreationInfoAsync(info, callback, 0);
        // The two Release calls give up this function's own references once the factory has had
        // the chance to take its own. Neither pointer may be used after them.
        callback->Release();
        info->Release();
        return key;
    }
    void CancelEntityCreation(std::uint32_t handle) override
    {
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->CancelCreationRequest(handle);
    }
    WorldEntity* FindEntity(InstanceID id) override { return GetEntityByInstanceID(id); }
    void PlaceEntity(WorldEntity* entity, const Position& position) override
    {
        ResolvedPosition resolved(position);
        // The flags are forced whatever the constructor chose, so the entity is put at the
        // position from the data and not moved to a nearby spot.
        resolved.flags = (resolved.flags | kPlaceSkipCheck) & ~(kPlaceAllowAdjust | kPlaceSearchFreeSpot);
        SetEntityPosition(entity, resolved, 0);
    }
    void RemoveEntity(WorldEntity* entity) override
    {
        // Marked before the factory is called, so code that runs during the destruction already
        // sees the entity as leaving.
        entity->stateFlags |= kEntityBeingDestroyed;
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->Destroy(entity, kStreamerDestroyReason);
    }
    // No fade is drawn for a leaving object: it goes when its delay ends.
    bool IsShownInCurrentView(WorldEntity*) override { return false; }
    bool HasFadeMark(WorldEntity*) override { return false; }
    bool IsFadeInProgress(WorldEntity*) override { return false; }
    void SetFadeMark(WorldEntity*, bool) override {}

    // --- Render options -------------------------------------------------------------------
    const char* GetRenderOption(const char* name) override
    {
        const RenderOptionValues& options = RenderOptions();
        // The string_view makes this a comparison of text, not of pointers. A name that is not
        // handled here gives an empty string.
        if (std::string_view(name) == "Render.ObjectDrawDistance")
            return OptionName(ObjectDrawDistanceNames(), options.ObjectDrawDistance);
        if (std::string_view(name) == "Render.LandscapeStaticObjectShadows")
            return OptionName(StaticShadowNames(), options.LandscapeStaticObjectShadows);
        return "";
    }

    // --- The cache's answers --------------------------------------------------------------
    void OnProgress(GroupHandle handle, std::uint32_t dataType, DID did, std::uint32_t state, std::uintptr_t,
                    std::uint32_t, LoadRequest*) override
    {
        LandblockPrefetchRequest* request = RequestOf(handle);
        if (request == nullptr) return;
        const bool loaded = state == LoadRequest::kLoaded;
        // Any state other than loaded is reported to the request as failed, so it hears about an
        // id that could not be read as well.
        request->OnDataArrived(dataType, did, loaded ? state : LandblockPrefetchRequest::kStatusFailed);
        // What it depends on is asked for once the cache has let go of its group.
        if (loaded) m_progress[request].arrived.push_back({dataType, did});
    }
    void OnDone(GroupHandle handle, std::uint32_t, std::uintptr_t) override
    {
        LandblockPrefetchRequest* request = RequestOf(handle);
        if (request == nullptr) return;
        // Tells SubmitGroup, which is still waiting inside RequestSet, that its group has already
        // ended and must not be entered in m_pending.
        if (request == m_submitting) m_submittedDone = true;
        m_pending.erase(handle);
        if (DBCacheInterface* cache = GetDBCache()) cache->ReleaseGroup(handle);
        Progress& progress = m_progress[request];
        if (progress.groups > 0) --progress.groups;
        // The request is merely listed here; its dependencies are loaded in FetchDependencies,
        // outside the cache's callback.
        if (progress.groups == 0) Settle(request);
    }

private:
    struct Arrival {
        LandblockPrefetchRequest* request;
        bool hadData;
    };
    // A request's groups in flight, what arrived for it since its dependencies were last
    // asked for, and every id asked for it (a dependency is asked for once).
    struct Progress {
        std::uint32_t groups = 0;
        std::vector<std::pair<std::uint32_t, DID>> arrived;
        std::unordered_set<DID> asked;
    };

    // Hands a set to the cache for the request; the cache may answer before RequestSet returns.
    void SubmitGroup(LandblockPrefetchRequest* request, const DataIDSet& set)
    {
        DBCacheInterface* cache = GetDBCache();
        if (cache == nullptr || set.Count() == 0) return;
        Progress& progress = m_progress[request];
        // Counted before the call because OnDone may run inside it. The count then goes from 0 to
        // 1 and back to 0; if it were raised afterwards, OnDone would find 0 and the count would
        // stay at 1 with no group open.
        ++progress.groups;
        m_submitting = request;
        m_submittedDone = false;
        const GroupHandle handle = cache->RequestSet(kLoadModeObject, set, this, 0);
        m_submitting = nullptr;
        // Has to come before the handle is examined. OnDone has already lowered the count, and
        // lowering it again from 0 would wrap the unsigned value to 4294967295.
        if (m_submittedDone) return;
        if (handle == NullGroupHandle) {
            --progress.groups;
            return;
        }
        m_pending[handle] = request;
    }

    void Settle(LandblockPrefetchRequest* request)
    {
        // A linear search keeps the list in order of arrival and stops a request from being added
        // here twice.
        if (std::find(m_settled.begin(), m_settled.end(), request) == m_settled.end()) m_settled.push_back(request);
    }

    // Every request whose groups are all in asks for what its arrivals depend on; one with
    // nothing more to ask for is complete.
    void FetchDependencies()
    {
        std::vector<LandblockPrefetchRequest*> settled;
        // Swapped out because SubmitGroup can reach Settle through an immediate OnDone, and adding
        // to the vector being walked would invalidate the loop.
        settled.swap(m_settled);
        for (LandblockPrefetchRequest* request : settled) {
            Progress& progress = m_progress[request];
            std::vector<std::pair<std::uint32_t, DID>> arrived;
            // Emptied before the next group goes out, so what arrives for that group lands in a
            // fresh list and old arrivals are not scanned again.
            arrived.swap(progress.arrived);
            DataIDSet dependencies;
            for (const auto& [dataType, did] : arrived)
                CollectDependencies(dataType, did, dependencies);
            DataIDSet set;
            dependencies.ForEach([&](const DataIDSetNode& node) {
                // The insert succeeds just the first time an id is seen for this request, which
                // also ends circular links. If three dependencies are found and one was asked for
                // before, two go into the set.
                if (node.did != InvalidDID && progress.asked.insert(node.did).second) {
                    m_types[node.did] = node.dataType;
                    set.Add(node.GetDataID(), 16);
                }
            });
            // Adds the number of ids asked for at this point, before it is known whether they
            // load.
            dependenciesFetched += set.Count();
            SubmitGroup(request, set);
            if (progress.groups > 0) continue;
            // Arrivals the cache answered at once are asked about on the next round.
            if (!progress.arrived.empty()) {
                m_settled.push_back(request);
                continue;
            }
            m_progress.erase(request);
            m_done.push_back({request, true});
        }
    }

    // What an arrived object of a block's prefetch depends on, by its data type.
    static void CollectDependencies(std::uint32_t dataType, DID did, DataIDSet& out)
    {
        switch (dataType) {
        case LandBlockData::kDataType:
        case SceneDesc::kDataType:
            if (DBObject* object = LoadObject(dataType, did)) {
                object->CollectDependencies(out);
                object->Release();
            }
            return;
        case LBI::kDataType:
            if (DBObject* object = LoadObject(dataType, did)) {
                if (const auto* lbi = dynamic_cast<const LBI*>(object); lbi != nullptr && lbi->entitySet != nullptr)
                    for (const EntityDesc& desc : lbi->entitySet->descs) {
                        const DID placed = desc.GetSourceDID();
                        const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(placed);
                        if (placed != InvalidDID && (type == EntityDesc::kDataType || type == kTemplateDescDataType))
                            out.Add(DataID::Raw(placed, type));
                    }
                object->Release();
            }
            return;
        case EntityDesc::kDataType:
            if (DBObject* object = LoadObject(dataType, did)) {
                if (const auto* desc = dynamic_cast<const EntityDesc*>(object)) {
                    const DID linked = desc->PDID;
                    // A description that names itself adds nothing, and a link to another type of
                    // data is ignored.
                    if (linked != InvalidDID && linked != did &&
                        DataTypeRegistry::GetTypeOfDID(linked) == EntityDesc::kDataType)
                        out.Add(DataID::Raw(linked, EntityDesc::kDataType));
                }
                object->Release();
            }
            return;
        case kTemplateDescDataType: {
            // The entity type resolved to its description.
            const DID description = EntityTypeHelpers::ResolveTypeDID(did);
            if (description != InvalidDID) out.Add(DataID::Raw(description, EntityDesc::kDataType));
            return;
        }
        default: return;
        }
    }

    LandblockPrefetchRequest* RequestOf(GroupHandle handle) const
    {
        const auto found = m_pending.find(handle);
        // During RequestSet the handle is not yet known here, so an unknown one is taken to belong
        // to the request being submitted. At other times m_submitting is null and an unknown
        // handle gives null.
        return found != m_pending.end() ? found->second : m_submitting;
    }

    std::uint32_t TypeOf(std::uint32_t did) const
    {
        const auto found = m_types.find(did);
        return found != m_types.end() ? found->second : 0;
    }

    // The reach the LOD class table gives the description's class (property 362, an
    // enumerated value or a data id); -1 without a class or a record for it.
    static float LightRangeOf(const EntityDesc& desc)
    {
        PropertyValue value;
        std::uint32_t lodClass = 0;
        float range = -1.0f;
        // A class that is present but has no record in the table falls through to -1, whatever the
        // lookup left in range.
        if (desc.GetProperty(kLodClassProperty, value) && (value.GetEnum(lodClass) || value.GetUInt(lodClass)) &&
            LookUpLodDistance(lodClass, range))
            return range;
        return -1.0f;
    }

    // Every placed description of the block's object list, at its frame in the block.
    static void ReadPlacements(const LBI& lbi, const CellLocation& block, LandblockObjects& out)
    {
        PropertyValue nearStreaming;
        bool flag = false;
        // Set before the entity set is tested, so a block without placed entities still reports
        // its flag. The property has to exist, be a bool and be true.
        out.usesNearStreaming =
            lbi.properties.Get(kNearStreamingProperty, nearStreaming) && nearStreaming.GetBool(flag) && flag;
        if (lbi.entitySet == nullptr) return;
        Position origin;
        origin.AssignLocation(block);
        for (const EntityDesc& desc : lbi.entitySet->descs) {
            // Entries without an instance id, and those for which the list gives no position, are
            // left out of both output lists.
            if (desc.RTIID == kInvalidEntityInstanceID) continue;
            LandblockPlacement record;
            record.description = desc.GetSourceDID();
            record.id = desc.RTIID;
            record.linkedId = desc.WBID;
            record.extra = desc.extraWord;
            record.scale = desc.GetScale();
            if (!lbi.GetEntityDescPosition(origin, desc.RTIID, record.position)) continue;
            PropertyValue value;
            record.condition = ReadPlacementModes(desc);
            float range = -1.0f;
            // Copied just when a float could be read; otherwise the record keeps its default.
            if (desc.GetProperty(kRangeProperty, value) && value.GetFloat(range)) record.propertyRange = range;
            record.lightRange = LightRangeOf(desc);
            // Decal volumes and light sources are the list's elements of their own creation
            // kinds; every other element is an entity.
            const std::uint32_t kind = EntityTypeHelpers::GetCreationType(desc);
            if (kind == kDecalVolumeKind || kind == kLightSourceKind) {
                record.kind = static_cast<std::int32_t>(kind);
                record.inside = desc.flagA;
                out.decalsAndLights.push_back(record);
                continue;
            }
            out.placements.push_back(record);
        }
    }

    void Report(const CellLocation& block)
    {
        const LandblockObjectSet* set = m_streamer->FindSet(block);
        // A block for which the streamer has no set is neither counted nor logged.
        if (set == nullptr) return;
        ++loadedLandblocks;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "StaticObjectStreamer: %s loaded (objects: %u normal, %u far, %u near; %s)\n",
                         block.ToString().CStr(), static_cast<unsigned>(set->normalObjects.Count()),
                         static_cast<unsigned>(set->farObjects.Count()),
                         static_cast<unsigned>(set->nearObjects.Count()),
                         set->infoMissing || !m_listRead ? "no object list" : "object list read");
    }

    StaticObjectStreamer* m_streamer = nullptr;
    std::shared_ptr<StreamerCreationTarget> m_creations = std::make_shared<StreamerCreationTarget>();
    LandblockPrefetchRequest* m_submitting = nullptr;
    bool m_submittedDone = false;
    bool m_listRead = false;
    std::unordered_map<GroupHandle, LandblockPrefetchRequest*> m_pending;
    std::unordered_map<LandblockPrefetchRequest*, Progress> m_progress;
    std::vector<LandblockPrefetchRequest*> m_settled;
    std::vector<Arrival> m_done;
    std::unordered_map<std::uint32_t, std::uint32_t> m_types;
    std::unordered_map<std::uint32_t, std::vector<DBObject*>> m_held;
};

// The landblock manager's cells. A cell lives as long as its landblock is resident and goes
// with it, so every cell answers that it cannot be unloaded on its own; the trimmer then keeps
// them all and releases nothing.
class ObjectStreamingServices::TrimmerWorld final : public CellTrimmerWorld {
public:
    void SetTracked(const Position& where) { m_tracked = where; }
    void CollectTrackedCellLocations(std::vector<CellLocation>& out) override
    {
        // Either location may be absent: an invalid load position still lets the player's own
        // location through, and two equal locations are listed once.
        if (m_tracked.IsLocationValid()) out.push_back(m_tracked);
        // The second location is where the player was last placed directly.
        CellLocation player;
        if (RezirUza* world = RezirUza::Get(); world != nullptr && world->GetCellTracker().GetPlayerLocation(player) &&
                                               player.IsLocationValid() && !player.SameFields(m_tracked))
            out.push_back(player);
    }
    LoadedCell* FindCell(const CellLocation& location) override
    {
        Refresh();
        for (LoadedCell& cell : m_cells)
            if (cell.location.SameFields(location)) return &cell;
        return nullptr;
    }
    void ListLoadedCells(std::vector<LoadedCell*>& out) override
    {
        Refresh();
        for (LoadedCell& cell : m_cells)
            out.push_back(&cell);
    }
    void ReleaseCell(const CellLocation&, double) override {}

private:
    void Refresh()
    {
        // The list is rebuilt on each call of FindCell or ListLoadedCells, so a cell pointer from
        // one call must not be used after the next.
        m_cells.clear();
        ClientLandBlockManager* manager = GetClientLandBlockManager();
        if (manager == nullptr) return;
        // Read once, so the cells of one listing share the same time.
        const double now = FrameTiming::Default().FrameClock();
        manager->ForEachCell([&](const CellLocation& location) { m_cells.push_back({location, now, false}); });
    }

    Position m_tracked;
    std::vector<LoadedCell> m_cells;
};

ObjectStreamingServices::ObjectStreamingServices()
    : m_world(std::make_unique<World>()), m_streamer(std::make_unique<StaticObjectStreamer>(*m_world)),
      m_trimmerWorld(std::make_unique<TrimmerWorld>()), m_trimmer(std::make_unique<CellCacheTrimmer>(*m_trimmerWorld))
{
    // Creation answers and completed prefetches cannot reach the streamer before this line.
    m_world->Bind(m_streamer.get());
}

ObjectStreamingServices::~ObjectStreamingServices()
{
    Stop();
    // Stop returns early if the streaming was never started or is already stopped, so open groups
    // are dropped here as well. The members then go in reverse order of declaration, the streamer
    // before the world it refers to.
    m_world->CancelAll();
    m_world->Bind(nullptr);
}

void ObjectStreamingServices::Start()
{
    if (m_started) return;
    m_started = true;
    // Initialized before it is registered, so whoever finds it through the registry gets a
    // streamer that is ready for use.
    m_streamer->Initialize();
    RegisterStaticObjectStreamer(m_streamer.get());
}

void ObjectStreamingServices::Update(const Position& load)
{
    if (!m_started) return;
    m_world->DeliverArrivals();
    m_load = load;
    // With an invalid position the streamer stands still, but arrivals are still delivered and the
    // trimmer still runs.
    if (load.IsLocationValid()) m_streamer->Update(load);
    m_trimmerWorld->SetTracked(load);
    m_trimmer->Trim();
}

bool ObjectStreamingServices::IsAreaReady(const Position& where) const
{
    return m_started && m_streamer->IsAreaReady(where);
}

void ObjectStreamingServices::Stop()
{
    if (!m_started) return;
    // Cleared at once, so a second Stop, such as the destructor's, does nothing, and Update and
    // IsAreaReady already treat the streaming as off.
    m_started = false;
    UnregisterStaticObjectStreamer(m_streamer.get());
    m_streamer->Shutdown();
    // Follows the shutdown because the streamer still calls into World while it puts its objects
    // away.
    m_world->CancelAll();
    m_world->ReleaseHeld();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StaticObjectStreamer: stopped after loading %u landblocks (entities created: %u)\n",
                     m_world->loadedLandblocks, m_world->CreatedEntities());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "StaticObjectStreamer: %u objects fetched for what the landblocks' data depends on\n",
                     m_world->dependenciesFetched);
}

std::uint32_t ObjectStreamingServices::GetLoadedLandblockCount() const
{
    return m_world->loadedLandblocks;
}

std::uint32_t ObjectStreamingServices::GetCreatedEntityCount() const
{
    return m_world->CreatedEntities();
}
