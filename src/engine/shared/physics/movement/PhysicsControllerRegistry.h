// The controller types scripts may put on an entity's movement stack: a type names the class
// its controller is made from (a movement mode of that kind when the layer that builds the
// modes installed their creator, else the class filed in ControllerTypeClasses) and, in map 25
// of the database's master map, the movement properties a controller of the type starts with.
// Created on first use and kept for the life of the process. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "platform/base/Result.h"

class MovementController;

// Makes the movement mode of a kind (one reference in out): E_INVALIDARG for a kind it has no
// class for, E_FAIL when the class makes no mode.
using MovementModeCreator = HRESULT (*)(std::uint32_t kind, MovementController** out);
// Installs the creator the registry asks first (null: none).
void SetMovementModeCreator(MovementModeCreator creator) noexcept;
bool HasMovementModeCreator() noexcept;

class PhysicsControllerRegistry {
public:
    static constexpr std::uint32_t kDefaultPropertiesMap = 25;

    static PhysicsControllerRegistry& Get();

    // The data id of the type's default movement properties; the invalid id when the map has
    // none (or no database is up).
    DID GetDefaultPropertiesId(std::uint32_t type) const;
    // A new controller of the type, one reference for the caller: the movement mode of that kind
    // when the installed creator has one, else one of the class filed for the type; E_INVALIDARG
    // (out null) for a type neither knows, E_FAIL when the class makes no controller.
    HRESULT CreateController(std::uint32_t type, MovementController*& out) const;

private:
    PhysicsControllerRegistry() = default;
};
