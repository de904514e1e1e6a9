/*
 * Runs the main thread's half of the network exchange. Messages and control records go out through
 * m_commands; Pump takes events from m_events and either applies records to this object or routes
 * messages. Connect creates a missing endpoint, so it comes before Start, and Stop destroys it.
 * Single-threaded stepping begins only once the started record has come through the event queue.
 */
#include "net/client/ClientNetComponent.h"

#include "core/time/Clock.h"
#include "net/message/WireMessage.h"
#include "platform/kernel/Clock.h"

ClientNetComponent::ClientNetComponent(bool withThread)
    : m_withThread(withThread), m_routerArgument(WireMessage::GetDefaultAddress())
{
    m_clock = Clock::Get();
    if (m_clock != nullptr) m_clock->AddRef();
    m_recipients.reserve(23);
}

ClientNetComponent::~ClientNetComponent()
{
    // Stop joins the network thread, if there is one, before the queues are drained below.
    Stop();
    if (m_clock != nullptr) m_clock->Release();
    m_commands.Drain();
    m_events.Drain();
}

// Works without an endpoint too: the message then waits in m_commands. True means queued, not
// sent.
bool ClientNetComponent::QueueMessage(WireMessage* message)
{
    if (message == nullptr) return false;
    m_commands.Push(new NetMessageItem(message));
    return true;
}

// With filtering on and accepting off, only messages with flag bit 0x02 pass the first test. Kind
// 2 messages then face the channel word check: after StartAccepting with a last word of 7,
// arrivals 7, 7, 8, 7 give drop, drop, accept, accept, because the 8 ends the skipping.
bool ClientNetComponent::AcceptMessage(const WireMessage& message)
{
    if (!m_filtering) return true;
    const DeliveryDescriptor& d = message.descriptor;
    if (!m_accepting && (d.flags & 0x02) == 0) return false;
    if (d.kind != 2) return true;
    if (m_skipDuplicate) {
        if (d.channelWord == m_lastChannelWord) return false;
        m_skipDuplicate = false;
        m_lastChannelWord = d.channelWord;
        return true;
    }
    m_lastChannelWord = d.channelWord;
    return true;
}

bool ClientNetComponent::DeliverMessage(WireMessage* message)
{
    if (message == nullptr) return false;
    // A filtered message counts as dealt with, hence true; false is left for a null message, a
    // missing router or a dropped delivery.
    if (!AcceptMessage(*message)) return true;
    if (m_router == nullptr) return false;
    return DeliverReceivedMessage(*m_router, *message) != ReceivedDelivery::Dropped;
}

void ClientNetComponent::SetClock(Clock* clock)
{
    if (clock == m_clock) return;
    if (clock != nullptr) clock->AddRef();
    if (m_clock != nullptr) m_clock->Release();
    m_clock = clock;
}

void ClientNetComponent::ClosePeer(std::uint16_t recipient, NetResult reason)
{
    // The hook runs at once, even if the record for the network side cannot be allocated.
    OnPeerClosed(recipient, reason);
    auto* record = new (std::nothrow) NetRecord(kNetRecordPeerClosed);
    if (record == nullptr) return;
    record->recipient = recipient;
    record->reason[0] = reason.code;
    record->reason[1] = reason.category;
    m_commands.Push(record);
}

bool ClientNetComponent::Pump(std::uint32_t budgetMs)
{
    if (m_endpoint && m_singleThreaded) {
        // A failed command step skips the I/O step. The stopped record is queued ahead of the
        // drain below; unless a listener consumes it, OnNetEvent then clears m_singleThreaded and
        // later frames no longer step the endpoint.
        if (!m_endpoint->CommandStep(true) || !m_endpoint->IoStep()) {
            auto* stopped = new (std::nothrow) NetRecord(kNetRecordStopped);
            if (stopped != nullptr) {
                stopped->values[0] = static_cast<std::uint32_t>(errno);
                m_events.Push(stopped);
            }
        }
    }
    const bool drained = DrainEvents(budgetMs);
    if (m_router == nullptr) return drained;
    return m_router->FrameStep(m_routerArgument, !drained);
}

bool ClientNetComponent::CreateEndpoint()
{
    m_endpoint = std::make_unique<ClientNet>(m_withThread, &m_commands, &m_events, RefString::FromCString("ClientNet"));
    return m_endpoint != nullptr;
}

NetResult ClientNetComponent::Connect(const LogonParameters& params)
{
    if (!m_endpoint && !CreateEndpoint()) return NetResult{kNetNotConnected, 0};
    m_filtering = params.filtering;
    // Checked again because CreateEndpoint is virtual, and an override's true does not prove that
    // m_endpoint was set.
    if (!m_endpoint) return NetResult{kNetNotConnected, 0};
    return m_endpoint->Connect(params);
}

bool ClientNetComponent::Start()
{
    SetClock(Clock::Get());
    if (!m_endpoint) return false;
    if (NetworkThread* thread = m_endpoint->GetThread())
        thread->Start();
    else
        m_endpoint->Begin();
    m_endpoint->SetStarted(true);
    return true;
}

