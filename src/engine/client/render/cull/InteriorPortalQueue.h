// InteriorPortalQueue and InteriorCellRegistry: the portals of interior cells on their way
// into the visibility cells of the world scene.
//
// The world renderer queues each interior cell whose geometry became available; once a frame
// the queue is flushed and every portal polygon of the queued cells becomes a
// VisibilityPortal placed in its cell and leading into its neighbour. Portal records come
// from cell data: a record that names a polygon the geometry lacks, a polygon with fewer
// than three vertices or a coordinate that is not finite, and a neighbour not loaded yet
// skip that one portal. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/client/render/cull/VisibilityObject.h"
#include "engine/shared/position/Position.h"

class Scene;

struct InteriorPortalRecord {
    std::uint32_t polygon = 0;
    std::uint16_t neighbourCell = 0;
    std::int32_t validity = 0; // negative: no portal
};

struct InteriorPolygon {
    std::vector<Vec3> vertices;
    std::uint32_t kind = 0;
};

// The world renderer's record of one loaded interior cell, as far as portals need it.
struct InteriorCellRecord {
    CellLocation location;
    Matrix4 frame; // placement: rotation rows and the origin
    std::vector<InteriorPortalRecord> portals;
    std::vector<std::uint16_t> excludedCells;
    std::vector<InteriorPolygon> polygons;
};

// The cell and portal maps of the world scene, by cell key.
class InteriorCellRegistry {
public:
    explicit InteriorCellRegistry(Scene* scene = nullptr) : m_scene(scene) {}
    void SetScene(Scene* scene) { m_scene = scene; }
    Scene* GetScene() const { return m_scene; }

    VisibilityCell* FindCell(std::uint64_t key) const;
    // A portal into the cell of toKey filed under the cell of fromKey. The registry's list
    // holds the portal; `out` is a borrowed pointer.
    bool AddPortal(std::uint64_t fromKey, std::uint64_t toKey, const Buffer<Vec3>& points, bool kindOne,
                   VisibilityPortal*& out);

private:
    Scene* m_scene = nullptr;
};

class InteriorPortalQueue {
public:
    InteriorCellRegistry registry;
    bool flushWanted = false;
    Buffer<InteriorCellRecord*> pending;

    void Queue(InteriorCellRecord* record);
    void FlushIfWanted();
    void Flush();
};
