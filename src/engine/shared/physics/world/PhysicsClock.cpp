/*
 * Turns elapsed global time into fixed and variable client steps on two channels that run the same
 * algorithm on separate state. Update runs UpdateChannel on each channel, which reads the time,
 * interleaves VariableStep with FixedStep and stores the interpolation fraction. Registrations
 * made meanwhile wait in pending tables, which ApplyPending merges after each step pass. The
 * remaining code answers cell queries through PhysicsSystem, copies world properties into
 * process-wide move settings, and registers and looks up the clock service.
 */
#include "engine/shared/physics/world/PhysicsClock.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/shared/physics/query/WorldQueries.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/position/Position.h"

namespace physics_clock_detail {
MoveRequestSettings g_moveSettings;
constexpr double kCallbackEpsilon = 0.0002;
} // namespace physics_clock_detail

MoveRequestSettings& GetMoveRequestSettings()
{
    return physics_clock_detail::g_moveSettings;
}

PhysicsClock::PhysicsClock()
{
    m_channelA.step = 0.11111111f;
    m_channelA.maxBacklog = 1.1111111f;
    m_channelB.step = 0.18181818f;
    m_channelB.maxBacklog = 1.8181818f;
}

HRESULT PhysicsClock::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == ClassId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    // Both interfaces share one reference count: the locator part forwards AddRef and Release to
    // its owner, so a caller holding only the locator keeps the whole clock alive.
    if (iid == IID_CellLocator) {
        *out = static_cast<CellLocator*>(&m_cellLocator);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t PhysicsClock::Release()
{
    // The count is copied to a local because the member is gone once delete has run.
    const std::uint32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

double PhysicsClock::GetTime() const
{
    return GetCurrentTimeSeconds();
}

void PhysicsClock::Update()
{
    UpdateChannel(m_channelA);
    UpdateChannel(m_channelB);
}

void PhysicsClock::UpdateChannel(Channel& c)
{
    // While the flag is set, registration calls write to this channel's pending tables instead of
    // clients, so the table does not change under the iterators of the step functions.
    c.inUpdate = true;
    c.now = GetTime();
    float sinceSim = static_cast<float>(c.now - c.simulatedTime);
    float sinceCall = static_cast<float>(c.now - c.lastCallbackTime);
    // Here even variable-rate clients get no call. Equal simulatedTime and lastStepStart make the
    // fraction 0 below.
    if (sinceSim < 0.0f) {
        c.simulatedTime = c.lastStepStart = c.lastCallbackTime = c.now;
    } else if (c.step > sinceSim || sinceSim > c.maxBacklog) {
        // Too little time for a step leaves simulatedTime alone, so the remainder carries over to
        // the next Update; only an excessive backlog drops it. A first Update usually lands here
        // too, because simulatedTime starts at 0.
        if (sinceSim > c.maxBacklog) c.simulatedTime = c.lastStepStart = c.now;
        c.lastCallbackTime = c.now;
        VariableStep(c, sinceCall);
    } else {
        // Channel A example: simulated 10.0, last callback 10.05, now 10.25. (0.25 - 0.111) /
        // 0.111 truncates to 1, so two steps run, ending at 10.111 and 10.222, with variable spans
        // of 0.061 and 0.111 before them.
        const auto n = static_cast<std::int32_t>(std::trunc((sinceSim - c.step) / c.step));
        std::int32_t steps = n + 1;
        // Without catch-up, a batch of three or more due steps runs one fewer; the time not run
        // stays as lag for a later Update.
        if (!m_catchUp && n >= 2) steps = n;
        do {
            c.lastStepStart = c.simulatedTime;
            const double t = c.simulatedTime + c.step;
            // Variable-rate clients are brought up to the step's end before the fixed step runs. A
            // gap within the epsilon is not called separately; lastCallbackTime stays put, so the
            // gap joins the next span.
            if (t - c.lastCallbackTime > physics_clock_detail::kCallbackEpsilon) {
                const double previous = c.lastCallbackTime;
                // Set before the call, because VariableStep passes lastCallbackTime to the clients
                // as their time.
                c.lastCallbackTime = t;
                const auto span = static_cast<float>(t - previous);
                VariableStep(c, span);
                sinceCall -= span;
            }
            // Advanced before FixedStep, so a client that asks for the simulated time during its
            // step reads the step's end.
            c.simulatedTime = t;
            FixedStep(c, c.step);
            --steps;
            sinceSim -= c.step;
        } while (sinceSim >= c.step && steps > 0);
        // Covers the rest of the frame after the last step, 0.028 s in the example above. The
        // threshold defaults to 0, so any positive remainder is delivered.
        if (sinceCall > c.callbackThreshold) {
            c.lastCallbackTime = c.now;
            VariableStep(c, sinceCall);
        }
    }
    // The distance past the last step, as a share of that step: in the example 0.028 / 0.111 gives
    // 0.25. The zero test avoids dividing by zero after a jump to now.
    const double d = c.simulatedTime - c.lastStepStart;
    const double fraction = std::abs(d) > 0.0 ? (c.now - c.simulatedTime) / d : 0.0;
    c.fraction = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    c.inUpdate = false;
}

std::uint32_t PhysicsClock::FixedStep(Channel& c, float dt)
{
    std::uint32_t count = 0;
    for (auto it = c.clients.Begin(); it != c.clients.End(); ++it) {
        PhysicsClockClient* client = it->key;
        // The pending check comes first, so a client unregistered earlier in this pass is not even
        // asked for its type.
        if (c.pendingRemoves.Contains(client) || client->GetType() == PhysicsClockClient::kVariableRateType) continue;
        client->FixedUpdate(dt);
        ++count;
    }
    ApplyPending(c);
    return count;
}

std::uint32_t PhysicsClock::VariableStep(Channel& c, float dt)
{
    std::uint32_t count = 0;
    for (auto it = c.clients.Begin(); it != c.clients.End(); ++it) {
        PhysicsClockClient* client = it->key;
        if (c.pendingRemoves.Contains(client) || client->GetType() != PhysicsClockClient::kVariableRateType) continue;
        if (client->AdvanceTimedScripts(c.lastCallbackTime, dt)) ++count;
    }
    ApplyPending(c);
    return count;
}

// The order of the two loops does not matter for a client changed twice in one pass: each
// registration call erases the client from the opposite table, so the last call wins.
void PhysicsClock::ApplyPending(Channel& c)
{
    for (auto it = c.pendingAdds.Begin(); it != c.pendingAdds.End(); ++it)
        c.clients.InsertKey(it->key);
    for (auto it = c.pendingRemoves.Begin(); it != c.pendingRemoves.End(); ++it)
        c.clients.RemoveAndDelete(it->key);
    c.pendingAdds.Clear();
    c.pendingRemoves.Clear();
}

void PhysicsClock::RegisterClient(InstanceID entity, PhysicsClockClient* client)
{
    if (client == nullptr) return;
    Channel& c = IsKind2InstanceID(entity) ? m_channelA : m_channelB;
    if (c.inUpdate) {
        c.pendingRemoves.RemoveAndDelete(client);
        c.pendingAdds.InsertKey(client);
    } else {
        c.clients.InsertKey(client);
    }
}

void PhysicsClock::UnregisterClient(PhysicsClockClient* client)
{
    // No entity is given, so both channels are searched. Each follows its own flag: while A runs,
    // the removal is deferred in A but immediate in B.
    for (Channel* c : {&m_channelA, &m_channelB}) {
        if (c->inUpdate) {
            c->pendingAdds.RemoveAndDelete(client);
            c->pendingRemoves.InsertKey(client);
        } else {
            c->clients.RemoveAndDelete(client);
        }
    }
}

std::uint32_t PhysicsClock::GetClientCount() const
{
    return m_channelA.clients.Count() + m_channelB.clients.Count();
}

// Looks up the exact landblock key, cell included, without the outdoor fallback that FindCell gets
// from GetCellWorld.
bool PhysicsClock::FindCellAt(const CellLocation& point, std::uint16_t& cell) const
{
    PhysicsSystem* system = PhysicsSystem::GetService();
    PhysicsWorld* world = system != nullptr ? system->GetWorld(point) : nullptr;
    return world != nullptr && FindCellContainingPoint(*world, point.GetOffset(), cell);
}

bool PhysicsClock::CellLocatorPart::FindCell(const Position& position, std::uint16_t& cell)
{
    // The position names no cell yet, so its landblock's world is the one of the outdoor key.
    PhysicsSystem* system = PhysicsSystem::GetService();
    PhysicsWorld* world = system != nullptr ? system->GetCellWorld(position) : nullptr;
    return world != nullptr && FindCellContainingPoint(*world, position.GetOffset(), cell);
}

bool PhysicsClock::FindCellsOverlappingBox(const CellLocation& landblock, const float box[6],
                                           std::vector<std::uint16_t>& cells) const
{
    PhysicsSystem* system = PhysicsSystem::GetService();
    PhysicsWorld* world = system != nullptr ? system->GetWorld(landblock) : nullptr;
    return world != nullptr && CollectCellsInBox(*world, Vec3(box[0], box[1], box[2]), Vec3(box[3], box[4], box[5]), cells);
}

void PhysicsClock::ListenToMoveSettings(WorldPropertySubscriptions& properties)
{
    for (std::uint32_t id : {kPropertyMoveRequestsEnabled, kPropertyMoveRequestCount, kPropertyMoveRequestValue})
        properties.AddListener(id, &PhysicsClock::OnPropertyChanged, this);
}

void PhysicsClock::StopListeningToMoveSettings(WorldPropertySubscriptions& properties)
{
    properties.RemoveAllListeners(this);
}

// The owner is ignored because the settings are process-wide; they keep their last values after
// listening stops.
void PhysicsClock::OnPropertyChanged(void*, std::uint32_t propertyId, double value)
{
    MoveRequestSettings& settings = physics_clock_detail::g_moveSettings;
    switch (propertyId) {
    case kPropertyMoveRequestsEnabled: settings.enabled = value != 0.0; break;
    // NaN and infinities keep the previous count. A finite 3e9 becomes 2147483647, and 2.9 becomes
    // 2.
    case kPropertyMoveRequestCount:
        // Outside values are clamped rather than converted out of range.
        if (std::isfinite(value))
            settings.count = static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
        break;
    case kPropertyMoveRequestValue:
        if (std::isfinite(value)) settings.value = static_cast<float>(value);
        break;
    default: break;
    }
}

namespace {

// The frame's lookup: the frame time, the registry and the registration it was made under.
struct FrameClockCache {
    double frameTime = -1.0;
    const ServiceRegistry* registry = nullptr;
    std::uint32_t registration = 0;
    PhysicsClock* clock = nullptr;
};
FrameClockCache g_frameClock;
// Starts at 1 while the cache starts at 0, so the first lookup always misses.
std::uint32_t g_clockRegistration = 1;

} // namespace

void RegisterPhysicsClockService(PhysicsClock* clock)
{
    ++g_clockRegistration;
    if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Register(PhysicsClock::ClassId, clock);
}

void UnregisterPhysicsClockService()
{
    ++g_clockRegistration;
    if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Unregister(PhysicsClock::ClassId);
}

PhysicsClock* GetPhysicsClockServiceForFrame()
{
    const double now = FrameTimeSeconds.load(std::memory_order_relaxed);
    const ServiceRegistry* registry = ServiceRegistry::Get();
    if (g_frameClock.frameTime != now || g_frameClock.registry != registry ||
        g_frameClock.registration != g_clockRegistration) {
        // A null result is cached as well, and holds until the frame time, registry or
        // registration number changes.
        g_frameClock = {now, registry, g_clockRegistration, GetPhysicsClockService()};
    }
    return g_frameClock.clock;
}

PhysicsClock* GetPhysicsClockService()
{
    // The registry keeps its own reference, so the pointer outlives the holder.
    InterfaceHolder<PhysicsClock> holder;
    GetServiceByGuid(holder, PhysicsClock::ClassId);
    return holder.Get();
}
