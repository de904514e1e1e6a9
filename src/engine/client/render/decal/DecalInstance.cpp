/*
 * Turns a decal's box and parameters into clipped, textured triangles, then fades, lights and
 * emits them as vertices. Init builds at once when BuildAtOnce is set; otherwise Update builds
 * when the scene reports ready. Build collects candidates in a shared scratch buffer, object
 * records first and landscape records after, and ClipTriangles relies on that order when culling.
 * The clipped result feeds Light, whose colour and factor BlendedColour combines with the fade
 * from Update. A persistent decal needs Light called with the current frame number before
 * EmitVertices will write it. Reset marks a decal dead, and its owner deletes it later.
 */
#include "engine/client/render/decal/DecalInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/log/Diagnostic.h"

// Numbering starts at 1, leaving 0 as the value an instance holds before Init. A number is used up
// even when Init returns false.
std::uint32_t DecalInstance::nextId = 1;

namespace {

DecalWarningSink g_decalWarningSink = nullptr;

// Shared by every build; they only grow.
Buffer<DecalCandidateVertex> g_decalCandidates;
// Clipping swaps between these two polygons. A triangle has 3 corners and each of the 6 box planes
// can add one, so 3 + 6 = 9 slots are enough.
Vec3 g_decalPolyPositions[2][9];
Vec3 g_decalPolyNormals[2][9];

Vec3 DecalNormalizedOrZero(const Vec3& v)
{
    const float len = v.Length();
    // A zero result gives zero dot products later, so a degenerate normal or direction adds no
    // light instead of producing huge or undefined components.
    if (len <= 1.0e-6f) return Vec3{};
    return v / len;
}

float DecalClamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// The format must take an int and then two strings, in that order. Text beyond 1023 characters is
// cut off.
void DecalWarnAt(const char* format, std::uint32_t count, const Position& position, std::uint32_t material)
{
    // Held in a local so that the characters behind CStr stay valid until snprintf has copied
    // them.
    const RefString where = position.ToString();
    char materialText[16];
    std::snprintf(materialText, sizeof materialText, "0x%08X", material);
    char text[1024];
    std::snprintf(text, sizeof text, format, static_cast<int>(count), where.CStr(), materialText);
    ReportDecalWarning(text);
}

} // namespace

void SetDecalWarningSink(DecalWarningSink sink)
{
    g_decalWarningSink = sink;
}

void ReportDecalWarning(const char* text)
{
    // An installed sink replaces the default report in debug and NDEBUG builds alike; setting it
    // back to null restores the default.
    if (g_decalWarningSink != nullptr) {
        g_decalWarningSink(text);
        return;
    }
#ifndef NDEBUG
    ReportDataWarning(text);
#else
    (void)text;
#endif
}

std::uint32_t PackDecalColour(const float (&rgba)[4])
{
    // Clamping comes before scaling so that a channel cannot spill into its neighbour. For example
    // {1, 0.5, 0, 1} gives bytes 255, 128, 0 and 255, packed as 0xFFFF8000.
    auto byteOf = [](float v) {
        return static_cast<std::uint32_t>(std::lround(DecalClamp01(v) * 255.0f)) & 0xFFu;
    };
    return (byteOf(rgba[3]) << 24) | (byteOf(rgba[0]) << 16) | (byteOf(rgba[1]) << 8) | byteOf(rgba[2]);
}

// Keeps the part of a convex polygon on the inner side of the plane, in the same corner order.
// Input and output must be different arrays, because corners are still read after others are
// written. A return of 0 leaves the outputs untouched.
std::uint32_t ClipPolygon(const DecalPlane& plane, std::uint32_t count, const Vec3* positionsIn, const Vec3* secondIn,
                          Vec3* positionsOut, Vec3* secondOut)
{
    if (count == 0) return 0;
    float dist[9];
    bool anyInside = false;
    count = std::min<std::uint32_t>(count, 9);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A distance of exactly 0 counts as inside, so a corner lying on the plane is kept.
        dist[i] = plane.n.Dot(positionsIn[i]) + plane.d;
        if (dist[i] >= 0.0f) anyInside = true;
    }
    if (!anyInside) return 0;
    std::uint32_t out = 0;
    auto emit = [&](const Vec3& p, const Vec3& q) {
        // A convex polygon of up to 9 corners clipped by one plane gains at most one corner;
        // the guard keeps a malformed input from writing past the fixed buffers.
        if (out < 9) {
            positionsOut[out] = p;
            secondOut[out] = q;
            ++out;
        }
    };
    // Each step handles the edge from the previous corner to the current one. The crossing point
    // goes out before the current corner, which preserves the winding.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t prev = i == 0 ? count - 1 : i - 1;
        const bool curIn = dist[i] >= 0.0f;
        const bool prevIn = dist[prev] >= 0.0f;
        if (curIn != prevIn) {
            // The two distances lie on different sides, so the divisor is never 0. With 1 for the
            // current corner and -3 for the previous, s = 1 / 4, and the blended distance is -3 *
            // 0.25 + 1 * 0.75 = 0, on the plane.
            const float s = dist[i] / (dist[i] - dist[prev]);
            emit(positionsIn[prev] * s + positionsIn[i] * (1.0f - s), secondIn[prev] * s + secondIn[i] * (1.0f - s));
        }
        if (curIn) emit(positionsIn[i], secondIn[i]);
    }
    return out;
}

