// SceneObject: the base of everything the scene renderer culls, sorts, lights and draws.
//
// Each object wraps an owner elsewhere in the client and keeps that owner's world transform,
// bounds and per-view state. Objects form a parent-child hierarchy (a child's world matrix is
// its local matrix times the parent's), and keep neighbour lists of the objects whose world
// boxes overlap theirs, filled in both directions by the scene's spatial database. Every
// construction takes a distinct serial number. Destruction leaves the parent's children list
// and the neighbours' bookkeeping consistent. Main thread only.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Matrix4.h"

class CellLocation;
class Position;
class Ray;
class RefString;
class Scene;
class SceneObject;
class SceneLightDescription;
struct ShadowEdgeMeshView;

// The per-object questions the scene renderer routes objects by (answered from the owner's
// render description; every base answer is false).
enum class SceneRenderQuery : std::uint32_t {
    Skip,              // left out while the params ask to skip such objects
    Require,           // kept only while the params require it
    Bounds,            // opaque objects drawn again as overlays
    Split,             // the split-opaque test of the shadowed light passes
    SkipAmbient,       // no ambient-only code in the first light pass
    DescriptionMarked, // the render description's own IsOwnerMarked
    AlwaysUpdated,     // kept by the type selections whatever its blend mode (no kind answers it yet)
};

// The occlusion library's handle of one object (realised by the visibility library); the
// scene reaches it through these operations only.
class CullProxyPort {
public:
    virtual ~CullProxyPort() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // Library property 0 is "enabled".
    virtual void SetProperty(std::uint32_t index, std::uint32_t value) = 0;
    void SetProperty0(bool on) { SetProperty(0, on ? 1u : 0u); }
    // Property 8 as the proxy holds it, for a proxy that keeps it (one that keeps none leaves it
    // false and is told every time): the selection's visits set it on every visible object, so
    // a proxy that holds it already is not called. Beside the table pointer, in the line the
    // call would read.
    bool property8 = false;
    virtual void SetWorldMatrix(const Matrix4& world) = 0;
    // A world matrix reaches the culling side through a chain of pointers, each line of it
    // likely cold for an object that moved: a walk asks for it some visits ahead, one step a
    // visit (steps 0 to kMatrixTargetSteps - 1), each step reading only what the step before
    // asked for. The proxy's first line (which the call itself reads) is asked for before
    // step 0.
    virtual void PrefetchMatrixTargets(std::uint32_t step) const { (void)step; }
    static constexpr std::uint32_t kMatrixTargetSteps = 5;
    // The cells (by key in the scene's cell map) the proxy lies in; false when a visibility
    // object could not be made (the next call retries).
    virtual bool SetCells(Scene& scene, const std::uint64_t* keys, std::uint32_t count)
    {
        (void)scene, (void)keys, (void)count;
        return true;
    }
    virtual bool CellsValid() const { return false; }
    // The visibility stamp at which the occlusion library last reported the proxy visible.
    virtual std::uint32_t VisibleStamp() const { return 0xFFFFFFFFu; }
    virtual void MarkVisible(std::uint32_t stamp) { (void)stamp; }
    virtual const Buffer<std::uint64_t>& CellKeys() const;
};

// The owners of the proxies stamped visible at the latest stamp written, listed as the stamps
// are written (by the culling's report, or a child making its parent visible): a culled
// frame's filter visits those rather than asking every candidate's proxy. The list speaks for
// a stamp only while it cannot have missed a stamping: a stamp first written after the list
// began, and no object destroyed since (its place would be left dangling).
class SceneVisibleReports {
public:
    void Note(SceneObject* owner, std::uint32_t stamp)
    {
        if (stamp != m_stamp) Begin(stamp);
        if (owner == nullptr || !m_owners.Add(owner)) m_complete = false;
    }
    void Forget()
    {
        m_owners.Resize(0);
        m_complete = false;
    }
    bool IsEmpty() const { return m_owners.IsEmpty(); }
    // No proxy holds any stamp: every stamp is new again.
    void Restart()
    {
        m_owners.Resize(0);
        m_stamp = 0xFFFFFFFFu;
        m_highest = 0;
        m_written = 0;
        m_complete = false;
    }
    // The owners stamped at this stamp, each once or more; null when the list cannot say.
    const Buffer<SceneObject*>* At(std::uint32_t stamp) const
    {
        if (stamp == m_stamp) return m_complete ? &m_owners : nullptr;
        // Never written: no proxy holds it.
        static const Buffer<SceneObject*> none;
        return m_written == 0 || stamp > m_highest ? &none : nullptr;
    }

private:
    void Begin(std::uint32_t stamp)
    {
        m_owners.Resize(0);
        // A stamp at or below one written before may be held by proxies this list never saw.
        m_complete = m_written == 0 || stamp > m_highest;
        if (m_complete) m_highest = stamp;
        m_stamp = stamp;
        ++m_written;
    }
    std::uint32_t m_stamp = 0xFFFFFFFFu;
    std::uint32_t m_highest = 0;
    std::uint64_t m_written = 0;
    bool m_complete = false;
    Buffer<SceneObject*> m_owners;
};
// Main thread only, as the scene objects. Inline: the culling notes every visible proxy
// here, once per object and frame.
inline SceneVisibleReports& GetSceneVisibleReports()
{
    static SceneVisibleReports reports;
    return reports;
}

