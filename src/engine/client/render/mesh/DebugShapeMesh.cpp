/*
 * Builds debug geometry in steps: shapes become polygons, polygons become slope-coloured
 * triangles, and triangles become render meshes. The Add functions append scaled copies of shared
 * sphere and dome templates, or box faces, to a polygon list. ColourPolygonsBySlope reads the
 * plane stored in each polygon, so planes must be computed before colouring. BuildTriangleMeshes
 * then writes vertices and indices in batches that share the debug material. The two templates and
 * the material source pointer live on between calls.
 */
#include "engine/client/render/mesh/DebugShapeMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/render/mesh/SlopeThresholds.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/geometry/OrientedBox.h"

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr float kShapeTolerance = 0.0002f;
constexpr std::uint32_t kDebugMaterialKey = 134;
constexpr std::uint32_t kDebugMaterialSelector = 15;
constexpr std::uint32_t kDebugVertexFormat = 0x142; // position, diffuse, one coordinate set
constexpr std::uint32_t kPositionFormat = 0x002;
constexpr std::size_t kTerrainRow = 64;

// A source has to hand over a reference on each call, because the mesh builders release what
// LoadDebugMaterial returns.
DebugMaterialSource g_debugMaterialSource = nullptr;

// The caller owns the returned reference. A mapped object of another data type is released here,
// since the static_cast does not check the type.
MaterialInstance* LoadDebugMaterial()
{
    if (g_debugMaterialSource != nullptr) return g_debugMaterialSource();
    DBObject* object = GetMappedDBObject(kDebugMaterialKey, kDebugMaterialSelector, MaterialInstance::kDataType);
    if (object != nullptr && object->GetDataType() != MaterialInstance::kDataType) {
        object->Release();
        return nullptr;
    }
    return static_cast<MaterialInstance*>(object);
}

// sin(k · π/2 / n) by quadrant from a table of the first quarter, exactly 0 and ±1 at the
// quarter points.
float QuarterSine(const std::vector<float>& quarter, std::uint32_t n, std::int64_t k)
{
    // The double modulo brings negative k into 0 to 4n - 1: with n = 4, k = -4 becomes 12, which
    // is quadrant 3 with rest 0 and gives -quarter[4] = -1. Odd quadrants read the table
    // backwards.
    const std::int64_t period = 4 * static_cast<std::int64_t>(n);
    k = ((k % period) + period) % period;
    const std::uint32_t quadrant = static_cast<std::uint32_t>(k / n), rest = static_cast<std::uint32_t>(k % n);
    switch (quadrant) {
    case 0:
        return quarter[rest];
    case 1:
        return quarter[n - rest];
    case 2:
        return -quarter[rest];
    default:
        return -quarter[n - rest];
    }
}

std::vector<float> QuarterTable(std::uint32_t n)
{
    std::vector<float> table(n + 1);
    for (std::uint32_t i = 0; i <= n; ++i)
        table[i] = static_cast<float>(std::sin(kHalfPi * static_cast<double>(i) / static_cast<double>(n)));
    // Pinned so that rounding cannot leave the ends slightly off; the dome builder compares
    // heights with exactly 0.
    table[0] = 0.0f;
    table[n] = 1.0f;
    return table;
}

Polygon MakeTriangle(const Vec3& a, const Vec3& b, const Vec3& c)
{
    Polygon polygon;
    polygon.Append(a);
    polygon.Append(b);
    polygon.Append(c);
    polygon.ComputePlane();
    return polygon;
}

std::vector<Polygon> BuildSphereTemplateList()
{
    std::vector<Vec3> points;
    GenerateSphereTriangles(4, 4, points);
    std::vector<Polygon> polygons;
    polygons.reserve(points.size() / 3);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        polygons.push_back(MakeTriangle(points[i], points[i + 1], points[i + 2]));
    return polygons;
}

