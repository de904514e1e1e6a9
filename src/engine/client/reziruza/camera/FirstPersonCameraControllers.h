// The two small controllers: FirstPersonCameraController (kind 2) looks out of the target's
// eyes, with yaw and pitch from the mouse and keys; zooming out asks to leave it.
// CinematicCameraController (kind 3) follows the request's own target with position and
// rotation springs and looks along the request's offset and angles; it takes no input and
// snaps to its target whenever it becomes live again.
#pragma once

#include <span>

#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraReflection.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/shared/gametime/DampedValues.h"

class FirstPersonCameraController : public CameraFieldForms<FirstPersonCameraController> {
public:
    static constexpr std::uint32_t kKind = 2;

    FirstPersonCameraController();

    std::uint32_t GetControllerType() const override { return kKind; }
    // The reflected fields in order, and the class made from them.
    static std::span<const CameraField> Fields();
    static const ReflectedClass* Class();
    void BeginMouseLook() override;
    void EndMouseLook() override { m_mouseLook = false; }
    bool IsMouseLookActive() const override { return m_mouseLook; }
    void OnMouseMove(float dx, float dy) override;
    void OnZoom(float amount, float wheelSteps, bool& switchRequest) override;
    void OnTurnKey(float x) override;
    void OnPitchKey(float x) override;
    bool IsKeyTurnCoupled() const override { return true; }
    CameraController* Clone() const override { return new FirstPersonCameraController(*this); }
    void Activate(const CameraStateParams& params, bool useParams, bool keepState) override;
    void Update(const CameraStateParams& params, const Position& camera, float dt, bool live) override;
    bool GetView(const CameraStateParams& params, CameraView& out) override;

    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }

    float initialFOV = 65.0f;
    bool constrainPitch = false;
    float pitchConstrainHigh = 0.0f;
    float pitchConstrainLow = 0.0f;
    CameraTargetInfo targetInfo;
    float initialYaw = 0.0f;
    float lookFromOffsetSpringHalfLife = 0.5f;

private:
    bool Resolve(Position& out, Vec3& offset);

    bool m_activated = false;
    bool m_wasLive = false;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    bool m_mouseLook = false;
    DampedVector3 m_lookFrom;
};

class CinematicCameraController : public CameraFieldForms<CinematicCameraController> {
public:
    static constexpr std::uint32_t kKind = 3;

    CinematicCameraController();

    std::uint32_t GetControllerType() const override { return kKind; }
    // The reflected fields in order, and the class made from them.
    static std::span<const CameraField> Fields();
    static const ReflectedClass* Class();
    bool IsInteractive() const override { return false; }
    CameraController* Clone() const override { return new CinematicCameraController(*this); }
    void Activate(const CameraStateParams& params, bool useParams, bool keepState) override;
    void Update(const CameraStateParams& params, const Position& camera, float dt, bool live) override;
    bool GetView(const CameraStateParams& params, CameraView& out) override;
    bool IsActivated() const { return m_activated; }

    float initialFOV = 65.0f;
    float targetSpringHalfLife = 1.0f;
    float angleSpringHalfLife = 1.0f;

private:
    bool m_activated = false;
    TimedPosition m_targetPosition;
    DampedQuaternion m_targetRotation;
};
