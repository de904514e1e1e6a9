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

class Archive;
class PFileNode;
class Position;
struct CameraStateParams;
struct CameraView;

// The operations the camera set drives; each default is what a controller without that
// behaviour does (nothing, false, full opacity). The camera records are the camera system's
// (engine/client/reziruza/camera/CameraTypes.h).
class CameraController {
public:
    virtual ~CameraController() = default;
    // The type number the controller is stored under (1 third person, 2 first person,
    // 3 cinematic, 4 flight).
    virtual std::uint32_t GetControllerType() const = 0;

    virtual void Serialize(Archive&) {}
    // The text form under node (the node's children are the field nodes); false without one.
    virtual bool ReadText(PFileNode*) { return false; }
    virtual bool WriteText(PFileNode*) { return false; }
    virtual void BeginMouseLook() {}
    virtual void EndMouseLook() {}
    virtual bool IsMouseLookActive() const { return false; }
    virtual void OnMouseMove(float, float) {}
    virtual void OnZoom(float, float, bool&) {}
    virtual void OnTurnKey(float) {}
    virtual void OnPitchKey(float) {}
    virtual void OnRollKey(float) {}
    virtual void OnLevel() {}
    virtual float GetTargetOpacity() { return 1.0f; }
    virtual void SetYaw(float) {}
    virtual void ResetYaw() {}
    virtual void MoveForward(float) {}
    virtual void MoveRight(float) {}
    virtual void MoveUp(float) {}
    virtual void OnFieldOfViewKey(float) {}
    virtual void SetMouseLookHeld(bool) {}
    virtual bool IsKeyTurnCoupled() const { return false; }
    virtual void SetAlignToSlope(bool) {}
    virtual void SetUnderwater(bool) {}
    virtual bool TurnsPlayerOnSwitch() const { return true; }
    virtual bool Zooms() const { return false; }
    // A member-wise copy for a camera on the stack; null when the controller cannot be copied.
    virtual CameraController* Clone() const { return nullptr; }
    virtual void Activate(const CameraStateParams&, bool /*useParams*/, bool /*keepState*/) {}
    virtual void Update(const CameraStateParams&, const Position& /*camera*/, float /*dt*/, bool /*live*/) {}
    // False when the controller has no view to give (the view is left as it was).
    virtual bool GetView(const CameraStateParams&, CameraView&) { return false; }
    virtual bool IsInteractive() const { return true; }
};

// Makes the engine's controller of a type 1 to 4, or null.
using EngineCameraControllerMaker = CameraController* (*)(std::uint32_t type);
void SetEngineCameraControllerMaker(EngineCameraControllerMaker maker) noexcept;
bool HasEngineCameraControllerMaker() noexcept;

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
