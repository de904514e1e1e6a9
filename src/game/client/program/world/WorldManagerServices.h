// The program's answers to the world manager: the local player through the entity access
// layer, object maintenance's pending creations, the notices, the render device's clear and
// the frame-rate meter; the world data cache over the client data-file cache; and the
// camera targets.
#pragma once

#include <memory>

class WorldManagerServices;
class WorldDataCache;
class CameraTargetResolver;
class CameraPlayer;

std::unique_ptr<WorldManagerServices> MakeProgramWorldManagerServices();
std::unique_ptr<WorldDataCache> MakeProgramWorldDataCache();
// The client entity factory's requests load the entity's data through the data-file cache
// first; removing them leaves requests still loading unanswered (the world is stopping).
void InstallProgramEntityRequests();
void RemoveProgramEntityRequests();
// Camera targets through the entity access layer: an entity by id, the local player without
// one; the look-at offset is the target's offset and the extra offset in its frame.
std::unique_ptr<CameraTargetResolver> MakeProgramCameraTargetResolver();
// The local player as the camera set sees it (size, property 292, target movement, 1381).
std::unique_ptr<CameraPlayer> MakeProgramCameraPlayer();
