// CInputMovementMode: the movement of an entity steered by the player's input, the controller
// the movement component (type 3) runs for the local player.
//
// A step turns the move's direction code into a target velocity, approaches it within the
// acceleration limits, integrates gravity, damping and the accumulated push into the world
// velocity, keeps the entity on a probed surface while property 468 is set, moves the entity
// and publishes the resulting motion as entity properties. Every intermediate is bounded: the
// world velocity to a length of 50, the step displacement to 50 × dt, the vertical speed to
// the limit of the motion parameters. Main thread only.
#pragma once

#include <cstdint>
#include <limits>

#include "core/math/Vec3.h"
#include "engine/client/movement/MoveDirectionTable.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;
class Frame;

// The motion parameters and their start values; the stored form is the fields in order.
struct InputMotionParameters {
    float accelerationX = 35.0f;
    float accelerationY = 25.0f;
    float accelerationZ = 0.0f;
    float rate = 210.0f;
    float damping[3] = {0.4f, 0.4f, 0.4f};
    float verticalSpeedLimit = 50.0f;
    float forwardSpeed = 4.5f;
    float backwardSpeed = 4.5f;
    float sidewaysSpeedA = 4.5f;
    float sidewaysSpeedB = 4.5f;
    std::uint32_t reserved[2] = {0, 0};
    float gravity = 40.0f;
    float stepValue = 0.8f;
    float turnBlendTime = 0.1f;
    float bodyHeightOffset = 0.0f;
    bool flag = false;
    bool keepFalling = false;

    void Serialize(Archive& archive);
};

// A vertical cast for the surface under the entity (the collision query service in the
// program; a double in tests). Without one installed no surface is found.
class SurfaceProbe {
public:
    // A cast from top straight down over length; true and the distance travelled on a hit.
    virtual bool CastDown(WorldEntity* entity, const Vec3& top, float length, float& hitDistance) = 0;

protected:
    ~SurfaceProbe() = default;
};
void SetSurfaceProbe(SurfaceProbe* probe) noexcept;
SurfaceProbe* GetSurfaceProbe() noexcept;
// Installs the probe the program uses: a ray through the collision query service that passes
// through the entity's own body.
void InstallQueryServiceSurfaceProbe() noexcept;

// What keyboard and camera turning read: the input manager (mouse look, the turn-key rate),
// the camera set (whether keys turn with it, its heading) and the movement input's turn axis.
// Installed by the layers that own them; without one there is no keyboard or camera turning.
class InputTurnSource {
public:
    // False while one of the three is missing: then there is no turning at all.
    virtual bool IsAvailable() { return true; }
    virtual bool IsMouseLookActive() = 0;
    virtual bool IsKeyTurnCoupled() = 0;
    // The movement input's action 17 value minus its action 3 value.
    virtual float GetTurnAxis() = 0;
    // Degrees per second.
    virtual float GetTurnRate() = 0;
    virtual float GetCameraHeading() = 0;

protected:
    ~InputTurnSource() = default;
};
void SetInputTurnSource(InputTurnSource* source) noexcept;
InputTurnSource* GetInputTurnSource() noexcept;

// Brings the drawn model of an entity with a render component back onto its body (no offset,
// no offset rotation). Installed by the render component's registration; without one a step
// leaves the drawing alone.
using VisualOffsetReset = void (*)(WorldEntity* entity);
void SetVisualOffsetReset(VisualOffsetReset reset) noexcept;
bool HasVisualOffsetReset() noexcept;

class CInputMovementMode final : public MovementController, public PropertyObserver {
public:
    // {CB1DB892-3AF7-439F-9AB9-AC8F55CE2F91}
    static constexpr CLSID ClassId = MakeGuid(0xCB1DB892, 0x3AF7, 0x439F, 0x9AB9, 0xAC8F55CE2F91ull);
    static constexpr float kLowestFloat = -std::numeric_limits<float>::max();
    static constexpr float kMaxSpeed = 50.0f;

    CInputMovementMode() = default;

    const GUID* GetClassID() override { return &ClassId; }
    // Ahead of the default walking controller, so the stack runs it while it is installed.
    std::int32_t GetPriority() const override { return -1; }
    void Serialize(Archive& archive) override;
    HRESULT Update(float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time, bool flag,
                   MovementUpdateState& state) override;
    // Joining takes the keep-falling flag as the falling flag and watches the entity's heading
    // property 1381; leaving stops watching it.
    HRESULT AttachTo(WorldEntity* owner, MovementControllerHost* component, std::uint32_t mode, double time) override;
    void Detach(WorldEntity* owner, bool removing) override;

