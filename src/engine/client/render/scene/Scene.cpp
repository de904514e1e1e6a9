#include "engine/client/render/scene/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/time/Clock.h"
#include "engine/client/render/scene/SceneListAppender.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SceneStaticData.h"

namespace scene_detail {

// The built-in cell: counted, nothing more, until the visibility library installs its own.
class PlainVisibilityCell final : public VisibilityCellPort {
public:
    void AddRef() override { ++m_references; }
    void Release() override
    {
        if (--m_references == 0) delete this;
    }
    void SetCellToWorld(const Matrix4& matrix) override { m_cellToWorld = matrix; }

private:
    std::uint32_t m_references = 1;
    Matrix4 m_cellToWorld;
};

VisibilityCellPort* CreatePlainCell()
{
    return new (std::nothrow) PlainVisibilityCell();
}

VisibilityCellFactory g_cellFactory = &CreatePlainCell;
Buffer<Scene*> g_liveScenes;
SceneCullSwitches g_switches;
std::uint32_t g_liveImposterGroups = 0;
void (*g_imposterRelease)() = nullptr;

// Removes the first entry by moving the last into its place.
void SwapRemove(Buffer<SceneObject*>& list, SceneObject* object)
{
    list.RemoveUnordered(object);
}

// The moved objects a walk of what changed will visit (a full walk's visits are mostly of
// objects that stood, which would pay for it), seen kDistance visits ahead, and the chain of
// lines their proxies' new matrices will reach (a moved object's proxies, their visibility
// objects, the library's): every kSpacing visits an object is taken one step further along
// that chain, so that by its visit its proxy lines have arrived, each asked for only once the
// line holding the pointer to it had arrived.
class ProxyMatrixLookAhead {
public:
    static constexpr std::uint32_t kSpacing = 2;
    static constexpr std::uint32_t kDistance = kSpacing * (CullProxyPort::kMatrixTargetSteps + 2) + 2;

    // The object kDistance visits ahead (null when none): once per visit.
    void Push(const SceneObject* object)
    {
        if (object != nullptr) {
            __builtin_prefetch(&object->proxyMatrixDirty);
            __builtin_prefetch(&object->firstProxy);
            __builtin_prefetch(&object->secondProxy);
        }
        m_ring[m_next++ % kRing] = object;
        for (std::uint32_t stage = 0; stage <= CullProxyPort::kMatrixTargetSteps; ++stage) {
            const std::uint32_t back = kSpacing * (stage + 1);
            if (back >= m_next) break;
            const SceneObject* ahead = m_ring[(m_next - 1 - back) % kRing];
            if (ahead == nullptr || !ahead->proxyMatrixDirty) continue;
            for (const CullProxyPort* proxy : {ahead->firstProxy, ahead->secondProxy}) {
                if (proxy == nullptr) continue;
                if (stage == 0) {
                    __builtin_prefetch(proxy);
                } else {
                    proxy->PrefetchMatrixTargets(stage - 1);
                }
            }
        }
    }

private:
    static constexpr std::uint32_t kRing = 16;
    static_assert(kSpacing * (CullProxyPort::kMatrixTargetSteps + 1) < kRing);
    const SceneObject* m_ring[kRing] = {};
    std::uint32_t m_next = 0;
};

// The places marked in a bit list, in order, read from a copy of each word as it is reached:
// a place marked behind the cursor is not seen.
class MarkedPlaces {
public:
    MarkedPlaces(const Buffer<std::uint64_t>& bits, std::uint32_t words)
        : m_bits(bits), m_words(words), m_word(words != 0 ? bits[0] : 0)
    {
    }
    // The next place, or kNotListed past the last.
    std::uint32_t Next()
    {
        while (m_word == 0) {
            if (m_at + 1 >= m_words) return SceneObject::kNotListed;
            m_word = m_bits[++m_at];
        }
        const std::uint32_t place = m_at * 64 + static_cast<std::uint32_t>(__builtin_ctzll(m_word));
        m_word &= m_word - 1;
        return place;
    }

private:
    const Buffer<std::uint64_t>& m_bits;
    std::uint32_t m_words;
    std::uint32_t m_at = 0;
    std::uint64_t m_word;
};

} // namespace scene_detail

using namespace scene_detail;

void SetVisibilityCellFactory(VisibilityCellFactory factory)
{
    g_cellFactory = factory != nullptr ? factory : &CreatePlainCell;
}

bool HasVisibilityCellFactory()
{
    return g_cellFactory != &CreatePlainCell;
}

std::uint64_t MakeCellKey(const CellLocation& location)
{
    if (location.region == 0 || location.blockX == kNoBlock || location.blockY == kNoBlock ||
        location.cell == CellInvalid || location.cell == CellOutside)
        return 0;
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(location.region)) << 44) |
           (static_cast<std::uint64_t>(location.blockX) << 36) | (static_cast<std::uint64_t>(location.blockY) << 28) |
           (static_cast<std::uint64_t>(location.instance) << 16) | location.cell;
}

SceneCullSwitches& GetSceneCullSwitches()
{
    return g_switches;
}

std::uint32_t& LiveImposterGroupCount()
{
    return g_liveImposterGroups;
}

void SetImposterReleaseHook(void (*hook)())
{
    g_imposterRelease = hook;
}

bool HasImposterReleaseHook()
{
    return g_imposterRelease != nullptr;
}

