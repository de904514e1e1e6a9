/*
 * Mirrors the scene objects' world boxes into a sweep broad phase and turns the overlaps it
 * reports into neighbour links between the objects. Adding, removing and updating each hand over a
 * batch, collect the pairs that began or ended, and then link or unlink both sides. Box queries
 * and segment casts go through the same broad phase, with PickingCollector refining each object a
 * cast reaches. An object's inSpatialDatabase flag and handle say whether it takes part, and they
 * must stay in step with the broad phase.
 */
#include "engine/client/render/scene/SpatialDatabase.h"

#include <algorithm>
#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/render/scene/SceneObject.h"

using platform::physkit::AxisSweepBroadPhase;
using platform::physkit::SweepBox;
using platform::physkit::SweepPair;

namespace spatialdb_detail {

SceneObject* OwnerOf(void* user)
{
    // The pointer was stored from a SceneObject pointer in AddObjects, and a cast from void is
    // only valid back to that same type.
    return static_cast<SceneObject*>(user);
}

// Lower identifier first, so a pair reported from either side compares equal.
SweepPair Normalised(const SweepPair& p)
{
    if (p.idB < p.idA) return SweepPair{p.idB, p.userB, p.idA, p.userA};
    return p;
}

bool PairLess(const SweepPair& a, const SweepPair& b)
{
    if (a.idA != b.idA) return a.idA < b.idA;
    return a.idB < b.idB;
}

bool BoxIsFinite(const BoundingBox& b)
{
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

} // namespace spatialdb_detail

using namespace spatialdb_detail;

float PickingCollector::Hit(SceneObject& object)
{
    // 0 skips the object, 1 tests its bounds and shape, 2 accepts a mesh hit only, and 3 tries the
    // mesh and falls back to the shape. Without a filter the answer is 1. A 3 turns into a 2 when
    // BoxSegmentFraction reports true for the world box.
    std::uint32_t answer = 1;
    if (m_filter != nullptr && *m_filter) {
        answer = (*m_filter)(object);
        if (answer == 3) {
            float f = 1.0f;
            if (BoxSegmentFraction(object.worldBounds, m_ray.origin, m_ray.direction, m_ray.length, f)) answer = 2;
        }
    }
    if (answer == 0) return 1.0f;
    float distance = 1.0f;
    if (!object.PickBounds(m_ray, distance)) return 1.0f;
    // The bounds distance is the fallback. It is filed as it stands when the shape test reports
    // nothing, and -1 marks a record without a second distance.
    PickHit record{&object, distance, false, -1.0f};
    bool filed = false;
    if (answer == 2 || answer == 3) {
        float fraction = 1.0f;
        std::uint32_t part = 0;
        if (object.PickMesh(m_ray, fraction, part)) {
            record.precise = true;
            record.secondDistance = fraction;
            filed = true;
        } else if (answer == 2) {
            // A mesh was demanded and missed, so the object is dropped without trying its shape.
            answer = 0;
        }
    }
    if (!filed && answer != 0) {
        bool reported = false;
        float front = 1.0f, back = 1.0f;
        const bool hit = object.PickShape(m_ray, true, 0.75f, reported, front, back);
        if (reported) {
            // The shape was tested and missed, which overrules the hit on the bounds.
            if (!hit) return 1.0f;
            record.distance = front;
            if (answer == 3) {
                record.precise = true;
                // Comes to 1 - back, so back is taken as counted from the segment's far end: front
                // 0.25 and back 0.25 store 0.75.
                record.secondDistance = ((1.0f - back) - front) + front;
            }
        }
    }
    if (answer == 0) return 1.0f;
    m_hits.Add(record);
    // The same value on each path: it carries no hit distance, whether or not the object was
    // filed.
    return 1.0f;
}

SpatialDatabase::SpatialDatabase()
{
    CreateBroadPhase();
}

SpatialDatabase::~SpatialDatabase() = default;

void SpatialDatabase::CreateBroadPhase()
{
    worldBox = BoundingBox(Vec3{-kWorldExtent, -kWorldExtent, -kWorldExtent}, Vec3{kWorldExtent, kWorldExtent, kWorldExtent});
    innerBox = BoundingBox(Vec3{-kInnerExtent, -kInnerExtent, -kInnerExtent}, Vec3{kInnerExtent, kInnerExtent, kInnerExtent});
    const float lo[3] = {worldBox.min.x, worldBox.min.y, worldBox.min.z};
    const float hi[3] = {worldBox.max.x, worldBox.max.y, worldBox.max.z};
    m_broadPhase = std::make_unique<AxisSweepBroadPhase>(lo, hi);
    float offset[3], scale[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = hi[axis] - lo[axis];
        // Stretches the world box over the whole range of kSteps on each axis; the offset below is
        // the negated low edge, which moves that edge to zero.
        scale[axis] = static_cast<float>(AxisSweepBroadPhase::kSteps) / extent;
        offset[axis] = -lo[axis] + extent * 4.656897e-10f;
    }
    m_broadPhase->SetQuantisation(offset, scale);
    changed = true;
}

void SpatialDatabase::ReleaseBroadPhase()
{
    // The objects keep their inSpatialDatabase flag and handle, and AddObjects passes over flagged
    // objects. Remove them before the release if they are to be added again.
    m_broadPhase.reset();
    objectCount = 0;
    changed = true;
}

SweepBox SpatialDatabase::BoxOf(const SceneObject& object)
{
    SweepBox box;
    const BoundingBox& b = object.worldBounds;
    box.min[0] = b.min.x, box.min[1] = b.min.y, box.min[2] = b.min.z;
    box.max[0] = b.max.x, box.max[1] = b.max.y, box.max[2] = b.max.z;
    return box;
}

bool SpatialDatabase::IsInsertable(const SceneObject& object)
{
    // A NaN compares false with every number, so a box holding one has no place in a sorted order.
    if (BoxIsFinite(object.worldBounds)) return true;
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "SCENE|  Object %u has a box that is not finite: kept out of the spatial database\n",
                     object.serialNumber);
    return false;
}

