// The scene's list of beams and the ports it runs through in the program: the parts drawn on
// the current render device, the frame clock, and hooks the entity, material and particle
// owners install (without them a beam finds no entity, has no material and draws nothing).
// Script nodes create beams through GetSceneBeamManager(). Main thread only.
#pragma once

#include "engine/client/render/beam/BeamEffect.h"

struct SceneBeamHooks {
    bool (*findEntityFrame)(std::uint64_t entity, const BeamDesc::Attachment& attachment,
                            BeamEntityFrame& out) = nullptr;
    bool (*loadMaterial)(std::uint32_t did) = nullptr;
    bool (*isMaterialReady)(std::uint32_t did) = nullptr;
    // Draws a part's triangles with its material; false when nothing was drawn. Without it a
    // part draws with the device's current state.
    bool (*drawPart)(std::uint32_t material, const BeamVertex* vertices, std::uint32_t primitives) = nullptr;
    BeamParticleEffect* (*createParticleEffect)(std::uint32_t did) = nullptr;
    void (*destroyParticleEffect)(BeamParticleEffect* effect) = nullptr;
    BeamHeadEntity* (*createHeadEntity)(std::uint32_t did) = nullptr;
    void (*destroyHeadEntity)(BeamHeadEntity* entity) = nullptr;
};
SceneBeamHooks& GetSceneBeamHooks();

BeamEffectList& GetSceneBeamList();
BeamManager& GetSceneBeamManager();
// Once per frame before the scene is sorted, and after its translucent objects.
void UpdateSceneBeams();
void DrawSceneBeams(const Vec3& camera);
