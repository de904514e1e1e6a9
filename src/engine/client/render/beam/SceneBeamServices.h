// The hooks of the scene's beams that the program can serve from the world: attachment frames
// of entities found by InstanceID, beam materials (type 54) held from the database until
// shutdown and drawn pass by pass, particle effects made by the particle factory (description or fork systems), and
// head entities made by the entity service from their descriptions (data type 69). Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/client/render/beam/SceneBeams.h"

class DBObject;
class Position;

// The frame of an entity at that position, relative to the viewer's block origin (the common
// reference of the scene's beams): the bone offset turned by the entity's orientation, and the
// middle of its height when the attachment asks for the bounding box centre.
BeamEntityFrame MakeBeamEntityFrame(const Position& viewer, const Position& entity, float height,
                                    const BeamDesc::Attachment& attachment);

// A head entity from a description of data type 69, made by the entity service; null for
// another description, without a service or when it makes none. The entity is asked to go
// when the head is destroyed.
BeamHeadEntity* CreateBeamHeadEntity(DBObject* description);

void InstallSceneBeamServices();
// Releases the held materials and takes the hooks out again.
void ShutdownSceneBeamServices();
std::uint32_t GetSceneBeamMaterialsHeld();
// Beam parts drawn with their materials over the whole process.
std::uint64_t CountSceneBeamPartsDrawn();
