// The resolution of one camera against a plain loop of frustum tests over the same objects,
// and the portal walk down a corridor of interior cells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/viskit/VisKit.h"

namespace {

using namespace platform::viskit;

class CountingCommander final : public Commander {
public:
    void command(Command code) override
    {
        // Other command codes are ignored, so the total is the number of visible instances
        // reported.
        if (code == InstanceVisible) ++visible;
    }
    std::int64_t visible = 0;
};

Matrix4x4 Translation(float x, float y, float z)
{
    // Only the fourth column is written, which holds the offset for column vectors. The rest stays
    // as default construction leaves it and must be the identity for this to be a pure
    // translation.
    Matrix4x4 m;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

Frustum Ninety()
{
    Frustum f;
    // Extents of 1 either side at a near distance of 1 make 45 degrees each way, hence 90 in both
    // directions. The planes written out in BM_PlainFrustumLoopTenThousandObjects depend on these
    // numbers.
    f.left = -1.0f, f.right = 1.0f, f.top = 1.0f, f.bottom = -1.0f, f.zNear = 1.0f, f.zFar = 1000.0f;
    return f;
}

// 10,000 unit boxes and spheres scattered around a camera at the origin looking along +z.
struct ScatteredCell {
    ScatteredCell()
    {
        cell = Cell::create();
        camera = Camera::create();
        camera->setFrustum(Ninety());
        camera->setParameters(1280, 1024, Camera::ViewFrustumCulling, 0.25f, 0.25f);
        camera->setCell(cell);
        OBBModel* box = OBBModel::create({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        SphereModel* sphere = SphereModel::create({0, 0, 0}, 0.5f);
        for (int i = 0; i < 10000; ++i) {
            // Each object is turned 0.61803 of a circle, about 222.5 degrees, from the one before,
            // which spreads them all round the camera. Object 1 is at distance 6 and lands near
            // (-4.4, -2, -4.1), behind the camera.
            const float angle = static_cast<float>(i) * 0.61803f * 6.2831853f;
            const float distance = 5.0f + static_cast<float>(i % 400);
            // The casts give both branches of the conditional one common type, which it needs to
            // compile.
            Object* o = Object::create(i % 2 == 0 ? static_cast<Model*>(box) : static_cast<Model*>(sphere));
            const Vector3 at{std::cos(angle) * distance, static_cast<float>(i % 7) - 3.0f, std::sin(angle) * distance};
            o->setObjectToCellMatrix(Translation(at.x, at.y, at.z));
            o->setCell(cell);
            o->setUserPointer(o);
            objects.push_back(o);
            centres.push_back(at);
        }
        // Drops only the constructor's own references; the objects go on using both models.
        box->release();
        sphere->release();
    }
    ~ScatteredCell()
    {
        for (Object* o : objects) o->release();
        camera->release();
        cell->release();
    }
    // These raw pointers are released once each, in the destructor, so the struct must not be
    // copied.
    Cell* cell;
    Camera* camera;
    std::vector<Object*> objects;
    std::vector<Vector3> centres;
};

void BM_ResolveOneCellTenThousandObjects(benchmark::State& state)
{
    ScatteredCell scene;
    for (auto _ : state) {
        // A new commander for each iteration starts the count from zero.
        CountingCommander commander;
        scene.camera->resolveVisibility(&commander, 1, 0.0f);
        benchmark::DoNotOptimize(commander.visible);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ResolveOneCellTenThousandObjects);

// The alternative: a plain loop over the same objects, each one's box (a sphere's bounding
// box) at its placement tested against the six planes of the same frustum.
void BM_PlainFrustumLoopTenThousandObjects(benchmark::State& state)
{
    ScatteredCell scene;
    // Each row is a, b, c, d, and a point is inside when ax + by + cz + d >= 0. In order: z >= 1,
    // z <= 1000, x >= -z, x <= z, y <= z, y >= -z. The side normals aren't unit length, which is
    // harmless because only the sign of the sum is used.
    const float planes[6][4] = {{0, 0, 1, -1}, {0, 0, -1, 1000}, {1, 0, 1, 0},
                                {-1, 0, 1, 0}, {0, -1, 1, 0},    {0, 1, 1, 0}};
    for (auto _ : state) {
        std::int64_t visible = 0;
        for (const Object* object : scene.objects) {
            const Matrix4x4& m = object->getObjectToCellMatrix();
            const Vector3& lo = object->getTestModel()->getMinimum();
            const Vector3& hi = object->getTestModel()->getMaximum();
            // Only the translation is applied to the box centre, which is enough because
            // Translation is the only source of placements here.
            const float c[3] = {m.m[0][3] + (lo.x + hi.x) * 0.5f, m.m[1][3] + (lo.y + hi.y) * 0.5f,
                                m.m[2][3] + (lo.z + hi.z) * 0.5f};
            const float h[3] = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
            bool inside = true;
            for (const auto& p : planes) {
                // How far the box reaches along the plane's normal. Adding it below rejects a box
                // only when it lies wholly outside: a unit box centred at z = 0.7 gives 0.7 - 1 +
                // 0.5 = 0.2 for the near plane and stays in.
                const float r = std::fabs(p[0]) * h[0] + std::fabs(p[1]) * h[1] + std::fabs(p[2]) * h[2];
                if (p[0] * c[0] + p[1] * c[1] + p[2] * c[2] + p[3] + r < 0.0f) {
                    inside = false;
                    break;
                }
            }
            visible += inside ? 1 : 0;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainFrustumLoopTenThousandObjects);

// Fifty cells in a row, each joined to the next by a 4 x 4 portal, ten objects in each.
void BM_PortalWalkFiftyCells(benchmark::State& state)
{
    std::vector<Cell*> cells;
    std::vector<Object*> owned;
    for (int i = 0; i < 50; ++i) cells.push_back(Cell::create());
    const Vector3 square[4] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    // Two triangles sharing the diagonal from corner 0 to corner 2 cover the square.
    const Vector3i fan[2] = {{0, 1, 2}, {0, 2, 3}};
    MeshModel* door = MeshModel::create(square, fan, 4, 2, false);
    OBBModel* box = OBBModel::create({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 50; ++i) {
        // The last cell leads nowhere, so 50 cells have 49 portals.
        if (i + 1 < 50) {
            PhysicalPortal* portal = PhysicalPortal::create(door, cells[i + 1]);
            // The portal stands in cell i and opens into cell i + 1, at the far end of the ten
            // units of z that cell i takes up. No portal is made for the way back.
            portal->setCell(cells[i]);
            portal->setObjectToCellMatrix(Translation(0, 0, 10.0f * static_cast<float>(i + 1)));
            owned.push_back(portal);
        }
        for (int k = 0; k < 10; ++k) {
            Object* o = Object::create(box);
            o->setCell(cells[i]);
            // Boxes sit at x = -1, 0 or 1, one unit apart in z: cell 2, k = 4 gives x = 0, z =
            // 24.5. They reach at most 1.5 from the axis, inside the portals' half-width of 2, so
            // the doorways don't hide them from the camera.
            o->setObjectToCellMatrix(Translation(static_cast<float>(k % 3) - 1.0f, 0.0f,
                                                 10.0f * static_cast<float>(i) + static_cast<float>(k) + 0.5f));
            o->setUserPointer(o);
            owned.push_back(o);
        }
    }
    door->release();
    box->release();
    Camera* camera = Camera::create();
    camera->setFrustum(Ninety());
    camera->setParameters(1280, 1024, Camera::ViewFrustumCulling, 0.25f, 0.25f);
    // The camera starts in the first cell, so the other 49 are reached only through the portals.
    camera->setCell(cells[0]);
    std::int64_t seen = 0;
    for (auto _ : state) {
        CountingCommander commander;
        camera->resolveVisibility(&commander, 1, 0.0f);
        seen = commander.visible;
        benchmark::DoNotOptimize(seen);
    }
    state.counters["visible"] = static_cast<double>(seen);
    camera->release();
    // Portals were created with pointers to cells, so they are released before the cells are.
    for (Object* o : owned) o->release();
    for (Cell* c : cells) c->release();
}
BENCHMARK(BM_PortalWalkFiftyCells);

} // namespace
