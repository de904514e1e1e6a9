// The program's answers to the world manager: the local player through the entity access
// layer, object maintenance's pending creations, the notices, the render device's clear and
// the frame-rate meter; and the world data cache over the client data-file cache.
#pragma once

#include <memory>

class WorldManagerServices;
class WorldDataCache;

std::unique_ptr<WorldManagerServices> MakeProgramWorldManagerServices();
std::unique_ptr<WorldDataCache> MakeProgramWorldDataCache();
