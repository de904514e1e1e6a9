// The base of the controllers that walk a mobile entity: one Move per step runs the physics
// component's StartMove / PerformMove / FinishMove and, for an entity that stood on the
// ground, snaps it back down after a step over a small drop, so walking down stairs or a
// slope does not turn into a string of short falls.
//
// Controllers are reference-counted objects archived by class id; the entity's movement
// controller component (MovementControllerComponent) keeps them in priority order and runs
// the first one each update. A controller attached to a component writes its moves into the
// component's step result; a loose one (tests, tools) keeps its own. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/object/SerializableObject.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"
#include "engine/shared/physics/motion/MovementValues.h"
#include "engine/shared/position/Position.h"

class PhysicsComponent;
class PropertyCollection;
class WorldEntity;

// What one update hands the active controller: the input word (taken by the component unless
// the update mode is 1), the wanted displacement of this step in the entity's own frame, and
// input flags.
struct MovementUpdateInput {
    std::uint32_t inputWord = 0;
    Vec3 vector;
    std::uint32_t flags = 0;
    // The heading the move was recorded with (degrees), when the update carries a recorded move.
    bool hasMoveHeading = false;
    float moveHeading = 0.0f;
    // The step's own motion in the entity's frame, when the update carries a recorded move: what
    // the entity's animation moved and turned it by over the step (identity: none). A controller
    // that steers by input moves the entity by it on top of its own displacement.
    bool hasRootMotion = false;
    Frame rootMotion = Frame();
};

// What the server last said of the entity the controllers move: where it stands, its physics
// mode and whether its animation moves it there. Handed over after the server has placed the
// entity and before the moves it has not seen are run again on top.
struct MovementServerState {
    Position position;
    std::uint8_t physicsMode = 0;
    bool animating = false;
};

// The movement state a controller reads and writes: the input direction (a DirectionCode
// word), state flags and the two speeds (forward, side).
struct MovementUpdateState {
    static constexpr std::uint32_t kFlagBack = 0x2;
    std::uint32_t direction = 0;
    std::uint32_t flags = 0;
    float values[2] = {0.0f, 0.0f};
};

// What a controller's stack owner (the movement controller component) shares with its
// controllers: the result record their moves write into and the movement vectors.
class MovementControllerHost {
public:
    virtual MoveResult& GetStepResult() = 0;
    virtual Vec3& MovementVector(std::size_t index) = 0;

protected:
    ~MovementControllerHost() = default;
};

class MovementController : public SerializableObject {
public:
    // {E16A40ED-146B-42B2-A833-52EA59F31940}
    static constexpr IID InterfaceId = MakeGuid(0xE16A40ED, 0x146B, 0x42B2, 0xA833, 0x52EA59F31940ull);
    // A step-up move may climb this much (slightly over half a unit, so a half-unit stair
    // is climbed despite float error).
    static constexpr float kStepUpHeight = 0.5502f;
    // Below this on every axis a vector is no movement at all.
    static constexpr float kStillTolerance = 0.0002f;
    // The controller type a movement state record names when it names none.
    static constexpr std::uint32_t kDefaultControllerType = 12;

