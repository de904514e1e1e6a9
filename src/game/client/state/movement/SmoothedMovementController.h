// SmoothedMovementController: the game's movement controller for entities whose place the
// server keeps (controller type 0x10000001).
//
// While smoothing is on (bool 0x100042B6) it keeps the last 20 movement updates and the last 20
// received samples. Every frame it replays the history into the interpolating base at a delayed
// time and blends the entity towards the place the samples give for its network time. The blend
// factor falls to 0 while the entity moves and climbs back to exactly 1 over 2.5 seconds once it
// has stopped and the hold time has passed. While smoothing is off, updates go to the base as
// they are; samples are still recorded and input actions still act.
//
// The interpolating base controller and the entity are reached through MovementSmoothingHost:
// the engine's interpolating controller, the controller type registry and the input manager are
// not in the tree yet, and the host is where they get wired. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/object/Interface.h"

// {55779DCB-6CD7-4CC9-AED8-E9ED2CF831ED}
inline constexpr CLSID CLSID_SmoothedMovementController =
    MakeGuid(0x55779DCB, 0x6CD7, 0x4CC9, 0xAED8, 0xE9ED2CF831EDull);
inline constexpr std::uint32_t kSmoothedMovementControllerType = 0x10000001;

// A place: origin and rotation in the entity's cell frame.
struct SmoothedPlace {
    Vec3 origin;
    Quaternion rotation;
    bool valid = true;
};

// A movement sample as received from the server.
struct SmoothedMovementSample {
    double time = 0.0;
    SmoothedPlace place;
    Vec3 velocity;
    // What adopting the sample hands the entity besides the velocity: the flag bit (bit 0), the
    // motion state and its second word.
    std::uint8_t flags = 0;
    std::uint32_t motionState = 0;
    std::uint32_t secondStateWord = 0;
};

// The 7-word movement block of an update: three words and four floats. A recorded move carries
// its direction index (into the movement direction table) in the first word and its input flags
// in the second; the frames the interpolation hands over carry no move, and the base then has no
// velocity to work out from them.
struct MovementBlock {
    std::uint32_t words[3] = {};
    float floats[4] = {};
    bool carriesMove = false;

    std::uint32_t DirectionIndex() const noexcept { return words[0]; }
};

struct MovementHistoryEntry {
    float rate = 0.0f;
    MovementBlock block;
    double time = 0.0;
    float heading = 0.0f; // the motion record's heading, degrees
};

// What the controller needs of its base controller and of its entity.
class MovementSmoothingHost {
public:
    virtual ~MovementSmoothingHost() = default;
    virtual double Now() const = 0;
    // The entity's network time minus its latency.
    virtual double SampleTime() const = 0;
    virtual SmoothedPlace GetPlace() const = 0;
    virtual Vec3 GetVelocity() const = 0;
    virtual void SetVelocity(const Vec3& velocity) = 0;
    // Component 33 is present and active.
    virtual bool IsSteered() const = 0;
    // Bool 2757: set while moving, removed otherwise.
    virtual void SetMovingMark(bool moving) = 0;
    // Null physics: false/false. The second support flag of the physics component.
    virtual bool HasPhysics() const = 0;
    virtual bool IsSupported() const = 0;
    virtual void ReseatPhysics(const SmoothedPlace& place) = 0;
    // Movement style, enumeration 0x10004120 (2 when absent).
    virtual std::uint32_t MovementStyle() const = 0;
    // The base controller's motion state: its launch velocity; its input velocity.
    virtual Vec3 LaunchVelocity() const = 0;
    virtual void SetInputVelocity(const Vec3& velocity) = 0;
    // The base controller's own update, position step, placement and animation step.
    virtual void BaseReceiveMovementUpdate(const MovementHistoryEntry& entry, std::uint32_t first,
                                           std::uint32_t second) = 0;
    virtual bool PlaceOnGround(SmoothedPlace& place, float searchRange) = 0;
    virtual void ApplyPlace(const SmoothedPlace& place, const SmoothedPlace& start) = 0;
    virtual void AdoptSample(const SmoothedMovementSample& sample) = 0;
    virtual void AnimationStep(const Vec3& velocity, const SmoothedPlace& now, const SmoothedPlace& before) = 0;
    // Script 0x100022AC with an empty argument record and run flags 0x16.
    virtual void RunDoubleTapScript() = 0;
    // Entity script functions (package 0x0D8E) with the entity's GameComponent id.
    virtual void CallEntityScript(std::uint32_t function) = 0;
    virtual bool ReadsActionScriptFlag() const = 0; // bool 0x10004E2F
    virtual void DebugTrace(const char* text) = 0;

    // --- Turning (none of it without a movement input object) ---------------------------
    // The movement input object, the input manager and the camera are all there.
    virtual bool HasTurnInputs() const { return false; }
    virtual bool HasMovementInput() const { return false; }
    // The input manager reports mouse-look and the camera follows the entity.
    virtual bool MouseLookWithFollowingCamera() const { return false; }
    virtual bool ReadsTurnLock() const { return false; } // bool 888
    virtual float MovementInputTurnDirection() const { return 0.0f; }
    // The type value for the movement style times the rates' turn speed.
    virtual float TurnRate() const { return 0.0f; }
    virtual float CameraHeading() const { return 0.0f; }
    virtual float EntityHeading() const { return 0.0f; }
    // Hands a turn (degrees) to the physics component.
    virtual void SetTurn(float) {}
    // Float property 435 blends to the value over the base's blend time.
    virtual void BlendTurnProperty(float) {}
    virtual void BaseUpdateTurn() {}
};

