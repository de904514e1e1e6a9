#include "game/client/program/ProgramDataCacheServices.h"

#include "engine/client/datfile/CLCacheMessages.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/program/world/ObjectMaintServices.h"

HRESULT ProgramDataCacheServices::Send(NetMessage* message, const MessageSendOptions& options)
{
    const HRESULT queued = QueueForServer(message, options, clmsg::kDataUpdateServiceAddress);
    message->Release();
    return queued;
}

void ProgramDataCacheServices::PublishResourceSetProperties(const BitSet& wanted, const BitSet& loaded)
{
    WorldPropertySource* source = GetWorldPropertySource();
    if (source == nullptr) return;
    for (const auto& [id, sets] : {std::pair{kWantedSetsProperty, &wanted}, std::pair{kLoadedSetsProperty, &loaded}}) {
        PropertyValue value;
        if (value.InitForProperty(id) && value.SetBitSet(*sets)) source->Set(value);
    }
    source->Release();
}

DataUpdateServiceTarget::DataUpdateServiceTarget(CLCache& cache)
    : MessageTarget(clmsg::kDataUpdateServiceAddress), m_cache(&cache)
{
}

HRESULT DataUpdateServiceTarget::Receive(DeliveryRecord& record)
{
    if (m_cache == nullptr) return E_FAIL;
    const HRESULT result = m_cache->HandleMessage(record.GetMessage());
    if (SUCCEEDED(result)) ++m_handled;
    return result;
}
