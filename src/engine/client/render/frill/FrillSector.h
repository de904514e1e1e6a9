// What the frill engine caches: a sector (a 10 x 10 unit square of landscape with the frill
// instances placed on it and, once built, one merged vertex and index list), the placed
// record, the shared source (the entity giving one kind of frill its mesh and flags) and the
// batch (a run of a sector's geometry drawn with one call). FrillSectorBuilder fills sectors
// from the landblock placement data and builds their geometry once the sources are loaded;
// the placement data, the entity service and the landscape lighting are narrow ports.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/position/Position.h"

class FrillSource;

// One placed frill.
struct FrillRecord {
    std::uint32_t sourceId = 0;
    // The sector's landblock and a frame local to it.
    Position placement;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    // Null until the sector is rebuilt; holding it counts as one use of the source.
    FrillSource* source = nullptr;
};

// A drawn vertex: position in render axes (second axis up), light colour with the sway
// weight as alpha, the rotated normal packed into the specular colour, texture coordinates.
struct FrillVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::uint32_t diffuse = 0;
    std::uint32_t specular = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(FrillVertex) == 28);
inline constexpr std::uint32_t kFrillVertexFormat = 0x1C2;
// Merged geometry is addressed with 16-bit indices.
inline constexpr std::uint32_t kFrillMaxSectorVertices = 65535;

struct FrillBatch {
    const void* texture = nullptr;
    bool materialFlag = false;
    bool opaquePass = true;
    bool reducible = true;
    float sway = 0.0f;
    std::vector<std::int32_t> records;
    std::uint32_t startIndex = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t perInstanceIndexCount = 0;
    std::uint32_t baseVertex = 0;
    std::uint32_t vertexCount = 0;
};

struct FrillSector {
    FrillSector();
    ~FrillSector();
    FrillSector(const FrillSector&) = delete;
    FrillSector& operator=(const FrillSector&) = delete;

    bool HasRecords() const { return !records.empty(); }
    // Gives every record's source up (last to first) and empties the records.
    void ClearRecords();
    // Drops the geometry and the batches; records and sources stay.
    void ReleaseGeometry();

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    CellLocation location;
    std::vector<FrillRecord> records;
    // The merged geometry; hasGeometry while it is built.
    bool hasGeometry = false;
    std::vector<FrillVertex> vertices;
    std::vector<std::uint16_t> indices;
    Vec3 boundsMin;
    Vec3 boundsMax;
    std::vector<FrillBatch> batches;
    std::int32_t generation = 0;
    double lastUsed = 0.0;
    bool listed = false;
    bool fadingIn = false;
    bool loaded = false;
    double fadeStart = 0.0;
    std::int32_t sortKey = 0;
};

// A frill kind's mesh as the first appearance part of its entity gives it.
struct FrillMeshVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f, v = 0.0f;
};
struct FrillMesh {
    std::vector<FrillMeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    float minZ = 0.0f;
    float maxZ = 0.0f;
    // The texture and flags of the material's first layer.
    const void* texture = nullptr;
    std::uint32_t layerFlags = 0;
};

// What the entity service hands back for a frill source: the properties the frills read
// (absent ones empty) and the mesh of the first appearance part.
struct FrillSourceEntity {
    std::string name;
    std::optional<bool> opaquePass; // property 1216
    std::optional<bool> reducible;  // property 2724
    std::optional<float> sway;      // property 1754
    std::shared_ptr<const FrillMesh> mesh;
    bool appearanceChangeApplied = false;
    bool createdShared = true;
};

class FrillEntityPort {
public:
    virtual ~FrillEntityPort() = default;
    // Starts the asynchronous creation of the shared entity; the service completes it through
    // FrillSource::OnEntityCreated. 0 when refused.
    virtual std::uint32_t CreateEntity(std::uint32_t dataId, FrillSource* listener) = 0;
    virtual void CancelCreation(std::uint32_t handle) { (void)handle; }
    virtual void ReturnEntity(const FrillSourceEntity* entity) { (void)entity; }
    // Applies a pending appearance change now.
    virtual void ApplyAppearance(const FrillSourceEntity* entity, bool forced) { (void)entity, (void)forced; }
};

class FrillSource {
public:
    explicit FrillSource(FrillEntityPort* entities) : m_entities(entities) {}
    FrillSource(const FrillSource&) = delete;
    FrillSource& operator=(const FrillSource&) = delete;

    void AddRef() { ++m_references; }
    void Release();
    void Load(std::uint32_t dataId);
    void OnEntityCreated(const FrillSourceEntity* entity, int status);

    std::uint32_t dataId = 0;
    std::uint32_t creationHandle = 0;
    const FrillSourceEntity* entity = nullptr;
    bool loaded = false;
    bool failed = false;
    std::shared_ptr<const FrillMesh> mesh;
    bool opaquePass = true;
    bool reducible = true;
    float sway = 0.0f;
    double lastUsed = 0.0;
    std::int32_t useCount = 0;

private:
    ~FrillSource();
    FrillEntityPort* m_entities;
    int m_references = 1;
};

// The records of one cell of a landblock's 17 x 17 frill grid.
class FrillPlacementPort {
public:
    virtual ~FrillPlacementPort() = default;
    // False when the landblock is not there or has no frill placement data.
    virtual bool CellRecords(const CellLocation& block, std::int32_t cellX, std::int32_t cellY,
                             std::vector<FrillRecord>& out) = 0;
};

// The landscape lighting baked into each instance.
class FrillLightingPort {
public:
    virtual ~FrillLightingPort() = default;
    virtual void LightAt(const Position& placement, float rgba[4]) = 0;
};
