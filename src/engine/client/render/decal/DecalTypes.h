// Decal parameters and the narrow views of the world a decal needs: the scene it is built
// in (objects' triangles, readiness, water), the landscape meshes under it, the lights that
// colour it, its material and the device it is drawn with. Owners in other units implement
// these; tests use small doubles. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/shared/position/Position.h"

enum DecalFlags : std::uint32_t {
    Persistent = 0x1,
    SingleFrame = 0x2,
    BuildAtOnce = 0x4,
    CullBackfaces = 0x8,
    HeightOpacity = 0x10,
    OnLandscape = 0x20,
    OnEntities = 0x40,
    OnCells = 0x80,
    FaceNormals = 0x200,
    CullLandscape = 0x400,
    DepthOpacity = 0x800,
    OnWater = 0x1000,
};

struct DecalParams {
    std::uint32_t flags = 0xE8;
    std::uint32_t material = 0;
    float lifetime = 1.0f;
    Vec3 size{1.0f, 1.0f, 1.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t excludedObject = 0;
    float heightBase = 0.0f;
    float heightRange = 1.0f;
    float depthMin = 1.0f;
    float depthRange = 1.0f;
    std::uint32_t renderPhase = 1;
    std::uint32_t depthBias = 1;
    float backfaceCos = 0.05f;
    std::uint32_t lightingBlend = 0;
};

// A candidate vertex: position and normal relative to the decal's landblock, Z up.
struct DecalCandidateVertex {
    Vec3 position;
    Vec3 normal;
};
static_assert(sizeof(DecalCandidateVertex) == 24);

struct DecalVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

struct DecalTriangle {
    DecalVertex v[3];
};
static_assert(sizeof(DecalTriangle) == 96);

// The drawn vertex: render space (second axis up), packed ARGB colour.
struct DecalDrawVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(DecalDrawVertex) == 36);

// One terrain block's mesh: 33 x 33 vertices stored as (x, height, y) with normals in the
// same order, and the split bit of each cell.
struct DecalLandscapeMesh {
    const Vec3* positions = nullptr;
    const Vec3* normals = nullptr;
    const std::uint32_t* splitBits = nullptr; // bit (x * 33 + y)
};

// The scene a decal is built in.
class DecalScenePort {
public:
    virtual ~DecalScenePort() = default;
    virtual bool IsReady() const { return true; }
    // Appends the triangles (three records each) of the scene objects whose bounds overlap
    // the box that are allowed by the flags and are not the excluded object.
    virtual void GatherObjectTriangles(const Position& position, const Vec3& boxMin, const Vec3& boxMax,
                                       const DecalParams& params, Buffer<DecalCandidateVertex>& out)
    {
        (void)position, (void)boxMin, (void)boxMax, (void)params, (void)out;
    }
    // The landscape anchor is usable (region, block, cell and a terrain object).
    virtual bool HasLandscape() const { return false; }
    // The mesh of one block of the anchor's region; false when the block has none.
    virtual bool LandscapeMesh(std::int32_t blockX, std::int32_t blockY, DecalLandscapeMesh& out)
    {
        (void)blockX, (void)blockY, (void)out;
        return false;
    }
    // The water plane's height at the position; false when there is no water there.
    virtual bool WaterLevel(const Position& position, float& level)
    {
        (void)position, (void)level;
        return false;
    }
};

// A light that colours a lit decal.
struct DecalLight {
    std::uint32_t type = 2; // 1 directional
    Vec3 direction;
    Position position;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    // Attenuation at a distance; null means none (1).
    float (*attenuation)(const DecalLight& light, float distance, double time) = nullptr;
    float range = 1.0e30f;
};

// A decal material as the groups see it.
class DecalMaterialPort {
public:
    virtual ~DecalMaterialPort() = default;
    virtual std::uint32_t DataId() const = 0;
    virtual void RefreshPending() {}
    virtual bool CanDraw() const { return true; }
};

// What draws a group's vertices.
class DecalDevicePort {
public:
    virtual ~DecalDevicePort() = default;
    virtual void SetDepthBiasLevel(std::uint32_t level) = 0;
    virtual void DrawTriangles(const DecalMaterialPort& material, const void* effect, const void* layers, bool link,
                               std::uint32_t triangleCount, const DecalDrawVertex* vertices) = 0;
};

// Finds materials: a loaded one at once, or later through OnMaterialLoaded.
class DecalMaterialSourcePort {
public:
    virtual ~DecalMaterialSourcePort() = default;
    // The material when loaded; else null, and a load is requested that completes through
    // DecalGroup::OnMaterialLoaded (returned handle not 0).
    virtual DecalMaterialPort* Find(std::uint32_t dataId) = 0;
    virtual std::uint32_t RequestLoad(std::uint32_t dataId, class DecalGroup* group)
    {
        (void)dataId, (void)group;
        return 0;
    }
    virtual void CancelLoad(std::uint32_t handle) { (void)handle; }
    virtual void Release(DecalMaterialPort* material) { (void)material; }
};

// Development warnings of the builder; tests install a sink, release builds report nothing.
using DecalWarningSink = void (*)(const char* text);
void SetDecalWarningSink(DecalWarningSink sink);
void ReportDecalWarning(const char* text);