bool ClientNetComponent::Stop()
{
    if (!m_endpoint) return false;
    if (NetworkThread* thread = m_endpoint->GetThread()) {
        thread->RequestStop(true);
        thread->Join();
    }
    m_endpoint->SetStarted(false);
    m_endpoint.reset();
    m_singleThreaded = false;
    return true;
}

bool ClientNetComponent::IsRunning() const
{
    if (!m_endpoint) return false;
    if (NetworkThread* thread = m_endpoint->GetThread()) return thread->IsRunning();
    return m_endpoint->IsStarted();
}

bool ClientNetComponent::AddListener(NetEventListener* listener)
{
    if (listener == nullptr || listener->next != nullptr) return false;
    listener->next = m_listenerHead;
    m_listenerHead = listener;
    return true;
}

void ClientNetComponent::AddStatusListener(NetStatusListener* listener)
{
    if (listener != nullptr) m_statusListeners.push_back(listener);
}

void ClientNetComponent::RemoveStatusListener(NetStatusListener* listener)
{
    // Removes every copy, so a listener added twice is gone after one call.
    std::erase(m_statusListeners, listener);
}

void ClientNetComponent::DisconnectAll()
{
    m_commands.Push(new (std::nothrow) NetRecord(kNetRecordDisconnectAll));
}

void ClientNetComponent::StartAccepting()
{
    m_acceptCounter = 0;
    m_accepting = true;
    m_skipDuplicate = true;
    m_commands.Push(new (std::nothrow) NetRecord(kNetRecordStartAccepting));
}

void ClientNetComponent::StopAccepting()
{
    m_accepting = false;
    m_commands.Push(new (std::nothrow) NetRecord(kNetRecordStopAccepting));
}

std::uint16_t ClientNetComponent::CountRecipient(std::uint16_t key)
{
    // A missing entry is created as 0, so a new key returns 1; after 65535 the count wraps to 0.
    std::uint16_t& value = m_recipients[key];
    value = static_cast<std::uint16_t>(value + 1);
    return value;
}

bool ClientNetComponent::DrainEvents(std::uint32_t budgetMs)
{
    const std::uint64_t frequency = platform::QueryPerformanceFrequency();
    // Converts to counter ticks, rounded to nearest: 1 ms at 3,579,545 ticks per second gives
    // (3579545 + 500) / 1000 = 3580. A zero budget gives limit 0, which means drain until empty.
    const std::uint64_t limit = budgetMs != 0 ? (budgetMs * frequency + 500) / 1000 : 0;
    const std::uint64_t start = platform::QueryPerformanceCounter();
    while (NetQueueItem* item = m_events.Take()) {
        if (item->GetItemKind() == NetQueueItem::kRecord) {
            const auto& record = static_cast<const NetRecord&>(*item);
            if (!OnNetEvent(record)) OnStatusEvent(record);
        } else {
            WireMessage* message = static_cast<NetMessageItem*>(item)->GetMessage();
            if (message != nullptr) {
                if (message->trace) message->trace->Stamp(TraceList::kHopFromEventQueue);
                if (message->address == kLocalAddress)
                    HandleLocalMessage(message);
                else
                    DeliverMessage(message);
            }
        }
        // Tested after an item, so a non-empty queue gives up at least one per call, and a slow
        // item can overrun the budget.
        if (limit != 0 && platform::QueryPerformanceCounter() - start > limit) return m_events.IsEmpty();
    }
    return true;
}

bool ClientNetComponent::OnNetEvent(const NetRecord& record)
{
    // A listener that consumes the record also prevents the state changes below and, through the
    // true result, OnStatusEvent.
    if (m_listenerHead != nullptr &&
        (m_listenerHead->OnNetRecord(record) || m_listenerHead->OnNetRecordLate(record)))
        return true;
    switch (record.kind) {
    case kNetRecordStopped: m_singleThreaded = false; break;
    case kNetRecordTimeSync:
        // Shifts the clock by times[0] - times[1]: a clock at 100 with times[1] 98 and times[0]
        // 250 becomes 252.
        if (m_router != nullptr && m_clock != nullptr)
            m_clock->SetTime(m_clock->GetTime() - record.times[1] + record.times[0], false);
        break;
    case kNetRecordStarted: m_singleThreaded = m_endpoint && m_endpoint->GetThread() == nullptr; break;
    default: break;
    }
    // Not consumed by a listener: the status handler sees the record next.
    return false;
}

bool ClientNetComponent::OnStatusEvent(const NetRecord& record)
{
    switch (record.kind) {
    case kNetRecordStatus:
        // Walks backwards, so the listener added last is told first.
        for (auto it = m_statusListeners.rbegin(); it != m_statusListeners.rend(); ++it)
            (*it)->OnNetStatus(record.values[0], record.values[1], record.values[2]);
        return true;
    case kNetRecordStatistics:
        for (auto it = m_statusListeners.rbegin(); it != m_statusListeners.rend(); ++it)
            (*it)->OnNetStatistics(record.stats);
        return true;
    case kNetRecordServerChanged:
        m_currentServer = record.recipient;
        return true;
    case kNetRecordLogonStarted:
    case kNetRecordServerLost:
    case kNetRecordFailed: return true;
    case kNetRecordPeerClosed: OnPeerClosed(record.recipient, NetResult{record.reason[0], record.reason[1]}); return true;
    default: return false;
    }
}
