// SmoothedMovementEntity: the smoothed movement controller laid over the engine's interpolation
// of one entity, as the object the ServiceRegistry makes for controller type 0x10000001.
//
// It hears every snapshot the interpolation accepts as a movement sample and, while smoothing
// is on for the entity (bool 0x100042B6), takes the frame's placement over until the blend is
// complete and the entity has stopped; then the interpolation places the entity again. It is the
// controller's host over the entity: place and velocity through the physics component, the
// entity's network time minus its interpolation delay as the sample time, the entity's bool and
// enumeration properties.
//
// While attached it listens to the input manager's actions (the movement input's kinds) and
// hands category-3 actions to the controller. The launch and input velocities are the
// interpolation's motion state (the smoother's own for an entity without one, as the mounted
// player); a sample is adopted, and the move animated, by the interpolation's own steps. The base
// movement update is the velocity step over a recorded move: the desired velocity of its
// direction, reached within the accelerations over the update's rate, applied to the entity. The
// interpolation's frames carry no move, so for them the base update does nothing. Places are put
// on the ground through the physics ground snapper. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/shared/physics/motion/MovementController.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/state/movement/MovementRates.h"
#include "game/client/state/movement/SmoothedMovementController.h"

// The entity script functions of package 0x0D8E the controller calls (the game's call stubs,
// installed at start-up); none installed: the calls do nothing.
using SmoothedMovementScriptCall = void (*)(WorldEntity* entity, std::uint32_t function);
void SetSmoothedMovementScriptCall(SmoothedMovementScriptCall call) noexcept;
bool HasSmoothedMovementScriptCall() noexcept;

// What turning asks of the camera: whether it follows the entity, and its heading (degrees).
// The program installs the world manager's camera; none installed: no camera.
struct SmoothedMovementCamera {
    bool (*follows)(WorldEntity* entity) = nullptr;
    float (*heading)() = nullptr;
};
void SetSmoothedMovementCamera(const SmoothedMovementCamera& camera) noexcept;
const SmoothedMovementCamera& GetSmoothedMovementCamera() noexcept;

class SmoothedMovementEntity final : public InterpolationSmoother, public MovementSmoothingHost {
public:
    static constexpr PropertyID kSmoothingSwitch = 0x100042B6;
    static constexpr PropertyID kDebugSwitch = 0x10004C67;

    SmoothedMovementEntity() : m_controller(*this) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // --- InterpolationSmoother ------------------------------------------------------------
    void Attach(WorldEntity* entity) override;
    void Detach() override;
    void OnSnapshot(const MotionSnapshot& snapshot) override;
    bool UpdateFrame(float seconds) override;

    // One frame of turning with the frame's time step as the turn input: the movement input and
    // the mouse-look camera turn the entity (smoothing switch read first).
    void StepTurning(float seconds);

    SmoothedMovementController& Controller() noexcept { return m_controller; }
    WorldEntity* GetEntity() const noexcept { return m_entity; }

    // --- MovementSmoothingHost ------------------------------------------------------------
    double Now() const override;
    double SampleTime() const override;
    SmoothedPlace GetPlace() const override;
    Vec3 GetVelocity() const override;
    void SetVelocity(const Vec3& velocity) override;
    bool IsSteered() const override;
    void SetMovingMark(bool moving) override;
    bool HasPhysics() const override;
    bool IsSupported() const override;
    void ReseatPhysics(const SmoothedPlace& place) override;
    std::uint32_t MovementStyle() const override;
    Vec3 LaunchVelocity() const override;
    void SetInputVelocity(const Vec3& velocity) override;
    // The velocity step over the entry's recorded move (nothing for an entry without one): the
    // motion state's input velocity moves towards the move's desired velocity within the
    // accelerations over the entry's rate, and is then applied to the entity.
    void BaseReceiveMovementUpdate(const MovementHistoryEntry& entry, std::uint32_t, std::uint32_t) override;
    // The ground below the place within the range; a ground query that cannot be asked leaves
    // the place as it is.
    bool PlaceOnGround(SmoothedPlace& place, float searchRange) override;
    void ApplyPlace(const SmoothedPlace& place, const SmoothedPlace& start) override;
    // Both through the interpolation's own steps, so a smoothed entity animates as one the
    // interpolation places; without an interpolation only the velocity is taken.
    void AdoptSample(const SmoothedMovementSample& sample) override;
    void AnimationStep(const Vec3& velocity, const SmoothedPlace& goal, const SmoothedPlace& start) override;
    void RunDoubleTapScript() override;
    void CallEntityScript(std::uint32_t function) override;
    bool ReadsActionScriptFlag() const override;
    void DebugTrace(const char* text) override;
    bool HasTurnInputs() const override;
    bool HasMovementInput() const override;
    bool MouseLookWithFollowingCamera() const override;
    bool ReadsTurnLock() const override;
    float MovementInputTurnDirection() const override;
    float TurnRate() const override;
    float CameraHeading() const override;
    float EntityHeading() const override;
    // The rates the entity's own properties give (speed and acceleration factors, the forward
    // speed and acceleration, the turn speed and the extra rate) over zero controller speeds.
    MovementRates Rates() const;
    // The controller's own movement properties, over the entity's parameter record (null: none);
    // the holder keeps them alive while they are set.
    void SetMovementParameters(const PropertyCollection* parameters) noexcept { m_parameters = parameters; }
    // A local velocity (input + extra, in the entity's own axes) applied to the entity: the
    // animation values (1136, 669, 512 = 0) and the velocity components (1372, 1054, 581) blend
    // over blendTime, and the velocity turned to world axes becomes the entity's. With stop set
    // the animation values are 0.
    void ApplyLocalVelocity(float blendTime, const Vec3& input, const Vec3& extra, bool stop);
    // The three velocity operations the base update asks for, each over the rates made afresh:
    // the local velocity the move's direction asks for; the current velocity moved towards the
    // desired one within the accelerations over the elapsed time (always false); the motion
    // state's input and extra velocities applied over the base's blend time, with the base's stop
    // test (the entity's stopped mark, bool 1825) as the stop flag.
    Vec3 ComputeDesiredVelocity(const MovementBlock& move) const;
    bool LimitVelocityChange(float elapsed, const Vec3& desired, Vec3& current, Vec3& midpoint) const;
    void ApplyLocalVelocity();
    bool IsStopped() const;
    // The motion state the base keeps: the interpolation's when the entity has one, else this
    // smoother's own.
    CInterpolationComponent::MotionState& Motion();
    // A move of the entity's own recorded moves, as the movement stack hands it to its controller:
    // the controller's movement update with the move's direction and flags (smoothing switch read
    // first).
    void ReceiveMove(float timeStep, const MovementUpdateInput& input);
    // The turn is a heading change, applied to the entity at once.
    void SetTurn(float degrees) override;
    void BlendTurnProperty(float value) override;

