/*
 * Fills one land block with its fixed entities, terrain scenery and encounter objects, and hands
 * them on as world objects or live entities. Load takes the block's data and mesh, then records
 * static exclusions, terrain scenes and encounter scenes in that order, because later placements
 * are tested against earlier records. PlaceSceneBody and PlaceRule walk down a tree of scenes and
 * rules, with draws that depend on two keys and a salt. Afterwards CollectWorldObjects reports
 * records and CollectCreationInfos creates entities through the host. Records come from
 * process-wide pools and footprint tests share one scratch buffer, none of them locked.
 */
#include "engine/shared/cell/block/BlockEntities.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/math/Heading.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/ScenePlacementDesc.h"

namespace block_entities_detail {

constexpr std::uint32_t kRecordBlock = 64;
constexpr PropertyID kBlockClassListProperty = 1230;

// A free list of fixed-size records that grows by whole blocks; records are never returned to
// the system until the test reset.
template <class T> class RecordPool {
public:
    T* Take()
    {
        if (m_free.empty()) {
            // Each block is its own array, so growth of m_blocks moves the owning pointers but not
            // the records, and pointers already handed out stay valid.
            m_blocks.emplace_back(new T[kRecordBlock]);
            // Pushed in reverse, so that pop_back hands out a new block from element 0 upwards.
            for (std::uint32_t i = 0; i < kRecordBlock; ++i)
                m_free.push_back(&m_blocks.back()[kRecordBlock - 1 - i]);
        }
        T* record = m_free.back();
        m_free.pop_back();
        *record = T();
        return record;
    }
    // Null is ignored. A record must be given back once only, since a second entry in the free
    // list would let two later Take calls share it. Its old contents stay until Take overwrites
    // them.
    void Give(T* record)
    {
        if (record != nullptr) m_free.push_back(record);
    }
    void Reset()
    {
        m_free.clear();
        m_blocks.clear();
    }
    // Counts records waiting in the free list, not those handed out: after the first Take from an
    // empty pool it is 63.
    std::uint32_t FreeCount() const { return static_cast<std::uint32_t>(m_free.size()); }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::vector<T*> m_free;
};

RecordPool<PlacedSceneObject>& PlacedPool()
{
    static RecordPool<PlacedSceneObject> pool;
    return pool;
}

RecordPool<PlacementExclusion>& ExclusionPool()
{
    static RecordPool<PlacementExclusion> pool;
    return pool;
}

struct FootprintScratch {
    std::vector<SurfaceTriangle> triangles;
    std::vector<PlacementVertex> vertices;
};

// One set of buffers reused by successive CheckFootprint calls, so their capacity carries over.
// The contents are valid for one call at a time, and a nested use would overwrite them.
FootprintScratch& Scratch()
{
    static FootprintScratch scratch;
    return scratch;
}

RefString LocationText(const CellLocation& location)
{
    RefString text;
    location.ToString(text);
    return text;
}

// The plane of a primary-surface triangle, facing up; all zero when there is none.
Plane TrianglePlane(const LandBlockMesh* mesh, const Vec3& point)
{
    Plane plane(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
    if (mesh == nullptr) return plane;
    const SurfaceMesh* surface = mesh->GetPrimaryMesh();
    SurfaceTriangle tri;
    if (surface == nullptr || !mesh->GetTriangleAt(point, tri)) return plane;
    // Indices are checked before use, so a triangle that names a vertex beyond the mesh counts as
    // no triangle.
    for (std::uint16_t v : tri.v)
        if (v >= surface->vertices.size()) return plane;
    const Vec3& a = surface->vertices[tri.v[0]];
    Vec3 n = (surface->vertices[tri.v[1]] - a).Cross(surface->vertices[tri.v[2]] - a);
    // A triangle with no area has a zero cross product and no direction, so it yields the zero
    // plane too.
    if (!n.Normalize()) return plane;
    // The sign of the cross product depends on the winding of the triangle; flipping it makes the
    // result independent of that.
    if (n.z < 0.0f) n = n * -1.0f;
    return Plane(a, n);
}

} // namespace block_entities_detail

using namespace block_entities_detail;

// Frees the memory behind every pooled record, so no BlockEntities may still hold records: its
// destructor would put dangling pointers back into the free lists.
void ResetBlockPlacementScratchForTesting()
{
    PlacedPool().Reset();
    ExclusionPool().Reset();
    Scratch() = FootprintScratch();
}

std::uint32_t GetFreePlacedObjectCountForTesting()
{
    return PlacedPool().FreeCount();
}

// A new CellLocation is the invalid location.
BlockEntities::BlockEntities() = default;

// Records go back to the pool they came from and are not deleted. The mesh is deleted only if Load
// built it; the block information and land block data are counted references, so each is released
// once.
BlockEntities::~BlockEntities()
{
    for (PlacedSceneObject* r : encounterObjects)
        PlacedPool().Give(r);
    for (PlacedSceneObject* r : placedObjects)
        PlacedPool().Give(r);
    for (PlacementExclusion* r : staticExclusions)
        ExclusionPool().Give(r);
    for (PlacementExclusion* r : dynamicExclusions)
        ExclusionPool().Give(r);
    if (ownsMesh) delete mesh;
    if (lbi != nullptr) lbi->Release();
    if (landBlockData != nullptr) landBlockData->Release();
}

// First key for the terrain draws. A non-zero variation in the block information gives the fixed
// key 1; otherwise the key comes from the location, so region 1, block 10, 20 and cell 0 give 1 +
// 10 + 20 + 0 + 5 = 36.
std::uint32_t BlockEntities::GetVariationKey() const
{
    if (lbi != nullptr && lbi->variation != 0) return 1;
    return static_cast<std::uint32_t>(location.region) + location.blockX + location.blockY + location.cell + 5u;
}

// Samples are stored x-major and scaled from 0..65535 to heights of 0..2000. Coordinates past the
// edge are clamped to the last sample: in a grid 33 wide, (40, 0) reads index 32 * 33 = 1056. An
// empty grid counts as width 1, finds no sample and gives height 0.
float BlockEntities::PrimaryHeightAt(std::uint32_t gx, std::uint32_t gy) const
{
    const HeightGrid& grid = landBlockData->primaryHeights;
    const std::uint32_t w = grid.width == 0 ? 1 : grid.width;
    const std::uint32_t x = std::min(gx, w - 1), y = std::min(gy, w - 1);
    const std::size_t at = std::size_t{x} * w + y;
    const std::uint16_t sample = at < grid.samples.size() ? grid.samples[at] : 0;
    return static_cast<float>(sample) * 2000.0f * (1.0f / 65535.0f);
}

// Takes a reference to the data, then a mesh, then runs the three placement steps. It returns
// false only when no land block data is found. A given mesh stays the property of the caller and
// must outlive its use here, which includes later PlaceVertexScene calls; without one a mesh is
// built and owned.
bool BlockEntities::Load(const Position& block, DID classDataID, LandBlockMesh* givenMesh)
{
    location.CopyLocation(block);
    if (landBlockData != nullptr) landBlockData->Release();
    // A block hands its mesh over with the data it already loaded: share it, as the mesh does.
    landBlockData = givenMesh != nullptr ? givenMesh->data : nullptr;
    if (landBlockData != nullptr)
        landBlockData->AddRef();
    else
        landBlockData = GetBlockObjectSource().GetLandBlockData(location);
    if (landBlockData == nullptr) {
        BlockWarning(RefString::FromFormat("Failed to load LandBlockData for %s: missing from datfiles?",
                                           LocationText(location).CStr()));
        return false;
    }
    landBlockData->PrepareDerivedData();
    if (lbi != nullptr) lbi->Release();
    lbi = GetBlockObjectSource().GetLBI(landBlockData->lbiDataID);
    if (ownsMesh) delete mesh;
    mesh = nullptr;
    if (givenMesh == nullptr) {
        mesh = new LandBlockMesh(landBlockData);
        ownsMesh = true;
        mesh->LoadMesh(false, false);
    } else {
        mesh = givenMesh;
        ownsMesh = false;
    }
    // The order matters: IsBlocked looks at staticExclusions and placedObjects, so fixed entities
    // must be recorded before terrain scenes, and both before encounters. Encounter records are
    // not looked at, so encounters do not block each other.
    CreateStaticEntities(classDataID);
    PlaceTerrainScenes();
    PlaceEncounterScenes();
    return true;
}

// Goes through the entity descriptions of the block information and records an exclusion for each
// that is of type 6, 7 or 23, passes validation and is accepted by the filter, if one is set. A
// block without such information simply gets no static exclusions, and Load goes on.
void BlockEntities::CreateStaticEntities(DID classDataID)
{
    if (lbi == nullptr || lbi->entitySet == nullptr) return;
    StaticEntityFilter* filter = GetStaticEntityFilter();
    for (const EntityDesc& desc : lbi->entitySet->descs) {
        if (desc.TYPE != 6 && desc.TYPE != 7 && desc.TYPE != 23) continue;
        RefString error;
        // One bad description costs only that entity: it is reported with its position and the
        // loop continues.
        if (!ValidateWCEntityDescription(desc, error)) {
            Position where;
            where.CopyLocation(location);
            where.frame = desc.frame;
            RefString whereText;
            where.ToString(whereText);
            BlockWarning(RefString::FromFormat("Entity (IID: 0x%016I64X pos: %s) has errors! (%s)",
                                               static_cast<unsigned long long>(desc.RTIID), whereText.CStr(),
                                               error.CStr()));
            continue;
        }
        const std::uint32_t type = EntityTypeHelpers::GetCreationType(desc);
        if (filter != nullptr) {
            const PropertyCollection* overrides = lbi->entityOverrides.FindValue(desc.RTIID);
            if (!filter->Accepts(desc, overrides)) continue;
        }
        AddStaticExclusion(desc, type, classDataID);
    }
}

// Both shape properties feed the same two lists, so an entity may bring boxes and cylinders
// together. The record is appended even when it ends up disabled; CollectCreationInfos and
// CollectWorldObjects then pass over it.
void BlockEntities::AddStaticExclusion(const EntityDesc& desc, std::uint32_t creationType, DID classDataID)
{
    PlacementExclusion* record = ExclusionPool().Take();
    std::vector<ExclusionBox> boxes;
    std::vector<ExclusionCylinder> cylinders;
    PropertyValue value;
    if (desc.GetProperty(kExclusionBoxesProperty, value)) BuildExclusionShapes(value, boxes, cylinders);
    if (desc.GetProperty(kExclusionCylindersProperty, value)) BuildExclusionShapes(value, boxes, cylinders);
    bool enable = true;
    PropertyValue classes;
    std::uint32_t count = 0;
    // No class list, or an empty one, leaves the entity enabled. A non-empty list must match, so
    // one whose elements cannot be read as a number or enum disables it.
    if (desc.GetProperty(kBlockClassListProperty, classes) && classes.GetType() == PropertyType::Array &&
        classes.GetArraySize(count) && count != 0) {
        enable = false;
        for (std::uint32_t i = 0; i < count && !enable; ++i) {
            PropertyValue element;
            std::uint32_t d = 0;
            if (!classes.GetArrayElement(i, element)) continue;
            if (!element.GetUInt(d) && !element.GetEnum(d)) continue;
            // Value 2 matches everywhere, 1 matches in instance 0 or for class 1, and any other
            // value must equal classDataID. With the list {1, 57}, instance 9 and class 57, the 1
            // fails and the 57 enables the entity.
            if (d == 2 || (d == 1 && (location.instance == 0 || classDataID == 1)) || d == classDataID) enable = true;
        }
    }
    record->Set(desc, boxes, cylinders, creationType, enable);
    staticExclusions.push_back(record);
}

// Walks the 17 by 17 vertices, row along x and column along y, and places the scene chosen for
// each. Results of PlaceScene are ignored, so a scene that fails does not stop the remaining
// vertices.
void BlockEntities::PlaceTerrainScenes()
{
    landBlockData->ComputeScenes();
    if (landBlockData->scenes.size() < kVertexCount) return;
    // Slightly under 10, so that the last vertex lies at 16 * 9.9998 = 159.9968 instead of exactly
    // on 160. The height grid is twice as fine, hence the doubled indices: vertex 16 reads height
    // 32.
    const float step = 10.0f - 0.0002f;
    const std::uint32_t keyA = GetVariationKey();
    std::uint32_t counter = 0;
    // Most vertices have no scene. The list is read through a local pointer, taken again after
    // each placement, so the empty ones do not reload it through the block's data every time.
    const DID* scenes = landBlockData->scenes.data();
    for (std::uint32_t row = 0; row < 17; ++row) {
        for (std::uint32_t column = 0; column < 17; ++column) {
            const DID scene = scenes[17 * row + column];
            if (scene == InvalidDID) continue;
            Position where;
            where.CopyLocation(location);
            where.frame.origin = Vec3(static_cast<float>(row) * step, static_cast<float>(column) * step,
                                      PrimaryHeightAt(2 * row, 2 * column));
            // The vertex index goes into the second key, giving every vertex its own: row 2,
            // column 3 adds 17 * 2 + 3 = 37.
            PlaceScene(keyA, kVertexKeyBase + 17 * row + column, scene, where, Vec3(1.0f, 1.0f, 1.0f), counter,
                       kTerrainSceneSalt, false, 0, false, false, 0);
            scenes = landBlockData->scenes.data();
        }
    }
}

// Places a scene at the centre of each of the 16 by 16 squares, with list choice 1 so that the
// objects go to encounterObjects, then reduces that list to encounterCount records.
void BlockEntities::PlaceEncounterScenes()
{
    if (landBlockData->encounterCount == 0) return;
    const float step = 5.0f - 0.0002f;
    std::uint32_t counter = 0;
    for (std::uint32_t m = 0; m < 16; ++m) {
        for (std::uint32_t i = 0; i < 16; ++i) {
            // Odd multiples of the half step are square centres: square 0 is at 4.9998 and square
            // 15 at 31 * 4.9998 = 154.9938. The same odd numbers index the height grid.
            const std::uint32_t j = 2 * m + 1, d = 2 * i + 1;
            const Vec3 point(static_cast<float>(j) * step, static_cast<float>(d) * step, PrimaryHeightAt(j, d));
            const DID scene = landBlockData->GetEncounterDataID(m, i, point);
            if (scene == InvalidDID) continue;
            Position where;
            where.CopyLocation(location);
            where.frame.origin = point;
            // The first key is the constant 5 and not GetVariationKey, so the block's variation
            // does not enter through it. Multiplying by 17 still keeps the second keys distinct,
            // as i stays below 16.
            PlaceScene(5, kVertexKeyBase + 17 * m + i, scene, where, Vec3(1.0f, 1.0f, 1.0f), counter,
                       kEncounterSceneSalt, false, 1, false, false, 0);
        }
    }
    // The fixed pick sequence keeps encounterCount of the records.
    std::vector<PlacedSceneObject*> picked;
    std::uint32_t s = 104900019u;
    // A negative count becomes zero, so every record goes back to the pool below.
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::max(landBlockData->encounterCount, 0));
    for (std::uint32_t k = 0; k < wanted && !encounterObjects.empty(); ++k) {
        // Unsigned arithmetic wraps by design of the sequence, and the top 16 bits make a fraction
        // below 1. For k = 0 the sum is 1626491038, r is 24818 and f about 0.379; with 10 records
        // that picks floor(0.379 * 9) = 3.
        const std::uint32_t r = ((k + 2) * s + 0x5470FD38u) >> 16;
        const double f = static_cast<double>(r) / 65536.0;
        const std::size_t count = encounterObjects.size();
        const std::size_t index = static_cast<std::size_t>(std::floor(f * static_cast<double>(count - 1)));
        picked.push_back(encounterObjects[index]);
        // Removes the pick by moving the last record into its place, so nothing is picked twice.
        // The changed order also decides what later indices mean, so another way of removing would
        // change the result.
        encounterObjects[index] = encounterObjects.back();
        encounterObjects.pop_back();
        s -= 1470966201u;
    }
    // What is left was not picked and still belongs to this object, so it must go back to the pool
    // before the list is replaced.
    for (PlacedSceneObject* r : encounterObjects)
        PlacedPool().Give(r);
    encounterObjects = std::move(picked);
}