// A counted drawing aid that some kinds create.
class SceneObjectAux {
public:
    virtual ~SceneObjectAux() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
};

// What the scene objects ask of the world manager (installed by its owner; none by default).
class SceneWorldManagerPort {
public:
    virtual ~SceneWorldManagerPort() = default;
    virtual void AddToRefreshList(SceneObject& object) = 0;
    virtual void RemoveFromUpdateList(SceneObject& object) = 0;
    // The manager's active flag and its view query (the UI is not drawn while it answers true).
    virtual bool IsActive() const { return false; }
    virtual bool ViewQuery() const { return false; }
};
void SetSceneWorldManagerPort(SceneWorldManagerPort* port);
SceneWorldManagerPort* GetSceneWorldManagerPort();

// The culling system's stamps: visibility (MarkCulled stores it) and that of the frame being
// drawn (draw operations skip objects culled in it).
struct SceneCullStamps {
    std::uint32_t visibility = 0;
    std::uint32_t drawFrame = 0;
    std::uint32_t viewIndex = 0; // the scene renderer's current view, 0 to 3
};
SceneCullStamps& GetSceneCullStamps();

// The handle the spatial database's broad phase knows the object by.
struct BroadPhaseHandle {
    std::uint32_t id = 0;
    SceneObject* owner = nullptr;
};

// One per scene view. The stamp and the visibility come first: the filter writes the one
// and the selection reads the other of every object, and the first view keeps both within
// the object's first 128 bytes, beside the other fields those walks read.
// A value of an object's view that the frame's decisions read (its depth, which orders the
// lists drawn far to near; whether the view shows it): read as the value, written only
// through SceneObject's setters, which count the changes so that a frame can keep what it
// decided from values that stand still.
template <typename T>
class SceneViewValue {
public:
    constexpr SceneViewValue(T value = T{}) : m_value(value) {}
    SceneViewValue(const SceneViewValue&) = default;
    SceneViewValue& operator=(const SceneViewValue&) = delete;
    constexpr operator T() const { return m_value; }

private:
    friend class SceneObject;
    T m_value;
};

struct SceneObjectView {
    std::uint32_t lastHandledStamp = 0xFFFFFFFFu;
    SceneViewValue<bool> visible = true;
    // The walk of the scene's view distances at which the three distances below were found
    // (beside the visibility, in its padding): a walk since left them pending, to be found
    // from the point it left in the view slot. kDistancesWalked: no walk leaves them pending
    // (a kind that reads them, which every walk finds, or an object of no scene's list).
    std::uint16_t distanceEpoch = 0xFFFFu;
    // From the view's camera to the nearest point of the world bounds, to their centre and to
    // their farthest point (the depth the ordered lists sort by): read through SceneObject's
    // ViewDistance, CentreDistance and SortDepth, since a kind that does not read them may
    // have them pending (distanceEpoch), to be found when something asks.
    float nearestDistance = 0.0f;
    float centreDistance = 0.0f;
    SceneViewValue<float> sortDepth = 0.0f;
    float fade = 1.0f;
    float startFade = 0.0f; // the fade when the running fade began
    std::uint32_t fadeState = 0;
    std::uint32_t lod = 0;
    std::uint32_t word = 0;
    double fadeStartTime = 0.0;
    bool snap = true; // the next fade update places the object without fading
    bool distanceMode = false;
    // The distance beyond which the last fade update found the object out of range (infinite
    // with fades off); NaN before the first.
    float fadeThreshold = std::numeric_limits<float>::quiet_NaN();
};

// The values of the current scene render that the view fades read (set by the render frame).
struct SceneFadeSettings {
    float lodScale = 1.0f;
    float shadowScale = 1.0f;
    float entityDetailScale = 1.0f;
    float cellDetailDistance = 1.0f; // cells fade out over 200 times it
    float animationScale = 1.0f;
    float maxFadeDistance = 1.0e30f;
    bool fadesOff = false;
    bool resetAllFades = false;
    double gameTime = 0.0;
    float frameRate = 60.0f;
    // The render device's fade mode word: only 0 and 0xFFFFFF force fading objects translucent.
    std::uint32_t deviceFadeMode = 0;
};
SceneFadeSettings& GetSceneFadeSettings();

// A field the frame's routes read: everyone reads it as its value, only its object's setter
// writes it, and a setter that changes it moves SceneObject::routeInputChanges. A frame that
// finds that counter where the last one left it knows no route input of any object changed.
template <typename T>
class SceneRouteInput {
public:
    constexpr SceneRouteInput(T value = T{}) : m_value(value) {}
    SceneRouteInput(const SceneRouteInput&) = default;
    SceneRouteInput& operator=(const SceneRouteInput&) = delete;
    constexpr operator T() const { return m_value; }
    constexpr T Value() const { return m_value; }

private:
    friend class SceneObject;
    T m_value;
};