void SpatialDatabase::LinkPair(SceneObject* a, SceneObject* b)
{
    if (a == nullptr || b == nullptr) return;
    a->AddNeighbour(b);
    b->AddNeighbour(a);
}

void SpatialDatabase::LinkPairs(const std::vector<SweepPair>& pairs)
{
    for (const SweepPair& p : pairs) LinkPair(OwnerOf(p.userA), OwnerOf(p.userB));
}

void SpatialDatabase::UnlinkPair(SceneObject* a, SceneObject* b)
{
    const auto unlinkOne = [](SceneObject* self, SceneObject* other) {
        if (self == nullptr || other == nullptr || other == self) return;
        // Each side is judged by its own flag, so a free-standing object keeps its list while the
        // other side still drops the link.
        if ((self->flags & SceneObject::FlagFreeStanding) != 0) return;
        // Removed before the notification, so OnNeighbourRemoved sees the list without the other
        // object.
        self->neighbours.RemoveUnordered(other);
        if (self->kind != SceneObject::KindCell && other->kind == SceneObject::KindCell) self->MarkCellLinksChanged();
        self->OnNeighbourRemoved(*other);
    };
    unlinkOne(a, b);
    unlinkOne(b, a);
}

void SpatialDatabase::AddObjects(const Buffer<SceneObject*>& objects)
{
    if (!m_broadPhase) CreateBroadPhase();
    m_boxes.clear();
    m_users.clear();
    std::vector<SceneObject*> added;
    for (SceneObject* object : objects) {
        if (object == nullptr || object->inSpatialDatabase || !IsInsertable(*object)) continue;
        m_boxes.push_back(BoxOf(*object));
        m_users.push_back(object);
        added.push_back(object);
        // Set inside the loop, so an object listed twice in the buffer is added once.
        object->inSpatialDatabase = true;
        object->boundsChanged = false;
    }
    m_handles.assign(added.size(), 0);
    m_pairs.clear();
    m_broadPhase->AddBatch(m_boxes.data(), m_users.data(), static_cast<std::uint32_t>(added.size()), m_handles.data(),
                           m_pairs);
    // Boxes, users, handles and added share one index. The handles are stored before the linking,
    // which already works with the objects.
    for (std::size_t i = 0; i < added.size(); ++i) added[i]->handle.id = m_handles[i];
    LinkPairs(m_pairs);
    objectCount += static_cast<std::uint32_t>(added.size());
    changed = true;
}

void SpatialDatabase::RemoveObjects(const Buffer<SceneObject*>& objects)
{
    m_handles.clear();
    std::uint32_t removed = 0;
    for (SceneObject* object : objects) {
        if (object == nullptr || !object->inSpatialDatabase) continue;
        // The handle is read before it is cleared, and clearing the flag here makes a second entry
        // of the same object pass by.
        m_handles.push_back(object->handle.id);
        object->inSpatialDatabase = false;
        object->handle.id = 0;
        ++removed;
    }
    m_removedPairs.clear();
    if (m_broadPhase)
        m_broadPhase->RemoveBatch(m_handles.data(), static_cast<std::uint32_t>(m_handles.size()), m_removedPairs);
    for (const SweepPair& p : m_removedPairs) UnlinkPair(OwnerOf(p.userA), OwnerOf(p.userB));
    // ReleaseBroadPhase sets the count to zero while objects stay flagged, so a later removal
    // could exceed it. The minimum keeps the unsigned count from wrapping.
    objectCount -= std::min(objectCount, removed);
    changed = true;
}