template <class T, std::size_t N> class SmoothingRing {
public:
    std::size_t Count() const noexcept { return m_count; }
    bool Empty() const noexcept { return m_count == 0; }
    bool Full() const noexcept { return m_count == N; }
    // Oldest is 0.
    const T& At(std::size_t i) const { return m_items[(m_start + i) % N]; }
    T& At(std::size_t i) { return m_items[(m_start + i) % N]; }
    const T& Newest() const { return At(m_count - 1); }
    bool Append(const T& item)
    {
        if (m_count == N) return false;
        m_items[(m_start + m_count) % N] = item;
        ++m_count;
        return true;
    }
    void DropOldest()
    {
        if (m_count == 0) return;
        m_items[m_start] = T{};
        m_start = (m_start + 1) % N;
        --m_count;
    }
    void DropNewest()
    {
        if (m_count == 0) return;
        At(m_count - 1) = T{};
        --m_count;
    }

private:
    std::array<T, N> m_items{};
    std::size_t m_start = 0;
    std::size_t m_count = 0;
};

class SmoothedMovementController {
public:
    static constexpr std::size_t kRingSize = 20;
    static constexpr float kMovementTick = 0.11111111f;
    static constexpr float kBlendClimbSeconds = 2.5f;
    static constexpr double kLaunchHold = 1.2;
    static constexpr double kFastMoveInterval = 2.0;
    static constexpr float kFastMoveDistanceSquared = 1296.0f;
    static constexpr double kDoubleTapWindow = 0.25;
    static constexpr float kBlendDone = 0.9998f;
    static constexpr float kGroundSearchRange = 30.0f;

    explicit SmoothedMovementController(MovementSmoothingHost& host) : m_host(host) {}

    static const CLSID& GetClassID() noexcept { return CLSID_SmoothedMovementController; }
    static constexpr std::uint32_t GetControllerType() noexcept { return kSmoothedMovementControllerType; }

    void SetSmoothing(bool on) noexcept { m_smoothing = on; }
    bool IsSmoothing() const noexcept { return m_smoothing; }
    void SetDebug(bool on) noexcept { m_debug = on; }
    void SetTypeMatch(bool on) noexcept { m_typeMatch = on; }
    bool IsTypeMatched() const noexcept { return m_typeMatch; }

    // Always 0.
    int ReceiveMovementUpdate(const MovementHistoryEntry& entry);
    void PushSample(const SmoothedMovementSample& sample);
    void UpdateFrame(float rate);
    // Stores the turn input; without mouse-look on a following camera (and bool 888 clear) the
    // movement input's turn direction turns the entity by the turn rate × input.
    void SetTurnInput(float input);
    // Per frame: with smoothing off the base turns; otherwise, with mouse-look on a following
    // camera, the entity turns towards the camera's heading without passing it.
    void UpdateTurn();
    float GetTurnInput() const noexcept { return m_turnInput; }

    // Category-3 input action with its effective value (value × scale).
    void OnInputAction(std::uint32_t category, std::uint32_t action, float value);

    // The history interpolated at time t (the newest entry when there is none before t).
    MovementHistoryEntry InterpolateHistory(double t) const;
    // The target place for time t over the samples; false with no samples.
    bool FindSample(double t, bool extrapolate, SmoothedPlace& target, const SmoothedMovementSample** from) const;
    bool IsMoving() const;

    float GetBlend() const noexcept { return m_blend; }
    double GetHoldTime() const noexcept { return m_holdTime; }
    bool IsLaunched() const noexcept { return m_launched; }
    bool IsFastMoving() const noexcept { return m_fastMove; }
    const SmoothingRing<MovementHistoryEntry, kRingSize>& History() const noexcept { return m_history; }
    const SmoothingRing<SmoothedMovementSample, kRingSize>& Samples() const noexcept { return m_samples; }

private:
    void ApplySamples(float rate, float blend, const SmoothedPlace& start);

    MovementSmoothingHost& m_host;
    bool m_smoothing = false;
    bool m_launched = false;
    float m_blend = 1.0f;
    bool m_debug = false;
    bool m_fastMove = false;
    double m_fastMoveTime = 0.0;
    double m_holdTime = 0.0;
    bool m_typeMatch = false;
    SmoothingRing<SmoothedMovementSample, kRingSize> m_samples;
    SmoothingRing<MovementHistoryEntry, kRingSize> m_history;
    bool m_tapPressed = false;
    std::uint32_t m_taps = 0;
    double m_lastTap = -1.0;
    float m_turnInput = 0.0f;
    float m_turnDirection = 0.0f;
};

// The applied turn of the mouse-look step towards the camera: never past the camera heading.
float ComputeCameraFollowTurn(float cameraHeading, float entityHeading, float turnRate, float input);
