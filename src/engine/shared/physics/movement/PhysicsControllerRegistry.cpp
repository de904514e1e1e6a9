/*
 * Makes movement controllers by type, asking an installed creator function first and the classes
 * filed in ControllerTypeClasses second. The creator pointer is file-wide rather than part of the
 * registry object, so installing another changes what later CreateController calls return.
 */
#include "engine/shared/physics/movement/PhysicsControllerRegistry.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"

namespace {

MovementModeCreator g_modeCreator = nullptr;

} // namespace

void SetMovementModeCreator(MovementModeCreator creator) noexcept
{
    g_modeCreator = creator;
}
bool HasMovementModeCreator() noexcept { return g_modeCreator != nullptr; }

PhysicsControllerRegistry& PhysicsControllerRegistry::Get()
{
    static PhysicsControllerRegistry registry;
    return registry;
}

DID PhysicsControllerRegistry::GetDefaultPropertiesId(std::uint32_t type) const
{
    DID found = InvalidDID;
    return LookupMappedDID(found, type, kDefaultPropertiesMap);
}

HRESULT PhysicsControllerRegistry::CreateController(std::uint32_t type, MovementController*& out) const
{
    out = nullptr;
    if (g_modeCreator != nullptr) {
        const HRESULT made = g_modeCreator(type, &out);
        // Only E_INVALIDARG, meaning an unknown kind, falls through to the class table; success or
        // another failure is final.
        if (made != E_INVALIDARG) return made;
        out = nullptr;
    }
    CLSID classId{};
    if (!ControllerTypeClasses::Find(type, classId)) return E_INVALIDARG;
    // The class is asked for MovementController::InterfaceId, which is what the cast from the
    // untyped result relies on.
    out = static_cast<MovementController*>(ControllerTypeClasses::Create(type, MovementController::InterfaceId));
    return out != nullptr ? S_OK : E_FAIL;
}
