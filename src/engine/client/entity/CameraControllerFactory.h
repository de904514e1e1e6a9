// CameraControllerFactory: how the camera system makes its controllers. It never constructs
// one itself: it asks the one process-wide factory for a controller of a stored type and for
// the data id of a type's camera state data. The engine's factory knows types 1 to 4; the
// game installs a factory of its own at start-up that replaces some types and hands the
// others to this base behaviour.
//
// The engine's own controllers belong to the camera system; until it provides them through
// SetEngineCameraControllerMaker, the base behaviour makes none (null, which the camera
// system treats as a failed read).
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

class CameraController {
public:
    virtual ~CameraController() = default;
    // The type number the controller is stored under.
    virtual std::uint32_t GetControllerType() const = 0;
};

// Makes the engine's controller of a type 1 to 4, or null.
using EngineCameraControllerMaker = CameraController* (*)(std::uint32_t type);
void SetEngineCameraControllerMaker(EngineCameraControllerMaker maker) noexcept;

// The DID map and keys of the camera state data.
inline constexpr std::uint32_t kCameraStateDIDMap = 15;

class CameraControllerFactory {
public:
    virtual ~CameraControllerFactory() = default;
    // Types 1 to 4: the engine's controller of that type; any other type: null.
    virtual CameraController* Create(std::uint32_t type);
    // Type 1: key 10, type 2: key 46, type 4: key 141 in map 15; other types, and a key the
    // map does not hold, give the invalid DID.
    virtual DID GetStateDID(std::uint32_t type);
};

// The process-wide factory (not owned here), or null.
CameraControllerFactory* GetCameraControllerFactory() noexcept;
void SetCameraControllerFactory(CameraControllerFactory* factory) noexcept;