// Points collectList at the caller's vector for the length of the call, so PlaceEntity can append
// positions to it. Clearing it afterwards matters because the pointer would otherwise outlive the
// vector.
bool BlockEntities::PlaceVertexScene(std::uint32_t vertexIndex, std::vector<Position>& out)
{
    collectList = &out;
    const bool ok = PlaceVertexSceneCollecting(vertexIndex);
    collectList = nullptr;
    return ok;
}

// Same walk as the overload above, but each entry also carries the object id and scale.
bool BlockEntities::PlaceVertexScene(std::uint32_t vertexIndex, std::vector<BlockVertexPlacement>& out)
{
    collectPlacements = &out;
    const bool ok = PlaceVertexSceneCollecting(vertexIndex);
    collectPlacements = nullptr;
    return ok;
}

// Runs one terrain vertex in vertex mode. A bad index, absent data or a vertex without a scene
// counts as success with nothing collected; false means that the walk itself failed.
bool BlockEntities::PlaceVertexSceneCollecting(std::uint32_t vertexIndex)
{
    if (vertexIndex >= kVertexCount || landBlockData == nullptr) return true;
    landBlockData->ComputeScenes();
    if (landBlockData->scenes.size() < kVertexCount) return true;
    const std::uint32_t row = vertexIndex / 17, column = vertexIndex % 17;
    const DID scene = landBlockData->scenes[vertexIndex];
    if (scene == InvalidDID) return true;
    const float step = 10.0f - 0.0002f;
    Position where;
    where.CopyLocation(location);
    where.frame.origin = Vec3(static_cast<float>(row) * step, static_cast<float>(column) * step,
                              PrimaryHeightAt(2 * row, 2 * column));
    std::uint32_t counter = 0;
    // Calls the body directly, so the salt is used as it stands and not multiplied as PlaceScene
    // does.
    return PlaceSceneBody(GetVariationKey(), kVertexKeyBase + vertexIndex, scene, where, Vec3(1.0f, 1.0f, 1.0f),
                          counter, kVertexSceneSalt, false, 0, true, false, 0);
}

