/*
 * Chooses the controller class and state data for the camera types the game overrides, and
 * installs that factory together with the player hooks its controllers read.
 */
#include "game/client/scriptglue/GameCameraControllerFactory.h"
#include "game/client/scriptglue/GameCameraControllers.h"

#include <new>

#include "engine/shared/database/DBAccess.h"

CameraController* GameCameraControllerFactory::Create(std::uint32_t type)
{
    switch (type) {
    case 1:
        return new (std::nothrow) gmThirdPersonCameraController();
    case 2:
        return new (std::nothrow) PlayerFirstPersonCameraController();
    default:
        return CameraControllerFactory::Create(type);
    }
}

DID GameCameraControllerFactory::GetStateDID(std::uint32_t type)
{
    if (type != 1)
        return CameraControllerFactory::GetStateDID(type);
    // Starts invalid, so a lookup that writes nothing leaves InvalidDID as the answer.
    DID did = InvalidDID;
    LookupMappedDID(did, kGameCameraStateKey, kCameraStateDIDMap);
    return did;
}

void InstallGameCameraControllerFactory()
{
    // Built on the first call only; later calls install the same object again.
    static GameCameraControllerFactory* const factory = new (std::nothrow) GameCameraControllerFactory();
    SetCameraControllerFactory(factory);
    InstallGameCameraPlayerHooks();
}
