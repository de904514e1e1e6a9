/*
 * Implements the shared state of scene objects: their parent-child links, transforms, bounds,
 * neighbour lists, cell visibility and the scene lists they wait on. A change seldom does its work
 * at once: it sets a flag or moves a counter and lists the object with its scene, whose later
 * walks bring transforms, preparation and selection up to date. ApplyTransform is where these
 * meet, since it derives the matrices, calls UpdateBounds and lists the object again. Distances to
 * the cameras may be left pending and are found before the bounds or the scene change. The world
 * manager pointer, the cull stamps and the serial counter are shared by the objects without
 * locking.
 */
#include "engine/client/render/scene/SceneObject.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/position/Position.h"

namespace sceneobject_detail {

std::uint32_t g_nextSerial = 1;
// Borrowed, never deleted here, and null until a port is installed, so each use in the object's
// methods tests it first.
SceneWorldManagerPort* g_worldManager = nullptr;
SceneCullStamps g_stamps;

// Deep hierarchies come from data: walks keep their own stack instead of recursing.
template <class Visit> void WalkSubtreeLastFirst(SceneObject& top, Visit&& visit)
{
    // An object is visited before its children, and its children list is read only after the
    // visit. A visit that returns false leaves out everything below that object, but not its
    // siblings.
    std::vector<SceneObject*> stack{&top};
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (!visit(*object)) continue;
        // Pushed first to last, popped last to first.
        for (SceneObject* child : object->children)
            if (child != nullptr) stack.push_back(child);
    }
}

const BoundingBox& EmptyBox()
{
    // Built once on the first call, so that GetLocalBounds can hand out a reference that stays
    // valid.
    static const BoundingBox box = [] {
        BoundingBox b;
        b.Reset();
        return b;
    }();
    return box;
}

bool NearZero(float v)
{
    return v > -0.0002f && v < 0.0002f;
}

} // namespace sceneobject_detail

using namespace sceneobject_detail;

void SetSceneWorldManagerPort(SceneWorldManagerPort* port)
{
    g_worldManager = port;
}

SceneWorldManagerPort* GetSceneWorldManagerPort()
{
    return g_worldManager;
}

SceneCullStamps& GetSceneCullStamps()
{
    return g_stamps;
}

std::uint32_t PeekNextSceneObjectSerial()
{
    return g_nextSerial;
}

Matrix4 InvertOrIdentity(const Matrix4& m)
{
    // A single infinite or NaN element rejects the whole inverse. With the identity PickBounds
    // then tests the ray unchanged, instead of spreading NaN through the box test.
    Matrix4 inverse = m.Inverse();
    for (const auto& row : inverse.m)
        for (float v : row)
            if (!std::isfinite(v)) return Matrix4::Identity();
    return inverse;
}

Ray MakeRaySegment(const Vec3& start, const Vec3& end)
{
    const Vec3 d = end - start;
    // The test is per axis, not on the length: a difference of 0.00019 on all three axes counts as
    // coincident although its length is about 0.00033. It also keeps the division below away from
    // a zero length.
    if (NearZero(d.x) && NearZero(d.y) && NearZero(d.z)) return Ray(start, Vec3{0.0f, 1.0f, 0.0f}, 0.0f);
    const float length = d.Length();
    return Ray(start, d / length, length);
}