bool BlockEntities::PlaceScene(std::uint32_t keyA, std::uint32_t keyB, DID scene, const Position& position,
                               const Vec3& scale, std::uint32_t& counter, std::uint32_t salt, bool collect,
                               std::uint32_t listChoice, bool vertexMode, bool ignoreSpacing, std::uint32_t depth)
{
    // The multiplication wraps at 32 bits and spreads small salts apart: 2 becomes 1197922. Nested
    // scenes come through here again, so the salt is multiplied once more per level.
    return PlaceSceneBody(keyA, keyB, scene, position, scale, counter, salt * 598961u, collect, listChoice,
                          vertexMode, ignoreSpacing, depth);
}

// Places the variants of group 1 in order, then, in vertex mode, the default placement. With
// collect false, vertex mode skips the objects of the group; the default placement runs with
// collect true, and its objects reach the caller's list. Returns false for an invalid, unavailable
// or too deeply nested scene, or when a child in the group fails.
bool BlockEntities::PlaceSceneBody(std::uint32_t keyA, std::uint32_t keyB, DID scene, const Position& position,
                                   const Vec3& scale, std::uint32_t& counter, std::uint32_t salt, bool collect,
                                   std::uint32_t listChoice, bool vertexMode, bool ignoreSpacing,
                                   std::uint32_t depth)
{
    if (collect && !vertexMode) return true;
    if (scene == InvalidDID) {
        BlockWarning(RefString("LandBLock: scene id is invalid\n"));
        return false;
    }
    // Scenes refer to each other by id and could form a loop; this limit ends the recursion. Depth
    // grows per nested scene and not per nested rule.
    if (depth > kMaxSceneNestingDepth) {
        const DataErrorRecord dropped(scene, "BlockEntities", 1017);
        (void)dropped;
        return false;
    }
    SceneData* data = GetBlockObjectSource().GetSceneData(scene);
    if (data == nullptr) {
        const DataErrorRecord dropped(scene, "BlockEntities", 1017);
        (void)dropped;
        return false;
    }
    bool ok = true;
    if (const SceneGroup* group = data->FindGroup(1)) {
        // The scene's own frame record comes before its children. Its index is kept because the
        // list grows during the loop.
        const std::uint32_t index = PushPlacedObject(position, nullptr, scale, collect, listChoice);
        std::uint32_t sceneCounter = 0;
        std::uint32_t variantSalt = salt;
        // A null entry ends the list; entries after it are not looked at.
        for (const auto& variant : group->variants) {
            if (variant == nullptr) break;
            if (variant->kind == SceneVariant::kPlacement && variant->placement != nullptr) {
                ok = PlaceRule(keyA, keyB, *variant->placement, position, scale, variantSalt, collect, listChoice,
                               vertexMode, ignoreSpacing, depth);
            } else if (variant->kind == SceneVariant::kNestedScene) {
                // Objects of nested scenes are counted in sceneCounter, so the caller's counter
                // rises only for objects placed directly by this group.
                ok = PlaceScene(keyA, keyB, variant->GetTargetID(), position, scale, sceneCounter, variantSalt,
                                collect, listChoice, vertexMode, ignoreSpacing, depth + 1);
            } else if (variant->kind == SceneVariant::kObject && (!vertexMode || collect)) {
                PlaceEntity(variant->GetTargetID(), position, scale, collect, listChoice);
                ++counter;
            }
            if (!ok) break;
            // Each variant gets its own salt, so siblings with the same keys do not repeat the
            // same draws.
            variantSalt += kEncounterSceneSalt;
        }
        // Stores the index of the last record below this frame: a frame at 4 followed by objects
        // at 5, 6 and 7 gets slot 7. The tests on collect and listChoice are needed because
        // PushPlacedObject returned 0 without adding a record in those cases.
        if (ok && !collect && listChoice != 1 && index < placedObjects.size())
            placedObjects[index]->SetSlot(static_cast<std::uint32_t>(placedObjects.size() - 1));
    }
    if (ok && vertexMode && data->defaultPlacement != nullptr)
        PlaceRule(keyA, keyB, *data->defaultPlacement, position, scale, salt + kSceneRuleSaltStep, true, 0, true,
                  ignoreSpacing, depth);
    // Every path after a successful GetSceneData must reach this release, which is why the loop
    // breaks on failure and does not return.
    data->Release();
    return ok;
}

