#include "engine/client/movement/ClientPhysicsClock.h"

#include <vector>

#include "core/time/Clock.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

FrameTimingStatistics* g_frameTiming = nullptr;

// The clock's subscriptions to world properties, kept by the world property source: each
// addition or change of a subscribed property reaches its listener as a number.
class WorldPropertyListeners final : public WorldPropertySubscriptions, public PropertyObserver {
public:
    void AddListener(std::uint32_t propertyId, Listener listener, void* owner) override
    {
        if (listener == nullptr) return;
        m_entries.push_back({propertyId, listener, owner});
        if (WorldProperties::AddListener(propertyId, this)) ++m_subscribed;
    }
    void RemoveAllListeners(void* owner) override
    {
        std::erase_if(m_entries, [owner](const Entry& entry) { return entry.owner == owner; });
        if (m_entries.empty()) WorldProperties::RemoveAllListeners(this);
    }
    void OnPropertyAdded(void*, const PropertyValue& value) override { Forward(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue) override { Forward(newValue); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    std::uint32_t GetSubscribedCount() const noexcept { return m_subscribed; }

private:
    struct Entry {
        std::uint32_t propertyId;
        Listener listener;
        void* owner;
    };

    static double NumberOf(const PropertyValue& value)
    {
        switch (value.GetType()) {
        case PropertyType::Float: return static_cast<double>(value.GetNumber());
        case PropertyType::Int: {
            std::int32_t number = 0;
            value.GetInt(number);
            return static_cast<double>(number);
        }
        default: return static_cast<double>(value.GetWord32());
        }
    }
    void Forward(const PropertyValue& value)
    {
        // A listener may take itself out while it is told: the pass runs over a copy.
        const std::vector<Entry> entries = m_entries;
        for (const Entry& entry : entries)
            if (entry.propertyId == value.GetPropertyID())
                entry.listener(entry.owner, entry.propertyId, NumberOf(value));
    }

    std::vector<Entry> m_entries;
    std::uint32_t m_subscribed = 0;
};

WorldPropertyListeners g_worldPropertyListeners;

bool ReadClockServiceTime(WorldEntity* entity, double& out)
{
    const PhysicsClock* clock = GetPhysicsClockServiceForFrame();
    if (clock == nullptr) return false;
    out = clock->GetSimulatedTime(entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID);
    return true;
}

} // namespace

void SetFrameTimingStatistics(FrameTimingStatistics* statistics)
{
    g_frameTiming = statistics;
}

FrameTimingStatistics* GetFrameTimingStatistics()
{
    return g_frameTiming;
}

std::uint32_t ClientPhysicsClock::FixedStep(Channel& channel, float dt)
{
    if (&channel == &GetChannelA()) {
        if (g_frameTiming != nullptr) g_frameTiming->Update(dt);
        if (PlayerMovementInput* input = PlayerMovementInput::Get()) input->Update(dt);
    }
    return PhysicsClock::FixedStep(channel, dt);
}

double ClientPhysicsClock::GetGameTime() const
{
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

ClientPhysicsClock* GetClientPhysicsClock()
{
    return dynamic_cast<ClientPhysicsClock*>(GetPhysicsClockService());
}

void RegisterClientPhysicsClock()
{
    auto* clock = new ClientPhysicsClock();
    RegisterPhysicsClockService(clock);
    // The world property source is made before the clock and outlives it.
    clock->ListenToMoveSettings(g_worldPropertyListeners);
    clock->Release();
    SetEntityFrameTimeReader(&ReadClockServiceTime);
    SetGlobalGameClock(&GetCurrentTimeSeconds);
}

void UnregisterClientPhysicsClock()
{
    if (ClientPhysicsClock* clock = GetClientPhysicsClock())
        clock->StopListeningToMoveSettings(g_worldPropertyListeners);
    SetEntityFrameTimeReader(nullptr);
    SetGlobalGameClock(nullptr);
    UnregisterPhysicsClockService();
}

std::uint32_t GetMoveSettingSubscriptionCount()
{
    return g_worldPropertyListeners.GetSubscribedCount();
}
