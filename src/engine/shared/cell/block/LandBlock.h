// LandBlock: the resident form of one landblock — its LandBlockData and LBI, its surface
// meshes and (full loads) collision objects, environment cells, block class and instance
// property stores, its water and impassable-cube entities and the BlockEntities that place
// its scenery. BlockResidencyManager makes blocks resident (full or light), keeps them by
// location, counts them in three named process counters, tells residency listeners and the
// message sink, and releases them.
//
// Guarantees: a failed load inside MakeResident leaves no trace (the block is released and
// unregistered, the counters go back); a light load never creates collision objects, water,
// impassable-cube or dynamic entities. The attachment of a block's stored state is created
// only from classes allow-listed for the BlockAttachment interface; any other class records
// E_FAIL. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/object/Interface.h"
#include "core/object/InterfaceHolder.h"
#include "core/string/RefString.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/position/Position.h"

class Archive;
class WorldEntity;
class BlockEntities;
class BlockClassProperties;
class BlockInstanceProperties;
class EnvCell;
class LandBlockData;
class LandBlockMesh;
class LBI;
class PropertyCollection;
class PerfCounter;
struct BlockCreationRecord;

// An object attached to a block's stored state; it decides whether the block may go.
class BlockAttachment : public IUnknown {
public:
    // {43892E41-8F11-49A3-B1FD-E9B0036F1AE8}
    static constexpr IID InterfaceId = MakeGuid(0x43892E41, 0x8F11, 0x49A3, 0xB1FD, 0xE9B0036F1AE8ull);
    virtual bool CanRelease() = 0;

protected:
    ~BlockAttachment() override = default;
};

// A subscriber of a replicated object's changes.
class ReplicaListener {
public:
    virtual ~ReplicaListener() = default;
    virtual void OnReplicaChanged(const CellLocation& location) = 0;
};

// The least of the network layer's replicated-object base a landblock needs: subscriptions
// and change publication.
class ReplicatedObject {
public:
    virtual ~ReplicatedObject() = default;
    void Subscribe(ReplicaListener* listener, bool passive);
    void Unsubscribe(ReplicaListener* listener);
    virtual void PublishChange(bool suppress) = 0;

protected:
    struct Subscription {
        ReplicaListener* listener = nullptr;
        bool passive = false;
    };
    std::vector<Subscription> m_subscriptions;
};

// A request handed to a block; its own handler does the work.
class BlockRequest {
public:
    virtual ~BlockRequest() = default;
    virtual void Handle(HRESULT* result, LandBlock& block) = 0;
};

struct BlockReleaseRequest {
    CellLocation location;
    std::uint32_t reason = 0;
    std::uint32_t keep = 0;
};

class LandBlock : public ReplicatedObject {
public:
    enum LoadMode : std::uint32_t { kNotLoaded = 0, kFull = 1, kLight = 2 };

    LandBlock();
    ~LandBlock() override;
    LandBlock(const LandBlock&) = delete;
    LandBlock& operator=(const LandBlock&) = delete;

    void GetLocation(CellLocation& out) const { out.CopyLocation(location); }
    void HandleRequest(HRESULT* result, BlockRequest& request);
    void Serialize(Archive& archive);
    void PublishChange(bool suppress) override;
    void UnloadContents();
    void SerializeInstanceProperties(Archive& archive);
    void OnStateChanged(std::uint32_t reason) { PublishChange(reason == 2); }
    bool Load(const CellLocation& where, const BlockCreationRecord& record);
    bool LoadLight(const CellLocation& where);
    bool Update();
    RefString GetName() const;
    bool CanRelease();
    bool HasPendingCollision() const;
    DID GetClassDataID() const;
    DID GetSecondaryDataID() const;
    bool CollectCreationInfos(std::unordered_map<InstanceID, class EntityDesc>& out, bool collectOnly);
    // Marks the entities for rebuilding at the next Update.
    void RequestRebuild() { flags |= 1u; }
    // Keeps the hold (with a reference) as the block's attachment, replacing an earlier one;
    // the same hold again changes nothing.
    void SetHold(BlockAttachment* hold);
    // The factory of the block's environment cells (the client's cells carry render geometry).
    virtual EnvCell* CreateEnvCell();

    CellLocation location;
    LandBlockData* landBlockData = nullptr;
    LBI* lbi = nullptr;
    BlockCollisionHolder* collisionHost = nullptr;
    std::uintptr_t primaryCollision = 0;
    std::uintptr_t secondaryCollision = 0;
    std::vector<EnvCell*> cells;
    InstanceID waterEntityID = kInvalidEntityInstanceID;
    InstanceID impassableEntityID = kInvalidEntityInstanceID;
    InterfaceHolder<BlockAttachment> attachment;
    double residentSince = 0.0;
    double lastTime = -1.0;
    bool keepResident = false;
    std::uint32_t requestCount = 0;
    BlockClassProperties* classProperties = nullptr;
    BlockInstanceProperties* instanceProperties = nullptr;
    LandBlockMesh* mesh = nullptr;
    BlockEntities* entities = nullptr;
    std::uint32_t loadMode = kNotLoaded;
    std::uint32_t flags = 0;

private:
    bool LoadBody(const CellLocation& where, const BlockCreationRecord& record);
    bool LoadMesh();
    void CreateCells();
    void CreateBlockEntities();
    void CreateWaterEntity();
    void CreateImpassableEntity();
    void RebuildEntities();
    bool LoadEntities();
    void DestroyEntityByID(InstanceID& id);
};

