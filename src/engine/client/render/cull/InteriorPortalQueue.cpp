/*
 * Turns the portal polygons of queued interior cells into visibility portals filed in the scene.
 * Queue collects records and raises a flag, FlushIfWanted acts on that flag, and Flush builds the
 * geometry and placement while the registry resolves cell keys and files each portal. The queue
 * keeps bare record pointers, so a record must outlive the flush that handles it.
 */
#include "engine/client/render/cull/InteriorPortalQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/scene/Scene.h"

VisibilityCell* InteriorCellRegistry::FindCell(std::uint64_t key) const
{
    if (m_scene == nullptr) return nullptr;
    VisibilityCellPort* port = m_scene->FindCell(key);
    return port != nullptr ? port->GetVisibilityCell() : nullptr;
}

bool InteriorCellRegistry::AddPortal(std::uint64_t fromKey, std::uint64_t toKey, const Buffer<Vec3>& points,
                                     bool kindOne, VisibilityPortal*& out)
{
    out = nullptr;
    VisibilityCell* target = FindCell(toKey);
    if (target == nullptr) return false;
    VisibilityPortal* portal = nullptr;
    if (VisibilityPortal::Create(points, kindOne, target, portal) != S_OK) return false;
    if (m_scene == nullptr || !m_scene->AddCellPortal(fromKey, portal)) {
        // The scene did not take the portal, so the reference from Create is given up here and out
        // stays null.
        portal->Release();
        return false;
    }
    out = portal;
    return true;
}

void InteriorPortalQueue::Queue(InteriorCellRecord* record)
{
    if (record == nullptr) return;
    pending.Add(record);
    flushWanted = true;
}

void InteriorPortalQueue::FlushIfWanted()
{
    if (!flushWanted) return;
    Flush();
    flushWanted = false;
}

void InteriorPortalQueue::Flush()
{
    for (InteriorCellRecord* record : pending) {
        if (record == nullptr) continue;
        const std::uint64_t fromKey = MakeCellKey(record->location);
        for (const InteriorPortalRecord& entry : record->portals) {
            // The validity test and the index check come before the polygon is fetched, since both
            // values come from the record.
            if (entry.validity < 0 || entry.polygon >= record->polygons.size()) continue;
            const InteriorPolygon& polygon = record->polygons[entry.polygon];
            if (polygon.vertices.empty()) continue;
            const Vec3 first = polygon.vertices[0];
            Buffer<Vec3> points;
            // Points are stored relative to the first vertex: (1,2,3) and (1,5,3) become (0,0,0)
            // and (0,3,0). The placement below restores the offset.
            for (const Vec3& v : polygon.vertices) points.Add({v.x - first.x, v.y - first.y, v.z - first.z});
            const auto& excluded = record->excludedCells;
            if (std::find(excluded.begin(), excluded.end(), entry.neighbourCell) != excluded.end()) continue;
            // The neighbour's key differs from this cell's location only in the cell number.
            CellLocation neighbour = record->location;
            neighbour.cell = entry.neighbourCell;
            VisibilityPortal* portal = nullptr;
            if (!registry.AddPortal(fromKey, MakeCellKey(neighbour), points, polygon.kind == 1, portal)) continue;
            VisibilityCell* cell = registry.FindCell(fromKey);
            portal->SetCell(cell);
            Matrix4 placement = record->frame;
            // The first vertex goes through the frame as a row vector, with row 3 as the
            // translation, giving the portal's origin in the frame's target space.
            const Vec3 origin = {first.x * placement.m[0][0] + first.y * placement.m[1][0] +
                                     first.z * placement.m[2][0] + placement.m[3][0],
                                 first.x * placement.m[0][1] + first.y * placement.m[1][1] +
                                     first.z * placement.m[2][1] + placement.m[3][1],
                                 first.x * placement.m[0][2] + first.y * placement.m[1][2] +
                                     first.z * placement.m[2][2] + placement.m[3][2]};
            placement.SetRow(3, origin, 1.0f);
            // With a cell, the placement is carried on into that cell's space; without one, it is
            // used as it stands.
            portal->SetPortalToCell(cell != nullptr ? placement * cell->GetWorldToCell() : placement);
        }
    }
    // Skipped portals are dropped with their records; trying them again takes another Queue call.
    pending.Clear();
}
