#include "net/message/MessageDispatcher.h"

#include <algorithm>

#include "platform/kernel/Clock.h"

namespace {

std::atomic<MessageAddressValue> gExecutionAddress{kInvalidMessageAddress};
MessageDispatcher* gMessageSink = nullptr;

double MonotonicSeconds()
{
    return static_cast<double>(platform::QueryPerformanceCounter()) /
           static_cast<double>(platform::QueryPerformanceFrequency());
}

} // namespace

// --- DeliveryRecord ----------------------------------------------------------------------

DeliveryRecord::DeliveryRecord(NetMessage* message, const MessageSendOptions& options, MessageTarget* target,
                               std::uint32_t sequence)
    : m_message(message), m_options(options), m_target(target), m_sequence(sequence)
{
    if (m_message != nullptr) m_message->AddRef();
    if (m_target != nullptr) m_target->AddRef();
}

DeliveryRecord::~DeliveryRecord()
{
    if (m_message != nullptr) m_message->Release();
    if (m_target != nullptr) m_target->Release();
}

bool DeliveryPrecedes(const DeliveryRecord& a, const DeliveryRecord& b)
{
    if (a.IsImmediate() != b.IsImmediate()) return a.IsImmediate();
    if (a.IsTimed() != b.IsTimed()) return !a.IsTimed();
    if (a.IsTimed() && a.GetOptions().dueTime != b.GetOptions().dueTime)
        return a.GetOptions().dueTime < b.GetOptions().dueTime;
    return a.GetSequence() < b.GetSequence();
}

// --- MessageTarget -----------------------------------------------------------------------

namespace message_target_detail {
const DeliveryRecord* g_deliveryInProgress = nullptr;
} // namespace message_target_detail

const DeliveryRecord* GetDeliveryInProgress()
{
    return message_target_detail::g_deliveryInProgress;
}

HRESULT MessageTarget::Receive(DeliveryRecord& record)
{
    if (record.GetMessage() == nullptr) return E_POINTER;
    // Messages that act on behalf of their sender read the sender from the delivery.
    const DeliveryRecord* outer = message_target_detail::g_deliveryInProgress;
    message_target_detail::g_deliveryInProgress = &record;
    const HRESULT result = record.GetMessage()->Execute(this);
    message_target_detail::g_deliveryInProgress = outer;
    return result;
}

bool MessageTarget::IsEquivalent(const DeliveryRecord& pending, const DeliveryRecord& incoming) const
{
    const NetMessage* queued = pending.GetMessage();
    const NetMessage* arriving = incoming.GetMessage();
    return queued != nullptr && arriving != nullptr && queued->GetTypeId() == arriving->GetTypeId() &&
           queued->IsSameMessage(*arriving);
}

void MessageTarget::AddPending(DeliveryRecord* record)
{
    m_pending.insert(record);
}

bool MessageTarget::RemovePending(DeliveryRecord* record)
{
    auto it = m_pending.find(record);
    if (it == m_pending.end() || *it != record) return false;
    m_pending.erase(it);
    return true;
}

DeliveryRecord* MessageTarget::FindEquivalent(const DeliveryRecord& incoming) const
{
    for (DeliveryRecord* pending : m_pending)
        if (IsEquivalent(*pending, incoming)) return pending;
    return nullptr;
}

// --- MessageQueue ------------------------------------------------------------------------

MessageQueue::~MessageQueue()
{
    while (DeliveryRecord* record = Peek()) {
        Remove(record);
        record->Release();
    }
}

void MessageQueue::GrowRing()
{
    const auto capacity = static_cast<std::uint32_t>(m_ring.size());
    std::uint32_t grown = capacity < 32 ? capacity + 32 : capacity <= 64000 ? capacity * 2 : capacity + 65536;
    std::vector<DeliveryRecord*> ring(grown, nullptr);
    // Live records keep their order; the holes of removed ones are dropped.
    std::uint32_t used = 0;
    for (std::uint32_t k = 0; k < m_ringUsed; ++k) {
        DeliveryRecord* record = m_ring[(m_ringHead + k) % capacity];
        if (record != nullptr) {
            record->m_ringSlot = static_cast<std::int32_t>(used);
            ring[used++] = record;
        }
    }
    m_ring.swap(ring);
    m_ringHead = 0;
    m_ringUsed = used;
}

