/*
 * Links the data-file cache to the server connection, the world properties and the session
 * notices. One SessionNotices listener at a time is registered by raw pointer and bound to one
 * cache, so it has to be unsubscribed before it or that cache goes away. In the other direction,
 * DataUpdateServiceTarget passes incoming messages to the cache until it is detached.
 */
#include "game/client/program/ProgramDataCacheServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/Region.h"
#include "game/client/program/world/ObjectMaintServices.h"

class ProgramDataCacheServices::SessionNotices final : public ECM_Session {
public:
    explicit SessionNotices(CLCache& cache) : m_cache(cache) {}

    void RecvNotice_LoginFinished() override
    {
        m_cache.PublishResourceSets();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Data-file cache: the resource sets were told to the server as the session began\n");
    }

    CLCache& GetCache() const { return m_cache; }

private:
    CLCache& m_cache;
};

// Defined here because the unique_ptr member needs the complete SessionNotices type, which the
// header only declares.
ProgramDataCacheServices::ProgramDataCacheServices() = default;

ProgramDataCacheServices::~ProgramDataCacheServices()
{
    // Unsubscribed before the member is destroyed, or the notice list would keep a dangling
    // pointer.
    if (m_sessionNotices) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, m_sessionNotices.get());
}

void ProgramDataCacheServices::SubscribeSessionNotices(CLCache& cache)
{
    // The old listener is withdrawn with its own cache, so the match test in
    // UnsubscribeSessionNotices passes. Assigning over it directly would delete it while still
    // subscribed.
    if (m_sessionNotices) UnsubscribeSessionNotices(m_sessionNotices->GetCache());
    m_sessionNotices = std::make_unique<SessionNotices>(cache);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, m_sessionNotices.get());
}

void ProgramDataCacheServices::UnsubscribeSessionNotices(CLCache& cache)
{
    // A cache can withdraw only its own listener: if A subscribes and then B, a late call for A
    // leaves B's in place.
    if (!m_sessionNotices || &m_sessionNotices->GetCache() != &cache) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, m_sessionNotices.get());
    m_sessionNotices.reset();
}

HRESULT ProgramDataCacheServices::Send(NetMessage* message, const MessageSendOptions& options)
{
    const HRESULT queued = QueueForServer(message, options, clmsg::kDataUpdateServiceAddress);
    // The caller's reference is used up even when queueing failed, so the caller must not release
    // the message again.
    message->Release();
    return queued;
}

void ProgramDataCacheServices::PublishResourceSetProperties(const BitSet& wanted, const BitSet& loaded)
{
    WorldPropertySource* source = GetWorldPropertySource();
    if (source == nullptr) return;
    for (const auto& [id, sets] : {std::pair{kWantedSetsProperty, &wanted}, std::pair{kLoadedSetsProperty, &loaded}}) {
        PropertyValue value;
        // A property that refuses the value is skipped, and the other one is still set.
        if (value.InitForProperty(id) && value.SetBitSet(*sets)) source->Set(value);
    }
    source->Release();
}

DataUpdateServiceTarget::DataUpdateServiceTarget(CLCache& cache)
    : MessageTarget(clmsg::kDataUpdateServiceAddress), m_cache(&cache)
{
}

bool ProgramDataCacheServices::RegionOfDataID(const DataID& id, std::uint32_t& region)
{
    CellLocation block;
    DID again = InvalidDID;
    if (!CellLocationFromCellDataID(id.dataType, id.did, block) ||
        !WorldCell::MakeCellDataID(id.dataType, block, again) || again != id.did)
        return false;
    // Written only after the id has survived the round trip; on false the caller's region is
    // unchanged.
    region = static_cast<std::uint32_t>(block.region);
    return true;
}

HRESULT DataUpdateServiceTarget::Receive(DeliveryRecord& record)
{
    if (m_cache == nullptr) return E_FAIL;
    const HRESULT result = m_cache->HandleMessage(record.GetMessage());
    // Counts each success code, S_FALSE included, but no failures.
    if (SUCCEEDED(result)) ++m_handled;
    return result;
}
