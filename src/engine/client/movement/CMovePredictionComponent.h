// CMovePredictionComponent: entity component type 20, the local player's moves made at once
// and kept until the server has seen them.
//
// Each step publishes its input as entity properties, lets the movement carry it out, records
// it as a pending move in a ring of 30 and reports the newest four towards the server. The
// server's verdict drops the moves it acknowledges, puts the entity where the server says and
// replays the moves the server has not yet seen on top; property changes made between two
// steps are captured so that a replay applies them again at the same point. A ring that fills
// stops the entity once (notice 0x28) and raises property 1825 until a slot frees (0x29). A
// server state that cannot be placed, or that names another physics mode, is ignored after
// its acknowledged moves are dropped. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

// One movement step as the input hands it over.
struct MoveInput {
    std::vector<std::uint32_t> scriptEntries;
    std::uint32_t sequence = 0;
    std::uint32_t directionCode = 0;
    std::uint32_t flags = 0;
    Heading heading;
    std::uint32_t secondAngle = 0;
    Heading turnHeading;
    PropertyCollection properties;

    static constexpr std::uint32_t kFlagHasScripts = 0x1;
    static constexpr std::uint32_t kFlagMovingWithoutDirection = 0x2;
    static constexpr std::uint32_t kFlagStyleOne = 0x40;
};
using PlayerMove = MoveInput;

// The server's verdict on the moves it has seen.
struct ServerMoveState {
    std::uint32_t acknowledgedSequence = 0;
    Position position;
    Heading heading;
    std::uint8_t physicsMode = 0;
    std::uint8_t animating = 0;
    std::vector<PropertyValue> firstProperties;
    std::vector<PropertyValue> secondProperties;
};

// What the prediction needs of the entity's movement (the movement component's operations).
class PredictedMovement {
public:
    virtual void ApplyMove(float dt, const Frame& rootMotion, bool replay, double time, bool second,
                           const PlayerMove& move) = 0;
    virtual Vec3 GetDisplacement() = 0;
    virtual void AddDisplacement(const Vec3& displacement) = 0;
    virtual bool IsModeFrozen() = 0;
    virtual void TakeServerState(const ServerMoveState& state) = 0;

protected:
    ~PredictedMovement() = default;
};
// How an entity's movement is found (installed by the movement layer; none: no prediction).
using PredictedMovementLookup = PredictedMovement* (*)(WorldEntity* entity);
void SetPredictedMovementLookup(PredictedMovementLookup lookup) noexcept;
bool HasPredictedMovementLookup() noexcept;
// Installs the lookup the program uses: the entity's movement controller component (type 3),
// whose active controller carries each move out; an entity without one has no prediction. Also
// installs the watch lists: the bool and the enumeration properties of that component's
// controller type (of its active controller, else the default type) that the server's move
// state carries; an entity without the component has none.
void InstallMovementComponentPrediction() noexcept;

// The two lists of property ids an entity's movement properties watch (the movement layer's
// source); false when the entity has none. While no source is installed nothing is watched, so
// no change between two moves is captured.
using MovementWatchListSource = bool (*)(WorldEntity* entity, std::vector<PropertyID>& first,
                                         std::vector<PropertyID>& second);
void SetMovementWatchListSource(MovementWatchListSource source) noexcept;
bool HasMovementWatchListSource() noexcept;
// The source the program installs (InstallMovementComponentPrediction): the bool and the
// enumeration properties of the controller type of the entity's movement controller component
// (its active controller's, else the default type); empty lists for a type nothing names;
// false without the component.
bool ListControllerTypeWatchLists(WorldEntity* entity, std::vector<PropertyID>& first,
                                  std::vector<PropertyID>& second);

// Writes a property the server's move state carries into the entity's own property source
// (component 24), past the rules the client's own writes obey; false when the entity has no
// such source. Values of properties kept elsewhere, and every value while none is installed,
// are set on the entity as any other.
using ServerPropertyApplier = bool (*)(WorldEntity* entity, const PropertyValue& value);
void SetServerPropertyApplier(ServerPropertyApplier applier) noexcept;
bool HasServerPropertyApplier() noexcept;

// Where move reports go (the move report service); none installed: nothing is sent.
class MoveReportSink {
public:
    virtual bool ShouldSend() = 0;
    // scriptWord: the word of the entity's script component (MovementEntityServices::GetScriptWord).
    virtual void Send(const std::array<PlayerMove, 4>& moves, double time, std::uint8_t physicsMode,
                      std::uint32_t scriptWord) = 0;

protected:
    ~MoveReportSink() = default;
};
void SetMoveReportSink(MoveReportSink* sink) noexcept;
MoveReportSink* GetMoveReportSink() noexcept;
// The report of the entity's movement state sent at once, for whoever asks outside the move
// steps (a script's request); false when nothing went out (an entity without the component,
// no sink, or a sink that does not want a report now).
bool SendEntityMoveReport(WorldEntity* entity);
// Asked with the four newest moves (oldest first) before a report goes out, after the sink
// agreed; false keeps the report back. None installed: every report the sink wants goes.
using MoveSendFilter = bool (*)(const std::array<PlayerMove, 4>& moves);
void SetMoveSendFilter(MoveSendFilter filter) noexcept;
bool HasMoveSendFilter() noexcept;
// Told whenever a prediction component is made: its move counter starts again at 1, so what
// judged the reports of an earlier one starts afresh. None installed: nobody is told.
using MovePredictionMadeNotice = void (*)();
void SetMovePredictionMadeNotice(MovePredictionMadeNotice notice) noexcept;
bool HasMovePredictionMadeNotice() noexcept;

