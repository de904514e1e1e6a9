/*
 * Turns debug shapes, screen quads and queued geometry into coloured vertices and draws them from
 * memory. A shape goes through DrawWith, which configures a material and hands the batch to the
 * current sink; the built-in sink binds the material's pass and passes the batch to the render
 * device. Screen quads work inside a scope object that puts device state back, and
 * DrawMaterialQuad goes straight to the device with a material's own layers. Queued geometry waits
 * until FlushDebugGeometry draws and empties it. The material port, the sink and the queue are
 * globals shared by these paths.
 */
#include "engine/client/render/scene/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "platform/base/NumberConversion.h"

namespace debugdraw_detail {

// May be null, so each use tests it first. Without a port no pass is bound, and the built-in sink
// draws with the state the device already has.
DebugMaterialPort* g_materials = nullptr;

// Draws from memory through the current device with the material's pass bound.
class DeviceSink final : public DebugDrawSink {
public:
    // Fails without a device or when the material's pass cannot begin. The format flags and the
    // stride describe DebugVertex to the device, so its order of position, colour and one texture
    // coordinate pair must not change on its own.
    bool Draw(DebugMaterialKind material, std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t) override
    {
        RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr) return false;
        if (g_materials != nullptr && !g_materials->BeginPass(material)) return false;
        constexpr std::uint32_t kXyzDiffuseTex1 = 0x002 | 0x040 | 0x100;
        return device->DrawFromMemory(type, count, vertices, kXyzDiffuseTex1, sizeof(DebugVertex));
    }
};

DeviceSink g_deviceSink;
// Never null: SetDebugDrawSink replaces null with the built-in sink, so callers use it without a
// test.
DebugDrawSink* g_sink = &g_deviceSink;
DebugGeometryQueue g_queue;

constexpr std::uint32_t kLineList = 2;
constexpr std::uint32_t kTriangleList = 4;
constexpr std::uint32_t kTriangleStrip = 5;

// Puts alpha in the top byte, then red, green and blue: {1, 0.5, 0.5, 1} becomes 0xFFFF8080, since
// 0.5 * 255 + 0.5 is 128.
std::uint32_t PackColour(const DebugColour& c)
{
    // Colours come from messages too: out-of-range channels clamp, a NaN one is 0.
    const auto channel = [](float v) {
        // The argument order matters: std::min returns its first argument when the comparison is
        // false, so a NaN passes through to ClampToInteger. Swapped, it would come out as 1 and
        // draw at full brightness.
        return std::uint32_t{ClampToInteger<std::uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f)};
    };
    return (channel(c[3]) << 24) | (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
}

DebugVertex Vertex(const Vec3& p, std::uint32_t colour, const float* uv = nullptr)
{
    return DebugVertex{p.x, p.y, p.z, colour, uv != nullptr ? uv[0] : 0.0f, uv != nullptr ? uv[1] : 0.0f};
}

// Selecting the material also configures it, so that must come before the draw. ResetTexture has
// to wait until the sink has used the texture.
bool DrawWith(const DebugDrawState& state, std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t vertexCount)
{
    const DebugMaterialKind kind = SelectDebugMaterial(state);
    const bool drew = g_sink->Draw(kind, type, count, vertices, vertexCount);
    if (state.texture != nullptr && g_materials != nullptr) g_materials->ResetTexture(kind);
    return drew;
}

// Draws a unit mesh placed by an engine-form world matrix, then gives the device back the
// world and view it had.
void DrawUnitMesh(const std::vector<Vec3>& triangles, const RenderMatrix& world, const DebugColour& colour,
                  bool depthTest, bool depthWrite, bool twoSided)
{
    // state refers to the live transforms, so the matrices are copied before SetDeviceWorldMatrix
    // replaces the world.
    const SceneTransformState& state = GetSceneTransformState();
    const RenderMatrix savedWorld = state.currentWorld;
    const RenderMatrix savedView = state.currentView;
    SetDeviceWorldMatrix(world);
    const std::uint32_t packed = PackColour(colour);
    std::vector<DebugVertex> vertices;
    vertices.reserve(triangles.size());
    for (const Vec3& p : triangles) vertices.push_back(Vertex(p, packed));
    DebugDrawState s;
    s.depthTest = depthTest;
    s.depthWrite = depthWrite;
    s.twoSided = twoSided;
    DrawWith(s, kTriangleList, static_cast<std::uint32_t>(vertices.size() / 3), vertices.data(),
             static_cast<std::uint32_t>(vertices.size()));
    SetDeviceWorldMatrix(savedWorld);
    SetDeviceViewMatrix(savedView);
}

