// Scene: the container of the scene objects one renderer draws.
//
// A scene registers objects by identifier, keeps the derived lists the passes walk (all
// objects with parents before children, roots, environment objects, occluder objects, shadow
// casters, objects added since the last culling update), holds the visibility cells of its
// interior cells, and each frame brings its spatial database up to date: only objects within
// 6 landblocks of the camera (same region and instance) are registered there. Scenes are
// reference counted; every live scene is listed (IsLiveScene). An object belongs to at most
// one scene between AddObject and RemoveObject, and the scene destroys it on removal.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SpatialDatabase.h"
#include "engine/shared/position/Position.h"
#include "platform/base/Result.h"

class SceneObject;

class VisibilityCell;

// What the scene holds of a visibility cell and a portal (realised by the culling library).
class VisibilityCellPort {
public:
    virtual ~VisibilityCellPort() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void SetCellToWorld(const Matrix4& matrix) = 0;
    // The culling library's cell behind this port, or null for the built-in one.
    virtual VisibilityCell* GetVisibilityCell() { return nullptr; }
};
class VisibilityPortalPort {
public:
    virtual ~VisibilityPortalPort() = default;
    virtual void Release() = 0;
};
// Creates cells for the scenes (installed by the visibility library; the built-in one makes
// plain counted cells). Null when creation fails.
using VisibilityCellFactory = VisibilityCellPort* (*)();
void SetVisibilityCellFactory(VisibilityCellFactory factory);
// False while the built-in plain cells are made.
bool HasVisibilityCellFactory();

// The 64-bit key of an interior cell: region from bit 44, landblock x in bits 36 to 43 and y
// in bits 28 to 35, the instance OR-ed in at bit 16 (an instance of 4096 or more spills into
// the y bits) and the cell number in the low 16 bits. 0 (no interior cell) for region 0, a
// landblock coordinate of 255, the invalid cell or the outdoor cell.
std::uint64_t MakeCellKey(const CellLocation& location);

// The frame's switches the scene passes set before culling.
struct SceneCullSwitches {
    bool culling = false;
    bool staticCellCulling = false;
    // Every object lies in the default (outdoor) cell.
    bool outdoorOnly = false;
    // The keys of the cells found visible, for the static cell test.
    std::vector<std::uint64_t> visibleCells;
    bool occlusion = false;
    bool occluders = true;
    // Set by the scene render frame when the reference position moved: a full rebuild.
    bool rebuild = false;
};
SceneCullSwitches& GetSceneCullSwitches();
bool& OriginCellChanged();

// The number of live imposter groups; removing the last runs the release hook (the
// imposter manager's terrain-height cache and shared resources).
std::uint32_t& LiveImposterGroupCount();
void SetImposterReleaseHook(void (*hook)());
bool HasImposterReleaseHook();

// What a scene keeps per view index between frames: where that view was last drawn from
// (the frame set-up's jump test) and the distance cache of the view distances.
struct SceneViewSlot {
    Position drawnFrom;
    bool hasPosition = false;
    Position cachedPosition;
    double cachedTime = 0.0;
    std::uint32_t frameNumber = 0;
    // The camera in render space when the distances were last found for every object: the
    // point the values left pending are found from.
    Vec3 distancePoint;
    // Moved by each walk that finds the distances of the objects that read them and leaves
    // the others' pending (SceneObjectView::distanceEpoch); never SceneObject::kDistancesWalked.
    std::uint16_t distanceEpoch = 0;
};

// Makes a scene object of one kind for an owner; null when the kind's rules refuse it.
using SceneObjectFactory = SceneObject* (*)(void* owner, std::uint32_t flags);
// Installed once per kind by the start-up list; kinds without a factory create nothing.
void SetSceneObjectFactory(std::uint32_t kind, SceneObjectFactory factory);
SceneObjectFactory GetSceneObjectFactory(std::uint32_t kind);

