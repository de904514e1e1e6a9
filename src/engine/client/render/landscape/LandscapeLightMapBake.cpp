/*
 * Projects landscape vertices into a space aligned with the light, writes each vertex's place in
 * the resulting box as its UV, and sets the device up to draw that same box.
 * LandscapeLightMapPatches::Add gathers the meshes beforehand, copying positions and wrapping each
 * vertex buffer in a UV stream. BakeLandscapeLightMap then walks the patches twice, first to find
 * the box and then to write the UVs, with the light-space positions kept in a shared scratch
 * vector between the walks. The camera comes last and uses the box the UVs were made from, so both
 * agree on where a vertex lands.
 */
#include "engine/client/render/landscape/LandscapeLightMapBake.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/mesh/MeshBuffers.h"

namespace {

LightMapBakeDevice* g_bakeDevice = nullptr;

// Vectors of this length or less count as having no direction and are not normalised.
constexpr float kShortest = 1e-6f;
constexpr std::size_t kScratchStep = 16384;
// The ortho depth range reaches this far past the patches on both sides.
constexpr float kDepthMargin = 1000.0f;

// Which way v runs in the target of a graphics core type; false for a type the bake does not
// know (its targets' orientation is unknown, so any UV would be a guess).
bool FlipsV(int coreType, bool& flip)
{
    switch (coreType) {
    case 1:
    case 2:
    case 5: flip = true; return true;
    case 6: flip = false; return true;
    default: return false;
    }
}

// A coordinate's place in [low, high]; a box without extent on that axis maps everything to 0
// rather than dividing by zero.
float Fraction(float value, float low, float high)
{
    const float extent = high - low;
    // For example, 15 in [10, 30] gives 5 / 20 = 0.25.
    return extent > 0.0f ? (value - low) / extent : 0.0f;
}

std::vector<Vec3>& Scratch()
{
    // Kept between bakes so that its memory is reused; a second bake running at the same time
    // would overwrite it.
    static std::vector<Vec3> scratch;
    return scratch;
}

} // namespace

void SetLightMapBakeDevice(LightMapBakeDevice* device)
{
    g_bakeDevice = device;
}

LightMapBakeDevice* GetLightMapBakeDevice()
{
    return g_bakeDevice;
}

LightBasis MakeLightBasis(const Vec3& direction)
{
    LightBasis basis;
    basis.forward = direction;
    // Written as a negated comparison so that a NaN length also takes the fallback direction.
    if (!(basis.forward.Length() > kShortest) || !basis.forward.Normalize()) basis.forward = Vec3(0.0f, 0.0f, -1.0f);
    // Removes the part of the axis that runs along forward, leaving what is perpendicular to it.
    auto perpendicular = [&](const Vec3& axis) { return axis - basis.forward * axis.Dot(basis.forward); };
    basis.up = perpendicular(Vec3(0.0f, 0.0f, 1.0f));
    // For light straight down, (0, 0, -1), the z axis leaves nothing over, so up becomes (0, 1, 0)
    // and side (1, 0, 0).
    if (!(basis.up.Length() > kShortest)) basis.up = perpendicular(Vec3(0.0f, 1.0f, 0.0f));
    basis.up.Normalize();
    basis.side = basis.forward.Cross(basis.up);
    return basis;
}

// A count of 5 gives 8, and 20000 rounds up to two steps, 32768. The steps limit the spare room
// that further doubling would leave on large bakes.
std::size_t LightMapScratchCapacity(std::size_t count)
{
    if (count <= 4) return 4;
    if (count <= kScratchStep) {
        std::size_t capacity = 4;
        while (capacity < count)
            capacity *= 2;
        return capacity;
    }
    return (count + kScratchStep - 1) / kScratchStep * kScratchStep;
}