// The translation sits in elements 12 to 14, the layout for a row vector times the matrix. With a
// scale of 2 and a position of (10, 0, 0) the unit point (1, 0, 0) lands on (12, 0, 0).
RenderMatrix ScaleTranslate(const Vec3& scale, const Vec3& at)
{
    RenderMatrix m{};
    m[0] = scale.x, m[5] = scale.y, m[10] = scale.z, m[15] = 1.0f;
    m[12] = at.x, m[13] = at.y, m[14] = at.z;
    return m;
}

} // namespace debugdraw_detail

using namespace debugdraw_detail;

void SetDebugMaterialPort(DebugMaterialPort* port)
{
    g_materials = port;
}

DebugMaterialPort* GetDebugMaterialPort()
{
    return g_materials;
}

void SetDebugDrawSink(DebugDrawSink* sink)
{
    g_sink = sink != nullptr ? sink : &g_deviceSink;
}

DebugDrawSink& GetDebugDrawSink()
{
    return *g_sink;
}

DebugDrawSink& GetBuiltInDebugDrawSink()
{
    return g_deviceSink;
}

// Besides choosing the kind, this configures the port's material with the state, so call it right
// before the draw it is for. alphaTexture counts only together with a texture.
DebugMaterialKind SelectDebugMaterial(const DebugDrawState& state)
{
    DebugMaterialKind kind = DebugMaterialKind::Untextured;
    if (state.texture != nullptr)
        kind = state.alphaTexture ? DebugMaterialKind::AlphaTextured : DebugMaterialKind::Textured;
    if (g_materials != nullptr) g_materials->Configure(kind, state);
    return kind;
}

// Leaves the state's texture unset, so the untextured material is chosen and there is no texture
// to reset afterwards.
bool DrawDebugPrimitives(std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
                         std::uint32_t vertexCount, bool depthTest, bool depthWrite, bool twoSided)
{
    DebugDrawState state;
    state.depthTest = depthTest;
    state.depthWrite = depthWrite;
    state.twoSided = twoSided;
    return g_sink->Draw(SelectDebugMaterial(state), type, count, vertices, vertexCount);
}

