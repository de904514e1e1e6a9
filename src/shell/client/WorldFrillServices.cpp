/*
 * Answers the frill engine's requests for placement, source entities and drawing. A vertex request
 * goes through a small cache of landblocks, most recently used first, and the scenery placed there
 * comes back as frill records. A source request starts a creation that waits in a pending table
 * until the factory calls back; the entity then moves to a held list until its source returns it.
 * The callback may also run before the creation call returns, so both orders are handled. Drawing
 * hands camera and frame time to the engine and then restores the render origin.
 */
#include "shell/client/WorldFrillServices.h"

#include <cstdio>
#include <optional>

#include "core/object/Interface.h"
#include "core/time/Clock.h"
#include "engine/client/render/frill/FrillEngine.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/cell/block/BlockEntities.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

namespace worldfrills_detail {

// The shared creation kind of frill source entities.
constexpr std::uint32_t kFrillSourceCreationType = 9;
constexpr PropertyID kOpaquePassProperty = 1216;
constexpr PropertyID kReducibleProperty = 2724;
constexpr PropertyID kSwayProperty = 1754;

std::unique_ptr<BlockEntities> LoadFrillBlock(const CellLocation& block)
{
    auto entities = std::make_unique<BlockEntities>();
    Position where;
    where.CopyLocation(block);
    if (!entities->Load(where, InvalidDID, nullptr)) return nullptr;
    return entities;
}

// Only these four fields decide which cache entry is used, so locations that differ in anything
// else share one loaded block.
bool SameFrillBlock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

// Gives no value both when the property is missing and when it does not read as a bool, so the
// reader of the record can tell an unset flag from one set to false.
std::optional<bool> FrillBoolProperty(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    bool b = false;
    if (!EntityProperties::Inq(entity, id, value) || !value.GetBool(b)) return std::nullopt;
    return b;
}

std::optional<float> FrillFloatProperty(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    float f = 0.0f;
    if (!EntityProperties::Inq(entity, id, value) || !value.GetFloat(f)) return std::nullopt;
    return f;
}

} // namespace worldfrills_detail

using namespace worldfrills_detail;

// ---- placement ----------------------------------------------------------------------------

struct WorldFrillPlacement::Block {
    CellLocation location;
    // Null when the data has no such block.
    std::unique_ptr<BlockEntities> entities;
};

// At least one block is kept because Find trims the list after inserting; a limit of 0 would drop
// the very block it is about to return.
WorldFrillPlacement::WorldFrillPlacement(BlockLoader loader, std::size_t keep)
    : m_loader(loader != nullptr ? loader : &LoadFrillBlock), m_keep(keep > 0 ? keep : 1)
{
}

WorldFrillPlacement::~WorldFrillPlacement() = default;

// The cache owns the result. The pointer holds until later misses push its block off the end of
// the list, so use it before asking for other blocks.
BlockEntities* WorldFrillPlacement::Find(const CellLocation& block)
{
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if (!SameFrillBlock(it->location, block)) continue;
        // Splicing relinks the node without moving the block, so entity pointers already handed
        // out stay valid.
        m_blocks.splice(m_blocks.begin(), m_blocks, it);
        return m_blocks.front().entities.get();
    }
    ++loads;
    Block made;
    made.location.CopyLocation(block);
    // A null result is cached like any other, so a landblock without data is not looked up again
    // for each of its vertices while its entry lasts.
    made.entities = m_loader(block);
    m_blocks.push_front(std::move(made));
    while (m_blocks.size() > m_keep) m_blocks.pop_back();
    return m_blocks.front().entities.get();
}

bool WorldFrillPlacement::CellRecords(const CellLocation& block, std::int32_t cellX, std::int32_t cellY,
                                      std::vector<FrillRecord>& out)
{
    // The grid has 17 vertices on a side, so 16 is still a valid index. The scene index runs along
    // cellY first: vertex (2, 5) is 2 * 17 + 5 = 39 and the last, (16, 16), is 288.
    if (cellX < 0 || cellX > 16 || cellY < 0 || cellY > 16) return false;
    // A block the data does not have holds no frills; waiting for it would stall the walk
    // for good.
    BlockEntities* entities = Find(block);
    if (entities == nullptr) return true;
    // Static only to reuse its storage between calls, hence the clear before each use; this relies
    // on calls not overlapping.
    static std::vector<BlockVertexPlacement> placements;
    placements.clear();
    // A scene that fails part-way has reported its data error; what it placed stays.
    (void)entities->PlaceVertexScene(static_cast<std::uint32_t>(cellX * 17 + cellY), placements);
    // Records are appended; whatever the caller already has in the list stays.
    for (const BlockVertexPlacement& p : placements) {
        FrillRecord record;
        record.sourceId = p.dataID;
        record.placement = p.position;
        record.scale = p.scale;
        out.push_back(record);
    }
    return true;
}

// ---- source entities ----------------------------------------------------------------------

// One creation through the factory; it outlives a cancelled request without reaching its
// source.
class WorldFrillCreation final : public CountedCreationCallback {
public:
    WorldFrillCreation(WorldFrillEntities& owner, FrillSource* source) : owner(&owner), source(source) {}
    void OnEntityCreated(WorldEntity* entity, std::uint32_t, HRESULT result) override
    {
        // Set even for a cancelled request. CreateEntity reads it to learn that the callback ran
        // before the factory call returned.
        done = true;
        if (owner != nullptr && source != nullptr) owner->Complete(*this, entity, result);
    }

