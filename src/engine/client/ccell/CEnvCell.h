// CEnvCell: the client's indoor environment cell. Beyond the engine cell it carries the render
// geometry that its structure object names, a private copy of that mesh once surfaces are
// overridden, an on-demand slope-coloured mesh of its physics shape, and the three stored
// flags that the engine and render parts read.
//
// Guarantees: a missing geometry, surface, material or surface table makes the operation
// answer false or skips only its entry; an override whose part lies outside the mesh fails
// that entry and writes nothing; the shared mesh is never changed (overrides go to the
// private copy). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/region/EnvCell.h"

class DBObject;
class RenderMesh;
class SceneObject;
class CEnvCell;

// One surface override of a cell mesh part: a surface (data type 31) and a material (81) for
// the part's material entry; the sub-index is the table's and unused here.
struct CellSurfaceOverride {
    DID surface = InvalidDID;
    DID material = InvalidDID;
    std::uint32_t part = 0;
    std::uint32_t subIndex = 0;
};

// The surface set that selects a cell's overrides (property 1359).
struct CellSurfaceSet {
    DID id = 0;
    float value = 0.0f;
    bool operator==(const CellSurfaceSet&) const = default;
};

// The world renderer's notices of cells entering and leaving the world (the renderer makes
// and drops their scene objects). Not owned; none until the renderer installs itself.
class CellWorldObserver {
public:
    virtual ~CellWorldObserver() = default;
    virtual void OnCellObjectAdded(CEnvCell& cell) = 0;
    virtual void OnCellObjectRemoved(CEnvCell& cell) = 0;
};
void SetCellWorldObserver(CellWorldObserver* observer);
CellWorldObserver* GetCellWorldObserver();

class CEnvCell : public EnvCell {
public:
    static constexpr std::uint32_t kSurfaceSetProperty = 1359;
    static constexpr std::uint32_t kSurfaceTableKey = 159;
    static constexpr std::uint32_t kSurfaceTableMap = 15;

    CEnvCell() = default;
    ~CEnvCell() override;

    // The structure for the engine, then the render geometry of the same object.
    bool LoadStructure(DID structure) override;
    bool LoadGeometry(DID geometry);
    bool ApplySurfaceOverrides(const std::vector<CellSurfaceOverride>& overrides);
    bool ApplySurfaceSet();
    void SetPosition(const Position& position) override;
    bool ApplyProperty(const PropertyValue& value) override;
    bool ApplyProperties(const PropertyCollection& values) override;
    // The engine's attachment (the in-world state), then the world renderer is told.
    bool Attach(const LBICellRecordRef& record, CellCollisionHost& host) override;
    bool AddToWorld();

    // The segment from start along direction (its length is the segment's); on a hit the
    // fraction and the point are written. Without a mesh instance nothing is written.
    bool TestSegment(const Vec3& start, const Vec3& direction, float& fraction, Vec3& hit);
    void GetWorldMatrix(Matrix4& out) const;
    // The slope-coloured mesh of the cell's physics shape, built on first use (null when the
    // shape gives no polygons).
    RenderMesh* EnsureShapeMesh();

    DBObject* geometry = nullptr;
    RenderMesh* sharedMesh = nullptr;
    RenderMesh* meshInstance = nullptr;
    RenderMesh* shapeMesh = nullptr;
    SceneObject* sceneObject = nullptr;
    CellSurfaceSet surfaceSet;
    bool flag102 = false;
    bool flag1217 = false;
    bool flag432 = false;

private:
    void ReleaseMeshes();
    bool m_privateInstance = false;
    bool m_announced = false;
};