// What a light's assignment last decided of each of its neighbours, by place in its list:
// whether the neighbour takes the light. A choice stands while neither the light (its
// description, centre, reach, what it skips and its owner) nor the neighbour (its bounds, kind
// and flags: SceneObject::lightInputs) changed since it was made; the neighbour's visibility
// is asked every frame. The assignment adds the lights in the order it always does, so what an
// object takes, and in which order, is what a full assignment gives.
struct SceneLitChoices {
    struct Choice {
        const SceneObject* object = nullptr;
        std::uint32_t inputs = 0;
        bool lit = false;
    };
    // What the choices were made for: any change makes them all again.
    struct MadeFor {
        const SceneLightDescription* description = nullptr;
        const SceneObject* owner = nullptr;
        Vec3 centre;
        float range = 0.0f;
        bool skipLandscape = false;
        bool skipOwner = false;
        bool skipNonOwners = false;
        std::uint64_t generation = 0;
        bool operator==(const MadeFor&) const = default;
    };
    MadeFor madeFor;
    std::vector<Choice> choices;
};

// Not aligned to a cache line: an aligned object comes from the system heap at an uneven
// distance from the one made before it, where the allocator's pools place the objects of
// one kind at even steps, which the core follows ahead of a walk in creation order. The
// walks measured faster so, though the fields they read (the first 128 bytes, below) then
// cross three lines of most objects rather than two.
class SceneObject {
public:
    enum Kind : std::uint32_t {
        KindEntity = 0x1,
        KindCell = 0x2,
        KindLight = 0x4,
        KindParticle = 0x8,
        KindDecal = 0x10,
        KindShadow = 0x20,
        KindLandscape = 0x40,
        KindLandscapeOwned = 0x80,
        KindImposterGroup = 0x100,
    };
    enum Flag : std::uint32_t {
        FlagEnabled = 0x1,
        FlagEnvironment = 0x4,
        FlagCullExempt = 0x8,
        FlagFreeStanding = 0x10,
        FlagSecondOccluderMode = 0x20,
        FlagNeverDrawn = 0x1000,
        FlagDeferredQueued = 0x2000,
        FlagSortGroup = 0x8000,
        FlagQueryBatch = 0x10000,
        FlagCastsShadows = 0x40000,
    };

    SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    virtual ~SceneObject();

    // ---- the virtual operations every kind shares, in slot order ----
    virtual void CollectUnlessExcluded(const Buffer<SceneObject*>& exclusion, Buffer<SceneObject*>& output);
    virtual void Hook(std::uint32_t argument) { (void)argument; }
    virtual void RequeueDeferredUpdate();
    // The owner's render state changed: the object waits once on the world manager's refresh
    // list (nothing is queued without a world manager).
    void QueueRefresh();
    virtual bool RebuildCullProxy(bool reset)
    {
        (void)reset;
        return false;
    }
    virtual std::uint32_t GetOwnerKey() const { return 0; }
    virtual bool Initialize() { return true; }
    virtual void AttachToScene(Scene* scene, bool flag);
    virtual void DetachFromScene();
    virtual void GetPosition(Position& out) const = 0;
    virtual const Position* GetPositionPointer() const = 0;
    virtual void UpdateTransform(const CellLocation& renderOrigin) = 0;
    virtual void UpdateTransformForced(const CellLocation& renderOrigin) = 0;
    virtual void UpdateFade() {}
    // How the kind's fade and preparation read a view's distance, so that a camera that moves
    // wakes only the fades a new distance can change: None not at all, Threshold only against
    // the fade distance UpdateViewFade was last given (a kind that never gave one is woken by
    // every change), Value as a value (every change may give another fade, detail or level).
    // A kind whose answer changes while the object is in a scene calls DistanceReadingChanged:
    // the scene's walks find the distances of the objects that read them only.
    enum class DistanceReading : std::uint8_t { None, Threshold, Value };
    virtual DistanceReading ReadsViewDistance() const { return DistanceReading::Threshold; }
    // The notice of a changed ReadsViewDistance answer: the object joins or leaves its scene's
    // list of the objects the walks find distances for.
    void DistanceReadingChanged();
    // The stored walk of an object whose distances every walk finds.
    static constexpr std::uint16_t kDistancesWalked = 0xFFFFu;
    // True when the view's distance moving from `before` to `after` can change what the fade
    // or the preparation give; every change does while wakeOnEveryDistanceChange is set (the
    // walk the tests compare the kinds' answers with).
    bool DistanceChangeWakes(std::uint32_t view, float before, float after) const
    {
        if (before == after) return false;
        if (wakeOnEveryDistanceChange) return true;
        switch (ReadsViewDistance()) {
        case DistanceReading::None: return false;
        case DistanceReading::Threshold: {
            // The same comparison the fade made; a threshold not yet given (NaN) wakes.
            const float t = views[view & 3u].fadeThreshold;
            return t != t || (before > t) != (after > t);
        }
        default: return true;
        }
    }
    static inline bool wakeOnEveryDistanceChange = false;
    // Off, a camera move finds every object's distances at once (the walk the tests compare
    // the pending values with).
    static inline bool distancesLeftPending = true;
    // Off, every light's assignment decides anew of each of its neighbours whether it takes
    // the light (the assignment the tests compare the kept choices with).
    static inline bool litChoicesKept = true;