// Makes a dome on a wall, open below. Cap triangles are lifted by 1, which puts the rim at height
// 1, the top at 2 and the foot of the wall at 0. AddDomeCylinder relies on these heights when it
// stretches the wall.
std::vector<Polygon> BuildDomeTemplateList()
{
    std::vector<Polygon> dome;
    const auto raised = [](Vec3 p) {
        p.z += 1.0f;
        return p;
    };
    for (const Polygon& triangle : GetSphereTemplate()) {
        const std::vector<Vec3>& p = triangle.Points();
        if (!(p[0].z > 0.0f || p[1].z > 0.0f || p[2].z > 0.0f)) continue;
        dome.push_back(MakeTriangle(raised(p[0]), raised(p[1]), raised(p[2])));
        for (std::size_t e = 0; e < 3; ++e) {
            const Vec3& a = p[e];
            const Vec3& b = p[(e + 1) % 3];
            // An edge lying in the z = 0 plane belongs to the rim and gets a wall of two
            // triangles. They run along the raised edge in the opposite direction to the cap
            // triangle, which keeps the winding consistent.
            if (a.z != 0.0f || b.z != 0.0f) continue;
            dome.push_back(MakeTriangle(a, b, raised(a)));
            dome.push_back(MakeTriangle(b, raised(b), raised(a)));
        }
    }
    return dome;
}

void AppendScaled(const std::vector<Polygon>& source, float radius, const Vec3& centre, std::vector<Polygon>& out)
{
    for (const Polygon& triangle : source) {
        Polygon moved;
        for (const Vec3& p : triangle.Points())
            moved.Append(p * radius + centre);
        moved.ComputePlane();
        out.push_back(moved);
    }
}

std::uint32_t PackDebugColour(const Color& c)
{
    if (RenderDevice* device = GetCurrentRenderDevice()) return device->PackColor(c.r, c.g, c.b, c.a);
    // Clamping comes before scaling so that a channel cannot spill into the next byte: 1.2 gives
    // 255, and 0.5 gives 127.5, rounded to 128.
    const auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
    };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// True when b is at or beyond the 45 degree limit but the averaged direction of both normals is
// not. Normals (0.766, 0, 0.643) and (-0.766, 0, 0.643) sum to (0, 0, 1.286), which normalises to
// z = 1 and holds; two equal normals stay at 0.643 and fail. The steepness of a is left to the
// caller.
bool TrapNeighbourHolds(const Polygon& a, const Polygon& b)
{
    if (!(b.plane.normal.z <= kCosine45Degrees)) return false;
    Vec3 sum = a.plane.normal + b.plane.normal;
    const float length = sum.Length();
    if (length > 1e-6f) sum = sum * (1.0f / length);
    return sum.z > kCosine45Degrees;
}

} // namespace

void GenerateSphereTriangles(std::uint32_t quarterAround, std::uint32_t quarterUp, std::vector<Vec3>& out)
{
    const std::uint32_t s = quarterAround < 1 ? 1 : quarterAround;
    const std::uint32_t r = quarterUp < 1 ? 1 : quarterUp;
    const std::vector<float> around = QuarterTable(s), up = QuarterTable(r);
    const auto point = [&](std::uint32_t ring, std::uint32_t segment) {
        // Ring 0 lies a quarter turn below the equator and ring 2r a quarter above. Cosines are
        // sines read one quarter further on, and segment 4s wraps to segment 0, so the points of
        // the seam match exactly.
        const std::int64_t latitude = static_cast<std::int64_t>(ring) - static_cast<std::int64_t>(r);
        const float sinLat = QuarterSine(up, r, latitude);
        const float cosLat = QuarterSine(up, r, latitude + r);
        const float sinLon = QuarterSine(around, s, segment);
        const float cosLon = QuarterSine(around, s, static_cast<std::int64_t>(segment) + s);
        return Vec3(sinLat, cosLat * cosLon, cosLat * sinLon);
    };
    out.clear();
    out.reserve(std::size_t{24} * s * (2 * r - 1));
    const auto emit = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        // Outward: the face normal points away from the centre.
        const Vec3 normal = (b - a).Cross(c - a);
        // The sum a + b + c points from the centre towards the middle of the face, so a negative
        // product means an inward face and swaps b and c.
        const bool outward = normal.Dot(a + b + c) >= 0.0f;
        out.push_back(a);
        out.push_back(outward ? b : c);
        out.push_back(outward ? c : b);
    };
    for (std::uint32_t j = 0; j < 2 * r; ++j)
        for (std::uint32_t k = 0; k < 4 * s; ++k) {
            const Vec3 p00 = point(j, k), p10 = point(j + 1, k), p11 = point(j + 1, k + 1), p01 = point(j, k + 1);
            // In the two pole bands two corners of the quad coincide. The triangle without area is
            // left out, here in the last band and below in the first.
            if (j != 2 * r - 1) emit(p00, p10, p11);
            if (j != 0) emit(p00, p11, p01);
        }
}

