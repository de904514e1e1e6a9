// PhysicsClock: turns the client's variable frame time into fixed simulation steps.
//
// Two independent channels: A (entities whose InstanceID kind byte is 2) steps every 1/9 s,
// B (everything else) every 1/5.5 s. Each frame Update runs as many fixed steps as the elapsed
// time holds, gives the variable-rate clients (component type 6) the exact time between, and
// leaves an interpolation fraction in [0, 1] for renderers. A channel that falls more than ten
// steps behind, or whose clock went back, jumps to now without fixed steps. Clients registered
// or unregistered while a channel runs take effect when its pass ends; a client unregistered
// during a pass is skipped for the rest of it.
//
// The same service answers cell queries through the landblock's physics world (its second
// interface is the cell locator positions ask for an interior cell) and listens to the three
// world properties that tune entity move requests. The registered class (the
// client's) adds the player movement input's per-step hook on channel A. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/PositionServices.h"

class CellLocation;

// What the clock calls on a registered client (an entity component).
class PhysicsClockClient {
public:
    static constexpr std::uint32_t kVariableRateType = 6;
    // The component type: 6 marks a variable-rate client.
    virtual std::uint32_t GetType() const = 0;
    // Fixed-rate clients: one fixed step of dt seconds.
    virtual void FixedUpdate(float dt) = 0;
    // Variable-rate clients: the timed-script interface, advanced to time by dt. False when the
    // client has no timed scripts (it does not count then).
    virtual bool AdvanceTimedScripts(double time, float dt)
    {
        (void)time;
        (void)dt;
        return false;
    }

protected:
    ~PhysicsClockClient() = default;
};

// The process-wide values that entity move requests read (world properties 2745, 2744, 2746).
struct MoveRequestSettings {
    bool enabled = true;
    std::int32_t count = 30;
    float value = 2.0f;
};
MoveRequestSettings& GetMoveRequestSettings();

// Subscribes a listener to world properties (the world property service implements it).
class WorldPropertySubscriptions {
public:
    using Listener = void (*)(void* owner, std::uint32_t propertyId, double value);
    virtual void AddListener(std::uint32_t propertyId, Listener listener, void* owner) = 0;
    virtual void RemoveAllListeners(void* owner) = 0;

protected:
    ~WorldPropertySubscriptions() = default;
};

class PhysicsClock : public IUnknown {
public:
    // {175ED29D-B185-480A-AF1A-86B7B1BFF5C4}
    static constexpr CLSID ClassId = MakeGuid(0x175ED29D, 0xB185, 0x480A, 0xAF1A, 0x86B7B1BFF5C4ull);
    static constexpr std::uint32_t kPropertyMoveRequestsEnabled = 2745;
    static constexpr std::uint32_t kPropertyMoveRequestCount = 2744;
    static constexpr std::uint32_t kPropertyMoveRequestValue = 2746;

    struct Channel {
        float step = 0.0f;
        float maxBacklog = 0.0f;
        float callbackThreshold = 0.0f;
        double lastStepStart = 0.0;
        double lastCallbackTime = 0.0;
        double now = 0.0;
        double simulatedTime = 0.0;
        float fraction = 0.0f;
        HashTable<HashSetNode<PhysicsClockClient*>> clients{23};
        HashTable<HashSetNode<PhysicsClockClient*>> pendingAdds{23};
        HashTable<HashSetNode<PhysicsClockClient*>> pendingRemoves{23};
        bool inUpdate = false;
    };

    PhysicsClock();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override;

    // Channel A, then channel B.
    void Update();
    // entity: the client's entity (invalid for none) chooses the channel.
    void RegisterClient(InstanceID entity, PhysicsClockClient* client);
    void UnregisterClient(PhysicsClockClient* client);
    std::uint32_t GetClientCount() const;
    float GetStepLength(InstanceID entity) const { return ChannelFor(entity).step; }
    float GetFraction(InstanceID entity) const { return ChannelFor(entity).fraction; }
    double GetSimulatedTime(InstanceID entity) const { return ChannelFor(entity).simulatedTime; }
    double GetLastCallbackTime(InstanceID entity) const { return ChannelFor(entity).lastCallbackTime; }
    // Returns the number of clients called.
    virtual std::uint32_t FixedStep(Channel& channel, float dt);
    std::uint32_t VariableStep(Channel& channel, float dt);

    // Cell queries through the landblock's physics world; false when there is none. The point
    // is the location's offset (zero for a bare location).
    bool FindCellAt(const CellLocation& point, std::uint16_t& cell) const;
    bool FindCellsOverlappingBox(const CellLocation& landblock, const float box[6],
                                 std::vector<std::uint16_t>& cells) const;
    void ListenToMoveSettings(WorldPropertySubscriptions& properties);
    void StopListeningToMoveSettings(WorldPropertySubscriptions& properties);
    static void OnPropertyChanged(void* owner, std::uint32_t propertyId, double value);

    Channel& GetChannelA() { return m_channelA; }
    Channel& GetChannelB() { return m_channelB; }
    // The global clock in seconds.
    virtual double GetTime() const;

protected:
    ~PhysicsClock() override = default;

private:
    // The cell locator interface: a position inside some cell of a resident landblock.
    class CellLocatorPart final : public CellLocator {
    public:
        explicit CellLocatorPart(PhysicsClock& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override { return m_owner.QueryInterface(iid, out); }
        std::uint32_t AddRef() override { return m_owner.AddRef(); }
        std::uint32_t Release() override { return m_owner.Release(); }
        bool FindCell(const Position& position, std::uint16_t& cell) override;

    private:
        PhysicsClock& m_owner;
    };

    const Channel& ChannelFor(InstanceID entity) const { return IsKind2InstanceID(entity) ? m_channelA : m_channelB; }
    void UpdateChannel(Channel& channel);
    static void ApplyPending(Channel& channel);

    std::uint32_t m_references = 1;
    Channel m_channelA;
    Channel m_channelB;
    bool m_catchUp = true;
    CellLocatorPart m_cellLocator{*this};
};

// Registers a clock under PhysicsClock::ClassId (the registry takes a reference).
void RegisterPhysicsClockService(PhysicsClock* clock);
void UnregisterPhysicsClockService();
PhysicsClock* GetPhysicsClockService();
// The same, looked up once a frame (per frame time) for callers that ask per entity; a
// registration through the two calls above is seen at once. Main thread only.
PhysicsClock* GetPhysicsClockServiceForFrame();