HRESULT Scene::Create(Scene*& scene)
{
    scene = new (std::nothrow) Scene();
    if (scene == nullptr) return E_FAIL;
    if (!scene->Init()) {
        scene->Release();
        scene = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

bool Scene::IsLiveScene(const Scene* scene)
{
    return scene != nullptr && g_liveScenes.Contains(const_cast<Scene*>(scene));
}

Scene::Scene()
{
    g_liveScenes.Add(this);
}

namespace {
void (*g_sceneRemovalHook)(const Scene*) = nullptr;
} // namespace

void SetSceneRemovalHook(void (*hook)(const Scene* scene))
{
    g_sceneRemovalHook = hook;
}

bool HasSceneRemovalHook()
{
    return g_sceneRemovalHook != nullptr;
}

Scene::~Scene()
{
    if (g_sceneRemovalHook != nullptr) g_sceneRemovalHook(this);
    Clear();
    g_liveScenes.RemoveValue(this);
}

void Scene::Release()
{
    if (--m_references == 0) delete this;
}

bool Scene::Init()
{
    VisibilityCellPort* cell = nullptr;
    if (!AddCell(0, Buffer<std::uint64_t>(), cell)) return false;
    m_defaultCell = cell;
    return true;
}

void Scene::AddObject(SceneObject* object, bool attachArgument)
{
    if (object == nullptr) return;
    m_objects[SceneObjectId(*object)] = object;
    listsDirty = true;
    ++frameStamp;
    addedObjects.Add(object);
    object->AttachToScene(this, attachArgument);
    ListDistanceReader(*object);
    object->WakeFade();
    object->ListMoved();
    object->ListPrepared();
}

void Scene::Enlist(Buffer<SceneObject*>& list, std::uint32_t SceneObject::*slot, SceneObject& object)
{
    if (object.*slot != SceneObject::kNotListed) return;
    if (!list.Add(&object)) return;
    object.*slot = list.Count() - 1;
}

void Scene::Delist(Buffer<SceneObject*>& list, std::uint32_t SceneObject::*slot, SceneObject& object)
{
    const std::uint32_t at = object.*slot;
    if (at == SceneObject::kNotListed) return;
    object.*slot = SceneObject::kNotListed;
    if (at >= list.Count() || list[at] != &object) return;
    const std::uint32_t last = list.Count() - 1;
    if (at != last) {
        list[at] = list[last];
        list[at]->*slot = at;
    }
    list.Resize(last);
}

void Scene::ListDistanceReader(SceneObject& object)
{
    const bool reads = object.ReadsViewDistance() != SceneObject::DistanceReading::None;
    const bool listed = object.distanceReaderSlot != SceneObject::kNotListed;
    if (reads && listed) return;
    // What the last walk left pending is found from where it stood: from here on either every
    // walk finds the distances, or they stand as of that walk for the walks that leave them.
    object.FindPendingDistances();
    if (reads) {
        Enlist(distanceReaders, &SceneObject::distanceReaderSlot, object);
    } else if (listed) {
        Delist(distanceReaders, &SceneObject::distanceReaderSlot, object);
    }
    // A reader the list could not take is left pending as the others are.
    const bool walked = object.distanceReaderSlot != SceneObject::kNotListed;
    for (std::uint32_t view = 0; view < 4; ++view)
        object.views[view].distanceEpoch = walked ? SceneObject::kDistancesWalked : viewSlots[view].distanceEpoch;
}

void Scene::DropFading(SceneObject& object)
{
    Delist(fadingObjects, &SceneObject::fadingSlot, object);
}

namespace {

// Drops the entries `drops` answers for in one pass that keeps the others' order and gives them
// their new places; `ahead` asks the memory for what the test and the place of an entry further
// on read. One pass touches each object once, in the list's order, which the memory can be
// asked ahead of: dropping them one by one moved the last entry into each freed place, a load
// of a far object for every dropped one. The pass does little for each entry, so it asks
// further ahead than the walks that work on each object.
template <typename Drops, typename Ahead>
void DropInOnePass(Buffer<SceneObject*>& list, std::uint32_t SceneObject::*slot, const Drops& drops, const Ahead& ahead)
{
    constexpr std::uint32_t kAhead = 4 * kSceneObjectPrefetchDistance;
    SceneObject* const* const objects = list.Data();
    const std::uint32_t n = list.Count();
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i + kAhead < n) ahead(*objects[i + kAhead]);
        SceneObject* object = objects[i];
        if (drops(*object)) {
            object->*slot = SceneObject::kNotListed;
            continue;
        }
        if (kept != i) {
            list[kept] = object;
            object->*slot = kept;
        }
        ++kept;
    }
    list.Resize(kept);
}

} // namespace

void Scene::DropSettledFades()
{
    static_assert(SceneObject::kNotFading == SceneObject::kNotListed, "a settled fade leaves no place");
    DropInOnePass(
        fadingObjects, &SceneObject::fadingSlot, [](const SceneObject& object) { return object.fadeViews == 0; },
        [](const SceneObject& object) { __builtin_prefetch(&object.fadeViews, 1); });
}

void Scene::DropPrepared(SceneObject& object)
{
    if (m_preparedDropDepth != 0 && preparedDropsInOnePass) {
        ++m_preparedDropped;
        return;
    }
    Delist(preparedObjects, &SceneObject::preparedSlot, object);
}