namespace DebugDraw {

namespace {
// The inverse square root estimate of the arrow and plane drawings, refined `steps` times.
float ArrowInverseSqrt(float s, int steps)
{
    // Halving and negating the exponent through the float's bits gives a first guess, and each
    // Newton step sharpens it: for s = 4 the guess is about 0.483 and one step gives 0.499, close
    // to 0.5. s must be above zero, which the callers check.
    std::uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    bits = 0x5F375A86u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    for (int i = 0; i < steps; ++i) y = y * (1.5f - 0.5f * s * y * y);
    return y;
}

float& Component(Vec3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
} // namespace

void Arrow(const Vec3& start, const Vec3& vector, const DebugColour& colour, bool depthTest, bool depthWrite)
{
    const float lengthSquared = vector.LengthSquared();
    // Below a length of 0.0002 there is no usable direction for the head.
    if (lengthSquared < 4e-8f) return;
    Vec3 v = vector;
    const float m[3] = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
    // i and j end up as the two components of largest size. Swapping them and negating one gives a
    // vector at right angles: (3, 0, 4) picks x and z and yields (4, 0, -3), whose dot product is
    // 12 - 12 = 0. Taking the large ones keeps u away from zero length.
    const int i = m[0] >= m[1] ? 0 : 1;
    const int smallerXY = 1 - i;
    const bool zSmallest = m[2] <= m[0] && m[2] <= m[1];
    const int j = zSmallest ? smallerXY : 2;
    Vec3 u;
    Component(u, i) = Component(v, j);
    Component(u, j) = -Component(v, i);
    const float us = u.LengthSquared();
    const Vec3 unitU = us > 0.0f ? u * ArrowInverseSqrt(us, 3) : u;
    // Squared length times inverse length is the length. u is given that length; w already has it,
    // being the cross product of vector with a unit vector at right angles to it.
    const float length = lengthSquared * ArrowInverseSqrt(lengthSquared, 3);
    u = unitU * length;
    const Vec3 w = vector.Cross(unitU);
    const Vec3 end = start + vector;
    Line(start, end, colour, depthTest, depthWrite);
    // The four head lines run from the tip back to 85% of the way and 15% out to the sides, so the
    // head scales with the arrow: a length of 10 sets the barbs off by 1.5.
    const Vec3 base = start + vector * 0.85f;
    Line(end, base + u * 0.15f, colour, depthTest, depthWrite);
    Line(end, base - u * 0.15f, colour, depthTest, depthWrite);
    Line(end, base + w * 0.15f, colour, depthTest, depthWrite);
    Line(end, base - w * 0.15f, colour, depthTest, depthWrite);
}

// Draws a square of side 2 with the normal as an arrow from its centre, which is point moved along
// the normal by plane[3].
void Plane(const std::array<float, 4>& plane, const Vec3& point, const DebugColour& colour, bool depthTest,
           bool depthWrite)
{
    const Vec3 normal{plane[0], plane[1], plane[2]};
    const Vec3 centre = point + normal * plane[3];
    const float m[3] = {std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
    const int largest = m[0] >= m[1] && m[0] >= m[2] ? 0 : (m[1] >= m[2] ? 1 : 2);
    Vec3 axis;
    // The axis after the largest component cannot be parallel to a non-zero normal, so the cross
    // product is not zero. For (0, 0, 1) the axis is x, u becomes (0, -1, 0) and w (1, 0, 0).
    Component(axis, (largest + 1) % 3) = 1.0f;
    Vec3 u = axis.Cross(normal);
    const float us = u.LengthSquared();
    // A zero normal leaves u and w at zero length; the tests keep 0 out of the inverse square
    // root, and the square shrinks to a point.
    if (us > 0.0f) u = u * ArrowInverseSqrt(us, 2);
    Vec3 w = normal.Cross(u);
    const float ws = w.LengthSquared();
    if (ws > 0.0f) w = w * ArrowInverseSqrt(ws, 2);
    // Neighbouring corners differ in one sign, so joining each to the next follows the sides and
    // not the diagonals.
    const Vec3 corners[4] = {centre + u + w, centre + u - w, centre - u - w, centre - u + w};
    for (int k = 0; k < 4; ++k) Line(corners[k], corners[(k + 1) % 4], colour, depthTest, depthWrite);
    Arrow(centre, normal, colour, depthTest, depthWrite);
}

// Each line is its own draw call, so a Plane costs up to nine of them.
void Line(const Vec3& start, const Vec3& end, const DebugColour& colour, bool depthTest, bool depthWrite)
{
    const std::uint32_t packed = PackColour(colour);
    const DebugVertex v[2] = {Vertex(start, packed), Vertex(end, packed)};
    DebugDrawState s;
    s.depthTest = depthTest;
    s.depthWrite = depthWrite;
    DrawWith(s, kLineList, 1, v, 2);
}

// Texture coordinates count only with a texture. With one, a null coordinate pointer gives that
// corner (0, 0).
void Triangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const float* uv0, const float* uv1, const float* uv2,
              TexturePort* texture, const DebugColour& colour, bool depthTest, bool depthWrite, bool twoSided,
              std::uint32_t sourceBlend, std::uint32_t destinationBlend, bool alphaTexture)
{
    const std::uint32_t packed = PackColour(colour);
    const bool uvs = texture != nullptr;
    const DebugVertex v[3] = {Vertex(p0, packed, uvs ? uv0 : nullptr), Vertex(p1, packed, uvs ? uv1 : nullptr),
                              Vertex(p2, packed, uvs ? uv2 : nullptr)};
    DebugDrawState s;
    s.texture = texture;
    s.alphaTexture = alphaTexture;
    s.depthTest = depthTest;
    s.depthWrite = depthWrite;
    s.twoSided = twoSided;
    s.sourceBlend = sourceBlend;
    s.destinationBlend = destinationBlend;
    DrawWith(s, kTriangleList, 1, v, 3);
}

// Splits the polygon into count - 2 triangles that share points[0]: four points give (0, 1, 2) and
// (0, 2, 3). A convex outline is filled exactly by this. True means the triangles were submitted,
// not that the sink drew them.
bool TexturedTriangleFan(const Vec3* points, std::uint32_t count, const float (*uvs)[2], TexturePort* texture,
                         const DebugColour& colour, bool depthTest, bool depthWrite, bool twoSided,
                         std::uint32_t sourceBlend, std::uint32_t destinationBlend)
{
    if (points == nullptr || count < 3) return false;
    for (std::uint32_t i = 1; i + 1 < count; ++i)
        Triangle(points[0], points[i], points[i + 1], uvs != nullptr ? uvs[0] : nullptr,
                 uvs != nullptr ? uvs[i] : nullptr, uvs != nullptr ? uvs[i + 1] : nullptr, texture, colour, depthTest,
                 depthWrite, twoSided, sourceBlend, destinationBlend, false);
    return true;
}

bool TriangleFan(const Vec3* points, std::uint32_t count, const DebugColour& colour, bool depthTest, bool depthWrite,
                 bool twoSided, std::uint32_t sourceBlend, std::uint32_t destinationBlend)
{
    return TexturedTriangleFan(points, count, nullptr, nullptr, colour, depthTest, depthWrite, twoSided, sourceBlend,
                               destinationBlend);
}

void Cylinder(const Vec3& base, float radius, float height, const DebugColour& colour, bool depthTest,
              bool depthWrite, bool twoSided)
{
    if (radius <= 0.0002f || height <= 0.0002f) return;
    // The unit cylinder runs from -0.5 to 0.5 in z, so its centre goes half the height above base:
    // a base at z = 0 and a height of 4 fill 0 to 4.
    const RenderMatrix local = ScaleTranslate(Vec3{radius, radius, height}, base + Vec3{0.0f, 0.0f, height * 0.5f});
    const RenderMatrix world = MultiplyRenderMatrices(local, GetSceneTransformState().currentWorld);
    DrawUnitMesh(UnitCylinderTriangles(), world, colour, depthTest, depthWrite, twoSided);
}

void Sphere(const Vec3& centre, float radius, const DebugColour& colour, bool depthTest, bool depthWrite,
            bool twoSided, bool relative)
{
    if (radius <= 0.0002f) return;
    RenderMatrix world = ScaleTranslate(Vec3{radius, radius, radius}, centre);
    // With relative the centre is in the space of the current world matrix; without it the centre
    // is a world position and that matrix is left out.
    if (relative) world = MultiplyRenderMatrices(world, GetSceneTransformState().currentWorld);
    DrawUnitMesh(UnitSphereTriangles(), world, colour, depthTest, depthWrite, twoSided);
}

// Draws a short line from both ends of each of the 12 edges, 48 vertices in all. A fraction of
// 0.25 leaves the middle half of an edge open; 0.5 closes it.
void BoxCorners(const Vec3& lo, const Vec3& hi, float fraction, const DebugColour& colour, bool depthTest,
                bool depthWrite)
{
    const std::uint32_t packed = PackColour(colour);
    std::vector<DebugVertex> v;
    v.reserve(48);
    // Bits 0, 1 and 2 of the corner number choose hi over lo in x, y and z: corner 5 is (hi.x,
    // lo.y, hi.z).
    const auto corner = [&](int i) {
        return Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    };
    for (int i = 0; i < 8; ++i)
        for (int axis = 1; axis <= 4; axis <<= 1) {
            if ((i & axis) != 0) continue; // each edge once, from its lower end
            const Vec3 a = corner(i);
            const Vec3 b = corner(i | axis);
            const Vec3 step = (b - a) * fraction;
            v.push_back(Vertex(a, packed));
            v.push_back(Vertex(a + step, packed));
            v.push_back(Vertex(b, packed));
            v.push_back(Vertex(b - step, packed));
        }
    DebugDrawState s;
    s.depthTest = depthTest;
    s.depthWrite = depthWrite;
    DrawWith(s, kLineList, static_cast<std::uint32_t>(v.size() / 2), v.data(), static_cast<std::uint32_t>(v.size()));
}

void SolidBox(const Vec3& lo, const Vec3& hi, const DebugColour& colour, bool depthTest, bool depthWrite,
              bool twoSided)
{
    const auto c = [&](int i) { return Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}; };
    // Two triangles per face, corners as x + 2y + 4z.
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each row goes round its face so that, with lo below hi, the cross product of its first two
    // edges points out of the box. A row in the other direction would be culled unlike the rest
    // when twoSided is false.
    for (const auto& f : kFaces) {
        Triangle(c(f[0]), c(f[1]), c(f[2]), nullptr, nullptr, nullptr, nullptr, colour, depthTest, depthWrite,
                 twoSided, 5, 6, false);
        Triangle(c(f[0]), c(f[2]), c(f[3]), nullptr, nullptr, nullptr, nullptr, colour, depthTest, depthWrite,
                 twoSided, 5, 6, false);
    }
}

bool Mesh(const DebugMeshBatch& mesh, const std::vector<std::uint16_t>& indices, const std::vector<float>& positions)
{
    // Added in 64 bits, because 32-bit sums could wrap and let a bad range pass. A position is
    // three floats, hence the factor 3.
    const std::uint64_t lastIndex = std::uint64_t{mesh.firstIndex} + mesh.indexCount;
    const std::uint64_t vertexEnd = std::uint64_t{mesh.firstVertex} + mesh.vertexCount;
    if (mesh.indexCount < 3 || lastIndex > indices.size() || vertexEnd * 3 > positions.size()) return false;
    const std::uint32_t packed = PackColour(mesh.colour);
    // Static, so its storage is kept between calls; calls must therefore not overlap.
    static std::vector<DebugVertex> vertices;
    vertices.clear();
    // Leftover indices that fill no triangle are dropped: 7 indices draw 2 triangles from 6.
    const std::uint32_t usable = mesh.indexCount - mesh.indexCount % 3;
    for (std::uint32_t i = 0; i < usable; ++i) {
        const std::uint32_t index = indices[mesh.firstIndex + i];
        // An index past the batch's own vertices belongs to another batch: the batch is bad.
        if (index >= mesh.vertexCount) return false;
        const float* p = positions.data() + std::size_t{mesh.firstVertex + index} * 3;
        vertices.push_back(Vertex(Vec3{p[0], p[1], p[2]}, packed));
    }
    const SceneTransformState& state = GetSceneTransformState();
    // The return for a bad index comes before this point, so the world is restored on each path
    // that changes it.
    const RenderMatrix savedWorld = state.currentWorld;
    SetDeviceWorldMatrix(mesh.world);
    DebugDrawState s;
    s.depthTest = true;
    // Additive blending gives the same sum in any order, so the mesh needs no depth writes and
    // hides nothing drawn after it.
    s.depthWrite = false;
    s.sourceBlend = 5;      // source alpha
    s.destinationBlend = 2; // one
    const bool drew = DrawWith(s, kTriangleList, usable / 3, vertices.data(), usable);
    SetDeviceWorldMatrix(savedWorld);
    return drew;
}

} // namespace DebugDraw

