// Landscape height fields: the ground (and ceiling) of an outdoor landblock collide through a
// kit surface that reads the landblock's own 16-bit height grid at query time, so no
// collision mesh is built for terrain.
//
// Geometry: 33 x 33 samples 5 units apart over the 160 x 160 landblock; sample grid[i * n + j]
// (n the grid's side length, indices clamped to n - 1) stands at landblock point
// (5 i, 5 j, sample * 2000 / 65535). Each quad is split along the diagonal the height source
// names for it (the default split unless the source says otherwise). The surface is built in
// landblock axes, so the landscape body stands at the landblock origin without rotation.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/region/LandBlockData.h"
#include "platform/physkit/PhysKit.h"

// A landblock's height grids (implemented by the landblock code). References are counted.
class LandblockHeightSource {
public:
    virtual void AddReference() = 0;
    virtual void RemoveReference() = 0;
    // The ground grid (ceiling false) or the ceiling grid: samples and side length; null when
    // the landblock has no such grid.
    virtual const std::uint16_t* GetHeightGrid(bool ceiling, int& sideLength) const = 0;
    virtual float GetMinHeight(bool ceiling) const = 0;
    virtual float GetMaxHeight(bool ceiling) const = 0;
    // Whether the quad at (i, j) is split from (i + 1, j) to (i, j + 1).
    virtual bool IsQuadSplitFlipped(int i, int j) const
    {
        (void)i;
        (void)j;
        return false;
    }

protected:
    ~LandblockHeightSource() = default;
};

// The landscape object of a landblock, as far as its collision is concerned.
class LandscapeCollisionObject {
public:
    // Whether the landscape carries a mesh of its own instead of the height grid.
    virtual bool HasOwnMesh() const = 0;
    // The collision shape of that mesh (no reference added), or null.
    virtual platform::physkit::KitShape* GetLandscapeCollisionShape() = 0;

protected:
    ~LandscapeCollisionObject() = default;
};

inline constexpr int kHeightFieldResolution = 33;
inline constexpr float kHeightFieldSpacing = 5.0f;
inline constexpr float kHeightFieldRadius = 0.05f;

// The grid index of the kit's (x, z) sample: i = min(x, n - 1), j = min(32 - z, n - 1).
int HeightFieldIndex(int x, int z, int sideLength) noexcept;

// The grid one height field reads; holds a reference on the source while a shape uses it.
class LandscapeHeightGrid final : public platform::physkit::KitHeightGrid {
public:
    LandscapeHeightGrid(LandblockHeightSource& source, bool ceiling);
    ~LandscapeHeightGrid();
    LandscapeHeightGrid(const LandscapeHeightGrid&) = delete;
    LandscapeHeightGrid& operator=(const LandscapeHeightGrid&) = delete;

    void RetainGrid() const override { ++m_references; }
    void ReleaseGrid() const override;
    int GetResolution() const override { return kHeightFieldResolution; }
    float GetSpacing() const override { return kHeightFieldSpacing; }
    // The height at landblock grid point (i, j), i along x, j along y.
    float GetHeight(int i, int j) const override;
    bool IsSplitFlipped(int i, int j) const override { return m_source.IsQuadSplitFlipped(i, j); }
    float GetMinHeight() const override { return m_source.GetMinHeight(m_ceiling); }
    float GetMaxHeight() const override { return m_source.GetMaxHeight(m_ceiling); }
    bool IsCeiling() const noexcept { return m_ceiling; }

private:
    LandblockHeightSource& m_source;
    bool m_ceiling;
    mutable int m_references = 0;
};

struct LandscapeShapeResult {
    platform::physkit::KitShape* shape = nullptr; // one reference for the caller
    platform::physkit::KitVector position;
    platform::physkit::KitQuaternion rotation;
    bool heightField = false;
};

// The landscape body's shape and pose: the height field of the ground or ceiling grid, or the
// landscape's own mesh shape when it carries one. False (nothing built) without a height
// source, or with an own mesh that has no collision shape.
bool BuildLandscapeShape(LandblockHeightSource* source, LandscapeCollisionObject* landscape, bool ceiling,
                         LandscapeShapeResult& out);
