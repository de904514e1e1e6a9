/*
 * Measures how far the local player is from a target entity and drives two timed watches from the
 * result. Both Fire methods go through Measure, which asks the installed ProximityWorld;
 * DistanceReporter passes the distance on, while ReachWatcher compares it with a range and sends
 * its notice once the check fails. A watch continues only because Fire schedules the handler
 * again, so a Fire that returns without doing so leaves no further check pending.
 */
#include "game/client/state/scripts/ProximityTriggers.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/targeting/ReachQueryRequest.h"

namespace {

constexpr float kNotMeasured = -1.0f;

class EntityProximityWorld final : public ProximityWorld {
public:
    InstanceID LocalPlayer() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        // An id whose entity cannot be found counts as no local player, so callers need just one
        // test against the invalid id.
        return GetEntityByInstanceID(id) != nullptr ? id : kInvalidEntityInstanceID;
    }
    bool IsLive(InstanceID id) override { return GetLiveEntityByInstanceID(id) != nullptr; }
    bool Distance(InstanceID player, InstanceID target, float& out) override
    {
        WorldEntity* from = GetEntityByInstanceID(player);
        WorldEntity* to = GetEntityByInstanceID(target);
        if (from == nullptr || to == nullptr) return false;
        return ComputeObjectDistance(ShapeFromEntity(from, false, -1.0), ShapeFromEntity(to, false, -1.0), true, out);
    }
    bool ReadFloat(InstanceID target, std::uint32_t property, float& out) override
    {
        WorldEntity* entity = GetEntityByInstanceID(target);
        PropertyValue value;
        return entity != nullptr && EntityProperties::Inq(entity, property, value) && value.GetFloat(out);
    }
    void ReportDistance(InstanceID player, InstanceID target, float distance) override
    {
        // The notice system names an entity by the address of its WorldEntity.
        if (WorldEntity* entity = GetEntityByInstanceID(player))
            ECM_Game15::SendNoticeToSource_100004C0(reinterpret_cast<Entity*>(entity), target, distance);
    }
};

EntityProximityWorld g_entityProximityWorld;
ProximityWorld* g_proximityWorld = &g_entityProximityWorld;

// The player and a live target, or false.
bool Measure(InstanceID target, InstanceID& player, float& distance)
{
    if (target == kInvalidEntityInstanceID) return false;
    // The player is written before the liveness test, so that after a failure InRange can tell a
    // missing player from the other causes.
    player = g_proximityWorld->LocalPlayer();
    if (player == kInvalidEntityInstanceID || !g_proximityWorld->IsLive(target)) return false;
    return g_proximityWorld->Distance(player, target, distance);
}

} // namespace

void SetProximityWorld(ProximityWorld* world)
{
    // The pointer is kept but not owned: the world must outlive its use here. Watches already
    // running use the new one from their next call.
    g_proximityWorld = world != nullptr ? world : &g_entityProximityWorld;
}

bool IsBuiltInProximityWorld()
{
    return g_proximityWorld == &g_entityProximityWorld;
}

void DistanceReporter::Fire(double)
{
    InstanceID player = kInvalidEntityInstanceID;
    float distance = 0.0f;
    // A failed measurement ends the reporting without a notice, even if the target could be
    // measured again later.
    if (!Measure(m_target, player, distance)) return;
    g_proximityWorld->ReportDistance(player, m_target, distance);
    if (m_interval > 0.0)
        if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->Schedule(this, m_interval);
}

void DistanceReporter::Cancel()
{
    // Without a local player there is nobody to address, so the closing -1 is not sent.
    const InstanceID player = g_proximityWorld->LocalPlayer();
    if (player != kInvalidEntityInstanceID) g_proximityWorld->ReportDistance(player, m_target, kNotMeasured);
}

ReachWatcher::ReachWatcher(const TriggerClient* owner, InstanceID target, ECM_Game15* listener, float range)
    : m_owner(owner), m_target(target), m_listener(listener), m_range(range)
{
    // The destructor unsubscribes the same id and pointer; a null listener skips both steps.
    if (m_listener != nullptr) ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, m_listener);
}

ReachWatcher::~ReachWatcher()
{
    if (m_listener != nullptr) ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, m_listener);
}

bool ReachWatcher::InRange()
{
    InstanceID player = kInvalidEntityInstanceID;
    float distance = 0.0f;
    if (!Measure(m_target, player, distance)) {
        const char* why = !g_proximityWorld->IsLive(m_target)         ? "not live"
                          : player == kInvalidEntityInstanceID ? "no player"
                                                               : "no distance";
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Reach watch: 0x%016llX cannot be measured (%s)\n",
                         static_cast<unsigned long long>(m_target), why);
        return false;
    }
    float range = m_range;
    // A range of 0 or less means the target decides. A fixed range of 8 gives 8; if that is
    // missing or not above 0, an extra range of 2 gives 3 + 2 = 5, and with neither property the
    // result is 3 + 3 = 6.
    if (range <= 0.0f) {
        float fixed = 0.0f;
        float extra = 0.0f;
        if (g_proximityWorld->ReadFloat(m_target, kRangeProperty, fixed) && fixed > 0.0f)
            range = fixed;
        else
            range = 3.0f + (g_proximityWorld->ReadFloat(m_target, kExtraRangeProperty, extra) ? extra : 3.0f);
    }
    if (range < distance)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Reach watch: 0x%016llX out of reach (%.1f beyond %.1f)\n",
                         static_cast<unsigned long long>(m_target), static_cast<double>(distance),
                         static_cast<double>(range));
    // The limit itself is still in reach: range 5 and distance 5 give true.
    return range >= distance;
}

void ReachWatcher::Fire(double)
{
    // InRange is also false when nothing could be measured, so a target that is no longer live
    // brings the notice too. It goes out once, because this path does not reschedule.
    if (InRange()) {
        if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->Schedule(this, kRecheckSeconds);
        return;
    }
    ECM_Game15::SendNotice_100001A0(m_target);
}
