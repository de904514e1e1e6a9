/*
 * Brings landblocks into memory, keeps them findable by location and takes them out again. A
 * request goes through the residency manager, which files a block under its location key, has it
 * load data, LBI, properties, mesh, cells and entities in that order, and then announces it to the
 * endpoint sink and the listeners. Release runs the other way, and the block's destructor frees
 * whatever a load got as far as making. The adapters near the end answer physics and property
 * queries by looking blocks up through the shared manager pointer, so they follow whichever
 * manager is installed.
 */
#include "engine/shared/cell/block/LandBlock.h"

#include <algorithm>
#include <new>

#include "engine/shared/physics/query/WorldLocationQueries.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/perf/PerfCounter.h"
#include "core/serialize/SerializeWords.h"
#include "core/time/Clock.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/cell/block/BlockEntities.h"
#include "engine/shared/cell/block/BlockPhysics.h"
#include "engine/shared/cell/block/BlockPlacement.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/EnvCell.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"

namespace landblock_detail {

// Exactly the largest float widened to double, so a value that went through the archive as a float
// still compares equal on reading.
constexpr double kUnsetTime = 3.4028234663852886e38;

InterfaceHolder<PerfCounter> g_resident, g_private, g_global;
BlockResidencyManager* g_manager = nullptr;

// Without a clock every time is 0.0, which keeps relative times consistent with each other.
double FrameTime()
{
    Clock* clock = Clock::Get();
    return clock != nullptr ? clock->GetFrameTime() : 0.0;
}

// A time stored relative to the current frame time; the float maximum stands for "unset".
void SerializeRelativeTime(Archive& archive, double& time)
{
    // With a frame time of 100, a time of 130 is written as 30; a reader whose frame time is 500
    // restores 530. A negative time is written as the float maximum and comes back as -1.0,
    // whatever the reader's clock says.
    const double now = FrameTime();
    float stored = time < 0.0 ? static_cast<float>(kUnsetTime) : static_cast<float>(time - now);
    SerializeFloatField(archive, stored);
    if (archive.IsReading() && !archive.IsInError())
        time = static_cast<double>(stored) >= kUnsetTime ? -1.0 : now + static_cast<double>(stored);
}

// Instance 0 moves only the resident counter. Instance 5 also moves the global one and 0x800 the
// private one. Counters that are not registered yet are skipped, so counting up and down must both
// happen while they exist for the totals to balance.
void Count(const CellLocation& location, bool up)
{
    auto step = [up](InterfaceHolder<PerfCounter>& counter) {
        if (!counter) return;
        if (up)
            counter->Increment();
        else
            counter->Decrement();
    };
    step(g_resident);
    if (location.instance >= 1 && location.instance <= 0x7FF) step(g_global);
    if (location.instance >= 0x800 && location.instance <= 0xFFF) step(g_private);
}

RefString Text(const CellLocation& location)
{
    RefString text;
    location.ToString(text);
    return text;
}

// A resolved placement at the block with the given origin: bits 0 and 2 clear, bit 1 set.
ResolvedPosition BlockPlacement(const CellLocation& location, const Vec3& origin)
{
    Position where;
    where.CopyLocation(location);
    where.frame.origin = origin;
    ResolvedPosition resolved(where);
    resolved.flags = (resolved.flags & ~0x5u) | 0x2u;
    return resolved;
}

} // namespace landblock_detail

using namespace landblock_detail;

// --- ReplicatedObject --------------------------------------------------------------------

void ReplicatedObject::Subscribe(ReplicaListener* listener, bool passive)
{
    // A null listener is ignored, but a repeated one is stored again and then notified once per
    // entry; Unsubscribe drops all of its entries together.
    if (listener != nullptr) m_subscriptions.push_back({listener, passive});
}

void ReplicatedObject::Unsubscribe(ReplicaListener* listener)
{
    std::erase_if(m_subscriptions, [listener](const Subscription& s) { return s.listener == listener; });
}

// --- LandBlock ---------------------------------------------------------------------------

// The location starts invalid (a new CellLocation).
LandBlock::LandBlock() : residentSince(FrameTime()) {}

// The contents go first because the cells were attached from records that the LBI holds; the LBI
// and the block data are released only once nothing built from them is left.
LandBlock::~LandBlock()
{
    UnloadContents();
    attachment.Reset();
    if (lbi != nullptr) lbi->Release();
    if (landBlockData != nullptr) landBlockData->Release();
}

void LandBlock::HandleRequest(HRESULT* result, BlockRequest& request)
{
    ++requestCount;
    request.Handle(result, *this);
}

