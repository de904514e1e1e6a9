/*
 * Keeps two process-wide pointers, a maker function and a factory object, and gives the base
 * factory its behaviour. Create forwards to the installed maker, so SetEngineCameraControllerMaker
 * has to run before Create can return anything but null. The setters just overwrite the pointer
 * and release nothing, so an installed factory must outlive its use here.
 */
#include "engine/client/entity/CameraControllerFactory.h"

#include "engine/shared/database/DBAccess.h"

namespace camera_factory_detail {

EngineCameraControllerMaker g_engineCameraMaker = nullptr;
CameraControllerFactory* g_cameraControllerFactory = nullptr;

} // namespace camera_factory_detail

using namespace camera_factory_detail;

void SetEngineCameraControllerMaker(EngineCameraControllerMaker maker) noexcept
{
    g_engineCameraMaker = maker;
}
bool HasEngineCameraControllerMaker() noexcept { return g_engineCameraMaker != nullptr; }

CameraController* CameraControllerFactory::Create(std::uint32_t type)
{
    if (type < 1 || type > 4 || g_engineCameraMaker == nullptr)
        return nullptr;
    return g_engineCameraMaker(type);
}

DID CameraControllerFactory::GetStateDID(std::uint32_t type)
{
    // Remains the result for type 3, which has no case below although Create accepts it.
    DID did = InvalidDID;
    switch (type) {
    case 1:
        LookupMappedDID(did, 10, kCameraStateDIDMap);
        break;
    case 2:
        LookupMappedDID(did, 46, kCameraStateDIDMap);
        break;
    case 4:
        LookupMappedDID(did, 141, kCameraStateDIDMap);
        break;
    default:
        break;
    }
    return did;
}

CameraControllerFactory* GetCameraControllerFactory() noexcept
{
    return g_cameraControllerFactory;
}

void SetCameraControllerFactory(CameraControllerFactory* factory) noexcept
{
    g_cameraControllerFactory = factory;
}
