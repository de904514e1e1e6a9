#include "game/client/program/ProgramDataCacheServices.h"

#include "engine/client/datfile/CLCacheMessages.h"
#include "game/client/program/world/ObjectMaintServices.h"

HRESULT ProgramDataCacheServices::Send(NetMessage* message, const MessageSendOptions& options)
{
    const HRESULT queued = QueueForServer(message, options, clmsg::kDataUpdateServiceAddress);
    message->Release();
    return queued;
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