const std::vector<Polygon>& GetSphereTemplate()
{
    static const std::vector<Polygon> sphere = BuildSphereTemplateList();
    return sphere;
}

const std::vector<Polygon>& GetDomeTemplate()
{
    static const std::vector<Polygon> dome = BuildDomeTemplateList();
    return dome;
}

bool AddBox(const OrientedBox& box, std::vector<Polygon>& polygons)
{
    // The corner numbers act as three side bits, and GetCorners must deliver the corners in that
    // order: 0 to 3 form one face and 4 to 7 the opposite one, while the even and the odd numbers
    // form another pair.
    static const std::uint8_t kBoxTriangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2},
                                                      {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}};
    std::vector<Vec3> corners;
    box.GetCorners(corners);
    if (corners.size() < 8) return false;
    for (const auto& t : kBoxTriangles)
        polygons.push_back(MakeTriangle(corners[t[0]], corners[t[1]], corners[t[2]]));
    return true;
}

bool AddSphere(const DebugSphere& sphere, std::vector<Polygon>& polygons)
{
    if (sphere.radius < 0.005f) return true;
    if (sphere.radius < 0.1f) {
        // A sphere too small for the template is drawn as a turned box.
        OrientedBox box;
        box.halfExtents = Vec3(0.8f, 0.8f, 0.8f) * sphere.radius;
        box.frame.origin = sphere.centre;
        box.frame.SetHeading(Heading(45.0f));
        box.frame.SetPitch(Heading(45.0f));
        return AddBox(box, polygons);
    }
    AppendScaled(GetSphereTemplate(), sphere.radius, sphere.centre, polygons);
    return true;
}

bool AddDomeCylinder(const DebugDomeCylinder& record, std::vector<Polygon>& polygons)
{
    if (record.height <= kShapeTolerance) return AddSphere(DebugSphere{record.base, record.radius}, polygons);
    for (const Polygon& triangle : GetDomeTemplate()) {
        Polygon moved;
        for (Vec3 p : triangle.Points()) {
            p = p * record.radius;
            // Moves the rim and cap and leaves the foot at 0. With radius 2 and height 5 the rim
            // goes from 2 to 5 and the top from 4 to 7, so the shape ends at height plus radius.
            // The tolerance catches rim points rounded to just below the radius.
            if (p.z > record.radius - kShapeTolerance) p.z = p.z - record.radius + record.height;
            moved.Append(p + record.base);
        }
        moved.ComputePlane();
        polygons.push_back(moved);
    }
    return true;
}

// Thresholds are tested from the flattest down with strict comparisons, so a value exactly on one
// falls into the steeper class. A z of -0.3 is an overhang, while 0 and -0.7 are both steep.
SlopeClass ClassifySlope(float z)
{
    if (z > kCosine30Degrees) return kSlopeFlat;
    if (z > kCosine45Degrees) return kSlopeGentle;
    if (z > kCosine60Degrees) return kSlopeModerate;
    if (z < -kShapeTolerance && z > -0.5f) return kSlopeOverhang;
    return kSlopeSteep;
}

