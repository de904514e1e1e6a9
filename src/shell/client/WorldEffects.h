// The world's surface effects while the render engine runs: the decal manager and the decal
// volume table of the scene renderer, the frill engine streaming the landscape's ground cover
// and the water interaction. Started after the scene render, stepped once a frame from the
// render engine's frame and stopped before the scene render shuts down.
#pragma once

class DecalManager;
class DecalVolumeTable;
class FrillEngine;
class WaterInteraction;

// Each returns false (and logs nothing) when already started.
bool StartWorldEffects();
void UpdateWorldEffects();
void StopWorldEffects();

// What the world manager asks of the frills: the world changed under them (every sector is
// made again), or the landscape lighting changed (sectors are rebuilt with the new light).
// Nothing while stopped.
void RestartWorldFrills();
void InvalidateWorldFrillLighting();

// Null while stopped; a null manager means decals are off.
DecalManager* GetWorldDecalManager();
DecalVolumeTable* GetWorldDecalVolumes();
FrillEngine* GetFrillEngine();
WaterInteraction* GetWaterInteraction();
