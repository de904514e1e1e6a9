// The hooks of the scene's beams that the program can serve from the world: attachment frames
// of entities found by InstanceID, beam materials (type 54) held from the database until
// shutdown, and particle effects made by the particle factory (description or fork systems).
// Head entities stay unset until their owner serves them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/beam/SceneBeams.h"

class Position;

// The frame of an entity at that position, relative to the viewer's block origin (the common
// reference of the scene's beams): the bone offset turned by the entity's orientation, and the
// middle of its height when the attachment asks for the bounding box centre.
BeamEntityFrame MakeBeamEntityFrame(const Position& viewer, const Position& entity, float height,
                                    const BeamDesc::Attachment& attachment);

void InstallSceneBeamServices();
// Releases the held materials and takes the hooks out again.
void ShutdownSceneBeamServices();
std::uint32_t GetSceneBeamMaterialsHeld();