    // A view's distances from its camera to the world bounds. A camera move gives a kind that
    // reads no distance (DistanceReading::None) nothing to do: its values are left pending,
    // and found from the point the move left in the scene's view slot when something reads
    // them, when its bounds are about to change or when it leaves the scene, which gives what
    // finding them at the move would have given.
    float ViewDistance(std::uint32_t view) const
    {
        FindPendingDistances(view);
        return views[view & 3u].nearestDistance;
    }
    float CentreDistance(std::uint32_t view) const
    {
        FindPendingDistances(view);
        return views[view & 3u].centreDistance;
    }
    float SortDepth(std::uint32_t view) const
    {
        FindPendingDistances(view);
        return views[view & 3u].sortDepth;
    }
    // Sets the nearest distance as a reader will see it (the other two as they stand).
    void SetViewDistance(std::uint32_t view, float distance)
    {
        FindPendingDistances(view);
        views[view & 3u].nearestDistance = distance;
    }
    struct BoundsDistances {
        float nearest = 0.0f;
        float centre = 0.0f;
        float farthest = 0.0f;
    };
    // From a point in render space to the world bounds (all 0 for a free-standing object).
    BoundsDistances DistancesFrom(const Vec3& point) const;
    void FindPendingDistances(std::uint32_t view) const
    {
        if (views[view & 3u].distanceEpoch != kDistancesWalked) FindDistancesLeftPending(view & 3u);
    }
    // True while a walk of the scene's view distances has left the view's pending.
    bool DistancesLeftPending(std::uint32_t view) const;
    void FindPendingDistances() const
    {
        for (std::uint32_t view = 0; view < 4; ++view)
            FindPendingDistances(view);
    }
    // Owner flag queries 1 to 14 (3 IsOwnerMarked, 6 ReceivesRimLight, 7 AllowsDeshade), any
    // number at once: bit n of the answer is query n, for the bits set in wanted (the others
    // are 0). The queries only read, and the frame asks several of every object it draws in
    // one call.
    virtual std::uint32_t OwnerFlags(std::uint32_t wanted) const
    {
        (void)wanted;
        return 0;
    }
    bool OwnerFlag(std::uint32_t number) const
    {
        return number < 32 && ((OwnerFlags(std::uint32_t{1} << number) >> number) & 1u) != 0;
    }
    // The OwnerFlags answer of a kind that answers one query at a time: flag(number) for
    // every number in wanted.
    template <class Flag> static std::uint32_t EachOwnerFlag(std::uint32_t wanted, const Flag& flag)
    {
        std::uint32_t answers = 0;
        for (std::uint32_t rest = wanted; rest != 0; rest &= rest - 1) {
            const auto number = static_cast<std::uint32_t>(std::countr_zero(rest));
            if (flag(number)) answers |= std::uint32_t{1} << number;
        }
        return answers;
    }
    bool IsOwnerMarked() const { return OwnerFlag(3); }
    bool ReceivesRimLight() const { return OwnerFlag(6); }
    bool AllowsDeshade() const { return OwnerFlag(7); }
    virtual float GetOpacity() const { return 1.0f; }
    virtual std::uint32_t GetBlendMode() const { return 1; }
    virtual void PrepareToDraw(bool flag)
    {
        (void)flag;
        SetWillDraw(true);
    }
    virtual void PrepareToDrawAgain(bool flag) { (void)flag; }
    // Adds the light sum to what the preparation set: the frame asks only the objects its
    // preparation listed (ListRelit), once after that preparation.
    virtual void GatherLights() {}
    virtual void SetTint(float r, float g, float b, float a) { (void)r, (void)g, (void)b, (void)a; }
    virtual void SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c) { (void)a, (void)b, (void)c; }
    virtual void MarkCulled();
    virtual void DrawExtra() {}
    virtual void Draw(std::uint32_t lightingCode, std::uint32_t pass) { (void)lightingCode, (void)pass; }
    virtual void DrawForPass(std::uint32_t pass) { (void)pass; }
    virtual bool DrawOccluder() { return false; }
    virtual void DrawDebug() {}
    virtual const BoundingBox& GetLocalBounds() const;
    // Queues the object's stencil shadow volumes for one light (render space; a range of
    // 0.0002 or less is a directional light); true when any was queued.
    virtual bool CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour)
    {
        (void)lightPosition, (void)range, (void)colour;
        return false;
    }
    virtual void DrawSilhouette(const Vec3& viewPoint) { (void)viewPoint; }
    virtual void DrawOwnLightShadowVolumes() {}
    // A landscape object of the second surface set (the ceiling above the ground, where a block
    // has one); false for the ground and every other kind.
    virtual bool IsCeilingSurface() const { return false; }
    // A mirroring surface (water): its plane in render space, normal · p + distance = 0 with
    // the normal towards the side it reflects; false for every kind that mirrors nothing.
    virtual bool GetReflectionPlane(Vec3& normal, float& distance) const
    {
        (void)normal, (void)distance;
        return false;
    }
    // A static caster's meshes for a cached shadow volume, with its scale and how far its
    // shadow reaches; false for the kinds that keep no cached volume.
    virtual bool GetShadowCasterMeshes(Buffer<const ShadowEdgeMeshView*>& meshes, Vec3& scale, float& reach) const
    {
        (void)meshes, (void)scale, (void)reach;
        return false;
    }
    // A hit writes the fraction of the ray's length and the index of the part hit.
    virtual bool PickMesh(const Ray& ray, float& fraction, std::uint32_t& part)
    {
        (void)ray, (void)fraction, (void)part;
        return false;
    }
    // The ray (render space) against the local bounds through the inverse drawing matrix.
    virtual bool PickBounds(const Ray& ray, float& fraction);
    virtual bool PickShape(const Ray& ray, bool useBounds, float scale, bool& hasShape, float& fraction,
                           float& backFraction)
    {
        (void)ray, (void)useBounds, (void)scale, (void)fraction, (void)backFraction;
        hasShape = false;
        return false;
    }
    virtual void ProjectVertices(const BoundingBox& box, const Position& position, Buffer<float>& vertices)
    {
        (void)box, (void)position, (void)vertices;
    }
    virtual void OnNeighbourAdded(SceneObject& other) { (void)other; }
    virtual void OnNeighbourRemoved(SceneObject& other) { (void)other; }
    virtual void OnNeighbourMoved(bool flag, SceneObject& other) { (void)flag, (void)other; }
    virtual void BeginFrame() {}
    // The node label text of an index (0 kind name, 1 file name, 2 instance id, 3 data id,
    // 4 debug property, 5 draw statistics); may set the colour (ARGB). The base answers
    // index 0 with the kind's name ("???" for kinds without one) and false otherwise.
    virtual bool GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const;
    virtual void UpdateOccluderFlag();
    // Whether the inherited flag starts true for this object (the per-kind query).
    virtual bool InheritsFlagItself() const { return false; }

    // ---- what the scene renderer asks of the kinds (the base answers for a plain object)
    // The render queries, any number at once: bit n of the answer is the query of value n,
    // for the bits set in wanted (the others are 0). The queries only read, and the frame
    // asks the two its lists are chosen by of every opaque object in one call.
    virtual std::uint32_t RenderQueries(std::uint32_t wanted) const
    {
        (void)wanted;
        return 0;
    }
    static constexpr std::uint32_t RenderQueryBit(SceneRenderQuery query)
    {
        return std::uint32_t{1} << static_cast<std::uint32_t>(query);
    }
    bool AnswersRenderQuery(SceneRenderQuery query) const
    {
        return (RenderQueries(RenderQueryBit(query)) & RenderQueryBit(query)) != 0;
    }
    // Lights: the description the light object carries; null for every other kind.
    virtual SceneLightDescription* GetLightDescription() const { return nullptr; }
    // Entities: the render description's sort key (0 none), its creation type class and
    // whether it asks for the third key light.
    virtual std::uint32_t GetDescriptionSortKey() const { return 0; }
    virtual std::uint32_t ClassifyCreationType() const { return 0; }
    virtual bool WantsThirdKeyLight() const { return false; }
    // Entities: the summed light intensity and colour of their lights.
    virtual void GetLightSum(float& intensity, float (&colour)[4]) const
    {
        intensity = 0.0f;
        colour[0] = colour[1] = colour[2] = 0.0f;
        colour[3] = 1.0f;
    }
    // Lights with a corona: draws it as seen from the camera (render space), or drops it.
    virtual void DrawCorona(const Vec3& camera) { (void)camera; }
    virtual void ApplyMaterialOverride(void* first, void* second, bool flag) { (void)first, (void)second, (void)flag; }
    virtual void GetTint(float (&rgba)[4]) const { rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f; }
    // ---- view fades ----
    enum FadeState : std::uint32_t { FadeIdle = 0, FadeIn = 1, FadeOut = 2 };
    static constexpr double kFadeSeconds = 1.5;
    // Runs the current view's fade state machine against the fade distance.
    void UpdateViewFade(float fadeDistance);
    // Advances a running fade; true when a fade-in has just completed.
    static bool StepViewFade(SceneObjectView& view, double now);
    // Turns a running fade around so that the visible level continues without a jump.
    static void ReverseViewFade(SceneObjectView& view, double now);
    void NotifyNeighbourFade(std::uint32_t viewIndex);
    // Asks the frames of these views (bit n, view n) to run the object's fade again: its
    // distance, its visibility or what its kind fades by has changed. A settled fade is not
    // stepped, so whatever moves one of its inputs wakes it.
    void WakeFade(std::uint32_t viewMask = 0xFu);
    // The owner moved the object (or its place must be found again): the next transform walk
    // brings its transform up to date. ListMoved only lists it (its bounds must still reach
    // the spatial database, or its kind pulls its owner's place).
    void MarkMoved();
    void ListMoved();
    // An input of the object's preparation changed: the next selection prepares it again.
    void ListPrepared();
    // The selection's preparation of a listed object: it leaves the list unless its kind
    // prepares every frame.
    void PrepareListed(bool flag);
    // A preparation reset what GatherLights adds to: the frame gathers the object's lights.
    void ListRelit();
    // Something the culled selection reads of the object changed (its route inputs, a view's
    // values, its proxies' state, its cell links or its world matrix): the scene's next culled
    // selection visits it, and its children, instead of taking its last answer.
    void ListReselected();
    // The cell links changed: the next selection finds the object's cells again.
    void MarkCellLinksChanged()
    {
        touchesCell = true;
        ListReselected();
    }
    // The cull proxies have not seen the current world matrix.
    void MarkProxyMatrixDirty()
    {
        proxyMatrixDirty = true;
        ListReselected();
    }

    // ---- non-virtual operations ----
    // The writes of the fields the routes read; each moves routeInputChanges when it changes
    // the value.
    void SetKind(std::uint32_t value) { SetRouteInput(kind, value); }
    void SetFlags(std::uint32_t value) { SetRouteInput(flags, value); }
    void AddFlags(std::uint32_t bits) { SetRouteInput(flags, flags.m_value | bits); }
    void ClearFlags(std::uint32_t bits) { SetRouteInput(flags, flags.m_value & ~bits); }
    void SetFlags(std::uint32_t bits, bool on) { on ? AddFlags(bits) : ClearFlags(bits); }
    void SetAlpha(float value) { SetRouteInput(alpha, value); }
    void SetHidden(bool value) { SetRouteInput(hidden, value); }
    void SetForcedTranslucent(bool value) { SetRouteInput(forcedTranslucent, value); }
    void SetShadowSuppressed(bool value) { SetRouteInput(shadowSuppressed, value); }
    // Moved by every change of any object's kind, flags, alpha, hidden, forcedTranslucent,
    // shadowSuppressed or kept route answers (main thread only, as the objects).
    static inline std::uint64_t routeInputChanges = 0;
    // What a light's assignment reads of the object changed: its lights are chosen again.
    void MarkLightInputsChanged() { lightInputs = TakeLightInputs(); }
    static std::uint32_t TakeLightInputs()
    {
        if (++lightInputsTaken == 0) {
            ++lightInputsGeneration;
            lightInputsTaken = 1;
        }
        return lightInputsTaken;
    }
    static inline std::uint32_t lightInputsTaken = 0;
    static inline std::uint64_t lightInputsGeneration = 0;
    // The depth an ordered list of the view sorts the object by; a change moves sortDepthChanges.
    void SetSortDepth(std::uint32_t view, float depth)
    {
        SceneViewValue<float>& field = views[view & 3u].sortDepth;
        if (field.m_value == depth) return;
        field.m_value = depth;
        ++sortDepthChanges;
        MoveSceneStamp();
    }
    static inline std::uint64_t sortDepthChanges = 0;
    void SetViewVisible(std::uint32_t view, bool visible) { SetViewValue(views[view & 3u].visible, visible); }
    void SetWillDraw(bool value) { SetRouteInput(willDraw, value); }
    // Moves the stamp of the object's scene (Scene::frameStamp): something a frame decides
    // from changed. MoveSceneStamp alone for what the culled selection does not read (the
    // sort depths, the world bounds); MarkFrameChanged also lists the object for it.
    void MarkFrameChanged();
    void MoveSceneStamp();

    // The owner flags and render queries the frame routes every object by.
    static constexpr std::uint32_t kRouteOwnerFlags =
        (1u << 2) | (1u << 3) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 13) | (1u << 14);
    static constexpr std::uint32_t kRouteQueries =
        (1u << static_cast<std::uint32_t>(SceneRenderQuery::Bounds)) |
        (1u << static_cast<std::uint32_t>(SceneRenderQuery::DescriptionMarked));
    // Keeps the kind's answers to the route questions as state, which the frame then reads
    // instead of asking the kind of every object every frame. A kind calls it once made and
    // again whenever an answer may have changed; a kind that cannot know when its answers
    // change never calls it, and is asked every frame.
    void KeepRouteAnswers();
    // The answers to OwnerFlags(kRouteOwnerFlags) and RenderQueries(kRouteQueries).
    std::uint32_t RouteOwnerFlags() const
    {
        return routeAnswersKept ? routeAnswers & kRouteOwnerFlags : OwnerFlags(kRouteOwnerFlags);
    }
    std::uint32_t RouteQueries() const
    {
        if (!routeAnswersKept) return RenderQueries(kRouteQueries);
        // The queries sit in owner flag bits 0 and 1, which no route asks.
        return ((routeAnswers & 1u) << static_cast<std::uint32_t>(SceneRenderQuery::Bounds)) |
               (((routeAnswers >> 1) & 1u) << static_cast<std::uint32_t>(SceneRenderQuery::DescriptionMarked));
    }

    // Decals and decal volumes project onto an object only while it is enabled (flag 0x1)
    // and passes the three decal tests: its owner takes decals (owner flag query 9), it is
    // no part of another object's hierarchy, and its owner does not draw it specially
    // (owner flag query 1).
    bool IsEnabled() const { return (flags & FlagEnabled) != 0; }
    bool PassesDecalTests() const { return OwnerFlag(9) && parent == nullptr && !OwnerFlag(1); }
    // False when hidden, culled in the frame being drawn, not visible in the current view or
    // never drawn.
    bool NeedsDrawing() const;
    // Drawn in the translucent pass: an entity below 254/255 opacity, or any kind but a decal
    // with the translucent flag (0x800) or forced translucent by a running fade. Inline: the
    // render lists ask it of every visible object each frame.
    bool IsTranslucent() const
    {
        return (kind == KindEntity && alpha < 0.996078431372549f) ||
               (kind != KindDecal && ((flags & 0x800u) != 0 || forcedTranslucent));
    }
    // No effect for the current parent; otherwise moves the object between children lists.
    void SetParent(SceneObject* newParent);
    // The local bounds become the box of GetLocalBounds' corners through worldMatrix; the world
    // bounds are those moved by the block offset. Nothing for free-standing objects.
    void UpdateBounds(const Matrix4& worldMatrix, const Vec3& blockOffset);
    void AddNeighbour(SceneObject* other);
    // Empties this object's neighbour list only (the neighbours keep their entries).
    void RemoveAllNeighbours();
    // (min x, min y), (min x, max y), (max x, max y), (max x, min y) at the top of the local bounds.
    void GetTopCorners(Vec3 (&points)[4]) const;
    // (normal x, y, z, d) with normal·p + d = 0, in render space.
    void GetTopPlane(float (&plane)[4]) const;
    // Only a child's local matrix derives its world transform: only a child is marked.
    void SetLocalMatrix(const Matrix4& matrix);
    // Stops at an already dirty object: its descendants count as marked.
    void MarkSubtreeDirty();
    // Re-evaluates the inherited flag of this object and its subtree (children last to first).
    void RefreshInheritedFlag();

    // Finds the cells the object lies in from its cell neighbours when its cell links changed
    // and hands them to its proxies; then, when asked to, re-tests whether it lies in a
    // visible cell near the camera.
    void UpdateVisibilityCells(const CellLocation& camera);

    // The transform update every kind shares: from the parent when there is one, otherwise
    // from the world matrix and block offset the kind computed for its root placement.
    void ApplyTransform(const Matrix4& rootWorld, const Vec3& rootOffset);

    // ---- fields ----
    // The fields the frame reads of every object it draws come first, within the first 128
    // bytes beside the table pointer, ending with the first view's stamp and visibility;
    // then the rest of the views and the world bounds: the frame walks thousands of objects
    // several times over and spent most of its time waiting on the lines it loads of each.
    // The lights share the first 64 bytes with the kind and flags: every draw chooses from
    // them, and most objects' drawing reads nothing else of the next 64.
    std::uint32_t serialNumber = 0;
    SceneRouteInput<std::uint32_t> kind = 0;
    SceneRouteInput<std::uint32_t> flags = 0;
    // The opacity of the object's preparation for the current view (entities compute it;
    // below 254/255 an entity is drawn translucent).
    SceneRouteInput<float> alpha = 1.0f;
    // The flags the transform walk, the selection and the routing test of every object, in
    // its first line: a steady object's transform update reads no other, and the filter's
    // walk only writes to the second.
    bool boundsChanged = true; // "transform dirty again": the box must reach the database
    bool transformDirty = true;
    SceneRouteInput<bool> willDraw = true;
    SceneRouteInput<bool> hidden = false;
    SceneRouteInput<bool> forcedTranslucent = false;
    // Set by a kind that keeps its route answers (KeepRouteAnswers); they fill the first
    // line's padding.
    bool routeAnswersKept = false;
    std::uint16_t routeAnswers = 0;
    CullProxyPort* firstProxy = nullptr;
    Buffer<SceneObject*> lights;
    SceneObject* parent = nullptr;
    CullProxyPort* secondProxy = nullptr;
    std::uint32_t sortKey = 0;
    // Moves with every change of what a light's assignment reads of the object (its world
    // bounds, kind and flags, and the other route inputs): the lights' kept choices of it stand
    // only while it holds the value they were made at. Every value is taken once (wrapping
    // round, lightInputsGeneration moves and every kept choice is dropped).
    std::uint32_t lightInputs = TakeLightInputs();
    std::uint32_t culledStamp = 0xFFFFFFFFu;
    bool forcedUpdate = false;
    bool touchesCell = true;   // the cell links changed
    bool proxyMatrixDirty = true; // the cull proxies have not seen the current world matrix
    bool inherited = false;
    bool lightsChosen = false;
    bool keyShadowCaster = false;
    bool deferredQueued = false;
    bool notifiedVisible = false;
    bool alwaysDrawn = false;
    bool retestVisibleCell = false;
    bool inVisibleCell = false;
    bool inSpatialDatabase = false;

    // ---- scene render state
    bool parentDecidesVisibility = false; // the parent's visibility stands for this object's
    bool propagatesVisibility = false;    // a visible object makes its parent visible
    SceneRouteInput<bool> shadowSuppressed = false;
    // On the scene's prepared list (or, outside a scene, not prepared since it changed): the
    // selection's test, in the line it reads of every object.
    bool preparePending = true;
    // The visibility stamp at which the object last entered a visible list, per view.
    std::uint32_t viewStamp[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    SceneObjectView views[4];
    SceneObject* root = this;
    BoundingBox worldBounds;

    // ---- the rest
    Scene* scene = nullptr;
    // The views whose fade the next frame steps, and the object's place in its scene's
    // fading list (kNotFading while it is in none).
    static constexpr std::uint32_t kNotFading = 0xFFFFFFFFu;
    std::uint32_t fadeViews = 0;
    std::uint32_t fadingSlot = kNotFading;
    // The object's places in its scene's moved and prepared lists (kNotListed: in none).
    static constexpr std::uint32_t kNotListed = 0xFFFFFFFFu;
    std::uint32_t movedSlot = kNotListed;
    std::uint32_t preparedSlot = kNotListed;
    std::uint32_t relitSlot = kNotListed;
    // The object's place in its scene's list of the objects whose kind reads a view distance.
    std::uint32_t distanceReaderSlot = kNotListed;
    // Per view, the object's place in its scene's list of objects to select again.
    std::uint32_t reselectSlots[4] = {kNotListed, kNotListed, kNotListed, kNotListed};
    // The object's place in its scene's list of all objects, as the last rebuild of the lists
    // left it (kNotListed until then).
    std::uint32_t listIndex = kNotListed;
    // Set by the kind's transform update while its owner changes every frame (a moving or
    // animated entity's render frame, a light that follows its source): the object stays on
    // the moved list until it settles.
    bool keepsMoving = false;
    // Set by a kind whose preparation reads inputs that change without telling the object
    // (loading meshes, a block's readiness, the frame's lighting): it is prepared every frame.
    bool preparesEachFrame = false;
    std::uint32_t unsetWord = 0;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    Matrix4 worldMatrix;
    Vec3 blockOffset;
    Matrix4 drawMatrix; // the world matrix with the block offset in its translation
    Matrix4 localMatrix;
    BoundingBox localBounds;
    BroadPhaseHandle handle;
    Buffer<SceneObject*> neighbours;
    Buffer<SceneObject*> children;
    SceneObjectAux* aux = nullptr;
    void* owner = nullptr;
    // Lights: the objects they light this frame, and what the last assignment decided of
    // each neighbour (made by the first assignment of the light).
    Buffer<SceneObject*> litObjects;
    std::unique_ptr<SceneLitChoices> litChoices;

private:
    // The pending values are what the last camera move would have written: found late, they
    // change nothing a reader of the object could have seen, so a const reader may find them.
    void FindDistancesLeftPending(std::uint32_t view) const;
    template <typename T>
    void SetRouteInput(SceneRouteInput<T>& field, T value)
    {
        if (field.m_value == value) return;
        field.m_value = value;
        ++routeInputChanges;
        MarkLightInputsChanged();
        MarkFrameChanged();
    }
    template <typename T>
    void SetViewValue(SceneViewValue<T>& field, T value)
    {
        if (field.m_value == value) return;
        field.m_value = value;
        MarkFrameChanged();
    }
};

