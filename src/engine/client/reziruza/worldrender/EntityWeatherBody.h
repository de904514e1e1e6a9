// EntityWeatherBody: what the body weather reads of an entity (the local player), taken from
// its components at the moment it asks: the drawn position and scale of its render component,
// the pose of its animation component over the setup's bone parents, the bones its model
// enables, the landscape's water at it, its property 1014, and whether its model moves with
// this frame or only its effects' attachments follow.
//
// The body holds no references: Bind names the entity for the questions of one weather pass.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/client/reziruza/worldrender/WeatherEffects.h"
#include "engine/shared/position/Position.h"

class LandscapeWorldQueries;
class SkeletonDesc;
class WorldEntity;
struct BoneMatrix;

// The limbs of a pose: for each bone that has a parent and is enabled (a non-zero entry of
// enabled; a bone past its end is not), the segment from the parent's joint to the bone's. A
// joint is the translation of the bone's model-space matrix, scaled per axis and turned into
// the entity's frame.
void CollectWeatherLimbs(const SkeletonDesc& setup, const BoneMatrix* model, std::uint32_t bones,
                         const std::vector<std::uint8_t>& enabled, const Quaternion& turn, const Vec3& scale,
                         std::vector<WeatherBodySegment>& out);

class EntityWeatherBody final : public WeatherBody {
public:
    // Set on an entity that wades without leaving ripples.
    static constexpr std::uint32_t kNoRipplesProperty = 1014;

    // The entity of the next questions and the landscape whose water they read (null: no water
    // anywhere). False, and nothing bound, without the entity, its render or its model
    // component: there is no body to wet.
    bool Bind(WorldEntity* entity, LandscapeWorldQueries* water);
    WorldEntity* GetEntity() const noexcept { return m_entity; }

    const Position& GetPosition() override { return m_position; }
    // The water height is the plane's distance, negated while its normal points up.
    bool GetWaterHeight(float& height) override;
    bool SuppressesRipples() override;
    // Empty without an animation component, its setup or its pose. The first limbs found are
    // logged once.
    void GetBoneSegments(std::vector<WeatherBodySegment>& out) override;
    // The model's scene object is kept animating whatever its distance, or it was prepared for
    // this frame's view and is drawn in it.
    bool UpdatesThisFrame() override;
    void UpdateAttachments() override;

private:
    WorldEntity* m_entity = nullptr;
    LandscapeWorldQueries* m_water = nullptr;
    Position m_position;
    bool m_reported = false;
};