// Scopes a selection's preparations: the objects they prepared leave the prepared list together
// as the outermost selection ends. Until then an entry whose object is no longer pending is
// left standing; listed again meanwhile, the object is pending at that same place, and removed,
// it leaves its place as any entry does (the entry moved into it keeps its own answer).
class Scene::PreparedDrops {
public:
    explicit PreparedDrops(Scene& scene) : m_scene(scene) { ++m_scene.m_preparedDropDepth; }
    ~PreparedDrops()
    {
        if (--m_scene.m_preparedDropDepth != 0 || m_scene.m_preparedDropped == 0) return;
        m_scene.m_preparedDropped = 0;
        DropInOnePass(
            m_scene.preparedObjects, &SceneObject::preparedSlot,
            [](const SceneObject& object) { return !object.preparePending; },
            [](const SceneObject& object) {
                __builtin_prefetch(&object.preparePending);
                __builtin_prefetch(&object.preparedSlot, 1);
            });
    }
    PreparedDrops(const PreparedDrops&) = delete;
    PreparedDrops& operator=(const PreparedDrops&) = delete;

private:
    Scene& m_scene;
};

SceneObject* Scene::FindObject(std::uint32_t id) const
{
    const auto it = m_objects.find(id);
    return it != m_objects.end() ? it->second : nullptr;
}

void Scene::RemoveObject(SceneObject* object)
{
    if (object == nullptr) return;
    ++frameStamp;
    if (SceneObject* parent = object->parent) {
        parent->children.RemoveValue(object);
        parent->RefreshInheritedFlag();
        parent->boundsChanged = true;
        parent->MarkMoved();
        object->parent = nullptr;
        object->root = object;
        object->RefreshInheritedFlag();
        object->boundsChanged = true;
        object->transformDirty = true;
    }
    const auto it = m_objects.find(SceneObjectId(*object));
    if (it != m_objects.end() && it->second == object) m_objects.erase(it);
    listsDirty = true;
    SwapRemove(addedObjects, object);
    DropFading(*object);
    Delist(movedObjects, &SceneObject::movedSlot, *object);
    Delist(preparedObjects, &SceneObject::preparedSlot, *object);
    Delist(relitObjects, &SceneObject::relitSlot, *object);
    Delist(distanceReaders, &SceneObject::distanceReaderSlot, *object);
    ForgetInSceneRenderLists(*object);
    // The frame being drawn walks the lists as they were when it began; they are refreshed
    // from the objects only at its next start.
    if (GetSceneRenderLists().framesDrawing != 0)
        for (Buffer<SceneObject*>* list : {&allObjects, &rootObjects, &environmentObjects, &occluderObjects,
                                           &secondaryObjects})
            list->RemoveValue(object);
    if (object->inSpatialDatabase) spatialDatabase.RemoveObject(*object);
    while (!object->neighbours.IsEmpty()) {
        SceneObject* other = object->neighbours[0];
        if (other == nullptr) {
            object->neighbours.RemoveAt(0);
            continue;
        }
        const bool freeStanding = ((object->flags | other->flags) & SceneObject::FlagFreeStanding) != 0;
        if (!freeStanding) {
            other->neighbours.RemoveUnordered(object);
            const bool objectIsCell = object->kind == SceneObject::KindCell;
            const bool otherIsCell = other->kind == SceneObject::KindCell;
            if (objectIsCell != otherIsCell) (objectIsCell ? other : object)->MarkCellLinksChanged();
            other->OnNeighbourRemoved(*object);
        }
        object->neighbours.RemoveUnordered(other);
        object->OnNeighbourRemoved(*other);
    }
    // Objects still listed in another's derived lists must not outlive their entries there.
    SwapRemove(shadowCasters, object);
    const bool imposterGroup = object->kind == SceneObject::KindImposterGroup;
    object->DetachFromScene();
    // After the detach, which may tell the proxies and list the object once more.
    for (std::uint32_t view = 0; view < 4; ++view)
        Delist(view, *object);
    ++m_listGeneration;
    delete object;
    if (imposterGroup && g_liveImposterGroups > 0 && --g_liveImposterGroups == 0 && g_imposterRelease != nullptr)
        g_imposterRelease();
}

bool Scene::AddCell(std::uint64_t key, const Buffer<std::uint64_t>& sharing, VisibilityCellPort*& cell)
{
    cell = nullptr;
    if (m_cells.count(key) != 0) return false;
    VisibilityCellPort* found = nullptr;
    for (std::uint64_t other : sharing) {
        if (other == key) continue;
        const auto it = m_cells.find(other);
        if (it != m_cells.end() && it->second != nullptr) {
            found = it->second;
            found->AddRef();
            break;
        }
    }
    if (found == nullptr) {
        found = g_cellFactory();
        if (found == nullptr) return false;
        found->SetCellToWorld(Matrix4::Identity());
    }
    m_cells.emplace(key, found);
    m_portals.emplace(key, Buffer<VisibilityPortalPort*>());
    cell = found;
    return true;
}

void Scene::RemoveCell(std::uint64_t key)
{
    const auto portals = m_portals.find(key);
    if (portals != m_portals.end()) {
        for (VisibilityPortalPort* portal : portals->second)
            if (portal != nullptr) portal->Release();
        m_portals.erase(portals);
    }
    const auto it = m_cells.find(key);
    if (it != m_cells.end()) {
        if (it->second == m_defaultCell) m_defaultCell = nullptr;
        if (it->second != nullptr) it->second->Release();
        m_cells.erase(it);
    }
}