// Asks the memory for the first bytes of the object a walk over a list of objects reaches a
// few places further on (any entry, null among them: a prefetch never faults): the lines
// that hold them, which are one more than their size in lines for most objects. The walks of
// the frame read each object's first bytes and little else, and the objects lie hundreds of
// bytes apart, in list orders the core does not follow: waiting for those lines was most of
// their time. Bytes is 64 or 128.
template <std::uint32_t Bytes = 64>
inline void PrefetchSceneObject(const SceneObject* const* entries, std::uint32_t count, std::uint32_t index)
{
    static_assert(Bytes == 64 || Bytes == 128);
    if (index >= count) return;
    const auto at = reinterpret_cast<std::uintptr_t>(entries[index]);
    __builtin_prefetch(reinterpret_cast<const void*>(at));
    if constexpr (Bytes == 128) __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
    __builtin_prefetch(reinterpret_cast<const void*>(at + Bytes - 1));
}
// How many places ahead the walks ask: far enough to cover the memory's latency with the
// work of the objects between.
inline constexpr std::uint32_t kSceneObjectPrefetchDistance = 8;

// The next serial number a construction takes (tests).
std::uint32_t PeekNextSceneObjectSerial();

// The inverse by cofactors; the identity when the determinant is zero or not a number.
Matrix4 InvertOrIdentity(const Matrix4& m);
// Box-segment test allowing a start inside; fraction in: the limit, out: the entry (or exit).
bool BoxSegmentFraction(const BoundingBox& box, const Vec3& start, const Vec3& direction, float length,
                        float& fraction);
// Start, unit direction and length from two points; coincident points (within 0.0002 per
// axis) give direction (0, 1, 0) and length 0.
Ray MakeRaySegment(const Vec3& start, const Vec3& end);