void SpatialDatabase::RemoveObject(SceneObject& object)
{
    m_removedPairs.clear();
    // RemoveBatch reads the handle through this pointer, so the handle may only be cleared
    // afterwards.
    if (object.inSpatialDatabase && m_broadPhase) m_broadPhase->RemoveBatch(&object.handle.id, 1, m_removedPairs);
    const bool was = object.inSpatialDatabase;
    object.inSpatialDatabase = false;
    object.handle.id = 0;
    for (const SweepPair& p : m_removedPairs) UnlinkPair(OwnerOf(p.userA), OwnerOf(p.userB));
    if (was && objectCount > 0) --objectCount;
    changed = true;
}

void SpatialDatabase::UpdateObjects(const Buffer<SceneObject*>& objects)
{
    if (!m_broadPhase) return;
    m_handles.clear();
    m_boxes.clear();
    for (SceneObject* object : objects) {
        if (object == nullptr || !object->inSpatialDatabase) continue;
        // Cleared before the check for a finite box: an object that fails it keeps its previous
        // box in the broad phase until its bounds change again.
        object->boundsChanged = false;
        if (!IsInsertable(*object)) continue;
        m_handles.push_back(object->handle.id);
        m_boxes.push_back(BoxOf(*object));
    }
    std::vector<SweepPair> begun;
    std::vector<SweepPair> ended;
    m_broadPhase->UpdateBatch(m_handles.data(), m_boxes.data(), static_cast<std::uint32_t>(m_handles.size()), begun,
                              ended);
    // One pair may be reported as (1, 2) in one list and (2, 1) in the other. Both lists need the
    // same form and order for the merge below to match them.
    for (SweepPair& p : begun) p = Normalised(p);
    for (SweepPair& p : ended) p = Normalised(p);
    std::sort(begun.begin(), begun.end(), PairLess);
    std::sort(ended.begin(), ended.end(), PairLess);
    std::size_t i = 0, j = 0;
    // Walks both sorted lists at once. With (1, 2) and (3, 4) begun and (3, 4) ended, the first is
    // linked and the second is skipped, so its objects see no removal and new link.
    while (i < begun.size() || j < ended.size()) {
        if (j == ended.size() || (i < begun.size() && PairLess(begun[i], ended[j]))) {
            LinkPair(OwnerOf(begun[i].userA), OwnerOf(begun[i].userB));
            ++i;
        } else if (i == begun.size() || PairLess(ended[j], begun[i])) {
            UnlinkPair(OwnerOf(ended[j].userA), OwnerOf(ended[j].userB));
            ++j;
        } else {
            ++i, ++j; // begun and ended in one update: no change
        }
    }
    changed = true;
}

void SpatialDatabase::QueryBox(const BoundingBox& box, const CellLocation& position, Buffer<SceneObject*>& objects)
{
    objects.Clear();
    if (objectCount == 0 || !m_broadPhase) return;
    // The box is given relative to the position's block, while the stored boxes are relative to
    // the reference position, so the query is moved and the objects are not.
    const Vec3 shift = referencePosition.BlockDisplacement(position);
    SweepBox query;
    query.min[0] = box.min.x + shift.x, query.min[1] = box.min.y + shift.y, query.min[2] = box.min.z + shift.z;
    query.max[0] = box.max.x + shift.x, query.max[1] = box.max.y + shift.y, query.max[2] = box.max.z + shift.z;
    ++broadPhaseQueries;
    m_broadPhase->QueryBox(query, [&objects](std::uint32_t, void* user) { objects.Add(OwnerOf(user)); });
}

void SpatialDatabase::GetAllBoxes(Buffer<BoundingBox>& boxes) const
{
    if (!m_broadPhase) return;
    SweepBox all;
    for (int axis = 0; axis < 3; ++axis) all.min[axis] = -kWorldExtent, all.max[axis] = kWorldExtent;
    // Appends to the buffer without clearing it, unlike QueryBox.
    m_broadPhase->QueryBox(all, [&boxes](std::uint32_t, void* user) { boxes.Add(OwnerOf(user)->worldBounds); });
}

bool SpatialDatabase::CastSegment(const Ray& segment, const PickFilter* filter, Buffer<PickHit>& hits) const
{
    if (!m_broadPhase) return false;
    PickingCollector collector(segment, filter, hits);
    const Vec3 end = segment.End();
    const float from[3] = {segment.origin.x, segment.origin.y, segment.origin.z};
    const float to[3] = {end.x, end.y, end.z};
    m_broadPhase->CastRay(from, to, [&collector](std::uint32_t, void* user) { return collector.Hit(*OwnerOf(user)); });
    // True means that the cast ran, not that it hit something; the hits buffer tells that.
    return true;
}

void SpatialDatabase::Optimize()
{
    if (m_broadPhase) m_broadPhase->Optimize();
}