class Scene;
// Runs as a scene goes away, before its objects are cleared (the particle die-out list drops
// the handed-over systems it shows); null for none.
void SetSceneRemovalHook(void (*hook)(const Scene* scene));
bool HasSceneRemovalHook();

class Scene {
public:
    static HRESULT Create(Scene*& scene);
    static bool IsLiveScene(const Scene* scene);

    void AddRef() { ++m_references; }
    void Release();

    bool Init();
    void AddObject(SceneObject* object, bool attachArgument);
    // The single entry for owners that want to appear in the scene: the kind's factory, then
    // registration, the three caller words and the parent link. Null when nothing was made.
    SceneObject* CreateObject(void* owner, SceneObject* parent, std::uint32_t kind, std::uint32_t flags,
                              std::uint32_t first, std::uint32_t second, std::uint32_t third, bool attachArgument);
    SceneObject* CreateObject(void* owner, std::uint32_t kind, std::uint32_t flags, std::uint32_t first,
                              std::uint32_t second, std::uint32_t third, bool attachArgument)
    {
        return CreateObject(owner, nullptr, kind, flags, first, second, third, attachArgument);
    }
    void RemoveObject(SceneObject* object);
    SceneObject* FindObject(std::uint32_t id) const;
    bool AddCell(std::uint64_t key, const Buffer<std::uint64_t>& sharing, VisibilityCellPort*& cell);
    void RemoveCell(std::uint64_t key);
    VisibilityCellPort* FindCell(std::uint64_t key) const;
    // Files a portal under the cell of the key, which takes over the caller's reference;
    // false (the portal untouched) when the cell is not in the scene or its list cannot grow.
    bool AddCellPortal(std::uint64_t key, VisibilityPortalPort* portal);
    std::uint32_t CellPortalCount(std::uint64_t key) const;
    void RefreshLists();
    // Flattens a hierarchy into the array, filling the environment and occluder lists.
    void CollectHierarchy(SceneObject* root, std::uint32_t& count, Buffer<SceneObject*>& array);
    // The per-frame update of the spatial database around the camera.
    void SynchronizeVisibility(const Position& camera, const Buffer<SceneObject*>& candidates);
    // Culls and prepares the candidates; the drawable ones go to the output. The static cell
    // test asks whether an object lies in a visible cell (none: every object does).
    void SelectVisible(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out,
                       const std::function<bool(SceneObject&)>& inVisibleCell = {});
    // The latest selection gave what the one before gave, without walking the objects.
    bool SelectedAsLastTime() const { return m_lastSelection.taken; }
    // Which selection a selection of these candidates would give again without walking: the
    // serial of the last one (unique among all scenes' selections), or 0 when it would walk.
    // A caller whose list still holds that selection takes it as it stands (TakeLastSelection).
    std::uint64_t StandingSelection(const Buffer<SceneObject*>& candidates) const;
    void TakeLastSelection() { m_lastSelection.taken = true; }
    const Buffer<SceneObject*>& LastSelected() const { return m_lastSelection.selected; }
    // A view's culled selection of the scene's own list as the last SelectVisible left it, by
    // place in the list: the candidates, and those of them exempt from culling or children.
    // False when that selection did not keep its answers, or the list has changed since.
    struct CulledCandidateBits {
        const std::uint64_t* selected = nullptr;
        const std::uint64_t* unreported = nullptr;
        std::uint32_t count = 0;
    };
    bool TakenCulledSelection(std::uint32_t view, CulledCandidateBits& out) const;
    void Clear();

    // Stores the camera's cell location; when it changed (location, blocks or instance) the
    // lists are refreshed and every object is marked for a full transform and cell update.
    // The answer is also kept in OriginCellChanged().
    bool SetOriginCell(const CellLocation& location);
    void InitializeAll();
    void BeginFrameAll();
    // Fills shadowCasters, in object order, with the objects the directional shadow map draws.
    void GatherShadowCasters();

