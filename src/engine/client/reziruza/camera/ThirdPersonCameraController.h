// ThirdPersonCameraController (kind 1): orbits its target at the zoom distance, looking at a
// point above it; yaw, pitch and zoom each glide with their own half-life. The yaw is held
// relative to the target's facing, or in world terms when the mouse is detached or mouse look
// says so. Zooming in past the minimum distance asks the camera set for a switch.
#pragma once

#include <span>

#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraReflection.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/shared/gametime/DampedValues.h"

class ThirdPersonCameraController : public CameraFieldForms<ThirdPersonCameraController> {
public:
    static constexpr std::uint32_t kKind = 1;

    ThirdPersonCameraController();

    std::uint32_t GetControllerType() const override { return kKind; }
    // The reflected fields in order, and the class made from them.
    static std::span<const CameraField> Fields();
    static const ReflectedClass* Class();
    void BeginMouseLook() override;
    void EndMouseLook() override;
    bool IsMouseLookActive() const override { return m_mouseLook; }
    void OnMouseMove(float dx, float dy) override;
    void OnZoom(float amount, float wheelSteps, bool& switchRequest) override;
    void OnTurnKey(float amount) override;
    void OnPitchKey(float amount) override;
    float GetTargetOpacity() override;
    void SetYaw(float heading) override;
    void ResetYaw() override;
    void SetMouseLookHeld(bool held) override { m_mouseLookHeld = held; }
    bool IsKeyTurnCoupled() const override { return m_mouseLookHeld; }
    void SetAlignToSlope(bool on) override { m_alignToSlope = on; }
    void SetUnderwater(bool on) override { m_underwater = on; }
    bool Zooms() const override { return true; }
    CameraController* Clone() const override { return new ThirdPersonCameraController(*this); }
    void Activate(const CameraStateParams& params, bool useParams, bool keepState) override;
    void Update(const CameraStateParams& params, const Position& camera, float dt, bool live) override;
    bool GetView(const CameraStateParams& params, CameraView& out) override;

    // Restores the description's values a previous target's settings replaced, then applies
    // the settings of this target (0: the local player) for kind 1, where it carries any.
    virtual void ApplyTargetOverrides(CameraInstanceID target);
    // The ground normal around a point for a view heading (degrees, compass): four rays of
    // length 2 straight down; hits steeper than 45 degrees do not count. False without one.
    static bool ProbeGround(const Position& at, float heading, Vec3& normal);

    // The signed yaw limits applied to a heading (yaw 190 compares as -170).
    static float ConstrainSignedYaw(float heading, float low, float high);
    // The yaw and pitch the controller is heading for, in degrees (tests, the game's subclass).
    float GetYawTarget() const { return m_yaw.target.GetDegrees(); }
    float GetPitch() const { return m_pitch; }
    float GetZoomTarget() const { return m_zoom.target; }
    bool IsActivated() const { return m_activated; }

    // Reflected fields (defaults of a new controller).
    float angleSpringHalfLife = 1.0f;
    float zoomSpringHalfLife = 1.0f;
    float targetSpringHalfLife = 1.0f;
    CameraTargetInfo targetInfo;
    bool constrainPitch = false;
    float pitchConstrainHigh = 0.0f;
    float pitchConstrainLow = 0.0f;
    bool constrainYaw = false;
    Vec3 offsetRange;
    float yawConstrainHigh = 0.0f;
    float yawConstrainLow = 0.0f;
    bool mouseLookRotationRelativeToTarget = true;
    bool detachedMouse = false;
    float minDistance = 1.0f;
    float maxDistance = 10.0f;
    float initialFOV = 65.0f;
    float initialPitch = 0.0f;
    float initialYaw = 0.0f;
    float initialDistance = 0.0f;
    bool supportsAlignToSlope = true;
    float minimumTargetHeight = 0.0f;
    float targetFadeDistance = 0.0f;
    float targetFadeOpacity = 1.0f;
    float lookAtOffsetSpringHalfLife = 0.5f;

protected:
    // A derived controller that holds the yaw in world terms of its own (a target lock).
    virtual bool HoldsWorldYaw() const { return false; }
    bool WorldYawMode() const;
    // After the world-yaw mode may have changed (wasWorld: the mode before), the yaw keeps the
    // camera's heading: target facing added on entering world terms, taken off on leaving them.
    void RebaseYaw(bool wasWorld);
    // The followed target's rotation becomes the rotation spring's value now; false without one.
    bool TakeTargetRotation();
    // The mouse-look byte alone, without re-basing the yaw.
    void SetMouseLookFlag(bool on) noexcept { m_mouseLook = on; }
    static float FacingOf(const Quaternion& rotation);
    DampedHeading& YawSpring() noexcept { return m_yaw; }
    DampedFloat& ZoomSpring() noexcept { return m_zoom; }
    DampedQuaternion& RotationSpring() noexcept { return m_targetRotation; }

private:
    Quaternion CameraRotation(double now);
    Heading ClampYaw(const Heading& heading) const;
    float ClampPitch(float pitch) const;
    bool Resolve(Position& out);

    bool m_activated = false;
    bool m_wasLive = false;
    bool m_mouseLook = false;
    bool m_mouseLookHeld = false;
    bool m_alignToSlope = false;
    bool m_underwater = false;
    DampedHeading m_yaw;
    float m_pitch = 0.0f;
    float m_pitchOffset = 0.0f;
    DampedQuaternion m_targetRotation;
    DampedFloat m_zoom;
    TimedPosition m_targetPosition;
    DampedVector3 m_lookOffset;
    Vec3 m_lookAtOffset;
    DampedFloat m_opacity;
    CameraInstanceID m_lastTarget = 0;
    DampedFloat m_slopePitch;
    // The description's values, while a target's settings replace them.
    float m_saved[7] = {};
    bool m_overridden = false;
};