bool BuildUnitSphere(std::vector<Vec3>& triangles)
{
    // Starts from an octahedron of 8 triangles. Each round cuts a triangle into 4, so two rounds
    // give 128 triangles or 384 points, the count tested at the end.
    const Vec3 px{1, 0, 0}, nx{-1, 0, 0}, py{0, 1, 0}, ny{0, -1, 0}, pz{0, 0, 1}, nz{0, 0, -1};
    std::vector<Vec3> current{pz, px, py, pz, py, nx, pz, nx, ny, pz, ny, px,
                              nz, py, px, nz, nx, py, nz, ny, nx, nz, px, ny};
    for (int round = 0; round < 2; ++round) {
        std::vector<Vec3> next;
        next.reserve(current.size() * 4);
        for (std::size_t t = 0; t < current.size(); t += 3) {
            const Vec3 a = current[t], b = current[t + 1], c = current[t + 2];
            // Edge midpoints lie inside the sphere and Normalized pushes them out to radius 1;
            // without it the shape would stay an octahedron.
            const Vec3 ab = (a + b).Normalized(), bc = (b + c).Normalized(), ca = (c + a).Normalized();
            const Vec3 split[12] = {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca};
            next.insert(next.end(), split, split + 12);
        }
        current.swap(next);
    }
    triangles = std::move(current);
    return triangles.size() == 384;
}