    // Whether an object at this location is registered in the spatial database while the
    // camera is at `camera`: same region and instance, landblocks within 6 on both axes.
    static bool IsNearCamera(const CellLocation& object, const CellLocation& camera);

    std::uint32_t ObjectCount() const { return static_cast<std::uint32_t>(m_objects.size()); }

    bool listsDirty = true;
    bool changed = true;
    Buffer<SceneObject*> allObjects;
    Buffer<SceneObject*> rootObjects;
    Buffer<SceneObject*> environmentObjects;
    Buffer<SceneObject*> occluderObjects;
    Buffer<SceneObject*> shadowCasters;
    Buffer<SceneObject*> addedObjects;
    std::uint32_t viewStamps[4] = {0, 0, 0, 0};
    Position referencePosition;
    SpatialDatabase spatialDatabase;
    double lastTwoSecondRefresh = -9999.0;
    void* owner = nullptr;
    std::int32_t lastRenderFrame = -1;
    bool flag = true;
    SceneViewSlot viewSlots[4];
    // Objects whose view distances wait for the next frame, and the second object list some
    // views draw instead of the scene's own.
    Buffer<SceneObject*> awaitingDistances;
    Buffer<SceneObject*> secondaryObjects;
    // Objects with a fade to step in some view (SceneObject::fadeViews), and the fade
    // settings each view's frame last stepped them with: a change of those wakes them all.
    // A view whose frame has not stepped every object since (bit n clear in fadeViewsKnown)
    // steps them all at its next frame, so no object waits in the list for it.
    Buffer<SceneObject*> fadingObjects;
    void DropFading(SceneObject& object);
    // Drops every object with no view's fade left to step, in one pass that keeps the order of
    // the others.
    void DropSettledFades();
    SceneFadeSettings fadeSettingsSeen[4];
    std::uint32_t fadeViewsKnown = 0;
    // The objects whose transform the next transform walk brings up to date: marked moved,
    // dirty bounds still to reach the spatial database, or an owner that changes every frame
    // while it runs (SceneObject::keepsMoving). The walk leaves the settled ones out.
    Buffer<SceneObject*> movedObjects;
    // The objects the next selection prepares: a preparation input changed (fade stepped,
    // moved, tinted outside the preparation, new description) or a kind whose preparation
    // reads inputs that change untold (SceneObject::preparesEachFrame). A kept preparation
    // stands for the others'.
    Buffer<SceneObject*> preparedObjects;
    // Takes a prepared object off the prepared list: at once, or, while a selection runs, with
    // every other object it prepared in one pass as it ends (the list then still holds the
    // object, no longer pending, until that pass).
    void DropPrepared(SceneObject& object);
    // Off: every preparation delists its object at once (the one-by-one removal the one pass
    // must match).
    bool preparedDropsInOnePass = true;
    // The objects whose lights the frame gathers: a preparation that ran reset what gathering
    // adds to. The frame's gathering empties it.
    Buffer<SceneObject*> relitObjects;
    // The objects whose kind reads a view distance (SceneObject::ReadsViewDistance): a camera
    // move finds theirs, and leaves the others' pending until something asks.
    Buffer<SceneObject*> distanceReaders;
    // Lists or delists the object by what its kind answers now (SceneObject::distanceReaderSlot).
    void ListDistanceReader(SceneObject& object);
    // Per view, the objects something the culled selection reads of changed since that
    // view's last selection (SceneObject::ListReselected): the view's next culled selection
    // of the scene's own list visits them, their children and the prepared objects, and takes
    // the last answer of every other object. Kept for the views whose last answers stand.
    Buffer<SceneObject*> reselectedObjects[4];
    void ListReselected(SceneObject& object);
    // Off: every culled selection walks all candidates (the walk the steady one must match).
    bool steadyCulledSelection = true;
    // The objects the last culled selection visited (all candidates, for a full walk).
    std::uint32_t culledVisits = 0;
    // Each list's entries know their place (SceneObject::movedSlot, preparedSlot, fadingSlot):
    // O(1) entry and removal, the last entry taking a removed one's place.
    static void Enlist(Buffer<SceneObject*>& list, std::uint32_t SceneObject::*slot, SceneObject& object);
    static void Delist(Buffer<SceneObject*>& list, std::uint32_t SceneObject::*slot, SceneObject& object);
    CellLocation originCell;
    // Moves whenever something the frame decides from changes: an object's route inputs
    // (kind, flags, opacity, hidden, translucency, shadow, whether it draws), its kept route
    // answers, its parent, a view's depth or visibility or fade, its bounds, an object added
    // or removed, the lists rebuilt. The setters move it; it never goes back.
    std::uint64_t frameStamp = 0;

private:
    Scene();
    ~Scene();

