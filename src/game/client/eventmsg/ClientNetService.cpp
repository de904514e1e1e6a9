/*
 * Keeps track of the current network service, builds its endpoint and turns one kind of connection
 * event into a queue record. Constructing a service publishes it through an atomic pointer that
 * GetCurrent reads. CreateConnection must succeed before GetConnection has an endpoint to return.
 */
#include "game/client/eventmsg/ClientNetService.h"

#include <atomic>
#include <new>

#include "net/client/EngineClientNet.h"

namespace client_net_service_detail {

std::atomic<ClientNetService*> g_currentService{nullptr};
std::atomic<std::int32_t> g_liveServices{0};

} // namespace client_net_service_detail

using namespace client_net_service_detail;

ClientNetService::ClientNetService(bool withThread) : ClientNetComponent(withThread)
{
    g_liveServices.fetch_add(1, std::memory_order_relaxed);
    g_currentService.store(this, std::memory_order_release);
}

ClientNetService::~ClientNetService()
{
    ClientNetService* self = this;
    // Swaps in null only if the pointer still names this object. With A made first and B second,
    // destroying A leaves B current, while destroying B leaves null and does not bring A back. The
    // local is needed because a failed exchange overwrites it.
    g_currentService.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    g_liveServices.fetch_sub(1, std::memory_order_relaxed);
}

ClientNetService* ClientNetService::GetCurrent() noexcept
{
    return g_currentService.load(std::memory_order_acquire);
}

std::int32_t ClientNetService::GetLiveCount() noexcept
{
    return g_liveServices.load(std::memory_order_relaxed);
}

bool ClientNetService::CreateConnection()
{
    m_endpoint.reset(new (std::nothrow) EngineClientNet(m_withThread, &m_commands, &m_events));
    return m_endpoint != nullptr;
}

EngineClientNet* ClientNetService::GetConnection() const
{
    // The unchecked downcast relies on the endpoint being the EngineClientNet that
    // CreateConnection makes.
    return static_cast<EngineClientNet*>(GetEndpoint());
}

void ClientNetService::RequestStop()
{
    m_running = false;
    StopAccepting();
}

bool ClientNetService::ForwardConnectionEvent(NetQueue& queue, std::uint64_t value, std::uint16_t code)
{
    if (code != kForwardedEventCode)
        return false;
    auto* record = new (std::nothrow) NetRecord(kForwardedEventKind);
    if (record == nullptr)
        return false;
    // The low half goes first: 0x1122334455667788 is stored as 0x55667788, then 0x11223344.
    record->values[0] = static_cast<std::uint32_t>(value);
    record->values[1] = static_cast<std::uint32_t>(value >> 32);
    record->values[2] = code;
    queue.Push(record);
    return true;
}