// Tries one rule and, if it holds, places its variants relative to the new position and scale. A
// rule that misses its frequency or finds no fitting spot returns true, so its siblings still run;
// false is kept for a scale that cannot be computed or a failed child, and stops the callers too.
bool BlockEntities::PlaceRule(std::uint32_t keyA, std::uint32_t keyB, const ScenePlacementDesc& rule,
                              const Position& position, const Vec3& scale, std::uint32_t salt, bool collect,
                              std::uint32_t listChoice, bool vertexMode, bool ignoreSpacing, std::uint32_t depth)
{
    Position placed = position;
    std::uint32_t ruleCounter = 0;
    const std::int32_t x = static_cast<std::int32_t>(keyA), y = static_cast<std::int32_t>(keyB);
    if (!rule.PassesFrequency(x, y, salt)) return true;
    Vec3 childScale = scale;
    if (!rule.ComputeScale(x, y, salt, childScale)) return false;
    if (!ComputeObjectPlacement(x, y, rule, placed, scale, childScale, salt, ignoreSpacing)) return true;
    const std::uint32_t index = PushPlacedObject(placed, &rule, childScale, collect, listChoice);
    // The exemption is passed down: once a rule is exempt, everything below it ignores spacing as
    // well.
    const bool ignore = ignoreSpacing || rule.spacingExempt;
    std::uint32_t variantSalt = salt;
    for (const auto& variant : rule.variants) {
        if (variant == nullptr) break;
        if (variant->kind == SceneVariant::kPlacement && variant->placement != nullptr) {
            if (!PlaceRule(keyA, keyB, *variant->placement, placed, childScale, variantSalt, collect, listChoice,
                           vertexMode, ignore, depth))
                return false;
        } else if (variant->kind == SceneVariant::kNestedScene) {
            // The nested scene raises ruleCounter for its direct objects, so these count towards
            // the rule's limit. Objects placed by nested rules do not.
            if (!PlaceScene(keyA, keyB, variant->GetTargetID(), placed, childScale, ruleCounter, variantSalt, collect,
                            listChoice, vertexMode, ignore, depth + 1))
                return false;
        } else if (variant->kind == SceneVariant::kObject && (!vertexMode || collect)) {
            PlaceEntity(variant->GetTargetID(), placed, childScale, collect, listChoice);
            ++ruleCounter;
        }
        variantSalt += kEncounterSceneSalt;
        // Tested after each whole variant, so a nested scene that places several objects can take
        // the count past the limit.
        if (rule.IsCountReached(ruleCounter)) break;
    }
    if (!collect && listChoice != 1 && index < placedObjects.size())
        placedObjects[index]->SetSlot(static_cast<std::uint32_t>(placedObjects.size() - 1));
    return true;
}