bool Scene::AddCellPortal(std::uint64_t key, VisibilityPortalPort* portal)
{
    const auto it = m_portals.find(key);
    if (it == m_portals.end() || portal == nullptr) return false;
    return it->second.Add(portal);
}

std::uint32_t Scene::CellPortalCount(std::uint64_t key) const
{
    const auto it = m_portals.find(key);
    return it != m_portals.end() ? it->second.Count() : 0u;
}

VisibilityCellPort* Scene::FindCell(std::uint64_t key) const
{
    const auto it = m_cells.find(key);
    return it != m_cells.end() ? it->second : nullptr;
}

void Scene::CollectHierarchy(SceneObject* top, std::uint32_t& count, Buffer<SceneObject*>& array)
{
    // The array grows by the growth rule, not by one exact slot an object: a refresh of
    // thousands of objects copied the whole array once for each of them.
    const auto collect = [&](SceneObject* object) {
        if (count >= array.Count() && !array.Resize(count + 1)) return false;
        array[count++] = object;
        if ((object->flags & SceneObject::FlagEnvironment) != 0) environmentObjects.AddUnique(object);
        if (object->OwnerFlag(8)) occluderObjects.AddUnique(object);
        return true;
    };
    if (top == nullptr) return;
    // Most objects stand alone: no stack to allocate for them.
    if (top->children.IsEmpty()) {
        collect(top);
        return;
    }
    // An explicit stack: hierarchies come from data and may be deep.
    Buffer<SceneObject*> stack;
    stack.Add(top);
    while (!stack.IsEmpty()) {
        SceneObject* object = stack.Last();
        stack.RemoveAt(stack.Count() - 1);
        if (object == nullptr) continue;
        if (!collect(object)) return;
        for (std::uint32_t i = object->children.Count(); i-- > 0;)
            stack.Add(object->children[i]);
    }
}

void Scene::RefreshLists()
{
    if (!listsDirty) return;
    // Emptied, not cleared: the storage is refilled at once.
    allObjects.Resize(0);
    rootObjects.Clear();
    environmentObjects.Clear();
    occluderObjects.Clear();
    std::uint32_t count = 0;
    for (const auto& entry : m_objects) {
        SceneObject* object = entry.second;
        if (object == nullptr || object->parent != nullptr) continue;
        rootObjects.Add(object);
        CollectHierarchy(object, count, allObjects);
    }
    allObjects.SetCount(count);
    for (std::uint32_t i = 0; i < count; ++i)
        allObjects[i]->listIndex = i;
    ++m_listGeneration;
    changed = true;
    listsDirty = false;
    ++frameStamp;
}

bool Scene::IsNearCamera(const CellLocation& object, const CellLocation& camera)
{
    if (object.region != camera.region || object.instance != camera.instance) return false;
    return std::abs(static_cast<int>(object.blockX) - static_cast<int>(camera.blockX)) <= 6 &&
           std::abs(static_cast<int>(object.blockY) - static_cast<int>(camera.blockY)) <= 6;
}