bool BakeLandscapeLightMap(const Vec3& lightDirection, void* target, void* depthSurface,
                           const std::vector<LightMapBakePatch>& patches, const std::vector<Vec3>& patchOffsets)
{
    LightMapBakeDevice* device = g_bakeDevice;
    if (device == nullptr) return false;
    const LightBasis basis = MakeLightBasis(lightDirection);
    bool flipV = false;
    // The device and core type are checked before any UV is written. Failures further down can
    // come after some UVs have already changed.
    if (!FlipsV(device->GetCoreType(), flipV)) return false;

    // Light space: x along the side axis, y along the light (the depth), z along up, all
    // relative to the viewer where the camera will stand. The basis is a pure rotation, so
    // the perspective divide is by one.
    const Vec3 viewer = device->GetViewerPosition();
    std::size_t total = 0;
    for (const LightMapBakePatch& patch : patches)
        for (const LightMapBakePart& part : patch.parts)
            total += part.positions != nullptr ? part.vertexCount : 0;
    std::vector<Vec3>& light = Scratch();
    if (light.capacity() < total) light.reserve(LightMapScratchCapacity(total));
    light.clear();
    constexpr float kMax = std::numeric_limits<float>::max();
    // The box starts inside out, so the first position sets both corners.
    Vec3 low(kMax, kMax, kMax), high(-kMax, -kMax, -kMax);
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const Vec3 offset = i < patchOffsets.size() ? patchOffsets[i] : Vec3();
        for (const LightMapBakePart& part : patches[i].parts) {
            if (part.positions == nullptr) continue;
            for (std::uint32_t k = 0; k < part.vertexCount; ++k) {
                const Vec3 p = part.positions[k] + offset - viewer;
                const Vec3 l(p.Dot(basis.side), p.Dot(basis.forward), p.Dot(basis.up));
                light.push_back(l);
                low = Vec3(std::min(low.x, l.x), std::min(low.y, l.y), std::min(low.z, l.z));
                high = Vec3(std::max(high.x, l.x), std::max(high.y, l.y), std::max(high.z, l.z));
            }
        }
    }
    // Without positions the box would still be inside out, so it collapses to the origin before
    // the camera uses it.
    if (light.empty()) low = high = Vec3();

    // Counts through the scratch across all parts. This walk must visit and skip the same parts in
    // the same order as the first one, or vertices would get each other's UVs.
    std::size_t next = 0;
    for (const LightMapBakePatch& patch : patches) {
        for (const LightMapBakePart& part : patch.parts) {
            if (part.positions == nullptr) continue;
            float* uv = part.uvs != nullptr ? part.uvs->Lock() : nullptr;
            // A part with positions must have a stream that locks. VertexUVStream gives null for
            // an empty buffer, which is why Add turns such meshes away.
            if (uv == nullptr) return false;
            for (std::uint32_t k = 0; k < part.vertexCount; ++k, ++next) {
                const Vec3& l = light[next];
                const float t = Fraction(l.z, low.z, high.z);
                uv[2 * k] = Fraction(l.x, low.x, high.x);
                // With flipV a height fraction of 0.25 is stored as 0.75.
                uv[2 * k + 1] = flipV ? 1.0f - t : t;
            }
            part.uvs->Unlock();
        }
    }

    if (!device->BindTarget(target, depthSurface)) return false;
    device->ApplyCamera(basis.forward, basis.up, basis.side);
    // The x and z limits are the ones the UVs were divided by; widening them here alone would
    // shift the drawn patches away from their UVs.
    device->SetOrthographic(low.x, high.x, low.z, high.z, low.y - kDepthMargin, high.y + kDepthMargin);
    if (!device->IsInsideFrame()) device->StartFrame();
    // A wireframe device would bake lines: the bake is always filled.
    if (device->IsWireframe()) device->SetFillMode(3);
    device->ClearAll({1.0f, 1.0f, 1.0f, 0.0f}, 1.0f, 0);
    return true;
}

// Only a reference is held, so the mesh's vertex buffer must outlive the stream.
LandscapeLightMapPatches::VertexUVStream::VertexUVStream(MeshVertexBuffer& buffer) : m_buffer(buffer) {}

float* LandscapeLightMapPatches::VertexUVStream::Lock()
{
    // The array starts at zero on every lock and does not load the buffer's present UVs, so the
    // caller has to write every pair.
    m_uvs.assign(std::size_t{m_buffer.GetCount()} * 2, 0.0f);
    return m_uvs.empty() ? nullptr : m_uvs.data();
}

void LandscapeLightMapPatches::VertexUVStream::Unlock()
{
    const std::uint32_t count = m_buffer.GetCount();
    std::uint8_t* bytes = m_buffer.Lock(0, count);
    if (bytes == nullptr || m_uvs.size() < std::size_t{count} * 2) return;
    const VertexFormat& format = m_buffer.format;
    const std::uint32_t offset = format.texCoordOffset[kBakeCoordinateSet];
    // Each pair goes to vertex start plus set offset: with a stride of 64 and an offset of 48,
    // vertex 2 is written at byte 176. The other vertex data stays untouched.
    for (std::uint32_t i = 0; i < count; ++i)
        std::memcpy(bytes + std::size_t{i} * format.stride + offset, &m_uvs[std::size_t{i} * 2], sizeof(float) * 2);
    m_buffer.Unlock();
}

bool LandscapeLightMapPatches::Add(LandscapeMesh& mesh, const Vec3& offset)
{
    MeshVertexBuffer* buffer = mesh.GetVertexBuffer();
    // The set index is 4, so the format needs at least five coordinate sets.
    if (buffer == nullptr || buffer->format.texCoordCount <= kBakeCoordinateSet || buffer->GetCount() == 0)
        return false;
    const std::uint32_t count = buffer->GetCount();
    const std::uint8_t* bytes = buffer->Lock(0, count);
    if (bytes == nullptr) return false;
    // Each source has its own heap allocation, so the position and stream pointers stored in the
    // patch stay valid when m_sources grows.
    auto source = std::make_unique<Source>();
    source->positions.resize(count);
    const VertexFormat& format = buffer->format;
    for (std::uint32_t i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, bytes + std::size_t{i} * format.stride + format.positionOffset, sizeof p);
        // The buffer holds render axes (x, height, world y).
        source->positions[i] = Vec3(p[0], p[2], p[1]);
    }
    source->uvs = std::make_unique<VertexUVStream>(*buffer);
    LightMapBakePatch patch;
    patch.parts.push_back(LightMapBakePart{count, source->positions.data(), source->uvs.get()});
    // The four lists grow together and share one index; the bake relies on this to match each
    // patch with its offset.
    m_sources.push_back(std::move(source));
    m_patches.push_back(std::move(patch));
    m_offsets.push_back(offset);
    m_meshes.push_back(&mesh);
    return true;
}