// Adds a frame record for a scene or rule, with spacing if there is a rule. Returns its index, or
// 0 when collecting or placing encounters; since 0 is also a valid index, callers must check those
// two conditions before using it.
std::uint32_t BlockEntities::PushPlacedObject(const Position& position, const ScenePlacementDesc* rule,
                                              const Vec3& scale, bool collect, std::uint32_t listChoice)
{
    if (collect || listChoice == 1) return 0;
    PlacedSceneObject* record = PlacedPool().Take();
    record->SetFrame(position.frame);
    if (rule != nullptr) record->SetSpacing(rule->GetSpacingRadius(scale), rule->spacingUsesZ, true);
    placedObjects.push_back(record);
    return static_cast<std::uint32_t>(placedObjects.size() - 1);
}

bool BlockEntities::PlaceEntity(DID id, const Position& position, const Vec3& scale, bool collect,
                                std::uint32_t listChoice)
{
    if (collect) {
        // Normalizing can carry a position into a neighbouring block; such objects are left out of
        // the collected lists.
        if (position.cell == location.cell && position.blockX == location.blockX && position.blockY == location.blockY) {
            if (collectList != nullptr) collectList->push_back(position);
            if (collectPlacements != nullptr) collectPlacements->push_back({id, position, scale});
        }
        return true;
    }
    PlacedSceneObject* record = PlacedPool().Take();
    const std::uint32_t type = GetBlockObjectSource().GetCreationType(id);
    record->Init(id, position.frame, scale, type, ClassifyCreationType(type));
    (listChoice == 1 ? encounterObjects : placedObjects).push_back(record);
    return true;
}