bool DecalInstance::Init(const Position& at, const DecalParams& decalParams, DecalScenePort* decalScene, double time,
                         std::uint32_t& outId)
{
    id = nextId++;
    outId = id;
    params = decalParams;
    // A size below 0.1, negative values included, becomes 1 and not 0.1. ClipTriangles divides by
    // size.x and size.z, and the lifetime floor below likewise keeps the fade divisors in Update
    // above zero.
    if (params.size.x < 0.1f) params.size.x = 1.0f;
    if (params.size.y < 0.1f) params.size.y = 1.0f;
    if (params.size.z < 0.1f) params.size.z = 1.0f;
    if (params.lifetime < 0.01f) params.lifetime = 0.01f;
    creationTime = time;
    position = at;
    alive = true;
    triangles.Clear();
    built = false;
    buildTime = 0.0;
    scene = decalScene;
    lightFactor = 1.0f;
    // This must follow the assignments above, since Build reads them and may call Reset. A timed
    // decal whose build yields no triangles is then dead, and Init returns false although outId is
    // already written.
    if ((params.flags & BuildAtOnce) != 0) Build(scene, time);
    return alive;
}

void DecalInstance::Update(double now)
{
    if (alive && (params.flags & Persistent) != 0) fadeOpacity = 1.0f;
    if (alive && (params.flags & Persistent) == 0) {
        const float age = static_cast<float>(now - creationTime);
        if (age >= params.lifetime) {
            Reset();
        } else {
            // A lifetime of 1 fades in over 0.1 and out over the last 0.2; a lifetime of 10 hits
            // the caps and uses 0.25 and 1.
            const float fadeOut = std::min(0.2f * params.lifetime, 1.0f);
            const float fadeInTime = std::min(0.1f * params.lifetime, 0.25f);
            // A single-frame decal skips the fade-in, which would give it opacity 0 at age 0.
            const float fadeIn = (params.flags & SingleFrame) != 0 ? 1.0f : std::min(1.0f, age / fadeInTime);
            // The fade-out term is clamped before the product: clamping only the product would
            // hide the fade-in whenever much of the lifetime remains.
            fadeOpacity = DecalClamp01(fadeIn * DecalClamp01((params.lifetime - age) / fadeOut));
        }
    }
    // Runs after the expiry check, so a decal that has just been reset is not built. The built
    // flag stops further attempts, even for a persistent decal that ended up with no triangles.
    if (alive && (params.flags & BuildAtOnce) == 0 && !built && scene != nullptr && scene->IsReady()) Build(scene, now);
}