const std::vector<Vec3>& UnitSphereTriangles()
{
    static const std::vector<Vec3> sphere = [] {
        std::vector<Vec3> t;
        BuildUnitSphere(t);
        return t;
    }();
    return sphere;
}

const std::vector<Vec3>& UnitCylinderTriangles()
{
    static const std::vector<Vec3> cylinder = [] {
        constexpr int kSides = 10;
        std::vector<Vec3> t;
        const auto rim = [](int i, float z) {
            // A tenth of a full turn per side. The remainder maps point 10 back to 0, so the last
            // side ends on exactly the coordinates the first one starts from and leaves no gap.
            const double a = 0.6283185307179586 * static_cast<double>(i % kSides);
            return Vec3{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), z};
        };
        for (int i = 0; i < kSides; ++i) {
            const Vec3 b0 = rim(i, -0.5f), b1 = rim(i + 1, -0.5f), t0 = rim(i, 0.5f), t1 = rim(i + 1, 0.5f);
            const Vec3 side[6] = {b0, b1, t1, b0, t1, t0};
            t.insert(t.end(), side, side + 6);
        }
        // Each cap is a fan over its rim from the first rim point.
        for (int i = 1; i + 1 < kSides; ++i) {
            // The lower cap swaps its last two points so that it faces down while the upper one
            // faces up.
            const Vec3 caps[6] = {rim(0, 0.5f), rim(i, 0.5f), rim(i + 1, 0.5f),
                                  rim(0, -0.5f), rim(i + 1, -0.5f), rim(i, -0.5f)};
            t.insert(t.end(), caps, caps + 6);
        }
        return t;
    }();
    return cylinder;
}

// ---- screen quads ----

DebugDrawState ScreenQuadState(const ScreenQuad& quad)
{
    DebugDrawState s;
    s.texture = quad.texture;
    s.alphaTexture = quad.alphaTexture;
    s.wrap = quad.wrap;
    s.mipFilter = quad.mipFilter;
    s.filter = quad.filter;
    s.depthTest = quad.depthTest;
    s.depthWrite = quad.depthWrite;
    s.twoSided = false;
    s.sourceBlend = quad.sourceBlend;
    s.destinationBlend = quad.destinationBlend;
    s.blendOperation = quad.blendOperation;
    return s;
}

