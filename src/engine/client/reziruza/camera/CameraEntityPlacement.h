// The camera placement over the real world: the camera entity is a client-only entity made
// by the entity factory from the description's CameraEntity, its segment query a ray through
// the physics query service that ignores the entity itself, and its move one step of the
// entity's physics component from the look-at point.
#pragma once

#include <memory>

class CameraPlacementWorld;

std::unique_ptr<CameraPlacementWorld> MakeEntityCameraPlacement();