// The world's side of the residency manager: told that the set of resident blocks changed,
// and handed the three notices the manager passes on. Installed by the world manager.
class BlockWorldLink : public IUnknown {
public:
    virtual void OnResidencyChanged() = 0;
    virtual void OnBlockNoticeA(std::uintptr_t argument) = 0;
    virtual void OnBlockNoticeB(std::uintptr_t argument) = 0;
    virtual void OnBlockNoticeC(std::uintptr_t first, std::uintptr_t second) = 0;

protected:
    ~BlockWorldLink() override = default;
};

// Tells the listeners on the entity's component of type 11 (last first) that its cell came in;
// whether every one answered true. False for an entity without the component.
bool RunStateComponentEntries(WorldEntity* entity);

class ResidencyListener {
public:
    virtual ~ResidencyListener() = default;
    virtual void OnResident(const CellLocation& location, const BlockCreationRecord& record) = 0;
    virtual void OnRelease(const CellLocation& location, const BlockReleaseRequest& request) = 0;
};

class BlockResidencyManager {
public:
    enum MakeResidentCode : std::uint32_t { kResident = 0, kLoadFailed = 1, kSinkRefused = 2, kNoBlock = 3 };
    enum ReleaseCode : std::uint32_t { kReleased = 0, kNotReleasable = 4, kKept = 5 };

    BlockResidencyManager();
    virtual ~BlockResidencyManager();
    BlockResidencyManager(const BlockResidencyManager&) = delete;
    BlockResidencyManager& operator=(const BlockResidencyManager&) = delete;

    // Registers the three named counters (start-up; repeat calls keep the first handles).
    static void RegisterCounters();

    std::uint32_t GetOrMakeResident(const CellLocation& where, const BlockCreationRecord& record, LandBlock*& out,
                                    bool light = false);
    bool ReleaseIfPossible(const BlockReleaseRequest& request, std::uint32_t& code);
    bool ReleaseAll();
    // Releases every block whatever it answers (the physics kit is about to stop).
    void ReleaseEveryBlock();
    bool IsReleasable(const BlockReleaseRequest& request);
    LandBlock* FindResident(const CellLocation& where) const;
    std::uint32_t GetResidentCount() const { return static_cast<std::uint32_t>(m_resident.size()); }
    static std::int64_t GetResidentCounterValue();
    static std::int64_t GetPrivateInstancedCount();
    static std::int64_t GetGlobalInstancedCount();
    void AddListener(ResidencyListener* listener);
    void RemoveListener(ResidencyListener* listener);
    // Calls fn(block) for every resident block.
    template <class Fn> void ForEach(Fn&& fn) const
    {
        for (const auto& [key, block] : m_resident)
            fn(*block);
    }
    // The per-frame step: every resident block's Update.
    void UpdateAll();

    // Values kept by location for other units (the physics layer's collision data); the
    // manager neither owns nor reads them. A second add for a location replaces the value.
    void AddLocationEntry(const CellLocation& where, void* value);
    void RemoveLocationEntry(const CellLocation& where);
    void* FindLocationEntry(const CellLocation& where) const;

    // The world link is held with one reference (the old one released) and its result word
    // cleared; the notices reach it only while that word is no failure.
    void SetWorldLink(BlockWorldLink* link);
    BlockWorldLink* GetWorldLink() const { return m_worldLink.Get(); }
    void SetWorldLinkResult(HRESULT result) { m_worldLinkResult = result; }
    void NotifyWorldLink();
    void ForwardBlockNoticeA(std::uintptr_t argument);
    void ForwardBlockNoticeB(std::uintptr_t argument);
    void ForwardBlockNoticeC(std::uintptr_t first, std::uintptr_t second);

    std::uint32_t MakeResident(const CellLocation& where, const BlockCreationRecord& record, LandBlock*& block,
                               bool light);
    std::uint32_t ReleaseResident(LandBlock*& block);

protected:
    virtual LandBlock* CreateLandBlock() { return new LandBlock(); }

private:
    void Register(LandBlock* block);
    void Unregister(LandBlock* block);

    BlockWorldLink* LiveWorldLink() const { return m_worldLink && !FAILED(m_worldLinkResult) ? m_worldLink.Get() : nullptr; }

    std::unordered_map<BlockKey, LandBlock*, BlockKeyHash> m_resident;
    std::vector<ResidencyListener*> m_listeners;
    std::unordered_map<BlockKey, void*, BlockKeyHash> m_locationEntries;
    InterfaceHolder<BlockWorldLink> m_worldLink;
    HRESULT m_worldLinkResult = S_OK;
};

// Start-up: the named counters and the process's manager. Frame loop: every resident block's
// Update. Shutdown: every block released (their entities destroyed) and the manager deleted.
void RegisterResidentLandblocks();
void UpdateResidentLandblocks();
void ShutdownResidentLandblocks();
// Every resident block released now, their physics worlds with them; the manager stays.
void ReleaseResidentLandblocks();

// The process's manager (installed by start-up; null otherwise).
void SetBlockResidencyManager(BlockResidencyManager* manager);
BlockResidencyManager* GetBlockResidencyManager();
// Allow-lists a class for block attachments in stored block state.
void RegisterBlockAttachmentClass(REFCLSID classId);