void Scene::SynchronizeVisibility(const Position& camera, const Buffer<SceneObject*>& candidates)
{
    RefreshLists();
    // Emptied, not cleared: Clear frees the storage the capacities below keep.
    m_remove.Resize(0);
    m_add.Resize(0);
    m_update.Resize(0);
    m_remove.SetCapacity(ObjectCount());
    m_add.SetCapacity(ObjectCount());
    m_update.SetCapacity(ObjectCount());
    const auto near = [&camera](SceneObject& object) {
        const Position* position = object.GetPositionPointer();
        return position != nullptr && IsNearCamera(*position, camera);
    };
    const auto update = [&](SceneObject& object) {
        object.UpdateTransform(camera);
        if ((object.flags & SceneObject::FlagFreeStanding) != 0 || !object.boundsChanged) return;
        if (near(object))
            (object.inSpatialDatabase ? m_update : m_add).Add(&object);
        else if (object.inSpatialDatabase)
            m_remove.Add(&object);
        else
            object.boundsChanged = false;
    };
    if (!g_switches.rebuild && &candidates == &allObjects) {
        // The scene's own objects: only those listed moved. A child's transform follows its
        // parent's, so a listed ancestor still ahead in the list takes the child's place and is
        // brought up to date first. Updates may list more objects (a parent's move marks its
        // children); they are reached in the same walk.
        for (std::uint32_t i = 0; i < movedObjects.Count(); ++i) {
            PrefetchSceneObject(movedObjects.Data(), movedObjects.Count(), i + kSceneObjectPrefetchDistance);
            for (;;) {
                SceneObject* ahead = nullptr;
                for (SceneObject* up = movedObjects[i]->parent; up != nullptr; up = up->parent)
                    if (up->movedSlot != SceneObject::kNotListed && up->movedSlot > i) ahead = up;
                if (ahead == nullptr) break;
                const std::uint32_t at = ahead->movedSlot;
                movedObjects[at] = movedObjects[i];
                movedObjects[at]->movedSlot = at;
                movedObjects[i] = ahead;
                ahead->movedSlot = i;
            }
            update(*movedObjects[i]);
        }
    } else if (!g_switches.rebuild) {
        const std::uint32_t n = candidates.Count();
        for (std::uint32_t i = 0; i < n; ++i) {
            PrefetchSceneObject(candidates.Data(), n, i + kSceneObjectPrefetchDistance);
            if (SceneObject* object = candidates[i]) update(*object);
        }
    } else {
        spatialDatabase.ReleaseBroadPhase();
        spatialDatabase.CreateBroadPhase();
        for (SceneObject* object : allObjects) {
            object->UpdateTransform(camera);
            if ((object->flags & SceneObject::FlagFreeStanding) != 0) continue;
            object->RemoveAllNeighbours();
            object->boundsChanged = true;
            object->inSpatialDatabase = false;
            object->handle.id = 0;
            if (near(*object)) m_add.Add(object);
            // Its bounds reach the database in this walk, or are dropped in the next.
            object->ListMoved();
        }
    }
    if (!m_remove.IsEmpty()) spatialDatabase.RemoveObjects(m_remove);
    if (!m_add.IsEmpty()) spatialDatabase.AddObjects(m_add);
    if (!m_update.IsEmpty()) spatialDatabase.UpdateObjects(m_update);
    // Settled objects leave the list: transformed, their bounds where the database wants
    // them, and an owner that does not change every frame.
    for (std::uint32_t i = 0; i < movedObjects.Count();) {
        SceneObject& object = *movedObjects[i];
        const bool boundsPending =
            object.boundsChanged && (object.flags & SceneObject::FlagFreeStanding) == 0;
        if (!object.transformDirty && !boundsPending && !object.keepsMoving) {
            Delist(movedObjects, &SceneObject::movedSlot, object);
        } else {
            ++i;
        }
    }
    spatialDatabase.referencePosition.CopyLocation(camera);
    const double now = FrameTimeSeconds.load();
    if (spatialDatabase.changed && now - spatialDatabase.lastRefreshTime > 15.0) {
        if (spatialDatabase.objectCount != 0) spatialDatabase.Optimize();
        spatialDatabase.lastRefreshTime = now;
        spatialDatabase.changed = false;
    }
}

std::uint64_t Scene::StandingSelection(const Buffer<SceneObject*>& candidates) const
{
    // What the selection reads of an object moves the scene's stamp when it changes, and the
    // objects with a preparation to make are listed: a walk of the scene's own list with
    // neither selects what the last one did.
    const LastSelection& last = m_lastSelection;
    const bool stands = !g_switches.culling && &candidates == &allObjects && preparedObjects.IsEmpty() &&
                        last.valid && last.stamp == frameStamp &&
                        last.viewIndex == (GetSceneCullStamps().viewIndex & 3) &&
                        last.candidates == candidates.Count();
    return stands ? last.serial : 0;
}

void Scene::ListReselected(SceneObject& object)
{
    if (m_selecting && !m_listedWhileSelecting.Add(&object)) m_selectingLost = true;
    for (std::uint32_t views = m_culledViews; views != 0; views &= views - 1) {
        const auto view = static_cast<std::uint32_t>(__builtin_ctz(views));
        std::uint32_t& slot = object.reselectSlots[view];
        if (slot != SceneObject::kNotListed) continue;
        Buffer<SceneObject*>& list = reselectedObjects[view];
        // Unlisted, a change would go unseen: the view's next culled selection walks in full.
        if (!list.Add(&object)) {
            ForgetCulledSelection(view);
            continue;
        }
        slot = list.Count() - 1;
    }
}

bool Scene::TakenCulledSelection(std::uint32_t view, CulledCandidateBits& out) const
{
    if (view >= 4 || (m_culledTaken & (1u << view)) == 0 || listsDirty) return false;
    const CulledSelection& memo = m_culled[view];
    const std::uint32_t n = allObjects.Count();
    const std::uint32_t words = (n + 63) / 64;
    if (!memo.valid || memo.candidates != n || memo.lists != m_listGeneration || memo.selectedBits.Count() != words ||
        memo.unreportedBits.Count() != words)
        return false;
    out.selected = memo.selectedBits.Data();
    out.unreported = memo.unreportedBits.Data();
    out.count = n;
    return true;
}

void Scene::ForgetCulledSelection(std::uint32_t view)
{
    m_culledTaken &= ~(1u << view);
    m_culled[view].valid = false;
    m_culledViews &= ~(1u << view);
    ForgetReselected(view);
}

void Scene::ForgetReselected(std::uint32_t view)
{
    for (SceneObject* object : reselectedObjects[view])
        object->reselectSlots[view] = SceneObject::kNotListed;
    reselectedObjects[view].Resize(0);
}

void Scene::Delist(std::uint32_t view, SceneObject& object)
{
    Buffer<SceneObject*>& list = reselectedObjects[view];
    const std::uint32_t at = object.reselectSlots[view];
    if (at == SceneObject::kNotListed) return;
    object.reselectSlots[view] = SceneObject::kNotListed;
    if (at >= list.Count() || list[at] != &object) return;
    const std::uint32_t last = list.Count() - 1;
    if (at != last) {
        list[at] = list[last];
        list[at]->reselectSlots[view] = at;
    }
    list.Resize(last);
}

