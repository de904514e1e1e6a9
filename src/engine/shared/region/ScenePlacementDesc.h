// ScenePlacementDesc: the rule by which a scene scatters objects over the landscape — how
// often, how far offset, turned and scaled, how the object sits on the ground and the water,
// which heights and slopes it accepts and which variants it places.
//
// Every random choice is HashNoise of the two placement coordinates and a salt plus a fixed
// step, never the process generator, so every client places the same objects at the same
// spots. The landblock placement code owns the loop and calls these operations in its order.
//
// Reading refuses variant counts beyond the bytes left and variant kinds outside 1 to 4; a
// stored bool other than 0 or 1 records E_FAIL. The maximum of belowGround is not stored and
// is 0.0002 after every read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"

class Archive;
class DataIDSet;
class Frame;
class Plane;
struct SceneVariant;

// Scenes nest through data (a variant naming another scene); the placement code stops a chain
// deeper than this and treats the scene beyond as missing.
inline constexpr std::uint32_t kMaxSceneNestingDepth = 32;

struct VerticalLimit {
    std::uint32_t mode = 1;
    float min = -0.0002f;
    float max = 0.0002f;

    // Mode 0 rejects, 1 needs value >= min, 2 needs min <= value <= max, others accept.
    bool Accepts(float value) const;
};

// A ground vertex the footprint check samples, with its normal.
struct PlacementVertex {
    Vec3 point;
    Vec3 normal;
};

class ScenePlacementDesc {
public:
    enum DrawMode : std::uint32_t { kDrawHashed = 0, kDrawMinimum = 1, kDrawMaximum = 2 };

    ScenePlacementDesc();
    virtual ~ScenePlacementDesc();
    ScenePlacementDesc(const ScenePlacementDesc&) = delete;
    ScenePlacementDesc& operator=(const ScenePlacementDesc&) = delete;

    virtual void Serialize(Archive& archive);
    // Adds the target ids of its variants (flag 16).
    virtual void CollectDependencies(DataIDSet& set);

    bool PassesFrequency(std::int32_t x, std::int32_t y, std::uint32_t salt) const;
    bool IsCountReached(std::uint32_t placed) const { return maxCount != 0 && placed >= maxCount; }
    bool IsNormalAccepted(const Plane& ground) const;
    float GetSpacingRadius(const Vec3& scale) const;
    float GetFootprintRadius(const Vec3& scale) const;
    // False for a scaleMode above 8.
    bool ComputeScale(std::int32_t x, std::int32_t y, std::uint32_t salt, Vec3& scale) const;
    void ApplyOffset(std::int32_t x, std::int32_t y, std::uint32_t salt, Frame& object, const Vec3& scale,
                     std::uint32_t drawMode) const;
    bool Place(std::int32_t x, std::int32_t y, std::uint32_t salt, std::uint32_t drawMode, const Plane& ground,
               bool hasWater, const Plane& water, Frame& object, const Vec3& scale, Vec3& outScale) const;
    bool CheckFit(const Frame& object, const Plane& ground, bool hasWater, const Plane& water) const;
    bool CheckVertexNormals(const std::vector<PlacementVertex>& vertices, float referenceHeading) const;

    Vec3 offsetMin{0.0f, 0.0f, 0.0f};
    Vec3 offsetMax{0.0f, 0.0f, 0.0f};
    std::uint32_t heightMode = 0;
    float headingMin = 0.0f, headingMax = 0.0f;
    float angle2Min = 0.0f, angle2Max = 0.0f;
    float angle3Min = 0.0f, angle3Max = 0.0f;
    float frequency = 1.0f;
    Vec3 scaleMin{1.0f, 1.0f, 1.0f};
    Vec3 scaleMax{1.0f, 1.0f, 1.0f};
    std::uint32_t scaleMode = 4;
    float stretchReferenceHeight = 1.0f;
    bool offsetScaled = true;
    bool multiplyScale = true;
    bool composeRotation = true;
    bool localOffset = true;
    bool spacingExempt = false;
    bool skipFit = false;
    bool alignToGround = false;
    bool faceSlope = false;
    bool spacingUsesScale = true;
    bool spacingUsesZ = false;
    bool footprintUsesScale = true;
    bool spareFlag = false;
    float normalZMax = 1.0f, normalZMin = 0.0f;
    float heightMin = -3.4028235e38f, heightMax = 3.4028235e38f;
    VerticalLimit aboveGround{1, -0.0002f, 0.0002f};
    VerticalLimit aboveWater{1, -0.0002f, 0.0002f};
    VerticalLimit belowWater{1, -0.0002f, 0.0002f};
    VerticalLimit waterDepth{0, -0.0002f, 0.0002f};
    VerticalLimit belowGround{2, -0.0002f, 0.0002f};
    float spacingRadius = 0.1f;
    float footprintRadius = 0.0f;
    float vertexNormalZMax = 0.0f, vertexNormalZMin = 0.0f;
    float normalPairCosMin = -1.0f;
    float aspectAngleMax = 360.0f;
    std::uint32_t maxCount = 0;
    float spareValue = 1.0f;
    std::vector<std::unique_ptr<SceneVariant>> variants;

private:
    void Orient(std::int32_t x, std::int32_t y, std::uint32_t salt, std::uint32_t drawMode, const Plane& ground,
                Frame& object) const;
};