void MessageQueue::Push(DeliveryRecord* record)
{
    record->AddRef();
    if (!record->IsTimed()) {
        if (m_ringUsed == m_ring.size()) GrowRing();
        const auto slot = static_cast<std::uint32_t>((m_ringHead + m_ringUsed) % m_ring.size());
        m_ring[slot] = record;
        record->m_ringSlot = static_cast<std::int32_t>(slot);
        ++m_ringUsed;
        ++m_ringLive;
        return;
    }
    m_heap.push_back(record);
    record->m_heapIndex = static_cast<std::int32_t>(m_heap.size() - 1);
    SiftUp(m_heap.size() - 1);
}

DeliveryRecord* MessageQueue::Peek()
{
    while (m_ringUsed > 0 && m_ring[m_ringHead] == nullptr) {
        m_ringHead = static_cast<std::uint32_t>((m_ringHead + 1) % m_ring.size());
        --m_ringUsed;
    }
    if (m_ringUsed > 0) return m_ring[m_ringHead];
    return HeapRoot();
}

bool MessageQueue::Remove(DeliveryRecord* record)
{
    if (record->m_ringSlot >= 0) {
        const auto slot = static_cast<std::uint32_t>(record->m_ringSlot);
        if (slot >= m_ring.size() || m_ring[slot] != record) return false;
        m_ring[slot] = nullptr;
        record->m_ringSlot = -1;
        --m_ringLive;
        return true;
    }
    if (record->m_heapIndex < 1) return false;
    const auto index = static_cast<std::size_t>(record->m_heapIndex);
    if (index >= m_heap.size() || m_heap[index] != record) return false;
    record->m_heapIndex = -1;
    DeliveryRecord* last = m_heap.back();
    m_heap.pop_back();
    if (index < m_heap.size()) {
        Place(index, last);
        SiftUp(index);
        SiftDown(static_cast<std::size_t>(last->m_heapIndex));
    }
    return true;
}

void MessageQueue::Place(std::size_t index, DeliveryRecord* record)
{
    m_heap[index] = record;
    record->m_heapIndex = static_cast<std::int32_t>(index);
}

void MessageQueue::SiftUp(std::size_t index)
{
    DeliveryRecord* record = m_heap[index];
    while (index > 1 && DeliveryPrecedes(*record, *m_heap[index / 2])) {
        Place(index, m_heap[index / 2]);
        index /= 2;
    }
    Place(index, record);
}

void MessageQueue::SiftDown(std::size_t index)
{
    DeliveryRecord* record = m_heap[index];
    const std::size_t size = m_heap.size();
    for (;;) {
        std::size_t child = index * 2;
        if (child >= size) break;
        if (child + 1 < size && DeliveryPrecedes(*m_heap[child + 1], *m_heap[child])) ++child;
        if (!DeliveryPrecedes(*m_heap[child], *record)) break;
        Place(index, m_heap[child]);
        index = child;
    }
    Place(index, record);
}

// --- MessageDispatcher -------------------------------------------------------------------

MessageDispatcher::MessageDispatcher() = default;

MessageDispatcher::~MessageDispatcher()
{
    while (!m_targets.empty())
        UnregisterTarget(m_targets.begin()->second);
    if (m_localTarget != nullptr) m_localTarget->Release();
}

