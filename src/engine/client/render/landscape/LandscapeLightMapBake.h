// The baked landscape light map: the landscape patches drawn from the sun's direction into
// one target, each vertex's UV rewritten to where it lands in that target, so that the
// terrain can read back what the sun saw of it.
//
// BakeLandscapeLightMap prepares the bake and leaves the target bound, cleared to white with
// zero alpha, under a camera that looks along the light with an orthographic projection over
// the light-space box of every patch; the caller then draws the patches. The device calls go
// through LightMapBakeDevice, which the world renderer installs around its bake
// (LandscapeLightMapBaker); without one the bake fails and no UV is touched. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"

// A writable UV stream of a mesh part: two floats per vertex while locked.
class LightMapUVStream {
public:
    virtual ~LightMapUVStream() = default;
    // Null when the stream cannot be locked.
    virtual float* Lock() = 0;
    virtual void Unlock() = 0;
};

struct LightMapBakePart {
    std::uint32_t vertexCount = 0;
    const Vec3* positions = nullptr;
    LightMapUVStream* uvs = nullptr;
};

struct LightMapBakePatch {
    std::vector<LightMapBakePart> parts;
};

class LightMapBakeDevice {
public:
    virtual ~LightMapBakeDevice() = default;
    // The graphics core type: it decides which way v runs in the target.
    virtual int GetCoreType() = 0;
    // Where the camera stands now; the bake's camera stands there too.
    virtual Vec3 GetViewerPosition() = 0;
    virtual bool BindTarget(void* target, void* depthSurface) = 0;
    // A camera at the viewer looking along forward with up as its up and side as its right.
    virtual void ApplyCamera(const Vec3& forward, const Vec3& up, const Vec3& side) = 0;
    // Across x and z of the camera's space; y is the depth axis.
    virtual void SetOrthographic(float minX, float maxX, float minZ, float maxZ, float nearY, float farY) = 0;
    virtual bool IsInsideFrame() = 0;
    // A frame of its own: the frame counter, the scene begun, the debug queues emptied and
    // the frame timer restarted.
    virtual void StartFrame() = 0;
    // The render device's "RenderDevice.Wireframe" option.
    virtual bool IsWireframe() = 0;
    virtual void SetFillMode(std::uint32_t mode) = 0;
    // Colour, depth and stencil over the whole target.
    virtual void ClearAll(const std::array<float, 4>& colour, float depth, std::uint32_t stencil) = 0;
};
void SetLightMapBakeDevice(LightMapBakeDevice* device);
LightMapBakeDevice* GetLightMapBakeDevice();

struct LightBasis {
    Vec3 forward;
    Vec3 up;
    Vec3 side;
};
// The light's direction normalised ((0, 0, -1) when it is 1e-6 long or less), the world's up
// made perpendicular to it (the y axis when the light runs along the up axis), and the third
// axis across both.
LightBasis MakeLightBasis(const Vec3& direction);
// The capacity the shared light-space scratch grows to for a count of positions: at least 4,
// then powers of two up to 16384, then multiples of 16384.
std::size_t LightMapScratchCapacity(std::size_t count);

// patchOffsets[i] moves patch i's positions (missing offsets are zero).
bool BakeLandscapeLightMap(const Vec3& lightDirection, void* target, void* depthSurface,
                           const std::vector<LightMapBakePatch>& patches, const std::vector<Vec3>& patchOffsets);

class LandscapeMesh;
class MeshVertexBuffer;

// The landscape meshes of a bake as its patches. Each mesh's positions are copied out of its
// vertex buffer into the world's axes (x, y, height), and its fifth coordinate set, the one the
// build leaves unwritten for the baked map, is the writable UV stream. A mesh whose buffer has
// no fifth set has nothing to take the UVs and is left out.
class LandscapeLightMapPatches {
public:
    static constexpr std::uint32_t kBakeCoordinateSet = 4;

    // False (and nothing added) when the mesh has no such buffer.
    bool Add(LandscapeMesh& mesh, const Vec3& offset);
    const std::vector<LightMapBakePatch>& Patches() const { return m_patches; }
    const std::vector<Vec3>& Offsets() const { return m_offsets; }
    const std::vector<LandscapeMesh*>& Meshes() const { return m_meshes; }

private:
    // The UVs are gathered in a packed array while locked and written back into the
    // interleaved vertices on unlock.
    class VertexUVStream final : public LightMapUVStream {
    public:
        explicit VertexUVStream(MeshVertexBuffer& buffer);
        float* Lock() override;
        void Unlock() override;

    private:
        MeshVertexBuffer& m_buffer;
        std::vector<float> m_uvs;
    };
    struct Source {
        std::vector<Vec3> positions;
        std::unique_ptr<VertexUVStream> uvs;
    };
    std::vector<std::unique_ptr<Source>> m_sources;
    std::vector<LightMapBakePatch> m_patches;
    std::vector<Vec3> m_offsets;
    std::vector<LandscapeMesh*> m_meshes;
};
