// FlightCameraController (kind 4): a free-flying camera that starts at its target and then
// moves and turns on its own, directly with the input or, in physics mode, through velocities
// the input accelerates and air friction slows. Its speeds are the process-wide
// "FlightCamera.*" variables, registered (with the two "MakeFPS" commands) by the newest flight
// controller when it activates and removed with the controller that registered them.
#pragma once

#include <span>

#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraReflection.h"
#include "engine/client/reziruza/camera/CameraTypes.h"

struct FlightCameraSettings {
    float moveSpeedScale = 1.0f;
    float rotateSpeedScale = 1.0f;
    float fovChangeSpeedScale = 1.0f;
    bool usePhysics = true;
    float airFrictionAmount = 1.4f;
};
FlightCameraSettings& GetFlightCameraSettings() noexcept;

class FlightCameraController : public CameraFieldForms<FlightCameraController> {
public:
    static constexpr std::uint32_t kKind = 4;

    FlightCameraController();
    FlightCameraController(const FlightCameraController& other) = default;
    ~FlightCameraController() override;

    std::uint32_t GetControllerType() const override { return kKind; }
    // The reflected fields in order, and the class made from them.
    static std::span<const CameraField> Fields();
    static const ReflectedClass* Class();
    void BeginMouseLook() override { m_mouseLook = true; }
    void EndMouseLook() override { m_mouseLook = false; }
    bool IsMouseLookActive() const override { return m_mouseLook; }
    void OnMouseMove(float dx, float dy) override;
    void OnTurnKey(float x) override;
    void OnPitchKey(float x) override;
    void OnRollKey(float x) override;
    void OnLevel() override { m_roll = m_rollRate = 0.0f; }
    void MoveForward(float x) override { Move({0.0f, 1.0f, 0.0f}, x); }
    void MoveRight(float x) override { Move({1.0f, 0.0f, 0.0f}, x); }
    void MoveUp(float x) override { Move({0.0f, 0.0f, 1.0f}, x); }
    void OnFieldOfViewKey(float x) override;
    CameraController* Clone() const override { return new FlightCameraController(*this); }
    void Activate(const CameraStateParams& params, bool useParams, bool keepState) override;
    void Update(const CameraStateParams& params, const Position& camera, float dt, bool live) override;
    bool GetView(const CameraStateParams& params, CameraView& out) override;

    const Position& GetCameraPosition() const { return m_position; }
    float GetFieldOfView() const { return m_fov; }
    std::int32_t GetSerial() const { return m_serial; }
    // The serial of the controller whose console entries are registered (-1: none).
    static std::int32_t RegisteredSerial() noexcept;

    float initialFOV = 65.0f;
    float initialYaw = 0.0f;
    bool constrainPitch = false;
    float pitchConstrainHigh = 0.0f;
    float pitchConstrainLow = 0.0f;
    bool constrainRoll = false;
    float rollConstrainLeft = 0.0f;
    float rollConstrainRight = 0.0f;
    CameraTargetInfo targetInfo;

private:
    void Reset();
    void Move(const Vec3& axis, float x);
    Quaternion Orientation() const;

    std::int32_t m_serial = 0;
    bool m_activated = false;
    Position m_position;
    float m_fov = 65.0f;
    float m_yaw = 0.0f, m_pitch = 0.0f, m_roll = 0.0f;
    Vec3 m_velocity;
    float m_yawRate = 0.0f, m_pitchRate = 0.0f, m_rollRate = 0.0f;
    float m_fovRate = 0.0f;
    bool m_mouseLook = false;
};