// Draws an offset for the rule and tests the spot step by step, moving the position as it goes. On
// false, position and outScale may already be changed, so callers must drop them, as PlaceRule
// does with its local copies.
bool BlockEntities::ComputeObjectPlacement(std::int32_t x, std::int32_t y, const ScenePlacementDesc& rule,
                                           Position& position, const Vec3& scale, Vec3& outScale,
                                           std::uint32_t salt, bool ignoreSpacing)
{
    rule.ApplyOffset(x, y, salt, position.frame, scale, ScenePlacementDesc::kDrawHashed);
    float margin = rule.GetSpacingRadius(outScale);
    if (ignoreSpacing || rule.spacingExempt) margin = 0.0f;
    const bool useZ = rule.spacingUsesZ;
    // Copied before Normalize and Place can move the frame: the clear area test and the final
    // IsBlocked call both use the spot as first drawn.
    const Vec3 p = position.frame.origin;
    if (!position.IsWithinBlockMargin(margin)) return false;
    if (!rule.skipFit && !landBlockData->IsAreaClear(p, margin)) return false;
    position.cell = CellOutside;
    position.Normalize(false);
    const Plane ground = TrianglePlane(mesh, position.frame.origin);
    if (!rule.IsNormalAccepted(ground)) return false;
    const float* w = landBlockData->waterPlane;
    const Plane water(Vec3(w[0], w[1], w[2]), w[3]);
    if (!rule.Place(x, y, salt, ScenePlacementDesc::kDrawHashed, ground, landBlockData->hasWater, water,
                    position.frame, scale, outScale))
        return false;
    if (rule.footprintRadius > 0.0f && !CheckFootprint(rule, position, outScale)) return false;
    if (!rule.skipFit) {
        // An exempt rule is still kept out of exclusions, with margin 0, but may stand close to
        // other placed objects.
        const bool staticOnly = ignoreSpacing || rule.spacingExempt;
        if (IsBlocked(p, margin, useZ, staticOnly)) return false;
    }
    return true;
}