void DecalInstance::Light(std::int32_t frame, const float (&ambient)[3], const float (&tint)[4], float factor,
                          float depth, const Buffer<DecalLight>* lights, double time)
{
    // Stamped even for unlit decals, because IsDrawable and EmitVertices compare this value with
    // the frame for persistent ones.
    stamp = frame;
    if (params.lightingBlend != 0) {
        float rgb[3] = {ambient[0], ambient[1], ambient[2]};
        if (lights != nullptr) {
            for (const DecalLight& light : *lights) {
                Vec3 direction;
                float distance = 1.0f;
                if (light.type == 1) {
                    // Directional lights have no position to measure from, so the attenuation
                    // callback receives the initial distance of 1.
                    direction = light.direction;
                } else {
                    // Runs from the light to the decal's centre, in the coordinates of the decal's
                    // block; the displacement accounts for a light that sits in another block.
                    direction = boundsCentre - light.position.GetOffset() - position.BlockDisplacement(light.position);
                    distance = direction.Length();
                }
                direction = DecalNormalizedOrZero(direction);
                // The direction points towards the decal, hence the minus sign: a light shining
                // against lightingNormal counts fully, and one from behind adds nothing.
                const float intensity = std::max(0.0f, -lightingNormal.Dot(direction));
                const float attenuation =
                    light.attenuation != nullptr ? light.attenuation(light, distance, time) : 1.0f;
                for (int c = 0; c < 3; ++c) rgb[c] += light.colour[c] * attenuation * intensity;
            }
        }
        // Clamped after tinting, so a sum above 1 still counts: 1.5 with a tint of 0.5 gives 0.75,
        // where clamping first would give 0.5.
        for (int c = 0; c < 3; ++c) lightColour[c] = DecalClamp01(rgb[c] * tint[c]);
        lightColour[3] = DecalClamp01(tint[3]);
    } else {
        lightColour[0] = lightColour[1] = lightColour[2] = lightColour[3] = 1.0f;
    }
    if ((params.flags & DepthOpacity) != 0) {
        // With depthMin 1 and depthRange 1, a depth of 0.5 halves the factor, a depth of 1 or more
        // leaves it alone, and 0 or less removes it. A range that is not positive is treated as 1.
        const float inv = params.depthRange > 0.0f ? 1.0f / params.depthRange : 1.0f;
        factor *= DecalClamp01(1.0f - (params.depthMin - depth) * inv);
    }
    lightFactor = factor;
}

bool DecalInstance::IsDrawable(std::int32_t frame) const
{
    if (!alive || triangles.IsEmpty()) return false;
    return (params.flags & Persistent) == 0 || stamp == frame;
}

void DecalInstance::BlendedColour(float (&c)[4]) const
{
    for (int i = 0; i < 4; ++i) c[i] = params.color[i];
    // Light factor and fade enter the alpha before the blend mode, so the subtracting and adding
    // modes act on the faded value. In mode 2, alpha 0.8 with brightness 0.3 leaves 0.5.
    c[3] = c[3] * lightFactor * fadeOpacity;
    const float* l = lightColour;
    const float lum = (l[0] + l[1] + l[2]) / 3.0f;
    switch (params.lightingBlend) {
    case 1: c[3] *= lum; break;
    case 2: c[3] = std::max(0.0f, c[3] - lum); break;
    case 3:
        for (int i = 0; i < 3; ++i) c[i] = std::max(0.0f, c[i] - l[i]);
        c[3] = std::max(0.0f, c[3]);
        break;
    case 4:
        for (int i = 0; i < 3; ++i) c[i] = std::min(1.0f, c[i] + l[i]);
        c[3] = std::min(1.0f, c[3]);
        break;
    case 5:
        for (int i = 0; i < 4; ++i) c[i] *= l[i];
        break;
    case 6: c[3] = std::min(1.0f, c[3] + lum); break;
    default: break;
    }
}

// Writes three vertices per triangle starting at index and advances it. There is no bounds check
// here; the caller must size the array from the triangle count first.
void DecalInstance::EmitVertices(DecalDrawVertex* vertices, std::uint32_t& index, std::int32_t frame,
                                 const CellLocation& renderOrigin)
{
    if (triangles.IsEmpty()) return;
    if ((params.flags & Persistent) != 0 && stamp != frame) return;
    // Moves block-relative positions into the space of the render origin's block.
    const Vec3 d = renderOrigin.BlockDisplacement(position);
    float colour[4];
    BlendedColour(colour);
    const std::uint32_t packed = PackDecalColour(colour);
    const bool heightOpacity = (params.flags & HeightOpacity) != 0;
    const float inv = params.heightRange > 0.0f ? 1.0f / params.heightRange : 1.0f;
    for (const DecalTriangle& tri : triangles) {
        for (const DecalVertex& s : tri.v) {
            DecalDrawVertex& out = vertices[index++];
            out.x = s.position.x + d.x;
            // Stored vertices are Z up and drawn ones have the second axis up, so y and z swap for
            // positions and normals.
            out.y = s.position.z + d.z;
            out.z = s.position.y + d.y;
            out.nx = s.normal.x;
            out.ny = s.normal.z;
            out.nz = s.normal.y;
            out.colour = packed;
            out.u = s.u;
            out.v = s.v;
            if (heightOpacity) {
                float faded[4] = {colour[0], colour[1], colour[2], colour[3]};
                // Opacity falls off both above and below heightBase. With base 10 and range 4, a
                // vertex at height 11 keeps 1 - 1 / 4 = 0.75 of its alpha.
                faded[3] = std::max(0.0f, colour[3] * (1.0f - std::fabs(s.position.z - params.heightBase) * inv));
                out.colour = PackDecalColour(faded);
            }
        }
    }
    // Done after the loop because Reset clears the triangles being read. A timed single-frame
    // decal is therefore emitted once.
    if ((params.flags & SingleFrame) != 0 && (params.flags & Persistent) == 0) Reset();
}

