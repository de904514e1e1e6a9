/*
 * Stands between the performance reporter and the program: it answers the reporter's questions
 * about time, player, entities and world properties, and passes property changes back to it.
 * GetReporter makes the reporter when first needed. Subscribe registers this object as listener
 * for the followed properties, and both listener callbacks end in Forward. Detach takes the
 * registration back, at the latest in the destructor.
 */
#include "game/client/program/ProgramPerformanceReporting.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/datfile/CLCache.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/program/ProgramClientServices.h"

namespace {

// The world properties the reporter follows: its three intervals and the game's combat flag.
constexpr std::uint32_t kFollowedProperties[] = {kPropHitchSamplingInterval, kPropReportInterval, kPropHitchThreshold,
                                                 kPropCombat};

} // namespace

// The server's requests for a report (0x19A) are answered with this object's server ids.
ProgramPerformanceReporting::ProgramPerformanceReporting(ProgramClientServices& services) : m_services(services)
{
    PerformanceRequestMessage::SetRouting(this);
}

ProgramPerformanceReporting::~ProgramPerformanceReporting()
{
    PerformanceRequestMessage::SetRouting(nullptr);
    // WorldProperties was handed this pointer as a listener, so it has to be removed before the
    // object is gone.
    Detach();
}

// The reporter stays owned here; callers get a reference and must not keep it beyond this object's
// life.
PerformanceReporter& ProgramPerformanceReporting::GetReporter()
{
    // The first report waits for nothing beyond the first frame's restart.
    if (!m_reporter) m_reporter = std::make_unique<GamePerformanceReporter>(*this, 0.0);
    return *m_reporter;
}

void ProgramPerformanceReporting::Detach()
{
    // Without a subscription this does nothing, so calling it again before destruction is
    // harmless. Clearing the flag below lets a later Subscribe register anew.
    if (!m_subscribed) return;
    WorldProperties::RemoveAllListeners(this);
    m_subscribed = false;
}

std::uint64_t ProgramPerformanceReporting::GetDataCounter()
{
    // The milliseconds the database has spent loading objects while the frame waited: what a
    // hitch report tells beside the frame's own time.
    const CLCache* cache = m_services.GetDataFileCache();
    // Without a cache the counter reads 0, which Subscribe's log line tells apart from a true 0 by
    // its suffix.
    return cache != nullptr ? cache->GetLoadTime() : 0;
}

std::uint64_t ProgramPerformanceReporting::GetClientServerId()
{
    return m_services.GetCurrentServerId();
}

double ProgramPerformanceReporting::GetNow()
{
    return Clock::ReadyFrameTime();
}

Position ProgramPerformanceReporting::GetPlayerPosition()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a local player the result is a default Position, which the caller can't tell from a
    // real one by this call alone.
    return player != nullptr ? GetEntityPosition(player) : Position();
}

bool ProgramPerformanceReporting::GetWorldFloat(std::uint32_t id, float& value)
{
    PropertyValue property;
    // False means either that the property is absent or that it doesn't read as a float.
    return WorldProperties::Inq(id, property) && property.GetFloat(value);
}

bool ProgramPerformanceReporting::GetWorldInstanceId(std::uint32_t id, std::uint64_t& value)
{
    PropertyValue property;
    return WorldProperties::Inq(id, property) && property.GetInstanceID(value);
}

std::uint64_t ProgramPerformanceReporting::GetPlayerId()
{
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    // id starts as the invalid id, so a lookup that writes nothing also ends as 0, the reporter's
    // value for no player.
    return id == kInvalidEntityInstanceID ? 0 : id;
}

bool ProgramPerformanceReporting::EntityHasProperty(std::uint64_t entity, std::uint32_t id)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    PropertyValue property;
    // Only presence counts and the value read is dropped: a flag that is present but false gives
    // true here and false in EntityBool.
    return found != nullptr && EntityProperties::Inq(found, id, property);
}

bool ProgramPerformanceReporting::EntityBool(std::uint64_t entity, std::uint32_t id)
{
    WorldEntity* found = GetEntityByInstanceID(entity);
    PropertyValue property;
    bool value = false;
    // A missing entity, a missing property, a value that isn't a bool and a stored false all give
    // the same false.
    return found != nullptr && EntityProperties::Inq(found, id, property) && property.GetBool(value) && value;
}

void ProgramPerformanceReporting::Subscribe(PerformanceReporter&)
{
    // The flag keeps a repeated call from adding this listener twice to each property.
    if (m_subscribed) return;
    for (std::uint32_t id : kFollowedProperties) WorldProperties::AddListener(id, this);
    m_subscribed = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Performance reports: the game's reporter follows world properties %u, %u, %u and 0x%08X\n",
                     kPropHitchSamplingInterval, kPropReportInterval, kPropHitchThreshold, kPropCombat);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Performance reports: the data counter is the database's load time (%llu ms so far)%s\n",
                     static_cast<unsigned long long>(GetDataCounter()),
                     m_services.GetDataFileCache() != nullptr ? "" : ", without data files none");
}

void ProgramPerformanceReporting::OnPropertyAdded(void*, const PropertyValue& value)
{
    Forward(value);
}

void ProgramPerformanceReporting::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    // The old value isn't needed, and Forward takes the property's id from the new value itself.
    Forward(newValue);
}

void ProgramPerformanceReporting::Forward(const PropertyValue& value)
{
    // Changes that arrive before GetReporter has made a reporter are dropped, not queued.
    if (!m_reporter) return;
    float number = 0.0f;
    bool flag = false;
    // The value's type picks the path, not its id: one that reads as the float 0.5 goes to
    // OnPropertyChanged, and only when that read fails is a bool tried. A value that is neither is
    // ignored.
    if (value.GetFloat(number)) m_reporter->OnPropertyChanged(value.GetPropertyID(), number);
    else if (value.GetBool(flag)) m_reporter->OnBoolPropertyChanged(value.GetPropertyID(), flag);
}
