// SpatialDatabase: a scene's broad phase over its objects' world boxes.
//
// Objects enter and leave in batches; the pairs that begin or stop overlapping become the
// objects' neighbour lists, kept in both directions (free-standing objects take part in no
// links). Box queries return the objects near a box given in another block's frame, and a
// segment cast offers every object the segment reaches to the picking collector. Boxes are
// offset world boxes (render space of the database's reference position). A box with a
// coordinate that is not finite never enters the broad phase (it would break the sorted
// axes): it is logged and skipped. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/position/Position.h"
#include "platform/physkit/AxisSweepBroadPhase.h"

class SceneObject;

// One hit of the picking collector.
struct PickHit {
    SceneObject* object = nullptr;
    float distance = 0.0f;
    bool precise = false;
    float secondDistance = -1.0f;
};

// Decides which reached objects count: 0 ignore, 1 bounds, 2 mesh (falls back to ignore
// without a mesh hit), 3 mesh or shape with the precise flag.
using PickFilter = std::function<std::uint32_t(SceneObject&)>;

// The broad phase's cast collector: files a record for each reached object the filter keeps.
class PickingCollector {
public:
    PickingCollector(const Ray& segment, const PickFilter* filter, Buffer<PickHit>& hits)
        : m_ray(segment), m_filter(filter), m_hits(hits)
    {
    }
    // Always 1.0: keep casting.
    float Hit(SceneObject& object);

    float rayLength = 10000.0f;

private:
    Ray m_ray;
    const PickFilter* m_filter;
    Buffer<PickHit>& m_hits;
};

class SpatialDatabase {
public:
    static constexpr float kWorldExtent = 2250.0f;
    static constexpr float kInnerExtent = 2227.5f;

    SpatialDatabase();
    ~SpatialDatabase();
    SpatialDatabase(const SpatialDatabase&) = delete;
    SpatialDatabase& operator=(const SpatialDatabase&) = delete;

    // A new broad phase over the world box with the quantisation of 2147352576 steps.
    void CreateBroadPhase();
    // Drops the broad phase and the count (the scene's full rebuild, before CreateBroadPhase).
    void ReleaseBroadPhase();

    void AddObjects(const Buffer<SceneObject*>& objects);
    void RemoveObjects(const Buffer<SceneObject*>& objects);
    void RemoveObject(SceneObject& object);
    // Moves the objects' boxes; pairs reported both begun and ended cancel.
    void UpdateObjects(const Buffer<SceneObject*>& objects);
    // The box is in the frame of `position`; appends the overlapping objects after emptying.
    void QueryBox(const BoundingBox& box, const CellLocation& position, Buffer<SceneObject*>& objects);
    void GetAllBoxes(Buffer<BoundingBox>& boxes) const;
    // Casts a render-space segment (start, unit direction, length) through the broad phase;
    // the collector appends the hits. False without a broad phase.
    bool CastSegment(const Ray& segment, const PickFilter* filter, Buffer<PickHit>& hits) const;
    // Lets the broad phase compact itself.
    void Optimize();

    static void LinkPair(SceneObject* a, SceneObject* b);
    static void LinkPairs(const std::vector<platform::physkit::SweepPair>& pairs);
    static void UnlinkPair(SceneObject* a, SceneObject* b);

    BoundingBox worldBox;
    BoundingBox innerBox;
    std::uint32_t objectCount = 0;
    bool changed = false;
    Position referencePosition;
    double lastRefreshTime = -9999.0;
    // Calls the broad phase took (tests watch that empty queries do not reach it).
    std::uint32_t broadPhaseQueries = 0;

private:
    static platform::physkit::SweepBox BoxOf(const SceneObject& object);
    // False (and a log line) for a box that is not finite.
    static bool IsInsertable(const SceneObject& object);

    std::unique_ptr<platform::physkit::AxisSweepBroadPhase> m_broadPhase;
    std::vector<platform::physkit::SweepPair> m_pairs;
    std::vector<platform::physkit::SweepPair> m_removedPairs;
    std::vector<std::uint32_t> m_handles;
    std::vector<platform::physkit::SweepBox> m_boxes;
    std::vector<void*> m_users;
};
