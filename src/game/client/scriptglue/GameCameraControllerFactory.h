// GameCameraControllerFactory: the game's camera controller factory, installed in place of
// the engine's at start-up. It builds the game's own controllers for types 1 and 2, takes
// the game's own camera state data for type 1 (key 0x10000041 in DID map 15), and hands
// every other request to the engine's behaviour.
#pragma once

#include <cstdint>

#include "engine/client/entity/CameraControllerFactory.h"
#include "game/client/scriptglue/GameCameraControllers.h"

inline constexpr std::uint32_t kGameCameraStateKey = 0x10000041;

class GameCameraControllerFactory final : public CameraControllerFactory {
public:
    CameraController* Create(std::uint32_t type) override;
    DID GetStateDID(std::uint32_t type) override;
};

// Makes the process-wide factory the game's (once; it lives for the whole process).
void InstallGameCameraControllerFactory();