// Does not free the instance, and the id stays, so a lookup can still find it until its group's
// next Update.
void DecalInstance::Reset()
{
    alive = false;
    triangles.Clear();
    built = false;
    buildTime = 0.0;
    scene = nullptr;
}

void DecalInstance::Build(DecalScenePort* buildScene, double now)
{
    const Frame& frame = position.frame;
    Vec3 xAxis, yAxis, zAxis;
    frame.rotation.GetAxes(xAxis, yAxis, zAxis);
    const Vec3 half = params.size * 0.5f;
    Vec3 boxMin{1.0e30f, 1.0e30f, 1.0e30f};
    Vec3 boxMax{-1.0e30f, -1.0e30f, -1.0e30f};
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of corner pick the sign on each axis: 5 is binary 101, giving +x, -y,
        // +z. The rotated corners yield an axis-aligned box for the object query.
        const Vec3 local{(corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                         (corner & 4) ? half.z : -half.z};
        const Vec3 p = frame.origin + xAxis * local.x + yAxis * local.y + zAxis * local.z;
        boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
        boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
    }
    Buffer<DecalCandidateVertex>& candidates = g_decalCandidates;
    candidates.Clear();
    if (buildScene != nullptr && (params.flags & (OnEntities | OnCells)) != 0)
        buildScene->GatherObjectTriangles(position, boxMin, boxMax, params, candidates);
    // Marks where object records end and landscape records begin; ClipTriangles culls the two
    // kinds by different flags.
    const std::uint32_t objectRecords = candidates.Count();
    // Landscape is gathered only for an outdoor position with a valid region and block, since
    // block numbers are used to find the meshes.
    if (buildScene != nullptr && (params.flags & OnLandscape) != 0 && position.region != 0 &&
        position.blockX != kNoBlock && position.blockY != kNoBlock && position.cell == CellOutside)
        GatherLandscape(*buildScene, candidates);
    float level = 0.0f;
    if (buildScene != nullptr && (params.flags & OnWater) != 0 && buildScene->WaterLevel(position, level)) {
        // Vertices below the water are raised to its level, but no higher than one full box height
        // above the origin. With origin 10, height 2 and water at 15, they rise to 12.
        const float clampTo = std::min(frame.origin.z + params.size.z, level);
        for (DecalCandidateVertex& v : candidates)
            if (v.position.z < clampTo) v.position.z = clampTo;
    }
    if (!candidates.IsEmpty()) {
        const std::uint32_t candidateTriangles = candidates.Count() / 3;
        if (candidateTriangles > kCandidateWarningTriangles)
            DecalWarnAt("PERFORMANCE WARNING: Too many triangle vertices [%i] we're found to be overlapping a decal "
                        "volume.  This will cause a large performance spike!  Please reduce the size of this decal, "
                        "move it elsewhere, or remove it.  Be careful not to place decals near high-poly static "
                        "geometry (such as a static corpse object or complex architecture.)  The decal is at position "
                        "[%s] and is using material [%s].",
                        candidateTriangles, position, params.material);
        // The decal projects along its y axis: it faces -y, its image spans x and z, and size.y is
        // the depth.
        ClipTriangles(frame.origin, -yAxis, xAxis, objectRecords, candidates);
    } else {
        triangles.Clear();
    }
    built = true;
    buildTime = now;
    // Persistent decals stay alive without triangles, while a timed one has nothing to show and is
    // dropped.
    if ((params.flags & Persistent) == 0 && triangles.IsEmpty()) Reset();
}