// The order of steps is part of the result: scaling comes before the half texel and the offset, so
// neither of those is scaled. With a scale of 2 and an offset of 0.25, u runs from 0.25 to 2.25.
void ComputeScreenQuadVertices(const ScreenQuad& q, bool upsideDown, bool halfTexel,
                               std::array<ScreenQuadVertex, 4>& out)
{
    float uLow = 0.0f, uHigh = 1.0f;
    float vLow = upsideDown ? 1.0f : 0.0f, vHigh = upsideDown ? 0.0f : 1.0f;
    const TiledScreenshotState& t = GetTiledScreenshotState();
    // In a tiled screenshot a tile shows its share of the texture: column 1 of 4 covers u from
    // 0.25 to 0.5. The tests of columns and rows keep zero out of the divisions.
    if (q.mapToScreenshotTile && t.active && t.tileCount > 1 && t.columns > 0 && t.rows > 0) {
        const float column = static_cast<float>(t.tileX - t.minX);
        const float row = static_cast<float>(t.tileY - t.minY);
        uLow = column / static_cast<float>(t.columns);
        uHigh = (column + 1.0f) / static_cast<float>(t.columns);
        vLow = row / static_cast<float>(t.rows);
        vHigh = (row + 1.0f) / static_cast<float>(t.rows);
    }
    uLow *= q.uvScale[0], uHigh *= q.uvScale[0];
    vLow *= q.uvScale[1], vHigh *= q.uvScale[1];
    if (halfTexel && q.halfTexelOffset && q.texture != nullptr && q.textureWidth != 0 && q.textureHeight != 0) {
        // Half a texel lines texel centres up with pixel centres on devices that need it; for a
        // width of 256 it is about 0.00195. A size of 0 skips the shift.
        const float du = 0.5f / static_cast<float>(q.textureWidth);
        const float dv = 0.5f / static_cast<float>(q.textureHeight);
        uLow += du, uHigh += du, vLow += dv, vHigh += dv;
    }
    uLow += q.uvOffset[0], uHigh += q.uvOffset[0];
    vLow += q.uvOffset[1], vHigh += q.uvOffset[1];
    // Swapping last mirrors the picture without changing which part of it is shown.
    if (q.flip) std::swap(vLow, vHigh);
    // A negative or NaN depth becomes 0.
    const float z = q.depth > 0.0f ? q.depth : 0.0f;
    const float sx = q.positionScale[0], sy = q.positionScale[1];
    // Lower left, lower right, upper left, upper right is the order a two-triangle strip needs. v
    // grows downwards while y grows upwards, so the lower corners take vHigh. The second set is
    // the first with v mirrored.
    out[0] = {-sx, -sy, z, uLow, vHigh, uLow, vLow};
    out[1] = {sx, -sy, z, uHigh, vHigh, uHigh, vLow};
    out[2] = {-sx, sy, z, uLow, vLow, uLow, vHigh};
    out[3] = {sx, sy, z, uHigh, vLow, uHigh, vHigh};
}

namespace debugdraw_detail {

// The device state a quad draw changes and gives back: transforms, viewport and fill mode.
class QuadDrawScope {
public:
    // Saves the transforms even without a device. The quad is held by reference and must outlive
    // the scope. Identity world and view leave the corners at the positions given.
    explicit QuadDrawScope(const ScreenQuad& quad) : m_quad(quad), m_device(GetCurrentRenderDevice())
    {
        const SceneTransformState& transforms = GetSceneTransformState();
        m_world = transforms.currentWorld;
        m_view = transforms.currentView;
        if (quad.saveRestoreTransforms) {
            SetDeviceWorldMatrix(IdentityRenderMatrix());
            SetDeviceViewMatrix(IdentityRenderMatrix());
        }
        if (m_device == nullptr) return;
        // The viewport is read before it may be replaced. Fill mode 3 keeps the quad filled while
        // the device is in wireframe; the destructor then goes back to 2.
        m_viewport = m_device->GetViewport();
        if (quad.fullViewport) m_device->SetViewport(0, 0, m_device->GetTargetWidth(), m_device->GetTargetHeight(), false);
        m_device->SetFillMode(3);
    }
    ~QuadDrawScope()
    {
        if (m_device != nullptr) {
            m_device->SetFillMode(m_device->IsWireframe() ? 2 : 3);
            if (m_quad.fullViewport) m_device->SetViewportRect(m_viewport, false);
        }
        // SetWorld forces the restore even if the quad did not ask for one, so the caller's world
        // survives.
        if (m_quad.saveRestoreTransforms || m_worldChanged) {
            SetDeviceWorldMatrix(m_world);
            SetDeviceViewMatrix(m_view);
        }
    }
    QuadDrawScope(const QuadDrawScope&) = delete;
    QuadDrawScope& operator=(const QuadDrawScope&) = delete;

    RenderDevice* Device() const { return m_device; }
    void SetWorld(const RenderMatrix& world)
    {
        SetDeviceWorldMatrix(world);
        m_worldChanged = true;
    }

private:
    const ScreenQuad& m_quad;
    RenderDevice* m_device;
    RenderMatrix m_world{};
    RenderMatrix m_view{};
    RenderRect m_viewport;
    bool m_worldChanged = false;
};

// Uses the first texture coordinate set only. The caller has already selected the material, so
// this goes to the sink directly and does its own texture reset.
void DrawQuadStrip(DebugMaterialKind kind, const ScreenQuad& quad, const std::array<ScreenQuadVertex, 4>& corners)
{
    const DebugColour colour{quad.colour[0], quad.colour[1], quad.colour[2], quad.colour[3]};
    const std::uint32_t packed = PackColour(colour);
    DebugVertex strip[4];
    for (int i = 0; i < 4; ++i)
        strip[i] = {corners[i].x, corners[i].y, corners[i].z, packed, corners[i].u0, corners[i].v0};
    g_sink->Draw(kind, kTriangleStrip, 2, strip, 4);
    if (quad.texture != nullptr && g_materials != nullptr) g_materials->ResetTexture(kind);
}

} // namespace debugdraw_detail

