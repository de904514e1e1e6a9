// The engine's camera controllers as the controller factory makes them, and the world
// manager's camera rig over the camera set.
#pragma once

#include <cstdint>
#include <memory>

class CameraController;
class CameraRig;

// Kinds 1 to 4: the third-person, first-person, cinematic and flight controllers; other
// kinds: null.
CameraController* MakeEngineCameraController(std::uint32_t kind);

// Installs the engine's controllers in the controller factory, the data-type-13 cache, the
// camera clock (the frame time) and the world manager's camera rig factory.
void InstallEngineCameraSystem();

// The world manager's camera rig: a camera set over the database's descriptions.
std::unique_ptr<CameraRig> MakeCameraSetRig();