    WorldFrillEntities* owner;
    FrillSource* source;
    std::uint32_t handle = 0;
    bool done = false;

private:
    // Private, so the object cannot be put on the stack or deleted directly; its life ends through
    // Release.
    ~WorldFrillCreation() = default;
};

WorldFrillEntities::~WorldFrillEntities()
{
    for (auto& [handle, creation] : m_pending) {
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->CancelCreationRequest(handle);
        // With the owner cleared, a callback that arrives later does nothing instead of calling
        // into a destroyed object.
        creation->owner = nullptr;
        creation->Release();
    }
    m_pending.clear();
    while (!m_held.empty()) ReturnEntity(&m_held.back()->record);
}

// Returns 0 when there is no factory or no listener. The listener may be called back before this
// returns, when it does not know the handle yet.
std::uint32_t WorldFrillEntities::CreateEntity(std::uint32_t dataId, FrillSource* listener)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr || listener == nullptr) return 0;
    auto* info = new EntityCreationInfo();
    info->dataID = dataId;
    info->MarkKind81();
    info->SetCreationType(kFrillSourceCreationType);
    auto* creation = new WorldFrillCreation(*this, listener);
    const std::uint32_t handle = factory->CreateFromCreationInfoAsync(info, creation, 0);
    info->Release();
    // A finished or refused creation never enters the pending table, so the reference is dropped
    // here. Cancelling such a handle later finds no entry and does nothing.
    if (creation->done || handle == 0) {
        creation->Release();
        return handle;
    }
    creation->handle = handle;
    m_pending[handle] = creation;
    return handle;
}

void WorldFrillEntities::CancelCreation(std::uint32_t handle)
{
    const auto it = m_pending.find(handle);
    if (it == m_pending.end()) return;
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->CancelCreationRequest(handle);
    // The callback checks the source, so a completion still on its way no longer reaches a
    // listener that may be gone.
    it->second->source = nullptr;
    it->second->Release();
    m_pending.erase(it);
}

void WorldFrillEntities::Complete(WorldFrillCreation& creation, WorldEntity* entity, std::int32_t status)
{
    FrillSource* source = creation.source;
    creation.source = nullptr;
    const FrillSourceEntity* record = nullptr;
    if (entity != nullptr) {
        auto held = std::make_unique<Held>();
        held->entity = entity;
        FrillSourceEntity& r = held->record;
        const RefString name = GetDataIDName(source->dataId);
        char fallback[24];
        // Sources without a data name get one from their ID: 0x1A2B becomes "DID 0x00001A2B",
        // which fits the buffer with its terminator.
        std::snprintf(fallback, sizeof fallback, "DID 0x%08X", source->dataId);
        r.name = name.IsEmpty() ? std::string(fallback) : std::string(name.CStr());
        r.opaquePass = FrillBoolProperty(entity, kOpaquePassProperty);
        r.reducible = FrillBoolProperty(entity, kReducibleProperty);
        r.sway = FrillFloatProperty(entity, kSwayProperty);
        r.mesh = m_meshes != nullptr ? m_meshes(entity) : nullptr;
        record = &r;
        // Each entry is allocated on its own, so the record's address, which ReturnEntity uses as
        // the key, survives growth of the vector.
        m_held.push_back(std::move(held));
    }
    // The pending entry (when the creation had to wait) holds a reference until here.
    const auto pending = m_pending.find(creation.handle);
    // The handle is still 0 when the callback runs inside CreateEntity; that method then drops the
    // reference itself, and releasing here too would do it twice.
    const bool wasPending = creation.handle != 0 && pending != m_pending.end() && pending->second == &creation;
    // Removed before the source is told, so a source that cancels from its callback finds no entry
    // and cannot release the creation a second time.
    if (wasPending) m_pending.erase(pending);
    // A negative status passes through unchanged. Otherwise an entity gives 0 and a missing one
    // gives -1, so success is not reported without an entity.
    source->OnEntityCreated(record, status < 0 ? status : (entity != nullptr ? 0 : -1));
    if (wasPending) creation.Release();
}

void WorldFrillEntities::ReturnEntity(const FrillSourceEntity* entity)
{
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (&(*it)->record != entity) continue;
        // Taken out first, because erasing the entry also frees the record the caller's pointer
        // refers to.
        WorldEntity* held = (*it)->entity;
        m_held.erase(it);
        if (WorldEntityFactory* factory = GetEntityFactory(); factory != nullptr && held != nullptr)
            factory->Destroy(held, 0);
        return;
    }
}

// ---- drawing ------------------------------------------------------------------------------

void WorldGroundCover::DrawGroundCover(const SceneCamera& camera, const FrustumPlanes& frustum, std::uint32_t queue)
{
    // The frustum is built around the camera's point in its own landblock.
    Position eye;
    eye.CopyLocation(camera.cellLocation);
    eye.frame.origin = camera.position;
    // Read once, so that the engine and the device work with the same time for the whole draw.
    const double now = FrameTimeSeconds.load();
    device.time = now;
    // Sectors move the render origin to their landblocks; what the frame draws next expects
    // its own.
    const CellLocation origin = GetSceneTransformState().renderOrigin;
    m_engine.Render(eye, frustum, static_cast<std::int32_t>(queue), now, device);
    if (!GetSceneTransformState().renderOrigin.SameFields(origin)) SetRenderOrigin(origin);
}