void Scene::Settle(std::uint32_t view, SceneObject& object)
{
    // A visit takes in what changed, but cells not yet found and a matrix the proxies have
    // not seen wait for the next one.
    const bool culling = (object.flags & SceneObject::FlagCullExempt) == 0 && !object.hidden;
    if (culling && (object.touchesCell || object.proxyMatrixDirty)) {
        ListReselected(object);
    } else {
        Delist(view, object);
    }
}

namespace {

// A candidate the filter keeps or passes on whatever the culling reported of its own proxy.
bool Unreported(const SceneObject& object)
{
    return (object.flags & SceneObject::FlagCullExempt) != 0 || object.parent != nullptr;
}

} // namespace

template <typename Select>
bool Scene::SelectChanged(std::uint32_t view, Buffer<SceneObject*>& out, Select& select)
{
    CulledSelection& memo = m_culled[view];
    const std::uint32_t n = allObjects.Count();
    const std::uint32_t words = (n + 63) / 64;
    // The places to visit, as bits: a walk in the list's order, parents before children,
    // which also finds the places marked behind it as it goes.
    Buffer<std::uint64_t>& queued = m_queued;
    if (queued.Count() != words) {
        if (!queued.Resize(words)) return false;
        std::fill(queued.begin(), queued.end(), std::uint64_t{0});
    }
    if (!m_listedWhileSelecting.SetCapacity(std::max<std::uint32_t>(m_listedWhileSelecting.Capacity(), 64)))
        return false;
    const auto placeOf = [this, n](const SceneObject* object) {
        const std::uint32_t at = object->listIndex;
        return at < n && allObjects[at] == object ? at : SceneObject::kNotListed;
    };
    const auto queue = [&](const SceneObject* object, std::uint32_t after) {
        const std::uint32_t at = placeOf(object);
        if (at == SceneObject::kNotListed || (after != SceneObject::kNotListed && at <= after)) return;
        queued[at / 64] |= std::uint64_t{1} << (at % 64);
    };
    // A child may stand before its parent (a new parent does not reorder the list), where the
    // walk's own queueing of children does not reach back: what changed of the parent before
    // the walk is read by its children wherever they stand, as the full walk reads it.
    for (SceneObject* object : reselectedObjects[view]) {
        queue(object, SceneObject::kNotListed);
        for (SceneObject* child : object->children)
            if (child != nullptr) queue(child, SceneObject::kNotListed);
    }
    for (SceneObject* object : preparedObjects)
        queue(object, SceneObject::kNotListed);
    bool changed = false;
    culledVisits = 0;
    m_selecting = true;
    m_selectingLost = false;
    // The objects a few visits ahead are asked of the memory, as the full walk asks them: a
    // place marked behind this look-ahead is visited unasked.
    MarkedPlaces objectsAhead(queued, words), proxiesAheadAt(queued, words);
    ProxyMatrixLookAhead proxiesAhead;
    const auto askAhead = [&] {
        PrefetchSceneObject<128>(allObjects.Data(), n, objectsAhead.Next());
        const std::uint32_t ahead = proxiesAheadAt.Next();
        proxiesAhead.Push(ahead < n ? allObjects[ahead] : nullptr);
    };
    for (std::uint32_t i = 0; i < kSceneObjectPrefetchDistance; ++i)
        PrefetchSceneObject<128>(allObjects.Data(), n, objectsAhead.Next());
    for (std::uint32_t i = 0; i < ProxyMatrixLookAhead::kDistance; ++i) {
        const std::uint32_t ahead = proxiesAheadAt.Next();
        proxiesAhead.Push(ahead < n ? allObjects[ahead] : nullptr);
    }
    for (std::uint32_t w = 0; w < words; ++w) {
        while (queued[w] != 0) {
            const std::uint32_t bit = static_cast<std::uint32_t>(__builtin_ctzll(queued[w]));
            queued[w] &= queued[w] - 1;
            const std::uint32_t at = w * 64 + bit;
            askAhead();
            SceneObject& object = *allObjects[at];
            ++culledVisits;
            m_listedWhileSelecting.Resize(0);
            const bool candidate = select(object);
            const std::uint64_t mask = std::uint64_t{1} << bit;
            if (candidate != ((memo.selectedBits[w] & mask) != 0)) {
                memo.selectedBits[w] ^= mask;
                changed = true;
            }
            if (candidate && Unreported(object))
                memo.unreportedBits[w] |= mask;
            else
                memo.unreportedBits[w] &= ~mask;
            // A parent's state is part of its children's answers; an object the visit changed
            // further on is visited in this walk, as the full walk would reach it.
            for (SceneObject* child : object.children)
                if (child != nullptr) queue(child, at);
            for (SceneObject* listed : m_listedWhileSelecting)
                queue(listed, at);
            Settle(view, object);
        }
    }
    m_selecting = false;
    if (m_selectingLost) ForgetCulledSelection(view);
    if (changed) {
        memo.selected.Resize(0);
        for (std::uint32_t w = 0; w < words; ++w)
            for (std::uint64_t bits = memo.selectedBits[w]; bits != 0; bits &= bits - 1)
                if (!memo.selected.Add(allObjects[w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits))]))
                    return false;
    }
    // Failing here, the full walk that follows gives the same answers again: the visits left
    // nothing to do.
    const std::uint32_t at = out.Count();
    if (!out.Resize(at + memo.selected.Count())) return false;
    std::copy(memo.selected.begin(), memo.selected.end(), out.Data() + at);
    return true;
}

