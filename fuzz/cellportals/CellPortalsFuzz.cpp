// Interior cell portals as cell data gives them: polygons of raw float triples (any count,
// NaN and infinities included) and portal records naming a polygon, a neighbouring cell and a
// validity word. The records are flushed into a scene of two interior cells, then a camera
// placed by the last twelve bytes resolves the view through whatever portals were made.
//
// Input: a byte with the polygon count, a byte with the record count; per polygon a vertex
// count byte and that many float triples; per record a polygon byte, a neighbour byte (cell
// 0x100 + value) and a validity byte (negative: no portal). Reading stops where the bytes do.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/cull/InteriorPortalQueue.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

struct PortalBytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool Byte(std::uint8_t& out)
    {
        if (at >= size) return false;
        out = data[at++];
        return true;
    }
    bool Float(float& out)
    {
        if (at > size || size - at < 4) return false;
        std::memcpy(&out, data + at, 4);
        at += 4;
        return true;
    }
};

CellLocation CellAt(std::uint16_t cell)
{
    CellLocation l;
    l.region = 1;
    l.blockX = 3;
    l.blockY = 4;
    l.cell = cell;
    return l;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(cellportals)(const std::uint8_t* data, std::size_t size)
{
    if (size > 1u << 14) return 0;
    PortalBytes in{data, size};
    InteriorCellRecord record;
    record.location = CellAt(0x100);
    std::uint8_t polygons = 0, records = 0;
    if (!in.Byte(polygons) || !in.Byte(records)) return 0;
    for (std::uint8_t p = 0; p < polygons; ++p) {
        std::uint8_t count = 0;
        if (!in.Byte(count)) break;
        InteriorPolygon polygon;
        polygon.kind = count & 1u;
        for (std::uint8_t v = 0; v < count; ++v) {
            Vec3 point;
            if (!in.Float(point.x) || !in.Float(point.y) || !in.Float(point.z)) break;
            polygon.vertices.push_back(point);
        }
        record.polygons.push_back(polygon);
    }
    for (std::uint8_t r = 0; r < records; ++r) {
        std::uint8_t polygon = 0, neighbour = 0, validity = 0;
        if (!in.Byte(polygon) || !in.Byte(neighbour) || !in.Byte(validity)) break;
        record.portals.push_back({polygon, static_cast<std::uint16_t>(0x100 + neighbour),
                                  static_cast<std::int8_t>(validity)});
    }
    float camera[3] = {0, 0, 0};
    if (in.size - in.at >= 12)
        for (float& c : camera) in.Float(c);

    CullSystem* system = nullptr;
    if (CullSystem::Create(system) != S_OK) return 0;
    Scene* scene = nullptr;
    if (Scene::Create(scene) == S_OK) {
        VisibilityCellPort* cell = nullptr;
        scene->AddCell(MakeCellKey(CellAt(0x100)), Buffer<std::uint64_t>(), cell);
        scene->AddCell(MakeCellKey(CellAt(0x101)), Buffer<std::uint64_t>(), cell);
        InteriorPortalQueue queue;
        queue.registry.SetScene(scene);
        queue.Queue(&record);
        queue.FlushIfWanted();
        CullCamera* cull = nullptr;
        if (CullCamera::Create(cull) == S_OK) {
            SceneCamera view;
            view.cellLocation = CellAt(0x100);
            view.transform.SetRow(3, {camera[0], camera[1], camera[2]}, 1.0f);
            SetupCullCamera(*cull, *scene, view, 1.0f, 640, 480, false, false);
            system->ResolveVisibility(cull, false, 1);
            cull->Release();
        }
        scene->Release();
    }
    system->Release();
    return 0;
}