    // PropertyObserver: a change of property 1381 is a heading change.
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // (x, y, 0) towards the code's direction at the blended speed; zero for no direction.
    Vec3 TargetVelocity(std::uint32_t directionCode, float speedFactor) const;
    // Moves velocity towards target on x and y within acceleration × factor × dt; average is
    // the step's mean velocity, clamped to the speed limits.
    void Accelerate(float dt, const Vec3& target, Vec3& velocity, Vec3& average, float accelerationFactor,
                    float speedFactor) const;
    // The displacement bounded to 50 × dt in length and to the vertical limit × dt.
    Vec3 ClampDisplacement(const Vec3& displacement, float dt) const;
    // The surface rule: with property 468 clear the height becomes the lowest float and the
    // displacement is left alone; otherwise a hit sets the height and may bound the rise.
    void ProbeSurface(WorldEntity* entity, const Vec3& origin, float boxHeight, Vec3& displacement, Vec3& velocity);

    // One step's integration for an entity at rotation and origin whose physics box is boxHeight
    // high: the input's velocity within its limits, gravity, damping and the push, plus the
    // step's own displacement (in the entity's axes: its animation's root motion), bounded, then
    // the surface probe. Stores the new velocities and answers the world displacement; blocked
    // tells whether properties 1674 or 176 held the input back.
    Vec3 Integrate(WorldEntity* entity, float timeStep, std::uint32_t directionCode, const Quaternion& rotation,
                   const Vec3& origin, float boxHeight, bool& blocked, const Vec3& stepDisplacement = Vec3{});
    // The server placed the entity: the surface probed at the place it stood before is no
    // longer known (the lowest float) until the next step probes again.
    void TakeServerState(const MovementServerState& state) override;

    // Keyboard turning over dt, and the blend of property 435 towards the pending turn.
    void TurnStep(float dt);
    // The entity takes the camera's heading while the camera steers it.
    void FollowCamera();
    // A change of property 1381 by delta degrees while the camera steers: a turn of -1 or +1.
    void OnHeadingPropertyChanged(float delta);
    float GetTurnValue() const noexcept { return m_turnValue; }

    // The compact state: the surface height and a flag byte (bit 2 falling, bit 3 the target
    // movement is active, whose stored state then follows). Reading takes the falling flag and,
    // when the target movement is active here too, lets it read its state; the target movement
    // has no written form, so a written state never sets bit 3.
    void SerializeState(Archive& archive);

    InputMotionParameters& Parameters() noexcept { return m_parameters; }
    float GetSurfaceHeight() const noexcept { return m_surfaceHeight; }
    const Vec3& GetWorldVelocity() const noexcept { return m_worldVelocity; }
    const Vec3& GetMovementVelocity() const noexcept { return m_movementVelocity; }
    bool IsFalling() const noexcept { return m_falling; }

private:
    // The mode stops watching when it leaves the component (Detach), which the component does
    // before it lets go of the mode and when its entity is taken down.
    ~CInputMovementMode() override = default;
    void PublishMotion(WorldEntity* entity, std::uint32_t directionCode, bool blocked);
    bool TargetMovementActive() const;
    bool CameraSteers() const;
    // The rotation a step moves along: the move's heading for modes 1 and 2 and after the target
    // movement steered, otherwise the entity's own.
    static Quaternion StepRotation(const Frame& current, std::uint32_t mode, bool targetStepped,
                                   const MovementUpdateInput& input);

    float m_surfaceHeight = kLowestFloat;
    float m_turnValue = 0.0f;
    InputMotionParameters m_parameters;
    // The physics state record: world velocity, local movement velocity, local acceleration.
    Vec3 m_worldVelocity;
    Vec3 m_movementVelocity;
    Vec3 m_acceleration;
    bool m_falling = false;
    WorldEntity* m_watched = nullptr;
};

// What the input movement modes of the process did: their steps, the steps a recorded move's
// root motion reached, and the server states they took.
struct InputMovementCounts {
    std::uint64_t steps = 0;
    std::uint64_t stepsWithRootMotion = 0;
    std::uint64_t serverStates = 0;
};
InputMovementCounts GetInputMovementCounts() noexcept;

// The process-wide map from movement-mode kind to the class id of its mode (the player physics
// script node creates modes by kind). Main thread.
class MovementModeRegistry {
public:
    static void Register(std::uint32_t kind, REFCLSID classId);
    // out starts null; E_INVALIDARG for a kind nobody registered; otherwise an instance of the
    // class asked for the movement mode interface: S_OK and one reference, or E_FAIL.
    static HRESULT CreateMode(std::uint32_t kind, MovementController** out);
    static void ResetForTesting();
};
inline constexpr std::uint32_t kInputMovementModeKind = 3;

// Files the class factory under the class id, the class for stored movement controllers, and
// the class under movement-mode kind 3.
void RegisterInputMovementMode();