void Scene::SelectVisible(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out,
                          const std::function<bool(SceneObject&)>& inVisibleCell)
{
    // The switches and the view belong to the frame, which the kinds' calls below do not
    // change: read once, not again after every call into a kind.
    const std::uint32_t viewIndex = GetSceneCullStamps().viewIndex & 3;
    const PreparedDrops drops(*this);
    // The selection is the frame's one preparation of each object, parents before their
    // children. The last frame's filter marked its objects handled at the stamp this frame's
    // selection still runs at (the culling moves it later): that mark is not this frame's,
    // and a kind that prepares once per stamp would otherwise keep the last frame's fade.
    constexpr std::uint32_t kNotHandled = 0xFFFFFFFFu;
    const bool cullingSwitch = g_switches.culling;
    m_lastSelection.taken = false;
    m_culledTaken &= ~(1u << viewIndex);
    if (!cullingSwitch) {
        ForgetCulledSelection(viewIndex);
        const bool ownList = &candidates == &allObjects;
        LastSelection& last = m_lastSelection;
        if (StandingSelection(candidates) != 0) {
            const std::uint32_t at = out.Count();
            if (out.Resize(at + last.selected.Count())) {
                std::copy(last.selected.begin(), last.selected.end(), out.Data() + at);
                last.taken = true;
                return;
            }
            out.Resize(at);
        }
        const std::uint32_t first = out.Count();
        {
            // Without culling no object is culled, every parent passes and no proxy is told:
            // the preparation and the drawable tests alone, in a walk of their own.
            SceneListAppender selected(out, candidates.Count());
            const std::uint32_t n = candidates.Count();
            for (std::uint32_t i = 0; i < n; ++i) {
                PrefetchSceneObject<128>(candidates.Data(), n, i + kSceneObjectPrefetchDistance);
                SceneObject* object = candidates[i];
                if (object == nullptr) continue;
                // A kept preparation stands: the last frame's mark says it was made.
                if (object->preparePending) {
                    object->views[viewIndex].lastHandledStamp = kNotHandled;
                    object->PrepareListed(true);
                }
                if (!object->hidden && object->willDraw && object->views[viewIndex].visible &&
                    (object->flags & SceneObject::FlagNeverDrawn) == 0)
                    selected.Add(object);
            }
        }
        last.valid = false;
        if (ownList) {
            // The stamp as the walk leaves it: a preparation that changed what it reads moved it.
            const std::uint32_t count = out.Count() - first;
            if (last.selected.Resize(count)) {
                std::copy(out.Data() + first, out.Data() + out.Count(), last.selected.Data());
                static std::uint64_t selections = 0;
                last.valid = true;
                last.serial = ++selections;
                last.stamp = frameStamp;
                last.viewIndex = viewIndex;
                last.candidates = candidates.Count();
            }
        }
        return;
    }
    const bool staticCellCulling = g_switches.staticCellCulling && static_cast<bool>(inVisibleCell);
    const bool occlusion = g_switches.occlusion;
    const bool occluders = g_switches.occluders;
    // One object's culling state brought up to date; true when it is a candidate.
    const auto select = [&](SceneObject& object) {
        const bool culling = (object.flags & SceneObject::FlagCullExempt) == 0 && !object.hidden;
        bool culled = false;
        if (culling) {
            // Without its cells the object's proxies stand in no cell the culling camera
            // visits, and the library never reports the object visible.
            object.UpdateVisibilityCells(originCell);
            if (staticCellCulling && !inVisibleCell(object)) {
                culled = true;
            } else if (object.proxyMatrixDirty) {
                if (object.firstProxy != nullptr) object.firstProxy->SetWorldMatrix(object.drawMatrix);
                if (object.secondProxy != nullptr) object.secondProxy->SetWorldMatrix(object.drawMatrix);
                object.proxyMatrixDirty = false;
            }
        }
        SceneObjectView& view = object.views[viewIndex];
        const bool wasVisible = view.visible;
        bool candidate = false;
        if (culled) {
            object.SetViewVisible(viewIndex, false);
            // Hidden, the object fades in again once it is found visible.
            if (wasVisible) object.WakeFade(1u << viewIndex);
        } else {
            if (object.preparePending) {
                view.lastHandledStamp = kNotHandled;
                object.PrepareListed(true);
            }
            const bool parentPasses =
                object.parent == nullptr || !culling || (object.parent->willDraw && !object.parent->hidden);
            candidate = !object.hidden && object.willDraw && view.visible &&
                        (object.flags & SceneObject::FlagNeverDrawn) == 0 && parentPasses;
        }
        if (culling) {
            if (object.firstProxy != nullptr && wasVisible != view.visible)
                object.firstProxy->SetProperty0(view.visible);
            if (object.secondProxy != nullptr) object.secondProxy->SetProperty0(view.visible && occluders);
            if (view.visible && object.firstProxy != nullptr && (object.flags & SceneObject::FlagSortGroup) == 0 &&
                (!occlusion || (!object.alwaysDrawn && (object.parent == nullptr || !object.parent->alwaysDrawn))) &&
                !object.firstProxy->property8)
                object.firstProxy->SetProperty(8, 1);
        }
        return candidate;
    };
    const bool ownList = &candidates == &allObjects;
    CulledSelection& memo = m_culled[viewIndex];
    const std::uint32_t n = candidates.Count();
    // Without the static cell test (which asks of every object every frame) the walk of the
    // scene's own list reads nothing of an object that changes untold: only the objects that
    // changed since the last walk for the same view can answer otherwise.
    const bool steady = ownList && !staticCellCulling && steadyCulledSelection && !g_switches.rebuild;
    // When most objects changed, the walk of them all in order costs less than finding them.
    const bool fewChanged =
        std::uint64_t{reselectedObjects[viewIndex].Count()} + preparedObjects.Count() <= std::uint64_t{n} / 2;
    if (steady && memo.valid && fewChanged && memo.candidates == n && memo.lists == m_listGeneration &&
        memo.occlusion == occlusion && memo.occluders == occluders && SelectChanged(viewIndex, out, select)) {
        if (memo.valid) m_culledTaken |= 1u << viewIndex;
        return;
    }
    // Every object the walk reaches is taken in; what the walk changes behind it is listed
    // again as it goes.
    ForgetCulledSelection(viewIndex);
    const bool remember =
        steady && memo.selectedBits.Resize((n + 63) / 64) && memo.unreportedBits.Resize((n + 63) / 64);
    if (remember) {
        std::fill(memo.selectedBits.begin(), memo.selectedBits.end(), std::uint64_t{0});
        std::fill(memo.unreportedBits.begin(), memo.unreportedBits.end(), std::uint64_t{0});
        m_culledViews |= 1u << viewIndex;
    }
    const std::uint32_t first = out.Count();
    culledVisits = n;
    {
        SceneListAppender selected(out, n);
        for (std::uint32_t i = 0; i < n; ++i) {
            PrefetchSceneObject<128>(candidates.Data(), n, i + kSceneObjectPrefetchDistance);
            SceneObject* object = candidates[i];
            if (object == nullptr) continue;
            const bool candidate = select(*object);
            if (remember) Settle(viewIndex, *object);
            if (!candidate) continue;
            selected.Add(object);
            if (!remember) continue;
            memo.selectedBits[i / 64] |= std::uint64_t{1} << (i % 64);
            if (Unreported(*object)) memo.unreportedBits[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
    if (!remember || !memo.selected.Resize(out.Count() - first)) {
        ForgetCulledSelection(viewIndex);
        return;
    }
    std::copy(out.Data() + first, out.Data() + out.Count(), memo.selected.Data());
    memo.valid = true;
    memo.candidates = n;
    memo.lists = m_listGeneration;
    memo.occlusion = occlusion;
    memo.occluders = occluders;
    m_culledTaken |= 1u << viewIndex;
}

void Scene::Clear()
{
    m_lastSelection.valid = false;
    RemoveCell(0);
    m_defaultCell = nullptr;
    while (!m_objects.empty())
        RemoveObject(m_objects.begin()->second);
    for (auto& entry : m_cells)
        if (entry.second != nullptr) entry.second->Release();
    m_cells.clear();
    for (auto& entry : m_portals)
        for (VisibilityPortalPort* portal : entry.second)
            if (portal != nullptr) portal->Release();
    m_portals.clear();
    listsDirty = true;
    changed = true;
    allObjects.Clear();
    rootObjects.Clear();
    environmentObjects.Clear();
    occluderObjects.Clear();
    shadowCasters.Clear();
    addedObjects.Clear();
    distanceReaders.Clear();
    for (std::uint32_t view = 0; view < 4; ++view)
        ForgetCulledSelection(view);
}

bool& OriginCellChanged()
{
    static bool changed = false;
    return changed;
}

bool Scene::SetOriginCell(const CellLocation& location)
{
    const bool same = originCell.cell == location.cell && originCell.blockX == location.blockX &&
                      originCell.blockY == location.blockY && originCell.instance == location.instance;
    OriginCellChanged() = !same;
    originCell.CopyLocation(location);
    if (same) return false;
    RefreshLists();
    for (SceneObject* object : allObjects) {
        object->MarkMoved();
        object->MarkCellLinksChanged();
    }
    return true;
}

void Scene::InitializeAll()
{
    RefreshLists();
    for (SceneObject* object : allObjects)
        object->Initialize();
}

void Scene::BeginFrameAll()
{
    RefreshLists();
    for (SceneObject* object : allObjects)
        object->BeginFrame();
}

void Scene::GatherShadowCasters()
{
    RefreshLists();
    shadowCasters.Resize(0);
    if (shadowCasters.Capacity() < allObjects.Count()) shadowCasters.SetCapacity(allObjects.Count());
    const SceneCullStamps& stamps = GetSceneCullStamps();
    for (SceneObject* object : allObjects) {
        // A caster, drawn as a decal or as an ordinary object that is neither translucent nor
        // always drawn: the same test as a point light's casters.
        const bool candidate = (object->flags & SceneObject::FlagCastsShadows) != 0 &&
                               (object->kind == SceneObject::KindDecal ||
                                ((object->flags & 0x800u) == 0 && !object->alwaysDrawn));
        if (!candidate || object->hidden || object->culledStamp == stamps.drawFrame) continue;
        if (!object->views[stamps.viewIndex & 3].visible || (object->flags & SceneObject::FlagNeverDrawn) != 0)
            continue;
        shadowCasters.Add(object);
    }
}
