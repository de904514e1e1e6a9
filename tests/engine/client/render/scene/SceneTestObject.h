// A scene object kind for tests: placed by a Position, bounded by a settable local box, with
// counters for the neighbour notifications and optional mesh and shape answers.
#pragma once

#include <cstdint>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/position/Position.h"

// The outdoor place test objects start in, where a test's viewer stands too.
inline Position SceneTestPlace()
{
    Position place;
    place.region = 1;
    place.blockX = 10;
    place.blockY = 10;
    place.cell = CellOutside;
    return place;
}

class SceneTestObject : public SceneObject {
public:
    explicit SceneTestObject(std::uint32_t objectKind = KindEntity)
    {
        SetKind(objectKind);
        box = BoundingBox(Vec3{-1.0f, -1.0f, -1.0f}, Vec3{1.0f, 1.0f, 1.0f});
        position = SceneTestPlace();
    }
    ~SceneTestObject() override
    {
        if (destroyed != nullptr) ++*destroyed;
    }

    void GetPosition(Position& out) const override { out = position; }
    const Position* GetPositionPointer() const override { return &position; }
    void UpdateTransform(const CellLocation& renderOrigin) override
    {
        ++transformUpdates;
        if (!transformDirty) return;
        ApplyTransform(position.frame.ToMatrix(), renderOrigin.BlockDisplacement(position));
    }
    void UpdateTransformForced(const CellLocation& renderOrigin) override
    {
        forcedUpdate = true;
        UpdateTransform(renderOrigin);
    }
    const BoundingBox& GetLocalBounds() const override { return box; }
    void OnNeighbourAdded(SceneObject&) override { ++added; }
    void OnNeighbourRemoved(SceneObject&) override { ++removed; }
    bool PickMesh(const Ray&, float& fraction, std::uint32_t& part) override
    {
        if (meshFraction < 0.0f) return false;
        fraction = meshFraction;
        part = 0;
        return true;
    }
    bool InheritsFlagItself() const override { return inheritsItself; }
    // The plain fade and preparation, which read no distance.
    DistanceReading ReadsViewDistance() const override { return DistanceReading::None; }

    // Places the object at an offset of its block and brings its transform up to date.
    void PlaceAt(const Vec3& offset, const CellLocation& renderOrigin)
    {
        position.frame.origin = offset;
        MarkSubtreeDirty();
        UpdateTransform(renderOrigin);
    }

    Position position;
    BoundingBox box;
    int added = 0;
    int removed = 0;
    int transformUpdates = 0;
    float meshFraction = -1.0f;
    bool inheritsItself = false;
    int* destroyed = nullptr;
};
