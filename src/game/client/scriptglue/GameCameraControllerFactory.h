// GameCameraControllerFactory: the game's camera controller factory, installed in place of
// the engine's at start-up. It builds the game's own controllers for types 1 and 2, takes
// the game's own camera state data for type 1 (key 0x10000041 in DID map 15), and hands
// every other request to the engine's behaviour.
#pragma once

#include <cstdint>

#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/FirstPersonCameraControllers.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

inline constexpr std::uint32_t kGameCameraStateKey = 0x10000041;

// The game's controllers of types 1 and 2. Their members and behaviour belong to the game's
// camera code; they orbit and look as the engine's third- and first-person controllers do.
class gmCameraControllerType1 final : public ThirdPersonCameraController {
public:
    CameraController* Clone() const override { return new gmCameraControllerType1(*this); }
};

class gmCameraControllerType2 final : public FirstPersonCameraController {
public:
    CameraController* Clone() const override { return new gmCameraControllerType2(*this); }
};

class GameCameraControllerFactory final : public CameraControllerFactory {
public:
    CameraController* Create(std::uint32_t type) override;
    DID GetStateDID(std::uint32_t type) override;
};

// Makes the process-wide factory the game's (once; it lives for the whole process).
void InstallGameCameraControllerFactory();