// Passive subscribers are passed over. The loop walks m_subscriptions directly, so a listener must
// not subscribe or unsubscribe from inside OnReplicaChanged.
void LandBlock::PublishChange(bool suppress)
{
    if (suppress) return;
    for (const Subscription& s : m_subscriptions)
        if (!s.passive) s.listener->OnReplicaChanged(location);
}

void LandBlock::SerializeInstanceProperties(Archive& archive)
{
    // Reading replaces the old properties outright: they are dropped before the presence flag is
    // read, so a stream without properties leaves the block with none instead of stale ones.
    if (archive.IsReading() && !archive.IsInError() && instanceProperties != nullptr) {
        instanceProperties->Release();
        instanceProperties = nullptr;
    }
    bool present = instanceProperties != nullptr;
    archive.SerializeBool(present);
    if (archive.IsInError()) return;
    if (!present) {
        if (archive.IsReading()) instanceProperties = nullptr;
        return;
    }
    if (archive.IsReading()) {
        CreateBlockInstanceProperties(&instanceProperties);
        // Without an object to read into, the rest of the stream cannot be consumed, so the
        // archive is put in error and Serialize stops there.
        if (instanceProperties == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    instanceProperties->Serialize(archive);
}

// The order of the fields is the stream format, so reading and writing share this one path. With
// flag 4000 set, only the instance properties are carried and the times, request count, hold flag
// and attachment stay as they were.
void LandBlock::Serialize(Archive& archive)
{
    SerializeInstanceProperties(archive);
    if (archive.IsInError() || archive.HasFlag4000()) return;
    SerializeRelativeTime(archive, residentSince);
    SerializeRelativeTime(archive, lastTime);
    archive.SerializeUInt32(requestCount);
    archive.SerializeBool(keepResident);
    if (archive.IsInError()) return;
    // Only classes allow-listed for BlockAttachment are created from the stream.
    SerializeInterface(archive, attachment);
}

// The mode is set before LoadBody because the body and its helpers branch on it: only a full load
// gets a collision holder, water and impassable entities, and the creation info pass.
bool LandBlock::Load(const CellLocation& where, const BlockCreationRecord& record)
{
    loadMode = kFull;
    return LoadBody(where, record);
}

// A light load still builds the mesh, the cells and the block entities' data, but its cells only
// attach their record and take no collision structure.
bool LandBlock::LoadLight(const CellLocation& where)
{
    loadMode = kLight;
    const BlockCreationRecord empty;
    return LoadBody(where, empty);
}

bool LandBlock::Update()
{
    // Bit 0 asks for a rebuild. It is cleared after the work, so several requests made between two
    // updates cost one rebuild.
    if ((flags & 1u) != 0) {
        RebuildEntities();
        flags &= ~1u;
    }
    return true;
}

RefString LandBlock::GetName() const
{
    return RefString::FromFormat("Block %s", Text(location).CStr());
}

// A block without a collision holder, such as a light one, has nothing pending and answers false.
bool LandBlock::HasPendingCollision() const
{
    return collisionHost != nullptr && collisionHost->GetPendingWorkCount() != 0;
}

// The value may be stored either as an unsigned integer or as an enumeration, so both readings are
// tried before giving InvalidDID. LoadEntities depends on this, which is why LoadBody binds the
// instance properties first.
DID LandBlock::GetClassDataID() const
{
    PropertyValue value;
    std::uint32_t word = 0;
    if (instanceProperties == nullptr || !instanceProperties->Inq(kBlockClassKeyProperty, value)) return InvalidDID;
    if (value.GetUInt(word) || value.GetEnum(word)) return word;
    return InvalidDID;
}

DID LandBlock::GetSecondaryDataID() const
{
    PropertyValue value;
    std::uint32_t word = 0;
    if (instanceProperties == nullptr || !instanceProperties->Inq(kBlockSecondaryDIDProperty, value))
        return InvalidDID;
    if (value.GetUInt(word) || value.GetEnum(word)) return word;
    return InvalidDID;
}

// A block with no entities object answers false, and LoadBody treats that as a failed load.
bool LandBlock::CollectCreationInfos(std::unordered_map<InstanceID, EntityDesc>& out, bool collectOnly)
{
    return entities != nullptr && entities->CollectCreationInfos(out, collectOnly);
}

void LandBlock::SetHold(BlockAttachment* hold)
{
    // Setting the same attachment again changes nothing. For a different one, the new reference is
    // taken before the old attachment is dropped, so the new one survives even if the old one held
    // its last reference.
    if (hold == attachment.Get()) return;
    if (hold != nullptr) hold->AddRef();
    attachment.Reset();
    if (hold != nullptr) attachment.Attach(hold);
}

// The block's own reasons to stay come first: the resident flag, unfinished collision work and
// entities the contents service reports here. Only when none applies does the attachment decide,
// and without an attachment the answer is yes. A service that reports nothing counts as an empty
// block.
bool LandBlock::CanRelease()
{
    if (keepResident) return false;
    if (HasPendingCollision()) return false;
    std::vector<WorldEntity*> held;
    if (GetBlockContentsService().CollectAt(location, held) && !held.empty()) return false;
    if (attachment) return attachment->CanRelease();
    return true;
}

// Each step relies on earlier ones: the LBI is named by the block data, the entities need the
// bound properties and the mesh, and the surface collisions need the holder and the mesh. A false
// return undoes nothing; MakeResident then deletes the block, and the destructor frees the partial
// contents.
bool LandBlock::LoadBody(const CellLocation& where, const BlockCreationRecord& record)
{
    location.CopyLocation(where);
    // A location must name a region, both block coordinates and a valid cell before the data
    // source is asked.
    if (location.region == 0 || location.blockX == kNoBlock || location.blockY == kNoBlock ||
        location.cell == CellInvalid)
        return false;
    BlockObjectSource& source = GetBlockObjectSource();
    // The source hands out a new reference on each call, so the one from an earlier load is given
    // back before the pointer is overwritten.
    if (landBlockData != nullptr) landBlockData->Release();
    landBlockData = source.GetLandBlockData(location);
    if (landBlockData == nullptr) {
        BlockWarning(RefString::FromFormat("Failed to load LandBlockData for %s: missing from datfiles?",
                                           Text(location).CStr()));
        return false;
    }
    landBlockData->PrepareDerivedData();
    if (landBlockData->lbiDataID != InvalidDID) {
        if (lbi != nullptr) lbi->Release();
        lbi = source.GetLBI(landBlockData->lbiDataID);
        if (lbi == nullptr) {
            BlockWarning(RefString::FromFormat(
                "Could not load LBI for block %s.  Check for previous missing data messages.\n", Text(location).CStr()));
            return false;
        }
    }
    if (instanceProperties == nullptr) CreateBlockInstanceProperties(&instanceProperties);
    if (instanceProperties != nullptr) instanceProperties->Bind(location, record);
    if (classProperties == nullptr) CreateBlockClassProperties(&classProperties);
    if (classProperties != nullptr) classProperties->Bind(location);
    if (loadMode == kFull && collisionHost == nullptr) {
        if (BlockCollisionFactory* factory = GetBlockCollisionFactory()) collisionHost = factory->CreateHolder(location);
    }
    delete mesh;
    mesh = new LandBlockMesh(nullptr);
    if (!LoadMesh()) return false;
    CreateCells();
    if (entities == nullptr && !LoadEntities()) return false;
    if (loadMode == kFull) {
        CreateBlockEntities();
        const std::uint32_t mode = GetProcessModeWord();
        // Skipped when bit 30 of the mode is set, and also for the exact word 0x80000011, which
        // has bit 30 clear and so needs the second test. The map itself is discarded; only success
        // or failure of the pass matters to the load.
        if ((mode & 0x40000000u) == 0 && mode != 0x80000011u) {
            std::unordered_map<InstanceID, EntityDesc> fresh;
            if (!CollectCreationInfos(fresh, false)) return false;
        }
    }
    return true;
}

// On failure the entities object may stay in the member half loaded. RebuildEntities deletes it
// itself, while a failed first load leaves that to the block's destructor.
bool LandBlock::LoadEntities()
{
    entities = new (std::nothrow) BlockEntities();
    if (entities == nullptr) return false;
    Position block;
    block.CopyLocation(location);
    if (!entities->Load(block, GetClassDataID(), mesh)) return false;
    return true;
}

bool LandBlock::LoadMesh()
{
    // The mesh owns a reference of its own to the data, separate from the block's, hence the
    // Release here and the AddRef below.
    if (mesh->data != nullptr) mesh->data->Release();
    // The body has just loaded this location's data: the mesh shares it instead of asking the
    // source again (a source without a cache reads and decodes the whole block each time).
    mesh->data = landBlockData;
    if (mesh->data != nullptr)
        mesh->data->AddRef();
    else
        mesh->data = GetBlockObjectSource().GetLandBlockData(location);
    if (mesh->data == nullptr) {
        BlockWarning(RefString::FromFormat("LandBlockMesh: Failed to load LandBlockData (%s) - missing from dat files",
                                           Text(location).CStr()));
        return false;
    }
    if (mesh->primary == nullptr && FAILED(BuildSurfaceMesh(*mesh->data, 0, false, false, mesh->primary)))
        return false;
    // All three bits of 0x80000011 must be set, but others may be too, so 0x80000013 passes here.
    // Other modes build the second surface only if the data has one.
    const bool wanted =
        (GetProcessModeWord() & 0x80000011u) == 0x80000011u || mesh->data->HasSecondarySurface();
    if (wanted && mesh->secondary == nullptr &&
        FAILED(BuildSurfaceMesh(*mesh->data, 1, false, false, mesh->secondary)))
        return false;
    return true;
}

EnvCell* LandBlock::CreateEnvCell()
{
    return new EnvCell();
}

// Runs once per set of cells: a block that already has cells, or has no LBI, is left alone. Ids
// without a record and cells that fail to attach are skipped, so cells can hold fewer entries than
// the LBI lists, and one bad cell does not fail the load.
void LandBlock::CreateCells()
{
    if (!cells.empty() || lbi == nullptr) return;
    for (std::uint16_t id : lbi->cellIds) {
        const LBICellRecordRef* record = lbi->cellRecords.FindValue(id);
        if (record == nullptr || *record == nullptr) continue;
        EnvCell* cell = CreateEnvCell();
        if (cell == nullptr) continue;
        bool attached = false;
        // A full load attaches through the collision holder, so without one no branch applies and
        // no cell is kept.
        if (loadMode == kFull && collisionHost != nullptr)
            attached = cell->Attach(*record, collisionHost->GetCellHost());
        else if (loadMode == kLight)
            attached = cell->AttachRecord(*record);
        if (!attached) {
            delete cell;
            continue;
        }
        cells.push_back(cell);
    }
    // The holder hears that the cells are complete before its new objects are published.
    if (collisionHost != nullptr && loadMode == kFull) collisionHost->CellsBuilt();
    if (collisionHost != nullptr) collisionHost->PublishNewObjects();
}

// A surface gets a collision object only while its handle is 0, and a handle of 0 coming back
// means there is nothing to add. NoteChanged comes last, so the holder is told once, after all the
// additions.
void LandBlock::CreateBlockEntities()
{
    if (collisionHost != nullptr && mesh != nullptr) {
        if (const SurfaceMesh* primary = mesh->GetPrimaryMesh(); primary != nullptr && primaryCollision == 0) {
            primaryCollision = collisionHost->CreateSurfaceCollision(*landBlockData, *primary, 0);
            if (primaryCollision != 0) collisionHost->Add(primaryCollision);
        }
        if (landBlockData->HasSecondarySurface()) {
            if (const SurfaceMesh* secondary = mesh->GetSecondaryMesh();
                secondary != nullptr && secondaryCollision == 0) {
                secondaryCollision = collisionHost->CreateSurfaceCollision(*landBlockData, *secondary, 1);
                if (secondaryCollision != 0) collisionHost->Add(secondaryCollision);
            }
        }
    }
    if (landBlockData->hasWater && loadMode == kFull) CreateWaterEntity();
    // Missing mesh data counts as impassable, the same as data that says so.
    if ((mesh == nullptr || mesh->data == nullptr || !mesh->data->passable) && loadMode == kFull)
        CreateImpassableEntity();
    if (collisionHost != nullptr) collisionHost->NoteChanged();
}

// A missing description or a failed creation only costs the block its water; the load goes on. The
// entity is remembered by id, not by pointer, so unloading copes with one that has been destroyed
// in the meantime.
void LandBlock::CreateWaterEntity()
{
    BlockEntityHost& host = GetBlockEntityHost();
    const DID water = landBlockData->waterDataIDs[5];
    if (water == InvalidDID) {
        BlockWarning(RefString("Block's water entity returned INVALID_DID!"));
        return;
    }
    EntityCreationInfo* info = new EntityCreationInfo();
    info->dataID = water;
    info->flags |= EntityCreationInfo::kFlagNeverStored;
    WorldEntity* entity = host.CreateEntity(info);
    info->Release();
    if (entity == nullptr) {
        BlockWarning(RefString("Failed to create water entity for block!"));
        return;
    }
    waterEntityID = entity->instanceID;
    // The height is the negated fourth plane term: a waterPlane[3] of -12 puts the entity at z 12.
    host.PlaceEntity(entity, BlockPlacement(location, Vec3(0.0f, 0.0f, -landBlockData->waterPlane[3])));
}

void LandBlock::CreateImpassableEntity()
{
    BlockEntityHost& host = GetBlockEntityHost();
    const DID cube = GetBlockObjectSource().GetImpassableCubeDataID();
    if (cube == InvalidDID) {
        BlockWarning(RefString("Impassable object does not exist.\n"));
        return;
    }
    EntityCreationInfo* info = new EntityCreationInfo();
    info->dataID = cube;
    info->MarkKind81();
    const std::uint32_t type = GetBlockObjectSource().GetCreationType(cube);
    // A description with the wrong creation type is reported but still used, with the type forced
    // on this one creation info.
    if (type != kCreationTypeSharedStaticImmobile) {
        RefString name;
        GetEntityCreationTypeName(type, name);
        BlockWarning(RefString::FromFormat(
            "Impassable cube entity should be marked SharedStaticImmobile! This one has creation type '%s'.",
            name.CStr()));
        info->SetCreationType(kCreationTypeSharedStaticImmobile);
    }
    WorldEntity* entity = host.CreateEntity(info);
    info->Release();
    if (entity == nullptr) {
        BlockWarning(RefString("Failed to create impassable entity for block!\n"));
        return;
    }
    // The id is stored before the bounds check, so an entity without bounds, which is never
    // placed, is still destroyed when the block unloads.
    impassableEntityID = entity->instanceID;
    float box[6] = {};
    if (!host.GetPhysicsBounds(entity, box)) {
        BlockWarning(RefString("Impassable entity has no physics bounds!\n"));
        return;
    }
    // Compares the terrain's height range with the cube's own height. Terrain from 10 to 250 spans
    // 240; a box from z -100 to 100 is 200 high, so the warning is given. The cube is placed at z
    // 10 all the same.
    const float range = landBlockData->primaryMaxHeight - landBlockData->primaryMinHeight;
    const float height = box[5] - box[2];
    if (range > height)
        BlockWarning(RefString::FromFormat("Impassable Error: Min and max height of more than %.01f meters; cannot "
                                           "handle more then %.01f meters for block %s.\n",
                                           static_cast<double>(range), static_cast<double>(height),
                                           Text(location).CStr()));
    // A refused placement destroys the entity at once and clears the id, so unloading does not
    // look for it again.
    if (host.PlaceEntity(entity, BlockPlacement(location, Vec3(0.0f, 0.0f, landBlockData->primaryMinHeight))) != 0) {
        host.DestroyEntity(entity, 1);
        impassableEntityID = kInvalidEntityInstanceID;
    }
}

// Takes the id by reference to clear it even when the entity is no longer found, which makes a
// second call do nothing.
void LandBlock::DestroyEntityByID(InstanceID& id)
{
    if (id == kInvalidEntityInstanceID) return;
    BlockEntityHost& host = GetBlockEntityHost();
    if (WorldEntity* entity = host.FindEntity(id)) host.DestroyEntity(entity, 1);
    id = kInvalidEntityInstanceID;
}

// The surface collisions leave the holder before they are destroyed, and both happen while the
// holder is still there. Every pointer, handle and id is reset as it is dropped, so a repeated
// call finds nothing to do. The block data and the LBI stay; the destructor releases them.
void LandBlock::UnloadContents()
{
    delete entities;
    entities = nullptr;
    delete mesh;
    mesh = nullptr;
    for (std::uintptr_t* object : {&primaryCollision, &secondaryCollision}) {
        if (*object == 0) continue;
        if (collisionHost != nullptr) {
            collisionHost->Remove(*object);
            collisionHost->DestroySurfaceCollision(*object);
        }
        *object = 0;
    }
    DestroyEntityByID(waterEntityID);
    DestroyEntityByID(impassableEntityID);
    if (collisionHost != nullptr) {
        if (BlockCollisionFactory* factory = GetBlockCollisionFactory()) factory->ReleaseHolder(collisionHost);
        collisionHost = nullptr;
    }
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        delete *it;
    cells.clear();
    if (instanceProperties != nullptr) instanceProperties->Release();
    instanceProperties = nullptr;
    if (classProperties != nullptr) classProperties->Release();
    classProperties = nullptr;
}

// Only a block that already had entities is rebuilt, using its existing mesh. If the reload fails
// the block is left with none and the sink is not told. On success the sink gets a reference, and
// the block goes on owning the object.
void LandBlock::RebuildEntities()
{
    if (entities != nullptr) {
        delete entities;
        entities = nullptr;
        if (!LoadEntities()) {
            delete entities;
            entities = nullptr;
        }
    }
    if (entities == nullptr) return;
    if (BlockEntitiesSink* sink = GetBlockEntitiesSink()) {
        Position block;
        block.CopyLocation(location);
        sink->Receive(block, *entities);
    }
}

// --- BlockResidencyManager ---------------------------------------------------------------

BlockResidencyManager::BlockResidencyManager() = default;

// Counts down by hand instead of calling Unregister, which would erase from the map while it is
// being walked.
BlockResidencyManager::~BlockResidencyManager()
{
    for (auto& [key, block] : m_resident) {
        Count(block->location, false);
        delete block;
    }
    m_resident.clear();
    if (g_manager == this) g_manager = nullptr;
}

// Counters that already exist are kept, so a repeated call does not reset their values.
void BlockResidencyManager::RegisterCounters()
{
    if (!g_resident)
        RegisterNamedCounter(g_resident, "Block_ResidentBlocks_Counter", "Number of resident blocks in this process.", 1, true, false, 1.0);
    if (!g_private)
        RegisterNamedCounter(g_private, "Block_ResidentPrivateInstancedBlocks_Counter",
                             "Number of resident private instanced blocks in this process.", 1, true, false, 1.0);
    if (!g_global)
        RegisterNamedCounter(g_global, "Block_ResidentGlobalInstancedBlocks_Counter",
                             "Number of resident global instanced blocks in this process.", 1, true, false, 1.0);
}

std::int64_t BlockResidencyManager::GetResidentCounterValue()
{
    return g_resident ? g_resident->GetValue() : 0;
}

std::int64_t BlockResidencyManager::GetPrivateInstancedCount()
{
    return g_private ? g_private->GetValue() : 0;
}

std::int64_t BlockResidencyManager::GetGlobalInstancedCount()
{
    return g_global ? g_global->GetValue() : 0;
}

// The key comes from the block's current location, so that must be set beforehand and must still
// give the same key when Unregister computes it again.
void BlockResidencyManager::Register(LandBlock* block)
{
    m_resident[BlockKey(block->location)] = block;
    Count(block->location, true);
}

void BlockResidencyManager::Unregister(LandBlock* block)
{
    auto it = m_resident.find(BlockKey(block->location));
    // The pointer is compared too, so a block cannot remove another one filed under the same key,
    // and the counters move only when an entry is really erased.
    if (it == m_resident.end() || it->second != block) return;
    m_resident.erase(it);
    Count(block->location, false);
}

// Takes over a block passed in, or creates one if it is null. On a failed load or a refused
// endpoint the block is deleted and the caller's pointer set to null, so only kResident leaves a
// usable block behind.
std::uint32_t BlockResidencyManager::MakeResident(const CellLocation& where, const BlockCreationRecord& record,
                                                 LandBlock*& block, bool light)
{
    if (block == nullptr) block = CreateLandBlock();
    if (block == nullptr) return kNoBlock;
    block->lastTime = FrameTime();
    // Registered under the requested location before the load fills the block's own.
    block->location.CopyLocation(where);
    Register(block);
    const bool loaded = light ? block->LoadLight(where) : block->Load(where, record);
    if (!loaded) {
        // Unregister finds the entry by the block's location, so the requested one is put back in
        // case the load left a different one.
        block->location.CopyLocation(where);
        Unregister(block);
        delete block;
        block = nullptr;
        return kLoadFailed;
    }
    if (BlockEndpointSink* sink = GetBlockEndpointSink(); sink != nullptr && FAILED(sink->RegisterEndpoint(*block))) {
        Unregister(block);
        delete block;
        block = nullptr;
        return kSinkRefused;
    }
    return kResident;
}

// Releases without asking CanRelease or telling the listeners; ReleaseIfPossible does both first.
// The endpoint goes while the block still exists, since the sink is handed the block itself.
std::uint32_t BlockResidencyManager::ReleaseResident(LandBlock*& block)
{
    if (block == nullptr) return kReleased;
    if (BlockEndpointSink* sink = GetBlockEndpointSink()) sink->RemoveEndpoint(*block);
    Unregister(block);
    delete block;
    block = nullptr;
    return kReleased;
}

std::uint32_t BlockResidencyManager::GetOrMakeResident(const CellLocation& where, const BlockCreationRecord& record,
                                                      LandBlock*& out, bool light)
{
    // A resident block is returned as it is, whatever light says: a block loaded light is not
    // upgraded to a full load, and neither listeners nor entities are notified again.
    out = FindResident(where);
    if (out != nullptr) return kResident;
    const std::uint32_t code = MakeResident(where, record, out, light);
    if (code != kResident) return code;
    // Listeners are called last added first, and all of them before the new entities run their
    // state component entries.
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
        (*it)->OnResident(where, record);
    std::vector<WorldEntity*> fresh;
    GetBlockContentsService().ListNewEntities(where, fresh);
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
        RunStateComponentEntries(*it);
    return code;
}

// A second value for the same location replaces the first. Only the pointer is kept; removing the
// entry does not free what it points to.
void BlockResidencyManager::AddLocationEntry(const CellLocation& where, void* value)
{
    m_locationEntries[BlockKey(where)] = value;
}

void BlockResidencyManager::RemoveLocationEntry(const CellLocation& where)
{
    m_locationEntries.erase(BlockKey(where));
}

void* BlockResidencyManager::FindLocationEntry(const CellLocation& where) const
{
    auto it = m_locationEntries.find(BlockKey(where));
    return it != m_locationEntries.end() ? it->second : nullptr;
}

void BlockResidencyManager::SetWorldLink(BlockWorldLink* link)
{
    // The reference is taken before the old link is dropped, so setting the current link again
    // does not destroy it. The stored result starts over at S_OK with each link.
    if (link != nullptr) link->AddRef();
    m_worldLink.Reset();
    if (link != nullptr) m_worldLink.Attach(link);
    m_worldLinkResult = S_OK;
}

// Without a live link this notice, like the forwarded ones below, is dropped silently.
void BlockResidencyManager::NotifyWorldLink()
{
    if (BlockWorldLink* link = LiveWorldLink()) link->OnResidencyChanged();
}

void BlockResidencyManager::ForwardBlockNoticeA(std::uintptr_t argument)
{
    if (BlockWorldLink* link = LiveWorldLink()) link->OnBlockNoticeA(argument);
}

void BlockResidencyManager::ForwardBlockNoticeB(std::uintptr_t argument)
{
    if (BlockWorldLink* link = LiveWorldLink()) link->OnBlockNoticeB(argument);
}

void BlockResidencyManager::ForwardBlockNoticeC(std::uintptr_t first, std::uintptr_t second)
{
    if (BlockWorldLink* link = LiveWorldLink()) link->OnBlockNoticeC(first, second);
}

bool RunStateComponentEntries(WorldEntity* entity)
{
    return entity != nullptr && NotifyEntityCell(entity);
}

// Reasons 2 and 3 override a block's refusal, so even one marked keepResident can go. A location
// with no resident block is never releasable.
bool BlockResidencyManager::IsReleasable(const BlockReleaseRequest& request)
{
    LandBlock* block = FindResident(request.location);
    if (block == nullptr) return false;
    if (block->CanRelease()) return true;
    return request.reason == 2 || request.reason == 3;
}

bool BlockResidencyManager::ReleaseIfPossible(const BlockReleaseRequest& request, std::uint32_t& code)
{
    if (!IsReleasable(request)) {
        code = kNotReleasable;
        return false;
    }
    // With keep set the request is only a question: it succeeds with kKept and the block stays
    // untouched.
    if (request.keep != 0) {
        code = kKept;
        return true;
    }
    LandBlock* block = FindResident(request.location);
    // The block and then the listeners hear of the release while it is still resident, so they can
    // still look it up; it is deleted only afterwards.
    block->OnStateChanged(request.reason);
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
        (*it)->OnRelease(block->location, request);
    code = ReleaseResident(block);
    return true;
}

void BlockResidencyManager::ReleaseEveryBlock()
{
    // Starts from the first entry each round because releasing erases it. The loop ends only if
    // each block's location still gives the key it is filed under.
    while (!m_resident.empty()) {
        LandBlock* block = m_resident.begin()->second;
        ReleaseResident(block);
    }
}

// Unlike ReleaseEveryBlock, this respects refusals and tells the listeners. It stops at the first
// block that may not go, and those released before it stay released.
bool BlockResidencyManager::ReleaseAll()
{
    while (GetResidentCount() != 0) {
        BlockReleaseRequest request;
        request.location.CopyLocation(m_resident.begin()->second->location);
        std::uint32_t code = 0;
        if (!ReleaseIfPossible(request, code)) return false;
    }
    return true;
}

LandBlock* BlockResidencyManager::FindResident(const CellLocation& where) const
{
    auto it = m_resident.find(BlockKey(where));
    return it != m_resident.end() ? it->second : nullptr;
}

void BlockResidencyManager::AddListener(ResidencyListener* listener)
{
    if (listener != nullptr) m_listeners.push_back(listener);
}

// Removes one entry, the latest added, by moving the last listener into its place. Removing B from
// A, B, C, D leaves A, D, C, so the calling order of the others can change.
void BlockResidencyManager::RemoveListener(ResidencyListener* listener)
{
    for (std::size_t i = m_listeners.size(); i-- > 0;) {
        if (m_listeners[i] != listener) continue;
        m_listeners[i] = m_listeners.back();
        m_listeners.pop_back();
        return;
    }
}

// The map is walked directly, so nothing reached from Update, such as the entities sink, may make
// a block resident or release one.
void BlockResidencyManager::UpdateAll()
{
    for (auto& [key, block] : m_resident)
        block->Update();
}

namespace landblock_detail {

// Location queries reach the resident blocks' terrain meshes through this; a block counts as
// ready once its collision is loaded.
class ResidentLandblockSource final : public LoadedLandblockSource {
public:
    const LandBlockMesh* GetLandblockMesh(const CellLocation& location) override
    {
        LandBlock* block = g_manager != nullptr ? g_manager->FindResident(location) : nullptr;
        // Null while the block is not resident, and also while it is registered but its load has
        // not built the mesh yet.
        return block != nullptr ? block->mesh : nullptr;
    }
    bool GetLandblockState(const CellLocation& location) override
    {
        LandBlock* block = g_manager != nullptr ? g_manager->FindResident(location) : nullptr;
        // A block without a collision holder also counts as ready, since it has no pending work.
        return block != nullptr && !block->HasPendingCollision();
    }
};
ResidentLandblockSource g_residentSource;

// What an entity's volume properties read of the landblock it stands in.
class ResidentPropertyLocator final : public LandblockPropertyLocator {
public:
    bool FindLandblock(const CellLocation& location, BlockInstanceProperties*& instance,
                       BlockClassProperties*& klass) override
    {
        LandBlock* block = g_manager != nullptr ? g_manager->FindResident(location) : nullptr;
        if (block == nullptr) return false;
        // The pointers are borrowed without a reference and either may be null. When no block is
        // found they are left unset.
        instance = block->instanceProperties;
        klass = block->classProperties;
        return true;
    }
    // The result points into the cell itself, so it is valid only until the block unloads its
    // cells.
    const PropertyCollection* FindCellProperties(const CellLocation& location) override
    {
        LandBlock* block = g_manager != nullptr ? g_manager->FindResident(location) : nullptr;
        if (block == nullptr) return nullptr;
        for (const EnvCell* cell : block->cells)
            if (cell != nullptr && cell->position.cell == location.cell) return &cell->properties;
        return nullptr;
    }
};
ResidentPropertyLocator g_residentProperties;

} // namespace landblock_detail

// The counters come first so that every block is counted from its registration on. An existing
// manager is kept, whether from an earlier call or from SetBlockResidencyManager.
void RegisterResidentLandblocks()
{
    BlockResidencyManager::RegisterCounters();
    if (g_manager == nullptr) g_manager = new BlockResidencyManager();
    // Fully loaded blocks get their physics worlds; placement checks find their landblocks
    // among the resident ones and ask those worlds.
    InstallBlockPhysics();
    InstallLandblockEndpoints();
    InstallBlockPlacementWorld();
    SetLoadedLandblockSource(&landblock_detail::g_residentSource);
    SetLandblockPropertyLocator(&landblock_detail::g_residentProperties);
}

void UpdateResidentLandblocks()
{
    if (g_manager != nullptr) g_manager->UpdateAll();
}

// The lookup sources are withdrawn first, so that location and property queries no longer reach
// the blocks while they are being destroyed.
void ShutdownResidentLandblocks()
{
    SetLoadedLandblockSource(nullptr);
    SetLandblockPropertyLocator(nullptr);
    RemoveBlockPlacementWorld();
    RemoveBlockPhysics();
    // The destructor releases every block whatever it answers; it clears g_manager itself.
    delete g_manager;
    RemoveLandblockEndpoints();
}

void ReleaseResidentLandblocks()
{
    if (g_manager != nullptr) g_manager->ReleaseEveryBlock();
}

// Only swaps the pointer: the previous manager is not deleted, and ShutdownResidentLandblocks
// deletes whichever one is installed at that time.
void SetBlockResidencyManager(BlockResidencyManager* manager)
{
    g_manager = manager;
}

BlockResidencyManager* GetBlockResidencyManager()
{
    return g_manager;
}

// Must run before a block carrying an attachment of this class is read, because Serialize creates
// only registered classes.
void RegisterBlockAttachmentClass(REFCLSID classId)
{
    SerializableClassRegistry::RegisterFor(BlockAttachment::InterfaceId, classId);
}