HRESULT MessageDispatcher::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_MessageDispatcher || iid == IID_Base) {
        AddRef();
        *out = this;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t MessageDispatcher::AddRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t MessageDispatcher::Release()
{
    const std::uint32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

void MessageDispatcher::SetExecutionAddress(MessageAddressValue address)
{
    gExecutionAddress.store(address, std::memory_order_relaxed);
}

void MessageDispatcher::SetClock(TimeSource now)
{
    m_now = std::move(now);
}

double MessageDispatcher::Now() const
{
    return m_now ? m_now() : MonotonicSeconds();
}

bool MessageDispatcher::AddressesLocalTarget(const MessageSendOptions& options) const
{
    return options.destination.kind == MessageAddress::kSingle &&
           NormalizeTargetAddress(options.destination.address) == m_localAddress;
}

HRESULT MessageDispatcher::Forward(NetMessage* message, const MessageSendOptions& options)
{
    if (m_localTarget == nullptr) return E_FAIL;
    auto* record = new DeliveryRecord(message, options, m_localTarget, m_nextSequence++);
    const HRESULT result = ForwardDelivery(record);
    record->Release();
    return result;
}

HRESULT MessageDispatcher::ForwardDelivery(DeliveryRecord* record)
{
    return Enqueue(record);
}

HRESULT MessageDispatcher::Dispatch(NetMessage* message, const MessageSendOptions& options)
{
    if (m_localTarget != nullptr && message != nullptr && dynamic_cast<MessageTarget*>(message) == m_localTarget)
        return Forward(message, options);
    if (m_localTarget != nullptr && AddressesLocalTarget(options)) {
        auto* record = new DeliveryRecord(message, options, m_localTarget, m_nextSequence++);
        m_localTarget->Receive(*record);
        record->Release();
        return S_OK;
    }
    HRESULT result;
    switch (options.destination.kind) {
    case MessageAddress::kSingle: result = DeliverSingle(message, options); break;
    case MessageAddress::kPattern: result = DeliverPattern(message, options); break;
    case MessageAddress::kList: result = DeliverList(message, options); break;
    case MessageAddress::kWord: result = DeliverWord(message, options); break;
    case MessageAddress::kRemote: result = DeliverRemote(message, options); break;
    default: ReportFailure(message, options, E_FAIL); return E_FAIL;
    }
    if (FAILED(result)) ReportFailure(message, options, result);
    return result;
}

HRESULT MessageDispatcher::DispatchReceived(NetMessage* message, const MessageSendOptions& options)
{
    if (message == nullptr) return Dispatch(message, options);
    if (RecordHook(*message, options) != 0) return S_OK;
    if ((options.flags & MessageSendOptions::kFlagHasSource) != 0) return FilterSourcedMessage(message, options);
    return Dispatch(message, options);
}

int MessageDispatcher::RecordHook(NetMessage&, const MessageSendOptions&)
{
    return 0;
}

HRESULT MessageDispatcher::FilterSourcedMessage(NetMessage* message, const MessageSendOptions& options)
{
    return Dispatch(message, options);
}

HRESULT MessageDispatcher::DeliverSourced(NetMessage* message, const MessageSendOptions& options)
{
    if ((options.flags & MessageSendOptions::kFlagHasSource) == 0 || options.source == kInvalidMessageAddress)
        return kMsgNoTarget;
    MessageSendOptions sourced = options;
    sourced.destination = MessageAddress::Single(options.source);
    return Dispatch(message, sourced);
}

void MessageDispatcher::ReportFailure(NetMessage* message, const MessageSendOptions& options, HRESULT result)
{
    (void)message;
    (void)options;
    (void)result;
}

HRESULT MessageDispatcher::SetLocalTarget(MessageTarget* target, MessageAddressValue address)
{
    if (m_localTarget != nullptr) return kMsgLocalTargetSet;
    if (target == nullptr) return E_POINTER;
    target->AddRef();
    m_localTarget = target;
    m_localAddress = NormalizeTargetAddress(address);
    return S_OK;
}

MessageTarget* MessageDispatcher::FindTarget(MessageAddressValue address) const
{
    auto it = m_targets.find(NormalizeTargetAddress(address));
    return it != m_targets.end() ? it->second : nullptr;
}

HRESULT MessageDispatcher::RegisterTarget(MessageTarget* target)
{
    if (target == nullptr || target->GetAddress() == kInvalidMessageAddress) return E_INVALIDARG;
    const MessageAddressValue key = NormalizeTargetAddress(target->GetAddress());
    auto it = m_targets.find(key);
    if (it != m_targets.end()) return it->second == target ? S_FALSE : kMsgAddressTaken;
    target->AddRef();
    m_targets.emplace(key, target);
    // Deliveries made for the target before it was registered join the queue now.
    for (DeliveryRecord* record :
         std::vector<DeliveryRecord*>(target->GetPending().begin(), target->GetPending().end())) {
        if (!record->IsQueued()) m_queue.Push(record);
    }
    return S_OK;
}

HRESULT MessageDispatcher::UnregisterTarget(MessageTarget* target)
{
    if (target == nullptr) return S_FALSE;
    auto it = m_targets.find(NormalizeTargetAddress(target->GetAddress()));
    if (it == m_targets.end() || it->second != target) return S_FALSE;
    for (DeliveryRecord* record :
         std::vector<DeliveryRecord*>(target->GetPending().begin(), target->GetPending().end())) {
        target->RemovePending(record);
        if (m_queue.Remove(record)) record->Release();
    }
    m_targets.erase(it);
    target->Release();
    return S_OK;
}

HRESULT MessageDispatcher::DeliverSingle(NetMessage* message, const MessageSendOptions& options)
{
    MessageTarget* target = FindTarget(options.destination.address);
    if (target != nullptr) {
        auto* record = new DeliveryRecord(message, options, target, m_nextSequence++);
        const HRESULT result = Enqueue(record);
        record->Release();
        return result;
    }
    const MessageAddressValue execution = gExecutionAddress.load(std::memory_order_relaxed);
    if (execution != kInvalidMessageAddress && options.destination.address == execution && message != nullptr) {
        message->Execute(nullptr);
        return S_OK;
    }
    return kMsgNoTarget;
}

HRESULT MessageDispatcher::DeliverPattern(NetMessage* message, const MessageSendOptions& options)
{
    const MessageAddress& pattern = options.destination;
    const std::uint8_t kind = AddressKindOf(pattern.address);
    const bool excludeSource = (options.flags & MessageSendOptions::kFlagHasSource) != 0;
    MessageSendOptions listed = options;
    listed.destination = MessageAddress{};
    listed.destination.kind = MessageAddress::kList;
    for (const auto& [address, target] : m_targets) {
        (void)target;
        if (AddressKindOf(address) != kind || (address & pattern.mask) != (pattern.address & pattern.mask)) continue;
        if (excludeSource && address == options.source) continue;
        listed.destination.list.push_back(address);
    }
    if (listed.destination.list.empty()) return kMsgNothingMatched;
    return Dispatch(message, listed);
}

HRESULT MessageDispatcher::DeliverList(NetMessage* message, const MessageSendOptions& options)
{
    const std::vector<MessageAddressValue>& list = options.destination.list;
    if (list.empty()) return kMsgNothingMatched;
    std::size_t succeeded = 0;
    for (MessageAddressValue address : list) {
        MessageSendOptions single = options;
        single.destination = MessageAddress::Single(address);
        const HRESULT result = (options.flags & MessageSendOptions::kFlagListAsRemote) != 0
                                   ? DeliverRemote(message, single)
                                   : DeliverSingle(message, single);
        succeeded += SUCCEEDED(result) ? 1 : 0;
    }
    if (succeeded == list.size()) return S_OK;
    return succeeded > 0 ? kMsgPartlyDelivered : E_FAIL;
}

HRESULT MessageDispatcher::DeliverWord(NetMessage*, const MessageSendOptions&)
{
    return E_NOTIMPL;
}

HRESULT MessageDispatcher::DeliverRemote(NetMessage*, const MessageSendOptions&)
{
    return E_NOTIMPL;
}

HRESULT MessageDispatcher::Enqueue(DeliveryRecord* record)
{
    MessageTarget* target = record->GetTarget();
    if (target == nullptr) return kMsgNoTarget;
    if (record->IsImmediate()) return DeliverNow(record);

    if (m_now && !record->IsTimed()) {
        record->GetOptions().dueTime = Now();
        record->GetOptions().flags |= MessageSendOptions::kFlagTimed;
    }

    const std::uint8_t mode = record->GetOptions().replaceMode & 7;
    if (mode != 0) {
        if (DeliveryRecord* pending = target->FindEquivalent(*record)) {
            bool keep = false;
            switch (mode) {
            case 1: keep = true; break;
            case 2: keep = false; break;
            case 3: keep = !DeliveryPrecedes(*record, *pending); break;
            case 4: keep = !DeliveryPrecedes(*pending, *record); break;
            default: keep = false; break;
            }
            if (keep) return kMsgPendingKept;
            target->RemovePending(pending);
            if (m_queue.Remove(pending)) pending->Release();
        }
    }
    target->AddPending(record);
    m_queue.Push(record);
    return S_OK;
}

HRESULT MessageDispatcher::DeliverNow(DeliveryRecord* record)
{
    m_delivering = true;
    if (record->GetOptions().trace) record->GetOptions().trace->Stamp(TraceList::kHopDelivered);
    if (record->GetTarget() != nullptr)
        record->GetTarget()->Receive(*record);
    else if (record->GetMessage() != nullptr)
        record->GetMessage()->Execute(nullptr);
    m_delivering = false;
    return S_OK;
}

void MessageDispatcher::ProcessQueue(std::uint32_t budgetMilliseconds)
{
    const std::int64_t start = platform::QueryPerformanceCounter();
    const std::int64_t frequency = platform::QueryPerformanceFrequency();
    if (m_listener != nullptr) m_listener->OnProcessStart();
    const double now = Now();
    while (DeliveryRecord* record = m_queue.Peek()) {
        if (record->IsTimed() && record->GetOptions().dueTime > now) break;
        m_queue.Remove(record);
        if (record->GetTarget() != nullptr) record->GetTarget()->RemovePending(record);
        DeliverNow(record);
        record->Release();
        if (budgetMilliseconds != 0) {
            const std::int64_t elapsed = platform::QueryPerformanceCounter() - start;
            if (static_cast<double>(elapsed) * 1000.0 / static_cast<double>(frequency) > budgetMilliseconds) break;
        }
    }
    DeliveryRecord* root = m_queue.HeapRoot();
    m_workRemains = m_queue.RingHasRecords() || (root != nullptr && root->GetOptions().dueTime <= Now());
    if (m_listener != nullptr) m_listener->OnProcessEnd(m_workRemains);
}

void SetMessageSink(MessageDispatcher* dispatcher)
{
    if (dispatcher == gMessageSink) return;
    MessageDispatcher* old = gMessageSink;
    if (dispatcher != nullptr) dispatcher->AddRef();
    gMessageSink = dispatcher;
    if (old != nullptr) old->Release();
}

MessageDispatcher* GetMessageSink()
{
    return gMessageSink;
}

HRESULT SendNetMessage(NetMessage* message, const MessageSendOptions& options)
{
    MessageDispatcher* sink = gMessageSink;
    HRESULT result = E_FAIL;
    if (sink != nullptr) result = sink->Dispatch(message, options);
    if (message != nullptr) message->Release();
    return result;
}

HRESULT SendReceivedNetMessage(NetMessage* message, const MessageSendOptions& options)
{
    MessageDispatcher* sink = gMessageSink;
    HRESULT result = E_FAIL;
    if (sink != nullptr) result = sink->DispatchReceived(message, options);
    if (message != nullptr) message->Release();
    return result;
}