    MovementController() = default;
    ~MovementController() override = default;
    MovementController(const MovementController&) = delete;
    MovementController& operator=(const MovementController&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    // The base is no stored kind: the all-zero class id, and it refuses to be written.
    const GUID* GetClassID() override;
    bool CanSerialize(Archive&) override { return GetClassID() != nullptr && !GetClassID()->IsNull(); }
    // The first flag, the speed factor and the first further flag.
    void Serialize(Archive& archive) override;

    // E_UNEXPECTED without an entity; clears the flags otherwise.
    HRESULT Attach(WorldEntity* entity);
    WorldEntity* GetEntity() const noexcept { return m_entity; }

    // --- What the movement controller component calls ---------------------------------
    // Lower runs first; equal priorities keep their insertion order.
    virtual std::int32_t GetPriority() const { return 0; }
    virtual std::uint32_t GetControllerType() const { return kDefaultControllerType; }
    // Joins the component: E_UNEXPECTED without owner or component.
    virtual HRESULT AttachTo(WorldEntity* owner, MovementControllerHost* component, std::uint32_t mode, double time);
    virtual void Detach(WorldEntity* owner, bool removing);
    // One update; S_OK, or a failure code when the controller could not run.
    virtual HRESULT Update(float timeStep, const MovementUpdateInput& input, std::uint32_t mode, double time, bool flag,
                           MovementUpdateState& state);
    // True once the controller has done its work and may leave the stack.
    virtual bool IsFinished() const { return false; }
    virtual void SetControllerValue(float) {}
    virtual void Notify(void*) {}
    virtual bool GetActiveFlag() const { return false; }
    virtual void Forward(std::uint32_t) {}
    // The server has put the entity where the state says: what the controller worked out from
    // the place it stood before is stale. Nothing by default.
    virtual void TakeServerState(const MovementServerState&) {}
    // The movement properties its controller type reads (a game's state table hands them); a
    // controller that reads none accepts every set. A failure leaves the controller unchanged.
    virtual HRESULT SetMovementProperties(const PropertyCollection&) { return S_OK; }
    // How much the controller's moves count for (1 unless its installer says otherwise).
    void SetWeight(float weight) noexcept { m_weight = weight; }
    float GetWeight() const noexcept { return m_weight; }
    void SetInputWord(std::uint32_t word) noexcept { m_inputWord = word; }
    std::uint32_t GetInputWord() const noexcept { return m_inputWord; }
    MovementControllerHost* GetComponent() const noexcept { return m_component; }
    std::uint32_t GetId() const noexcept { return m_id; }
    void SetId(std::uint32_t id) noexcept { m_id = id; }

    // One step of the entity by the vector over the time step; false without a physics
    // component. stepUp above 0 lets the step climb kStepUpHeight.
    bool Move(float timeStep, double time, bool hasTime, const Vec3& vector, const Quaternion& rotation,
              float stepUp);
    // Pulls the entity down by the horizontal length of the displacement (plus 0.05); kept
    // only when it lands on something that supports it, otherwise nothing moves.
    bool SnapDown(const Vec3& vector, const Vec3& displacement, double time);

    // Removes from the velocity what pushes into the contacts; unless the controller moves
    // vertically on its own, an entity standing on walkable ground also drops the vertical part.
    void SlideAlongContacts(std::span<const SlideContact> contacts, Vec3& velocity) const;

    // Places the entity at the position (as given, stamped with the time when there is one)
    // and keeps the velocity as the physics component's; true.
    bool SubmitPlacement(const Position& position, const Vec3& velocity, bool hasTime, double time);

    // The value's low byte is the first further flag (no snap), the next byte the second
    // (keeps to the ground).
    void SetFlags(std::uint32_t value) noexcept
    {
        m_noSnap = (value & 0xFFu) != 0;
        m_keepsToGround = (value & 0xFF00u) != 0;
    }
    bool GetSecondFlag() const noexcept { return m_keepsToGround; }
    // The movement state into enumeration property 513: (5, 1) airborne and keeping to the
    // ground, (6, 3) airborne only, else (4, 2); the second number with the flag set.
    void PublishMovementState(bool flag);

    float GetSpeedFactor() const noexcept { return m_speedFactor; }
    void SetSpeedFactor(float factor) noexcept { m_speedFactor = factor; }
    void SetNoSnap(bool noSnap) noexcept { m_noSnap = noSnap; }
    void SetKeepsToGround(bool keeps) noexcept { m_keepsToGround = keeps; }
    void SetAirborne(bool airborne) noexcept { m_airborne = airborne; }
    // The component's step result while attached to one, else the controller's own.
    MoveResult& StepResult() noexcept;
    const MoveResult& GetStepResult() const noexcept { return const_cast<MovementController*>(this)->StepResult(); }

protected:
    // After every move that went somewhere: the step's result and the movement vector, which a
    // concrete controller may change.
    virtual void OnMoved(MoveResult&, Vec3&) {}
    PhysicsComponent* Physics() const;

private:
    std::uint32_t m_refCount = 1;
    WorldEntity* m_entity = nullptr;
    MovementControllerHost* m_component = nullptr;
    std::uint32_t m_id = 0;
    std::uint32_t m_inputWord = 0;
    bool m_airborne = false;  // the first flag: vertical motion is the controller's own
    float m_speedFactor = 1.0f;
    float m_weight = 1.0f;
    bool m_noSnap = false;    // the first further flag
    bool m_keepsToGround = false;
    MoveResult m_stepResult;
    MoveResult m_snapScratch;
    Vec3 m_movementVector;
};
