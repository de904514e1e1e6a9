// The particle systems of the scripts' particle nodes, started through the effects component
// (type 4) of the object they run on, and the ends of the scene's beams hung at the model
// frames of the entities they join.
#pragma once

#include <cstdint>

#include "engine/client/render/beam/BeamEffect.h"

// Installs the effects behind the particle nodes while the world manager exists; removing
// them logs what the nodes started.
void InstallScriptParticleEffects();
void RemoveScriptParticleEffects();

// The frame a beam end takes on the entity while the effects are installed: the model's
// attachment frame for the end's bone type or holding location, else the scene's own frame of
// the entity. False when neither has one.
bool FindScriptBeamEntityFrame(std::uint64_t entity, const BeamDesc::Attachment& attachment, BeamEntityFrame& out);