// Without a device the corners are computed unflipped and unshifted and still go to the sink,
// which may be one that needs no device. The scope restores the state on return, after the draw.
void DrawScreenQuad(const ScreenQuad& quad)
{
    const DebugMaterialKind kind = SelectDebugMaterial(ScreenQuadState(quad));
    QuadDrawScope scope(quad);
    RenderDevice* device = scope.Device();
    std::array<ScreenQuadVertex, 4> corners;
    ComputeScreenQuadVertices(quad, device != nullptr && device->IsRenderTargetVFlipped(),
                              device != nullptr && device->GetHalfPixel(), corners);
    DrawQuadStrip(kind, quad, corners);
}

void DrawScreenQuadScaled(const ScreenQuad& quad)
{
    const DebugMaterialKind kind = SelectDebugMaterial(ScreenQuadState(quad));
    QuadDrawScope scope(quad);
    // The static unit quad, placed by the world matrix's scale.
    RenderMatrix world = IdentityRenderMatrix();
    world[0] = quad.positionScale[0];
    world[5] = quad.positionScale[1];
    scope.SetWorld(world);
    // The coordinates are fixed at 0 to 1, so the quad's UV scale, offset, flip, depth and tile
    // mapping have no effect here, unlike in DrawScreenQuad.
    const std::array<ScreenQuadVertex, 4> unit{{{-1, -1, 0, 0, 1, 0, 0},
                                                {1, -1, 0, 1, 1, 1, 0},
                                                {-1, 1, 0, 0, 0, 0, 1},
                                                {1, 1, 0, 1, 0, 1, 1}}};
    DrawQuadStrip(kind, quad, unit);
}

bool DrawMaterialQuad(BoundMaterial& material, const ScreenQuad& quad, const std::vector<TexturePort*>& stageTextures)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    const MaterialDrawState* instance = material.GetInstance();
    // A copy, so the quad's overrides below do not change the material itself.
    std::vector<MaterialLayer> layers = material.GetLayers();
    if (layers.empty()) return false;
    constexpr std::uint32_t kCompareLessEqual = 4, kCompareAlways = 8, kCullNone = 1;
    constexpr std::uint32_t kAddressWrap = 1, kAddressClamp = 3;
    for (MaterialLayer& layer : layers) {
        layer.sourceBlend = quad.sourceBlend;
        layer.destinationBlend = quad.destinationBlend;
        layer.blendOperation = quad.blendOperation;
        // Depth testing is switched off by a comparison that always passes.
        layer.depthFunction = quad.depthTest ? kCompareLessEqual : kCompareAlways;
        layer.depthWrite = quad.depthWrite ? 1 : 0;
        layer.cullMode = kCullNone;
        for (std::size_t i = 0; i < stageTextures.size() && i < layer.stages.size(); ++i) {
            // A null entry keeps the material's own texture for that stage, with its filters and
            // addressing.
            if (stageTextures[i] == nullptr) continue;
            MaterialStage& stage = layer.stages[i];
            stage.texture = stageTextures[i];
            // A texture handed in here is the caller's (a render target), not a database slot.
            stage.textureKind = 0;
            stage.minFilter = stage.magFilter = quad.filter;
            stage.mipFilter = quad.mipFilter;
            stage.addressU = stage.addressV = quad.wrap ? kAddressWrap : kAddressClamp;
        }
    }
    QuadDrawScope scope(quad);
    std::array<ScreenQuadVertex, 4> corners;
    ComputeScreenQuadVertices(quad, device->IsRenderTargetVFlipped(), device->GetHalfPixel(), corners);
    // Must match the format flags below: position, colour and two coordinate pairs, 32 bytes in
    // all.
    struct MaterialQuadVertex {
        float x, y, z;
        std::uint32_t colour;
        float u0, v0, u1, v1;
    };
    const std::uint32_t packed = PackColour(DebugColour{quad.colour[0], quad.colour[1], quad.colour[2], quad.colour[3]});
    MaterialQuadVertex strip[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const ScreenQuadVertex& c = corners[i];
        strip[i] = {c.x, c.y, c.z, packed, c.u0, c.v0, c.u1, c.v1};
    }
    constexpr std::uint32_t kXyzDiffuseTex2 = 0x002 | 0x040 | 0x200;
    return device->DrawMaterialFromMemory(kTriangleStrip, 2, strip, kXyzDiffuseTex2, sizeof(MaterialQuadVertex),
                                          instance, layers, {1.0f, 1.0f, 1.0f, 1.0f}, quad.time);
}