    // The input manager's kinds it listens to (actions, mode changes, group values).
    static constexpr std::uint32_t kInputKinds = 73;
    bool IsListening() const noexcept { return m_listening; }
    InputListener& GetInputListener() noexcept { return m_listener; }

private:
    // Reads the smoothing switch; a change is told to the entity's component 20.
    void SyncSmoothing();

    class ActionListener final : public InputListener {
    public:
        explicit ActionListener(SmoothedMovementController& controller) : m_controller(controller) {}
        void OnAction(const ActionEvent& event) override;
        void OnGroupValue(const ActionEvent& event) override { OnAction(event); }

    private:
        SmoothedMovementController& m_controller;
    };

    ~SmoothedMovementEntity() override;

    std::atomic<std::uint32_t> m_references{1};
    WorldEntity* m_entity = nullptr;
    SmoothedMovementController m_controller;
    ActionListener m_listener{m_controller};
    bool m_listening = false;
    CInterpolationComponent::MotionState m_motion;
    const PropertyCollection* m_parameters = nullptr;
};

// The smoothed movement controller as a controller on the entity's movement stack (the player's
// mounted movement shape): the server's samples place the entity, so its update moves nothing.
// Each update is the controller's movement update for the recorded move (which sets the entity's
// velocity and locomotion values from the move's direction), then turns the entity with the
// frame's time step as the turn input. It keeps the
// movement properties its installer hands it. Made by the same class as the smoother, when the
// movement controller interface is asked for.
class SmoothedMovementStackController final : public MovementController {
public:
    // Ahead of the default walking controller, so the stack runs it while it is installed.
    static constexpr std::int32_t kPriority = -1;

    const GUID* GetClassID() override { return &CLSID_SmoothedMovementController; }
    std::int32_t GetPriority() const override { return kPriority; }
    std::uint32_t GetControllerType() const override { return kSmoothedMovementControllerType; }
    HRESULT AttachTo(WorldEntity* owner, MovementControllerHost* component, std::uint32_t mode, double time) override;
    void Detach(WorldEntity* owner, bool removing) override;
    HRESULT Update(float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time, bool flag,
                   MovementUpdateState& state) override;
    HRESULT SetMovementProperties(const PropertyCollection& properties) override;

    const PropertyCollection& GetMovementProperties() const noexcept { return m_properties; }
    SmoothedMovementEntity* GetSmoothing() const noexcept { return m_smoothing; }

private:
    ~SmoothedMovementStackController() override;

    SmoothedMovementEntity* m_smoothing = nullptr;
    PropertyCollection m_properties;
};

// SetTypeMatch/ClearTypeMatch: the type-match flag of the smoothed controller on the entity's
// movement stack (set: the blend holds at 1 and the entity keeps the smoothed rotation); false
// when the stack holds none.
bool SetSmoothedMovementTypeMatch(WorldEntity* entity, bool on);

// The slot-37 operation and game callback 0x1000000A: false when a local player is known and the
// entity is someone else, else true.
bool RefreshSmoothedMovementInput(WorldEntity* entity);

// Files the class factory under CLSID_SmoothedMovementController, controller type 0x10000001
// under that class, the interpolation's controller type, and game callback 0x1000000A.
void RegisterSmoothedMovementController();