bool BoxSegmentFraction(const BoundingBox& box, const Vec3& start, const Vec3& direction, float length,
                        float& fraction)
{
    // Written as a negation so that a NaN length is refused together with zero and negative ones;
    // MakeRaySegment gives length 0 for coincident points.
    if (!(length > 0.0f)) return false;
    const float s[3] = {start.x, start.y, start.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    // Slab test: the line lies in the box between the largest entry and the smallest exit over the
    // axes. With a box from 2 to 4 on x, a start at x 0 heading along +x and a length of 10, enter
    // is 2, leave is 4 and the fraction 0.2, provided y and z lie within the box.
    float enter = -FLT_MAX;
    float leave = FLT_MAX;
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        if (s[axis] < lo[axis] || s[axis] > hi[axis]) inside = false;
        // A direction parallel to this pair of faces would divide by almost zero. The start then
        // decides alone: outside the slab there is no hit, inside it the axis sets no limit.
        if (NearZero(d[axis])) {
            if (s[axis] < lo[axis] || s[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - s[axis]) / d[axis];
        float t1 = (hi[axis] - s[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave) return false;
    // A start inside has its entry behind it, so the exit counts: from x 3 in a box from 2 to 4,
    // heading along +x, the distance is 1.
    const float at = inside ? leave : enter;
    // The small negative allowance accepts a start lying just past a face, so the fraction can
    // come out slightly below 0. A box further behind the start is refused here.
    if (!(at > -0.0002f) || at > length) return false;
    const float f = at / length;
    // The incoming fraction is the limit and is written only on a hit, so a caller that passes the
    // same variable from box to box keeps the nearest one.
    if (f > fraction) return false;
    fraction = f;
    return true;
}

SceneObject::SceneObject() : serialNumber(g_nextSerial++)
{
    localBounds.Reset();
    worldBounds.Reset();
    // The handle points back at this address; copying is deleted, so the pointer holds for the
    // object's whole life.
    handle.owner = this;
}

const Buffer<std::uint64_t>& CullProxyPort::CellKeys() const
{
    static const Buffer<std::uint64_t> none;
    return none;
}

SceneObject::~SceneObject()
{
    // The reports hold plain pointers. The whole list is dropped rather than searched, and it then
    // answers null for its current stamp until a newer one begins.
    if (SceneVisibleReports& reports = GetSceneVisibleReports(); !reports.IsEmpty()) reports.Forget();
    // A frame takes an object at the address and place the last frame's had for that object
    // only while the route counter stands: a later object at a freed address is another.
    ++routeInputChanges;
    ++sortDepthChanges;
    // A requeued object is on the list with its flag already cleared (its byte stays set): it
    // must leave the list as well, or the list keeps a freed object.
    if (((flags & FlagDeferredQueued) != 0 || deferredQueued) && g_worldManager != nullptr)
        g_worldManager->RemoveFromUpdateList(*this);
    // Each proxy and the aid stand for one counted reference, given back here once.
    if (firstProxy != nullptr) firstProxy->Release();
    if (secondProxy != nullptr) secondProxy->Release();
    if (aux != nullptr) aux->Release();
    firstProxy = secondProxy = nullptr;
    aux = nullptr;
    lights.Clear();
    lightsChosen = false;
    neighbours.Clear();
    // Destroyed without leaving its scene: its lists must not keep it.
    if (scene != nullptr && Scene::IsLiveScene(scene)) {
        // The scene is touched only after IsLiveScene has accepted the pointer.
        scene->DropFading(*this);
        Scene::Delist(scene->movedObjects, &SceneObject::movedSlot, *this);
        Scene::Delist(scene->preparedObjects, &SceneObject::preparedSlot, *this);
        Scene::Delist(scene->relitObjects, &SceneObject::relitSlot, *this);
        Scene::Delist(scene->distanceReaders, &SceneObject::distanceReaderSlot, *this);
    }
    scene = nullptr;
    if (parent != nullptr) {
        SceneObject* old = parent;
        // Leaving the children list comes first: the refresh walks the old parent's subtree and
        // would otherwise call virtual methods on an object already being destroyed.
        old->children.RemoveValue(this);
        old->RefreshInheritedFlag();
        old->MarkMoved();
        old->forcedUpdate = false;
        parent = nullptr;
        root = this;
    }
    // Children outliving their parent become roots instead of keeping a dangling parent.
    for (SceneObject* child : children) {
        if (child == nullptr) continue;
        child->parent = nullptr;
        child->root = child;
        child->MarkMoved();
    }
    children.Clear();
}

// An object that finds the output full is left out without notice, so the caller must reserve a
// place for every object it may collect.
void SceneObject::CollectUnlessExcluded(const Buffer<SceneObject*>& exclusion, Buffer<SceneObject*>& output)
{
    if (exclusion.Contains(this)) return;
    // The owner sized the output beforehand; this never grows it.
    if (output.Count() >= output.Capacity()) return;
    output.SetCount(output.Count() + 1);
    output.Last() = this;
}

void SceneObject::RequeueDeferredUpdate()
{
    // The flag and the byte are separate marks. This path clears the flag but leaves the byte set
    // while the object goes back on the list, which is why the destructor tests both.
    if (!deferredQueued) return;
    ClearFlags(FlagDeferredQueued);
    if (g_worldManager != nullptr) g_worldManager->AddToRefreshList(*this);
}

void SceneObject::QueueRefresh()
{
    deferredQueued = false;
    // Without a manager the flag must stay clear: set with no list behind it, it would turn away
    // every later request.
    if ((flags & FlagDeferredQueued) != 0 || g_worldManager == nullptr) return;
    AddFlags(FlagDeferredQueued);
    g_worldManager->AddToRefreshList(*this);
}

void SceneObject::AttachToScene(Scene* newScene, bool flag)
{
    (void)flag;
    // Pending distances are found from the view slots of the scene being left, so this must run
    // before the pointer changes. MarkMoved comes after the change, because it lists the object
    // with whatever scene is set.
    if (newScene != scene) FindPendingDistances();
    scene = newScene;
    MarkMoved();
    if (firstProxy != nullptr) {
        firstProxy->SetProperty0(!hidden);
        if (secondProxy != nullptr) secondProxy->SetProperty0(!hidden);
    }
}

void SceneObject::DetachFromScene()
{
    FindPendingDistances();
    scene = nullptr;
    if (firstProxy != nullptr) {
        // Disabled whatever hidden says; AttachToScene enables the proxies again when the object
        // is not hidden.
        firstProxy->SetProperty0(false);
        if (secondProxy != nullptr) secondProxy->SetProperty0(false);
    }
}

void SceneObject::MarkCulled()
{
    // Nothing has to clear this mark: it lapses once the visibility stamp moves on and the two
    // values differ.
    culledStamp = g_stamps.visibility;
}

const BoundingBox& SceneObject::GetLocalBounds() const
{
    return EmptyBox();
}

bool SceneObject::PickBounds(const Ray& ray, float& fraction)
{
    // The caller's value is discarded: the limit is the whole ray, not an earlier hit.
    fraction = 1.0f;
    if (culledStamp == g_stamps.visibility) return false;
    const Matrix4 inverse = InvertOrIdentity(drawMatrix);
    // Both ends are transformed and the direction is found again from them, since the matrix may
    // scale. Under a draw scale of 2 a ray of length 10 becomes 5 in local space, and a hit at 2.5
    // is the fraction 0.5 in both.
    const Vec3 start = inverse.TransformPointProjective(ray.origin);
    const Vec3 end = inverse.TransformPointProjective(ray.End());
    const Ray local = MakeRaySegment(start, end);
    return BoxSegmentFraction(GetLocalBounds(), local.origin, local.direction, local.length, fraction);
}

bool SceneObject::GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const
{
    (void)colour;
    if (index != 0) return false;
    // The kind is matched as a whole value, so KindLandscapeOwned, which has no case, gets the
    // default text.
    switch (kind) {
    case KindEntity: text = "Entity"; break;
    case KindCell: text = "Cell"; break;
    case KindLight: text = "Light"; break;
    case KindParticle: text = "Particle"; break;
    case KindDecal: text = "Decal"; break;
    case KindShadow: text = "Shadow"; break;
    case KindLandscape: text = "Landscape"; break;
    case KindImposterGroup: text = "ImposterGroup"; break;
    default: text = "???"; break;
    }
    return true;
}

void SceneObject::MarkFrameChanged()
{
    if (scene == nullptr) return;
    ++scene->frameStamp;
    scene->ListReselected(*this);
}

SceneObject::BoundsDistances SceneObject::DistancesFrom(const Vec3& c) const
{
    BoundsDistances d;
    if ((flags & FlagFreeStanding) != 0) return d;
    const BoundingBox& box = worldBounds;
    const float p[3] = {c.x, c.y, c.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    // Each axis adds only the amount by which the point lies outside the box, so a point inside
    // gives 0. For a box from 0 to 2 on every axis and the point (5, 1, -4) the steps are 3, 0 and
    // 4, and the nearest distance is 5.
    float nearest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float below = lo[i] - p[i], above = p[i] - hi[i];
        const float step = below > 0.0f ? below : (above > 0.0f ? above : 0.0f);
        nearest += step * step;
    }
    d.nearest = std::sqrt(nearest);
    d.centre = (c - box.Center()).Length();
    d.farthest = std::sqrt(BoxFarthestDistanceSquared(box.min, box.max, c));
    return d;
}

bool SceneObject::DistancesLeftPending(std::uint32_t view) const
{
    const std::uint16_t epoch = views[view & 3u].distanceEpoch;
    // The epochs are compared for difference only, never for order. An object outside a scene has
    // no view slot to find distances from and so has none pending.
    return epoch != kDistancesWalked && scene != nullptr && epoch != scene->viewSlots[view & 3u].distanceEpoch;
}

void SceneObject::DistanceReadingChanged()
{
    if (scene != nullptr) scene->ListDistanceReader(*this);
}

void SceneObject::FindDistancesLeftPending(std::uint32_t view) const
{
    // Left pending only by a walk of a scene's objects, and found before the object leaves it.
    if (!DistancesLeftPending(view)) return;
    auto& self = const_cast<SceneObject&>(*this);
    // Indexed without a mask: FindPendingDistances has already reduced the view to 0 to 3.
    SceneObjectView& v = self.views[view];
    const SceneViewSlot& slot = scene->viewSlots[view];
    v.distanceEpoch = slot.distanceEpoch;
    const BoundsDistances d = DistancesFrom(slot.distancePoint);
    v.nearestDistance = d.nearest;
    v.centreDistance = d.centre;
    // The walk that left them pending counted the depths as changed.
    v.sortDepth.m_value = d.farthest;
}

void SceneObject::MoveSceneStamp()
{
    if (scene != nullptr) ++scene->frameStamp;
}

void SceneObject::ListReselected()
{
    if (scene != nullptr) scene->ListReselected(*this);
}

void SceneObject::KeepRouteAnswers()
{
    static_assert((kRouteOwnerFlags & 0x3u) == 0, "owner flag bits 0 and 1 hold the render queries");
    const std::uint32_t queries = RenderQueries(kRouteQueries);
    // Packs both kinds of answer into 16 bits: Bounds goes to bit 0, DescriptionMarked to bit 1,
    // and the owner flags keep their own places. Owner flags 2 and 10 with Bounds give 0x4 + 0x400
    // + 0x1 = 0x405, which RouteOwnerFlags and RouteQueries take apart again.
    const auto answers = static_cast<std::uint16_t>(
        (OwnerFlags(kRouteOwnerFlags) & kRouteOwnerFlags) |
        ((queries >> static_cast<std::uint32_t>(SceneRenderQuery::Bounds)) & 1u) |
        (((queries >> static_cast<std::uint32_t>(SceneRenderQuery::DescriptionMarked)) & 1u) << 1));
    // The first call always goes on, even when the answers are 0 like the initial field, since
    // routeAnswersKept has yet to be set.
    if (routeAnswersKept && answers == routeAnswers) return;
    routeAnswers = answers;
    routeAnswersKept = true;
    ++routeInputChanges;
    MarkFrameChanged();
}

void SceneObject::UpdateOccluderFlag()
{
    // SetHidden and SetFlags do not call this, so the exemption stays as it was until someone
    // calls it after changing either input.
    SetFlags(FlagCullExempt, hidden || (flags & FlagFreeStanding) != 0);
}

bool SceneObject::NeedsDrawing() const
{
    if (hidden || culledStamp == g_stamps.drawFrame) return false;
    if (!views[g_stamps.viewIndex & 3].visible) return false;
    return (flags & FlagNeverDrawn) == 0;
}

void SceneObject::RefreshInheritedFlag()
{
    WalkSubtreeLastFirst(*this, [](SceneObject& o) {
        // Relies on the walk reaching a parent before its children, so each object reads a value
        // already renewed. For the top object the parent's flag and root are taken as they stand
        // and must be right already.
        o.inherited = o.InheritsFlagItself() || (o.parent != nullptr && o.parent->inherited);
        if (o.parent != nullptr) o.root = o.parent->root;
        return true;
    });
}

void SceneObject::SetParent(SceneObject* newParent)
{
    if (newParent == parent) return;
    // A parent inside this object's own subtree would close a cycle.
    for (SceneObject* p = newParent; p != nullptr; p = p->parent)
        if (p == this) return;
    if (SceneObject* old = parent) {
        // The old parent is settled while this object still points at it but is no longer among
        // its children, so that refresh does not reach this subtree.
        old->children.RemoveValue(this);
        old->RefreshInheritedFlag();
        old->forcedUpdate = false;
        old->MarkMoved();
    }
    parent = newParent;
    root = this;
    MarkFrameChanged();
    if (newParent != nullptr) {
        newParent->children.Add(this);
        root = newParent->root;
        newParent->RefreshInheritedFlag();
        newParent->forcedUpdate = false;
        newParent->MarkMoved();
    }
    // After an adoption the new parent's refresh has already come through here. This call matters
    // when the new parent is null: the subtree must lose what the old parent passed down and take
    // this object as its root.
    RefreshInheritedFlag();
    MarkMoved();
    forcedUpdate = false;
}

void SceneObject::UpdateBounds(const Matrix4& world, const Vec3& offset)
{
    if ((flags & FlagFreeStanding) != 0) return;
    // Distances left pending are those of the bounds the camera move saw.
    FindPendingDistances();
    // The frame's decisions read the world bounds (lights' reach, the clip plane): a change
    // moves the scene's stamp, on either way out.
    struct BoundsWatch {
        SceneObject& object;
        const BoundingBox before;
        ~BoundsWatch()
        {
            const BoundingBox& now = object.worldBounds;
            if (now.min.x != before.min.x || now.min.y != before.min.y || now.min.z != before.min.z ||
                now.max.x != before.max.x || now.max.y != before.max.y || now.max.z != before.max.z) {
                // The stamp tells the frame that its decisions may be stale, and the new light
                // input value makes the lights decide again whether they reach this object.
                object.MoveSceneStamp();
                object.MarkLightInputsChanged();
            }
        }
    } watch{*this, worldBounds};
    // The corner loop further down only grows the box, so it has to start empty; the affine path
    // overwrites both corners.
    localBounds.Reset();
    const BoundingBox& local = GetLocalBounds();
    const auto& m = world.m;
    if (m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f) {
        // Affine: per output axis the extreme corner takes the extreme product of each input
        // axis. The sums run in the order of the corner transform, so the box is the same.
        const float lo[3] = {local.min.x, local.min.y, local.min.z};
        const float hi[3] = {local.max.x, local.max.y, local.max.z};
        float out[2][3];
        for (int j = 0; j < 3; ++j) {
            // Points are row vectors, with the translation in row 3. For a local x from -1 to 2, a
            // factor of -2 and a translation of 5, the products are 2 and -4, so the result runs
            // from 1 to 7; taking the minimum and maximum handles the mirrored axis.
            float a[3], b[3];
            for (int i = 0; i < 3; ++i) {
                const float p = lo[i] * m[i][j], q = hi[i] * m[i][j];
                a[i] = std::min(p, q);
                b[i] = std::max(p, q);
            }
            out[0][j] = a[0] + a[1] + a[2] + m[3][j];
            out[1][j] = b[0] + b[1] + b[2] + m[3][j];
        }
        localBounds.min = Vec3{out[0][0], out[0][1], out[0][2]};
        localBounds.max = Vec3{out[1][0], out[1][1], out[1][2]};
        worldBounds.min = localBounds.min + offset;
        worldBounds.max = localBounds.max + offset;
        return;
    }
    // With a projective matrix each corner has its own divisor, so all eight are transformed. The
    // bits of i choose the maximum on x, y and z: i = 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                          (i & 4) ? local.max.z : local.min.z};
        localBounds.AddPoint(world.TransformPointProjective(corner));
    }
    worldBounds.min = localBounds.min + offset;
    worldBounds.max = localBounds.max + offset;
}

void SceneObject::AddNeighbour(SceneObject* other)
{
    if (other == nullptr || other == this || (flags & FlagFreeStanding) != 0) return;
    neighbours.Add(other);
    // UpdateVisibilityCells takes a non-cell object's keys from its cell neighbours, so only such
    // a link calls for finding them again. A cell uses its own position instead.
    if (kind != KindCell && other->kind == KindCell) MarkCellLinksChanged();
    OnNeighbourAdded(*other);
}

void SceneObject::RemoveAllNeighbours()
{
    if ((flags & FlagFreeStanding) != 0) return;
    bool lostCell = false;
    while (!neighbours.IsEmpty()) {
        SceneObject* neighbour = neighbours.Last();
        if (neighbour == nullptr) break;
        // Taken off the list before the hook runs, so the hook sees the list without it.
        neighbours.RemoveAt(neighbours.Count() - 1);
        OnNeighbourRemoved(*neighbour);
        if (neighbour->kind == KindCell) lostCell = true;
    }
    // Marked once after the loop, however many cells were lost.
    if (lostCell && kind != KindCell) MarkCellLinksChanged();
}

void SceneObject::GetTopCorners(Vec3 (&points)[4]) const
{
    const BoundingBox& b = GetLocalBounds();
    points[0] = {b.min.x, b.min.y, b.max.z};
    points[1] = {b.min.x, b.max.y, b.max.z};
    points[2] = {b.max.x, b.max.y, b.max.z};
    points[3] = {b.max.x, b.min.y, b.max.z};
}

void SceneObject::GetTopPlane(float (&plane)[4]) const
{
    Position position;
    GetPosition(position);
    Vec3 up = position.frame.rotation.Rotate(Vec3{0.0f, 0.0f, 1.0f});
    const float length = up.Length();
    // A vanishing up vector gives a zero normal, and with it a plane distance of 0, instead of a
    // division by almost zero.
    up = length <= 1e-6f ? Vec3{} : up / length;
    const Vec3 top = drawMatrix.TransformPointProjective(Vec3{0.0f, 0.0f, GetLocalBounds().max.z});
    plane[0] = up.x;
    plane[1] = up.y;
    plane[2] = up.z;
    // Puts the top point on the plane: with up (0, 0, 1) and the top at z 3 the distance is -3,
    // and a point at z 5 evaluates to 2, above it.
    plane[3] = -up.Dot(top);
}

void SceneObject::SetLocalMatrix(const Matrix4& matrix)
{
    localMatrix = matrix;
    if (parent != nullptr) MarkSubtreeDirty();
}

void SceneObject::MarkSubtreeDirty()
{
    WalkSubtreeLastFirst(*this, [](SceneObject& o) {
        if (o.transformDirty) return false;
        o.MarkMoved();
        return true;
    });
}

void SceneObject::ApplyTransform(const Matrix4& rootWorld, const Vec3& rootOffset)
{
    if (parent != nullptr) {
        // Reads the parent's matrix and offset as they stand, so the parent must be transformed
        // before its children. The root arguments are ignored for a child.
        worldMatrix = localMatrix * parent->worldMatrix;
        blockOffset = parent->blockOffset;
    } else {
        worldMatrix = rootWorld;
        blockOffset = rootOffset;
    }
    UpdateBounds(worldMatrix, blockOffset);
    drawMatrix = worldMatrix;
    drawMatrix.m[3][0] += blockOffset.x;
    drawMatrix.m[3][1] += blockOffset.y;
    drawMatrix.m[3][2] += blockOffset.z;
    boundsChanged = true;
    forcedUpdate = true;
    // Cleared although the object is listed as moved just below: ListMoved, unlike MarkMoved, does
    // not set it again, so the walk finds the bounds to pass on but no transform to redo.
    transformDirty = false;
    MarkProxyMatrixDirty();
    // The new bounds reach the spatial database in the next transform walk (this may be a
    // forced update after it), and what the preparation derives from the place is found again.
    ListMoved();
    ListPrepared();
}

void SceneObject::MarkMoved()
{
    transformDirty = true;
    ListMoved();
}

void SceneObject::ListMoved()
{
    if (scene != nullptr) Scene::Enlist(scene->movedObjects, &SceneObject::movedSlot, *this);
}

void SceneObject::ListPrepared()
{
    preparePending = true;
    if (scene != nullptr) Scene::Enlist(scene->preparedObjects, &SceneObject::preparedSlot, *this);
}

void SceneObject::ListRelit()
{
    if (scene != nullptr) Scene::Enlist(scene->relitObjects, &SceneObject::relitSlot, *this);
}

void SceneObject::PrepareListed(bool flag)
{
    PrepareToDraw(flag);
    if (preparesEachFrame) return;
    // Cleared after the preparation, so a ListPrepared call made from inside PrepareToDraw is
    // undone as well. A kind that needs another turn every frame sets preparesEachFrame.
    preparePending = false;
    if (scene != nullptr) scene->DropPrepared(*this);
}

void SceneObject::UpdateVisibilityCells(const CellLocation& camera)
{
    if (firstProxy == nullptr) return;
    if (touchesCell) {
        retestVisibleCell = true;
        // One buffer serves every call to save allocations, so its contents last only until the
        // next object's turn.
        static Buffer<std::uint64_t> keys;
        keys.Clear();
        Position own;
        GetPosition(own);
        if (GetSceneCullSwitches().outdoorOnly) {
            keys.Add(0);
        } else if (kind == KindCell) {
            keys.Add(MakeCellKey(own));
        } else {
            for (std::uint32_t i = neighbours.Count(); i-- > 0;) {
                SceneObject* other = neighbours[i];
                if (other == nullptr || other->kind != KindCell) continue;
                Position at;
                other->GetPosition(at);
                // Neighbours come from overlapping boxes, so a cell may be listed that the
                // object's position is not in. Only those matching its cell, block and instance
                // give a key.
                if (at.cell == own.cell && at.blockX == own.blockX && at.blockY == own.blockY &&
                    at.instance == own.instance)
                    keys.Add(MakeCellKey(at));
            }
        }
        // The first indoor cell id stands for a cell not yet resolved.
        if (keys.IsEmpty() && own.cell != 1) keys.Add(MakeCellKey(own));
        if (scene != nullptr) {
            firstProxy->SetCells(*scene, keys.Data(), keys.Count());
            if (secondProxy != nullptr) secondProxy->SetCells(*scene, keys.Data(), keys.Count());
        }
        MarkProxyMatrixDirty();
        // Stays set when no key was found, so the next call searches again.
        touchesCell = keys.IsEmpty();
    }
    if (!retestVisibleCell) return;
    inVisibleCell = false;
    Position own;
    GetPosition(own);
    // The distance is counted in blocks on each axis, ends included: with a reach of 16 an object
    // in block 10 still counts as near a camera in block 26, but not in 27.
    const std::int32_t reach = kind == KindLandscape || kind == KindLandscapeOwned ? 20 : 16;
    const bool near = own.region == camera.region && own.instance == camera.instance &&
                      std::abs(static_cast<int>(own.blockX) - static_cast<int>(camera.blockX)) <= reach &&
                      std::abs(static_cast<int>(own.blockY) - static_cast<int>(camera.blockY)) <= reach;
    const SceneCullSwitches& switches = GetSceneCullSwitches();
    if (firstProxy->CellsValid() && switches.staticCellCulling && near) {
        const Buffer<std::uint64_t>& cellKeys = firstProxy->CellKeys();
        for (std::uint32_t i = cellKeys.Count(); i-- > 0 && !inVisibleCell;)
            for (std::uint64_t visible : switches.visibleCells)
                if (visible == cellKeys[i]) inVisibleCell = true;
    }
    // The answer now stands until the cell links change or someone sets this flag again; a camera
    // that moves does not renew it by itself.
    retestVisibleCell = false;
}