    std::uint32_t m_references = 1;
    std::map<std::uint32_t, SceneObject*> m_objects;
    std::map<std::uint64_t, VisibilityCellPort*> m_cells;
    std::map<std::uint64_t, Buffer<VisibilityPortalPort*>> m_portals;
    VisibilityCellPort* m_defaultCell = nullptr;
    // What the last selection without culling of the scene's own list selected, and the
    // stamp, view and list length it selected at.
    struct LastSelection {
        bool valid = false;
        bool taken = false;
        std::uint64_t stamp = 0;
        std::uint32_t viewIndex = 0;
        std::uint32_t candidates = 0;
        std::uint64_t serial = 0;
        Buffer<SceneObject*> selected;
    };
    LastSelection m_lastSelection;
    // What a view's last culled selection of the scene's own list answered, per object by
    // its place in the list (a bit set), and what it read that no object tells of: the list's
    // length and rebuild, and the frame's occlusion switches.
    struct CulledSelection {
        bool valid = false;
        std::uint32_t candidates = 0;
        std::uint64_t lists = 0;
        bool occlusion = false;
        bool occluders = false;
        Buffer<std::uint64_t> selectedBits;
        // The candidates the culling's report does not decide alone: exempt from it, or
        // children, whose parents answer for them.
        Buffer<std::uint64_t> unreportedBits;
        Buffer<SceneObject*> selected;
    };
    CulledSelection m_culled[4];
    // The views whose culled selection this frame left in m_culled (bit n for view n).
    std::uint32_t m_culledTaken = 0;
    // The views whose last culled selection stands (bit n for view n).
    std::uint32_t m_culledViews = 0;
    void ForgetCulledSelection(std::uint32_t view);
    // Rebuilds of the lists (and removals, which move objects' places).
    std::uint64_t m_listGeneration = 0;
    // While a steady culled selection runs: the objects listed again meanwhile, which it visits
    // in the same walk when they lie ahead of it.
    bool m_selecting = false;
    bool m_selectingLost = false;
    Buffer<SceneObject*> m_listedWhileSelecting;
    // While a selection runs (nested ones counted), the preparations it made whose objects
    // are still on the prepared list; the outermost selection drops them as it ends.
    std::uint32_t m_preparedDropDepth = 0;
    std::uint32_t m_preparedDropped = 0;
    class PreparedDrops;
    Buffer<std::uint64_t> m_queued;
    void ForgetReselected(std::uint32_t view);
    void Delist(std::uint32_t view, SceneObject& object);
    // Delists a visited object, unless its visit left work for the next one.
    void Settle(std::uint32_t view, SceneObject& object);
    // The culled selection of the objects that changed, the others' last answers standing;
    // false when it could not grow its lists (a full walk then gives the same answers).
    template <typename Select>
    bool SelectChanged(std::uint32_t view, Buffer<SceneObject*>& out, Select& select);
    // Reused from frame to frame.
    Buffer<SceneObject*> m_remove;
    Buffer<SceneObject*> m_add;
    Buffer<SceneObject*> m_update;
};