// Gathers the vertices of all triangles near the position with their normals and lets the rule
// judge them against the heading. A vertex shared by several triangles appears once for each.
bool BlockEntities::CheckFootprint(const ScenePlacementDesc& rule, const Position& position, const Vec3& outScale)
{
    const float r = rule.GetFootprintRadius(outScale);
    FootprintScratch& scratch = Scratch();
    scratch.triangles.clear();
    scratch.vertices.clear();
    if (mesh != nullptr) mesh->GetTrianglesNear(position.frame.origin, r, scratch.triangles);
    const SurfaceMesh* surface = mesh != nullptr ? mesh->GetPrimaryMesh() : nullptr;
    if (surface != nullptr) {
        landBlockData->ComputeNormals(false);
        for (const SurfaceTriangle& tri : scratch.triangles) {
            for (std::uint16_t v : tri.v) {
                if (v >= surface->vertices.size()) continue;
                PlacementVertex vertex;
                vertex.point = surface->vertices[v];
                // Mesh vertex y * 33 + x; the normals are stored x-major.
                const std::uint32_t gx = v % kHeightGridWidth, gy = v / kHeightGridWidth;
                // Converts between the two layouts: vertex 70 is gx = 4, gy = 2, so its normal is
                // at 4 * 33 + 2 = 134. A missing normal is taken as straight up.
                const std::size_t at = std::size_t{gx} * kHeightGridWidth + gy;
                vertex.normal = at < landBlockData->primaryNormals.size() ? landBlockData->primaryNormals[at]
                                                                          : Vec3(0.0f, 0.0f, 1.0f);
                scratch.vertices.push_back(vertex);
            }
        }
    }
    return rule.CheckVertexNormals(scratch.vertices, position.frame.GetHeading().GetDegrees());
}

bool BlockEntities::IsBlocked(const Vec3& point, float margin, bool use3D, bool staticOnly) const
{
    for (auto it = staticExclusions.rbegin(); it != staticExclusions.rend(); ++it)
        if ((*it)->Contains(point, margin, use3D)) return true;
    for (auto it = dynamicExclusions.rbegin(); it != dynamicExclusions.rend(); ++it)
        if ((*it)->Contains(point, margin, use3D)) return true;
    if (staticOnly) return false;
    for (auto it = placedObjects.rbegin(); it != placedObjects.rend(); ++it) {
        const PlacedSceneObject* r = *it;
        // PlaceSceneBody and PlaceRule set the slot of a frame only after its children are placed.
        // Without this skip, an enclosing frame still being filled could block its own children.
        if (r->hasFrame && r->IsUnassigned()) continue;
        if (r->Overlaps(point, margin, use3D)) return true;
    }
    return false;
}

// Gathers the entities of sharing class 1 from static exclusions and encounter objects into
// pendingCreations, then creates them. Ids already in the given map are skipped; the map itself is
// not changed. With collectOnly the entries stay pending until a call that creates.
bool BlockEntities::CollectCreationInfos(CreationMap& out, bool collectOnly)
{
    for (auto it = staticExclusions.rbegin(); it != staticExclusions.rend(); ++it) {
        const PlacementExclusion* r = *it;
        if (ClassifyCreationType(r->creationType) != 1 || !r->enabled) continue;
        if (out.count(r->entity.RTIID) != 0) continue;
        // The walk runs backwards and later writes replace earlier ones, so of two records with
        // the same id the one nearer the front of the list wins.
        pendingCreations[r->entity.RTIID] = r->entity;
    }
    for (auto it = encounterObjects.rbegin(); it != encounterObjects.rend(); ++it) {
        const PlacedSceneObject* r = *it;
        if (r->sharingClass != 1) continue;
        // Encounter records have no id of their own; this short-lived object serves only to
        // acquire one.
        EntityCreationInfo* info = new EntityCreationInfo();
        const InstanceID id = info->AcquireInstanceID();
        info->Release();
        if (out.count(id) != 0) continue;
        EntityDesc desc;
        desc.PDID = r->objectId;
        desc.frame = r->frame;
        desc.extraWord = r->creationType;
        desc.RTIID = id;
        desc.WBID = kInvalidEntityInstanceID;
        pendingCreations[id] = desc;
    }
    if (collectOnly) return true;
    for (const auto& [id, desc] : pendingCreations)
        CreateDynamicEntity(id, desc);
    pendingCreations.clear();
    return true;
}