// ---- the debug geometry queue ----

DebugGeometryQueue& GetDebugGeometryQueue()
{
    return g_queue;
}

void BeginSceneDraw()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // A call inside a running frame does nothing, so it neither clears the queue nor counts the
    // frame twice. Records left from before the frame are dropped below.
    if (device == nullptr || device->IsInFrame()) return;
    ++g_queue.frameCounter;
    device->BeginFrame();
    g_queue.records.clear();
    g_queue.vertices.clear();
    g_queue.indices.clear();
}

namespace debugdraw_detail {

// Draws the newest record first and leaves the world matrix at the last one drawn;
// FlushDebugGeometry saves and restores it. It may run twice per flush, so it recolours copies of
// the vertices and leaves the queue as it is.
void DrawQueuedRecords()
{
    for (std::size_t r = g_queue.records.size(); r-- > 0;) {
        const DebugGeometryRecord& record = g_queue.records[r];
        if (record.firstIndex + record.indexCount > g_queue.indices.size()) continue;
        SetDeviceWorldMatrix(record.world);
        DebugColour colour = record.colour;
        colour[3] = 0.05f;
        const std::uint32_t packed = PackColour(colour);
        std::vector<DebugVertex> triangles;
        triangles.reserve(record.indexCount);
        for (std::uint32_t i = 0; i < record.indexCount; ++i) {
            const std::uint32_t index = record.firstVertex + g_queue.indices[record.firstIndex + i];
            // A bad index ends the record but keeps what was gathered; the division by 3 below
            // drops a partial triangle, so 7 vertices count as 2 triangles.
            if (index >= g_queue.vertices.size()) break;
            DebugVertex v = g_queue.vertices[index];
            v.colour = packed;
            triangles.push_back(v);
        }
        g_sink->Draw(DebugMaterialKind::Untextured, kTriangleList, static_cast<std::uint32_t>(triangles.size() / 3),
                     triangles.data(), static_cast<std::uint32_t>(triangles.size()));
    }
}

} // namespace debugdraw_detail

// With stencil, one winding counts up and the other down where the depth test passes. A pixel that
// sees both sides of a closed volume ends unchanged (+1 - 1), while one where scene depth hides
// the far side keeps a count of 1.
bool FlushDebugGeometry()
{
    if (g_queue.records.empty()) return false;
    constexpr std::uint32_t kKeep = 1, kIncrement = 7, kDecrement = 8;
    constexpr std::uint32_t kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3;
    DebugDrawState state;
    state.depthTest = true;
    state.twoSided = true;
    const DebugMaterialKind kind = SelectDebugMaterial(state);
    RenderDevice* device = GetCurrentRenderDevice();
    // stencil being true implies a device, which the uses below rely on.
    const bool stencil = device != nullptr && !g_queue.suppressStencil;
    const bool masks = stencil && device->Features().colorWriteMasks;
    if (stencil) {
        // With colour writes off the geometry marks the stencil without changing the picture.
        if (masks) device->SetColorWriteMask(0);
        device->SetStencilEnable(true);
        device->SetStencilRef(255);
        device->SetStencilMask(255);
    }
    const SceneTransformState& transforms = GetSceneTransformState();
    const RenderMatrix savedWorld = transforms.currentWorld;
    const std::uint32_t sourceBlend = stencil ? 1u : 5u;
    if (device != nullptr && device->Features().twoSidedStencil) {
        if (g_materials != nullptr) g_materials->SetPassOverrides(kind, kCullNone, sourceBlend);
        if (stencil) {
            device->SetTwoSidedStencil(true);
            device->SetStencilPass(kIncrement);
            device->SetCcwStencilPass(kDecrement);
        }
        DrawQueuedRecords();
    } else {
        // Without two-sided stencil each winding needs its own pass. The cull modes are opposite,
        // so a triangle is drawn in one pass only, and the operations match those of the single
        // pass above.
        const std::uint32_t cull[2] = {kCullCounterClockwise, kCullClockwise};
        const std::uint32_t op[2] = {kIncrement, kDecrement};
        for (int pass = 0; pass < 2; ++pass) {
            if (g_materials != nullptr) g_materials->SetPassOverrides(kind, cull[pass], sourceBlend);
            if (stencil) device->SetStencilPass(op[pass]);
            DrawQueuedRecords();
        }
    }
    SetDeviceWorldMatrix(savedWorld);
    // The operations go back to keep, so a later draw that turns the stencil on does not go on
    // counting.
    if (stencil) {
        device->SetStencilEnable(false);
        device->SetStencilPass(kKeep);
        device->SetCcwStencilPass(kKeep);
        device->SetTwoSidedStencil(false);
        if (masks) device->SetColorWriteMask(0x7);
    }
    // Emptied here so that a second flush does not draw the same records again.
    g_queue.records.clear();
    g_queue.vertices.clear();
    g_queue.indices.clear();
    return true;
}
