// The radius and height of an entity's model, as the engine's range and reach checks measure
// it: the first and second size of the physics data the entity's model component loaded; and
// what a preview zooms by: that data's first vector as the model's extent, with the same two
// sizes as its view factors. An
// entity without a model component has no extent to give, so it cannot be measured; a model
// whose physics data is not loaded yet is a point (both sizes 0).
#pragma once

#include "engine/shared/entity/access/EntityPhysicsAccess.h"

class ProgramModelMetrics final : public EntityModelMetrics {
public:
    // Installs itself as the entity access layer's model measure for as long as it lives.
    ProgramModelMetrics();
    ~ProgramModelMetrics();
    ProgramModelMetrics(const ProgramModelMetrics&) = delete;
    ProgramModelMetrics& operator=(const ProgramModelMetrics&) = delete;

    bool GetRadiusAndHeight(WorldEntity* entity, float& radius, float& height) override;
    bool GetViewExtent(WorldEntity* entity, Vec3& extent, float& firstFactor, float& secondFactor) override;
};