// Creates one entity through the host and places it. On a failed placement, or one that ends in
// another block or cell, the entity is destroyed again and false is returned.
bool BlockEntities::CreateDynamicEntity(InstanceID id, const EntityDesc& desc)
{
    BlockEntityHost& host = GetBlockEntityHost();
    EntityCreationInfo* info = new EntityCreationInfo();
    InstanceID own = id;
    // Only when the id can be moved into this block's instance is the second id moved along with
    // it and stored as the template.
    if (SetInstanceOfInstanceID(location.instance, own)) {
        InstanceID second = desc.WBID;
        SetInstanceOfInstanceID(location.instance, second);
        info->templateInstanceID = second;
    }
    info->instanceID = own;
    info->dataID = desc.GetSourceDID();
    info->flags |= EntityCreationInfo::kFlagNeverStored;
    WorldEntity* entity = host.CreateEntity(info);
    info->Release();
    if (entity == nullptr) {
        const DataErrorRecord dropped(desc.GetSourceDID(), "BlockEntities", 502);
        (void)dropped;
        return false;
    }
    Position required;
    required.CopyLocation(location);
    required.frame = desc.frame;
    required.cell = desc.flagA ? CellUnresolved : CellOutside;
    // Normalized before placing, so that the comparison below is against the block the position
    // really falls in.
    required.Normalize(false);
    ResolvedPosition resolved(required);
    const std::uint32_t type = GetBlockObjectSource().GetCreationType(desc.GetSourceDID());
    resolved.flags = GetMobilityClass(type) == 3 ? 0x2u : 0x1u;
    RefString requiredText;
    required.ToString(requiredText);
    if (host.PlaceEntity(entity, resolved) != 0) {
        BlockWarning(RefString::FromFormat("Couldn't place dynamic entity %s at %s; this entity probably needs to be "
                                           "moved to a different location.",
                                           host.Describe(entity).CStr(), requiredText.CStr()));
        host.DestroyEntity(entity, 3);
        return false;
    }
    const Position actual = host.GetEntityPosition(entity);
    if (actual.cell != required.cell || actual.blockX != required.blockX || actual.blockY != required.blockY) {
        RefString actualText;
        actual.ToString(actualText);
        BlockWarning(RefString::FromFormat(
            "Dynamic entity %s was eventually placed in a different block (%s) than originally required (%s) due to "
            "placement sliding; this is not allowed and this entity will be destroyed. This is likely caused by this "
            "entity interpenetrating other entities and needs to be moved. This only affects mobile dynamic "
            "entities.",
            host.Describe(entity).CStr(), actualText.CStr(), requiredText.CStr()));
        host.DestroyEntity(entity, 3);
        return false;
    }
    return true;
}

// Lists enabled exclusions outside sharing class 1, which CollectCreationInfos handles, and the
// objects of placedObjects. Encounter objects are not reported here. The output is cleared first,
// and the reserved size is an upper bound because records are skipped.
bool BlockEntities::CollectWorldObjects(std::vector<BlockWorldObject>& out, bool includeDynamic) const
{
    out.clear();
    out.reserve(staticExclusions.size() + placedObjects.size() + (includeDynamic ? dynamicExclusions.size() : 0));
    auto addExclusions = [&](const std::vector<PlacementExclusion*>& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const PlacementExclusion* r = *it;
            if (ClassifyCreationType(r->creationType) == 1 || !r->enabled) continue;
            BlockWorldObject object;
            object.kind = 2;
            object.id = r->entity.RTIID;
            SetInstanceOfInstanceID(location.instance, object.id);
            object.secondID = object.id;
            object.dataID = r->entity.GetSourceDID();
            const Vec3 bounds = r->entity.GetScale();
            object.extent[0] = bounds.x;
            object.extent[1] = bounds.y;
            object.extent[2] = bounds.z;
            object.position.CopyLocation(location);
            object.position.frame = r->entity.frame;
            object.position.cell = r->entity.flagA ? CellUnresolved : CellOutside;
            object.creationType = r->creationType;
            out.push_back(object);
        }
    };
    addExclusions(staticExclusions);
    for (std::size_t i = placedObjects.size(); i-- > 0;) {
        const PlacedSceneObject* r = placedObjects[i];
        if (r->hasFrame) continue;
        BlockWorldObject object;
        object.kind = 4;
        // The id is built from the index in placedObjects, frame records included: a frame at 0
        // and objects at 1 and 2 give ids from 2 and 1. Reordering or removing records would
        // therefore change the ids of others.
        object.id = MakePlacedObjectID(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(location.region),
                                       location.blockX, location.blockY, 0);
        SetInstanceOfInstanceID(location.instance, object.id);
        object.secondID = kInvalidEntityInstanceID;
        object.dataID = r->objectId;
        object.extent[0] = r->scale.x;
        object.extent[1] = r->scale.y;
        object.extent[2] = r->scale.z;
        object.position.CopyLocation(location);
        object.position.frame = r->frame;
        object.position.Normalize(false);
        object.creationType = r->creationType;
        out.push_back(object);
    }
    if (includeDynamic) addExclusions(dynamicExclusions);
    return true;
}