void DecalInstance::ClipTriangles(const Vec3& c, const Vec3& f, const Vec3& x, std::uint32_t objectRecords,
                                  const Buffer<DecalCandidateVertex>& candidates)
{
    const Vec3 n = f.Cross(x);
    const Vec3 size = params.size;
    // Pairs of planes bound x, then depth, then height. With x along the first axis, centre 5 and
    // size.x 2, the first pair keeps points from 4 to 6.
    const DecalPlane planes[6] = {
        {x, size.x / 2 - x.Dot(c)},  {-x, size.x / 2 + x.Dot(c)}, {f, size.y / 2 - f.Dot(c)},
        {-f, size.y / 2 + f.Dot(c)}, {n, size.z / 2 - n.Dot(c)},  {-n, size.z / 2 + n.Dot(c)},
    };
    triangles.Clear();
    const bool cullBack = (params.flags & CullBackfaces) != 0;
    const bool cullLandscape = (params.flags & CullLandscape) != 0;
    const bool faceNormals = (params.flags & FaceNormals) != 0;
    // Rounds down to whole triangles, so a trailing partial one cannot cause a read past the end.
    const std::uint32_t records = candidates.Count() - candidates.Count() % 3;
    for (std::uint32_t first = 0; first < records; first += 3) {
        const DecalCandidateVertex* tri = &candidates[first];
        // Landscape records need CullLandscape as well as CullBackfaces; object records need just
        // the latter.
        if (cullBack && (first < objectRecords || cullLandscape)) {
            const Vec3 normal = faceNormals ? DecalNormalizedOrZero((tri[1].position - tri[0].position)
                                                                        .Cross(tri[2].position - tri[0].position))
                                            : tri[0].normal;
            // At the default cosine of 0.05 a surface must face the decal within about 87 degrees.
            // A zero-area triangle using face normals gets 0 and is skipped.
            if (params.backfaceCos > normal.Dot(f)) continue;
        }
        std::uint32_t count = 3;
        int src = 0;
        for (int i = 0; i < 3; ++i) {
            g_decalPolyPositions[0][i] = tri[i].position;
            g_decalPolyNormals[0][i] = tri[i].normal;
        }
        bool dropped = false;
        for (int p = 0; p < 6; ++p) {
            count = ClipPolygon(planes[p], count, g_decalPolyPositions[src], g_decalPolyNormals[src],
                                g_decalPolyPositions[1 - src], g_decalPolyNormals[1 - src]);
            // The output just written becomes the next plane's input.
            src = 1 - src;
            if ((p == 1 || p == 3) && count < 2) {
                dropped = true;
                break;
            }
        }
        if (dropped || count < 3) continue;
        const Vec3* ps = g_decalPolyPositions[src];
        const Vec3* ns = g_decalPolyNormals[src];
        auto vertexAt = [&](std::uint32_t k) {
            DecalVertex v;
            const Vec3 rel = ps[k] - c;
            // At the box's x edges, rel is -size.x / 2 and +size.x / 2, giving u 0 and 1. The v
            // axis is flipped so that the top edge gets 0.
            v.u = 0.5f + x.Dot(rel) / size.x;
            v.v = 1.0f - (0.5f + n.Dot(rel) / size.z);
            // Lifts the vertex slightly off the surface so that the two do not fight in the depth
            // buffer. The texture coordinates above use the unlifted point.
            v.position = ps[k] + ns[k] * 0.008f;
            v.normal = ns[k];
            return v;
        };
        // Fans the convex polygon from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4).
        for (std::uint32_t i = 0; i + 2 < count; ++i) {
            DecalTriangle out;
            out.v[0] = vertexAt(0);
            out.v[1] = vertexAt(i + 1);
            out.v[2] = vertexAt(i + 2);
            triangles.Add(out);
        }
    }
    boundsCentre = Vec3{};
    lightingNormal = Vec3{};
    if (!triangles.IsEmpty() && params.lightingBlend != 0) {
        Vec3 lo{1.0e30f, 1.0e30f, 1.0e30f};
        Vec3 hi{-1.0e30f, -1.0e30f, -1.0e30f};
        Vec3 sum;
        for (const DecalTriangle& t : triangles) {
            for (const DecalVertex& v : t.v) {
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
                sum += v.normal;
            }
        }
        boundsCentre = (lo + hi) * 0.5f;
        // Light treats the decal as one flat surface. The facing direction weighs four times the
        // mean vertex normal, so uneven ground tilts the result just a little.
        lightingNormal = DecalNormalizedOrZero(sum / static_cast<float>(triangles.Count() * 3) + f * 4.0f);
    }
    if (triangles.Count() > kOutputWarningTriangles)
        DecalWarnAt("PERFORMANCE WARNING: Too many triangles [%i] we're needed to create a decal.  This will severely "
                    "impact rendering performance!  Please reduce the size of this decal, move it elsewhere, or remove "
                    "it.  Be careful not to place decals near high-poly static geometry (such as a static corpse "
                    "object or complex architecture.)  The decal is at position [%s] and is using material [%s].",
                    triangles.Count(), position, params.material);
}