// The physics notices the ring raises (0x28 stopped, 0x29 free again); the notice system's by
// default.
using PhysicsNoticeSender = void (*)(std::uint32_t notice);
void SetPhysicsNoticeSender(PhysicsNoticeSender sender) noexcept;

// The moves the process recorded, and of them those its animation moved the entity in; the
// components that took their entity's watch lists, the property ids they watch between moves,
// and the changes they captured.
struct MovePredictionCounts {
    std::uint64_t recorded = 0;
    std::uint64_t withRootMotion = 0;
    std::uint64_t watchLists = 0;
    std::uint64_t watched = 0;
    std::uint64_t captured = 0;
};
MovePredictionCounts GetMovePredictionCounts() noexcept;

class CMovePredictionComponent final : public EntityComponentBase, public PropertyObserver {
public:
    // {E26F6A08-560B-4DC2-91DE-4DFBAFFEE26D}
    static constexpr CLSID ClassId = MakeGuid(0xE26F6A08, 0x560B, 0x4DC2, 0x91DE, 0x4DFBAFFEE26Dull);
    // {62BA992F-E25C-4588-B299-AFE013EC2C69}
    static constexpr IID InterfaceId = MakeGuid(0x62BA992F, 0xE25C, 0x4588, 0xB299, 0xAFE013EC2C69ull);
    static constexpr std::uint32_t kComponentType = 20;
    static constexpr std::uint32_t kRingSize = 30;
    static constexpr std::uint32_t kPropertyStopped = 1825;

    struct PendingMove {
        double time = 0.0;
        std::unique_ptr<PlayerMove> move;
        Frame rootMotion;
        Vec3 displacement;
        std::vector<PropertyValue> properties;
    };

    CMovePredictionComponent();

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;

    // Hands the value to the operation of the entity's movement component that its active
    // movement mode implements; nothing without a movement component.
    void ForwardToMovement(std::uint32_t value);
    bool RecordMove(float dt, const MoveInput& input);
    void OnServerMoveState(const ServerMoveState& state);
    // A position the server gives the entity outright: the moves predicted from the old one no
    // longer apply, unless such positions are ignored while the entity's animation moves its
    // physics.
    void OnPositionEvent(const Position& position);
    void ClearPendingMoves(bool keep);

    // PropertyObserver: changes between two moves are captured unless a replay runs.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    std::uint32_t GetPendingCount() const noexcept { return m_count; }
    const PendingMove& GetPending(std::uint32_t fromOldest) const { return m_ring[(m_head + fromOldest) % kRingSize]; }
    std::uint32_t GetLastAcknowledged() const noexcept { return m_lastAcknowledged; }
    std::uint32_t GetMoveCounter() const noexcept { return m_moveCounter; }
    void BindEntity(WorldEntity* entity) noexcept { m_entity = entity; }
    // Reports the newest four moves now, outside a step, with the entity's current time (the
    // report is sent only when the sink wants it, as after a step); whether it was sent.
    bool ReportNow();

private:
    ~CMovePredictionComponent() override = default;
    const IID& GetOwnInterfaceId() const override { return InterfaceId; }
    void PublishMoveInput(const MoveInput& input);
    void StopEntity();
    bool Report(double time);

    WorldEntity* m_entity = nullptr;
    std::uint32_t m_head = 0;
    std::uint32_t m_tail = 0;
    std::uint32_t m_count = 0;
    std::array<PendingMove, kRingSize> m_ring;
    std::uint32_t m_lastAcknowledged = 0;
    std::vector<PropertyValue> m_captured;
    std::uint32_t m_moveCounter = 0;
    bool m_replaying = false;
};

HRESULT CreateMovePredictionComponent(EntityComponent** out);

// The console variable "CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics" (off by default):
// while it is on, a server move state leaves an entity whose animation moves its physics (or
// that the server says animates) where it is, and so does a position event. The first value
// handed to an entity's prediction (SetComponent20Value) registers it; the client unregisters it
// at exit.
bool IsIgnoringPositionsWhenAnimatingPhysics() noexcept;
void RegisterIgnorePositionsVariable();
bool IsIgnorePositionsVariableRegistered();
void UnregisterIgnorePositionsVariable();
// Whether the entity's animation moves its physics (its animation component's motion);
// installed by the program, none: never.
using AnimatingPhysicsQuery = bool (*)(WorldEntity* entity);
void SetAnimatingPhysicsQuery(AnimatingPhysicsQuery query) noexcept;
bool HasAnimatingPhysicsQuery() noexcept;