// Gathers up to three neighbours of triangle a: one across the row border, its partner in the same
// cell and one in the adjoining cell of the row. One neighbour that holds is enough. Even indices
// are the first triangle of a cell and odd ones the second, so the list must keep the terrain's
// order.
bool IsTrapTriangle(const std::vector<Polygon>& polygons, std::size_t a)
{
    const std::size_t count = polygons.size();
    const auto valid = [&](std::size_t i) { return i < count && polygons[i].Count() >= 3; };
    if (!valid(a)) return false;
    const auto p = [&](std::size_t i, std::size_t k) { return polygons[i].At(k); };
    const auto splitTest = [&](std::size_t i) { return std::fabs(p(i, 0).y - p(i, 2).y) > kShapeTolerance; };
    const auto risingTest = [&](std::size_t i) { return p(i, 2).y > p(i, 0).y; };
    std::vector<std::int64_t> neighbours;
    const std::int64_t ia = static_cast<std::int64_t>(a), n = static_cast<std::int64_t>(count);
    const std::int64_t row = static_cast<std::int64_t>(kTerrainRow);
    if (a % 2 == 0) {
        const bool split = splitTest(a);
        if (split ? ia - row >= 0 : ia + row < n) {
            // If a = 130 is split, the first guess is 67, the odd triangle of the cell one row
            // back, and 66 is taken when 67 is not rising. If it is not split, the guess is 195 in
            // the next row, or 194 when 195 is rising.
            std::int64_t candidate = split ? ia - 63 : ia + 65;
            if (candidate >= 0 && candidate < n && valid(static_cast<std::size_t>(candidate)) &&
                risingTest(static_cast<std::size_t>(candidate)) != split)
                candidate -= 1;
            neighbours.push_back(candidate);
        }
        neighbours.push_back(ia + 1);
        // The first triangle of a row has no cell before it: for a = 64, index 63 is the end of
        // the previous row.
        if (a % kTerrainRow != 0) neighbours.push_back(ia - 1);
    } else {
        const bool rising = risingTest(a);
        if (rising ? ia + row < n : ia - row >= 0) {
            // The mirror of the even case: a = 131 rising guesses 194 and takes 195 when 194 is
            // not split; not rising, it guesses 66 and takes 67 when 66 is split.
            std::int64_t candidate = rising ? ia + 63 : ia - 65;
            if (candidate >= 0 && candidate < n && valid(static_cast<std::size_t>(candidate)) &&
                splitTest(static_cast<std::size_t>(candidate)) != rising)
                candidate += 1;
            neighbours.push_back(candidate);
        }
        neighbours.push_back(ia - 1);
        if ((a + 1) % kTerrainRow != 0) neighbours.push_back(ia + 1);
    }
    for (std::int64_t b : neighbours)
        if (b >= 0 && b < n && valid(static_cast<std::size_t>(b)) &&
            TrapNeighbourHolds(polygons[a], polygons[static_cast<std::size_t>(b)]))
            return true;
    return false;
}

// The colours array needs an entry for each class that can come out: five, or six with
// terrainForm, as kSlopeTrap is index 5.
void ColourPolygonsBySlope(const std::vector<Polygon>& polygons, const Color* colours, bool terrainForm,
                           std::vector<ColouredTriangle>& out)
{
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const Polygon& polygon = polygons[i];
        const float z = polygon.plane.normal.z;
        SlopeClass slope = ClassifySlope(z);
        if (terrainForm && (slope == kSlopeModerate || slope == kSlopeSteep) && IsTrapTriangle(polygons, i))
            slope = kSlopeTrap;
        // Brightness is 1 for a face pointing up, 0.6 for a vertical one and 0.2 for one pointing
        // straight down.
        const float shade = z * 0.4f + 0.6f;
        const Color& base = colours[slope];
        const Color colour{base.r * shade, base.g * shade, base.b * shade, base.a};
        const std::vector<Vec3>& p = polygon.Points();
        // Four points give (0, 1, 2) and (0, 2, 3); fewer than three give nothing.
        for (std::size_t k = 2; k < p.size(); ++k) {
            ColouredTriangle triangle;
            triangle.triangle = MakeTriangle(p[0], p[k - 1], p[k]);
            triangle.colour = colour;
            out.push_back(std::move(triangle));
        }
    }
}

// Appends to the list without clearing it. 50,000 triangles become batches of 21,844, 21,844 and
// 6,312. A batch whose mesh cannot be created is skipped and the others go on; without the
// material no mesh is made.
bool BuildTriangleMeshes(const std::vector<ColouredTriangle>& triangles, std::vector<RenderMesh*>& out)
{
    MaterialInstance* material = LoadDebugMaterial();
    bool result = true;
    struct DebugVertex {
        float position[3];
        std::uint32_t colour;
        float uv[2];
    };
    static_assert(sizeof(DebugVertex) == 24, "format 0x142 is 24 bytes");
    for (std::size_t start = 0; start < triangles.size(); start += kMaxDebugMeshTriangles) {
        const std::uint32_t m =
            static_cast<std::uint32_t>(std::min<std::size_t>(kMaxDebugMeshTriangles, triangles.size() - start));
        MeshVertexBuffer* vertices = nullptr;
        MeshIndexBuffer* indices = nullptr;
        RenderMesh* mesh = material != nullptr ? RenderMesh::CreateSingleBatch(material, 3 * m, kDebugVertexFormat,
                                                                               3 * m, &vertices, &indices)
                                               : nullptr;
        if (mesh == nullptr) continue;
        auto* v = reinterpret_cast<DebugVertex*>(vertices->Lock(0, 3 * m));
        // Indices start again at 0 in each mesh; the last one of a full batch is 3 * 21,844 - 1 =
        // 65,531.
        std::uint16_t* index = indices->Lock();
        for (std::uint32_t t = 0; t < m; ++t) {
            const ColouredTriangle& triangle = triangles[start + t];
            const std::uint32_t colour = PackDebugColour(triangle.colour);
            for (std::uint32_t i = 0; i < 3; ++i) {
                // Missing points become the default point, so a short polygon still fills its
                // three vertices and the counts stay right.
                const Vec3& p = i < triangle.triangle.Count() ? triangle.triangle.At(i) : Vec3();
                *v++ = DebugVertex{{p.x, p.y, p.z}, colour, {0.0f, 0.0f}};
                *index++ = static_cast<std::uint16_t>(3 * t + i);
            }
        }
        vertices->Unlock();
        indices->Unlock();
        mesh->RefreshDerivedState();
        out.push_back(mesh);
    }
    if (material != nullptr) material->Release();
    return result;
}