void DecalInstance::GatherLandscape(DecalScenePort& landscape, Buffer<DecalCandidateVertex>& candidates)
{
    if (!landscape.HasLandscape()) return;
    const Vec3 c = position.frame.origin;
    // The full diagonal of the box is used as radius, so the square covers it at any rotation.
    const float r = params.size.Length();
    constexpr float kBlock = 160.0f;
    const float lowX = c.x - r, lowY = c.y - r, highX = c.x + r, highY = c.y + r;
    // Floor is needed for negative coordinates: centre 3 with radius 5 starts at -2, which is
    // block -1 at offset 158, while truncation would give block 0.
    const int lowBlockX = static_cast<int>(std::floor(lowX / kBlock));
    const int lowBlockY = static_cast<int>(std::floor(lowY / kBlock));
    const int highBlockX = static_cast<int>(std::floor(highX / kBlock));
    const int highBlockY = static_cast<int>(std::floor(highY / kBlock));
    const float lowOffX = lowX - lowBlockX * kBlock, lowOffY = lowY - lowBlockY * kBlock;
    const float highOffX = highX - highBlockX * kBlock, highOffY = highY - highBlockY * kBlock;
    for (int bx = lowBlockX; bx <= highBlockX; ++bx) {
        for (int by = lowBlockY; by <= highBlockY; ++by) {
            DecalLandscapeMesh mesh;
            if (!landscape.LandscapeMesh(position.blockX + bx, position.blockY + by, mesh) || mesh.positions == nullptr ||
                mesh.normals == nullptr || mesh.splitBits == nullptr)
                continue;
            const Vec3 d{bx * kBlock, by * kBlock, 0.0f};
            const float x0 = bx == lowBlockX ? lowOffX : 0.0f, x1 = bx == highBlockX ? highOffX : kBlock;
            const float y0 = by == lowBlockY ? lowOffY : 0.0f, y1 = by == highBlockY ? highOffY : kBlock;
            // Cells are 5 units wide, 32 to a block. Offset 158 starts at cell 31, and an end of
            // 160 gives 33, which the range check in the loop trims.
            const int cx0 = static_cast<int>(x0 / 5.0f), cx1 = static_cast<int>(x1 / 5.0f) + 1;
            const int cy0 = static_cast<int>(y0 / 5.0f), cy1 = static_cast<int>(y1 / 5.0f) + 1;
            auto record = [&](int gx, int gy) {
                // Vertices are stored row by row, as y * 33 + x, whereas the split bits below use
                // x * 33 + y. Mixing the two orders would split cells along the wrong diagonal.
                const std::uint32_t k = static_cast<std::uint32_t>(gy * 33 + gx);
                const Vec3& p = mesh.positions[k];
                const Vec3& nn = mesh.normals[k];
                return DecalCandidateVertex{Vec3{p.x + d.x, p.z + d.y, p.y + d.z}, Vec3{nn.x, nn.z, nn.y}};
            };
            for (int y = cy0; y < cy1; ++y) {
                if (y < 0 || y >= 32) continue;
                for (int x = cx0; x < cx1; ++x) {
                    if (x < 0 || x >= 32) continue;
                    const DecalCandidateVertex c0 = record(x, y), c1 = record(x, y + 1), c2 = record(x + 1, y + 1),
                                               c3 = record(x + 1, y);
                    const std::uint32_t bit = static_cast<std::uint32_t>(x * 33 + y);
                    if ((mesh.splitBits[bit / 32] >> (bit % 32)) & 1u) {
                        // A set bit splits the cell along c0-c2, a clear one along c1-c3. Both
                        // orders wind counter-clockwise seen from above, so computed face normals
                        // point up.
                        for (const DecalCandidateVertex& v : {c1, c0, c2, c2, c0, c3}) candidates.Add(v);
                    } else {
                        for (const DecalCandidateVertex& v : {c1, c0, c3, c3, c2, c1}) candidates.Add(v);
                    }
                }
            }
        }
    }
}