// Returns the first mesh made and releases the others, so a list longer than one batch is cut
// short; BuildTriangleMeshes keeps them. No triangles or no material gives null.
RenderMesh* BuildColouredTriangleMesh(const std::vector<ColouredTriangle>& triangles)
{
    std::vector<RenderMesh*> meshes;
    BuildTriangleMeshes(triangles, meshes);
    if (meshes.empty()) return nullptr;
    for (std::size_t i = 1; i < meshes.size(); ++i)
        meshes[i]->Release();
    return meshes.front();
}

RenderMesh* BuildScreenQuadMesh(bool colouredAndTextured)
{
    static constexpr float kCorners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    static constexpr float kTexture[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    static constexpr std::uint16_t kIndices[6] = {0, 3, 2, 0, 1, 3};
    MaterialInstance* material = LoadDebugMaterial();
    if (material == nullptr) return nullptr;
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    const std::uint32_t format = colouredAndTextured ? kDebugVertexFormat : kPositionFormat;
    RenderMesh* mesh = RenderMesh::CreateSingleBatch(material, 4, format, 6, &vertices, &indices);
    // Released before the null check, so both outcomes drop the loader's reference.
    material->Release();
    if (mesh == nullptr) return nullptr;
    std::uint8_t* out = vertices->Lock(0, 4);
    const std::uint32_t colour = PackDebugColour(Color{0.0f, 1.0f, 0.0f, 0.0f});
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Each vertex takes 12 bytes in the position-only form and 24 in the full one, written in
        // the order position, colour, texture corner.
        std::memcpy(out, kCorners[i], sizeof kCorners[i]);
        out += sizeof kCorners[i];
        if (!colouredAndTextured) continue;
        std::memcpy(out, &colour, sizeof colour);
        out += sizeof colour;
        std::memcpy(out, kTexture[i], sizeof kTexture[i]);
        out += sizeof kTexture[i];
    }
    vertices->Unlock();
    std::copy(std::begin(kIndices), std::end(kIndices), indices->Lock());
    indices->Unlock();
    mesh->RefreshDerivedState();
    return mesh;
}

RenderMesh* BuildSlopeMesh(const std::vector<Polygon>& polygons, const std::array<Color, 5>& colours)
{
    std::vector<ColouredTriangle> triangles;
    ColourPolygonsBySlope(polygons, colours.data(), false, triangles);
    return BuildColouredTriangleMesh(triangles);
}

// The polygons must hold the terrain rows in order, since the trap test finds neighbours by index.
RenderMesh* BuildTerrainSlopeMesh(const std::vector<Polygon>& polygons, const std::array<Color, 6>& colours)
{
    std::vector<ColouredTriangle> triangles;
    ColourPolygonsBySlope(polygons, colours.data(), true, triangles);
    return BuildColouredTriangleMesh(triangles);
}

// Works on a copy, so the caller's polygons stay unchanged. A box that AddBox refuses is left out
// and the other shapes are still built.
RenderMesh* BuildShapeMesh(const std::vector<Polygon>& polygons, const std::vector<DebugSphere>& spheres,
                           const std::vector<DebugDomeCylinder>& domes, const std::vector<OrientedBox>& boxes,
                           const std::array<Color, 5>& colours)
{
    std::vector<Polygon> all = polygons;
    for (const DebugSphere& sphere : spheres)
        AddSphere(sphere, all);
    for (const DebugDomeCylinder& dome : domes)
        AddDomeCylinder(dome, all);
    for (const OrientedBox& box : boxes)
        AddBox(box, all);
    return BuildSlopeMesh(all, colours);
}

void SetDebugMaterialSource(DebugMaterialSource source)
{
    g_debugMaterialSource = source;
}
