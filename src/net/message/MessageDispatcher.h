// MessageDispatcher: routes messages by the destination of their send options to
// registered message targets, through a queue ordered by priority and due time that the
// main thread runs within a time budget.
//
// Order of queued deliveries: immediate ones (option flag 0x800) first, then untimed ones
// in the order they were queued, then timed ones by due time (ties in queuing order).
// Untimed records wait in a first-in first-out ring and timed ones in a binary heap, so a
// delivery costs O(1) or O(log n). The dispatcher, its queue and its targets belong to the
// main thread and take no lock; only message reference counts are atomic.
//
// One dispatcher is installed process-wide with SetMessageSink; SendNetMessage hands
// messages to it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/object/Interface.h"
#include "core/object/RefCounted.h"
#include "net/message/NetMessage.h"

// {FB112426-744A-4A8A-90FB-DAA7C8AA59CF}
constexpr IID IID_MessageDispatcher = MakeGuid(0xFB112426, 0x744A, 0x4A8A, 0x90FB, 0xDAA7C8AA59CFull);

// One message on its way to one target.
class DeliveryRecord : public RefCounted {
public:
    // Takes a reference on the message and on the target.
    DeliveryRecord(NetMessage* message, const MessageSendOptions& options, MessageTarget* target,
                   std::uint32_t sequence);

    NetMessage* GetMessage() const { return m_message; }
    MessageSendOptions& GetOptions() { return m_options; }
    const MessageSendOptions& GetOptions() const { return m_options; }
    MessageTarget* GetTarget() const { return m_target; }
    std::uint32_t GetSequence() const { return m_sequence; }
    bool IsTimed() const { return (m_options.flags & MessageSendOptions::kFlagTimed) != 0; }
    bool IsImmediate() const { return (m_options.flags & MessageSendOptions::kFlagImmediate) != 0; }
    bool IsQueued() const { return m_heapIndex >= 0 || m_ringSlot >= 0; }

private:
    friend class MessageQueue;
    ~DeliveryRecord() override;

    NetMessage* m_message;
    MessageSendOptions m_options;
    MessageTarget* m_target;
    std::uint32_t m_sequence;
    std::int32_t m_heapIndex = -1; // position in the queue's heap (from 1), or -1
    std::int32_t m_ringSlot = -1;  // position in the queue's ring, or -1
};

// The delivery whose message MessageTarget::Receive is executing (the innermost one when
// deliveries nest), or null outside a delivery. Main thread only.
const DeliveryRecord* GetDeliveryInProgress();

// True when a is delivered before b.
bool DeliveryPrecedes(const DeliveryRecord& a, const DeliveryRecord& b);

// Something messages are delivered to: an address and the deliveries pending for it.
class MessageTarget : public RefCounted {
public:
    explicit MessageTarget(MessageAddressValue address) : m_address(address) {}

    MessageAddressValue GetAddress() const { return m_address; }

    // Receives a delivery; the default runs the message's Execute on this target.
    virtual HRESULT Receive(DeliveryRecord& record);
    // Whether a pending delivery makes an incoming one redundant (replacement modes).
    virtual bool IsEquivalent(const DeliveryRecord& pending, const DeliveryRecord& incoming) const;

    struct PendingOrder {
        bool operator()(const DeliveryRecord* a, const DeliveryRecord* b) const { return DeliveryPrecedes(*a, *b); }
    };
    using PendingSet = std::set<DeliveryRecord*, PendingOrder>;

    // The pending list, in priority order. The list holds no references of its own.
    void AddPending(DeliveryRecord* record);
    bool RemovePending(DeliveryRecord* record);
    DeliveryRecord* FindEquivalent(const DeliveryRecord& incoming) const;
    const PendingSet& GetPending() const { return m_pending; }

protected:
    ~MessageTarget() override = default;

private:
    MessageAddressValue m_address;
    PendingSet m_pending;
};

// The queue of a dispatcher. Holds one reference per queued record.
class MessageQueue {
public:
    MessageQueue() = default;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;
    ~MessageQueue();

    void Push(DeliveryRecord* record);
    // The record delivered next, or null.
    DeliveryRecord* Peek();
    // Takes the record out (the caller receives the queue's reference); false when absent.
    bool Remove(DeliveryRecord* record);
    std::uint32_t GetCount() const { return m_ringLive + static_cast<std::uint32_t>(m_heap.size() - 1); }
    std::uint32_t GetRingCapacity() const { return static_cast<std::uint32_t>(m_ring.size()); }
    bool RingHasRecords() const { return m_ringLive > 0; }
    DeliveryRecord* HeapRoot() const { return m_heap.size() > 1 ? m_heap[1] : nullptr; }

private:
    void GrowRing();
    void SiftUp(std::size_t index);
    void SiftDown(std::size_t index);
    void Place(std::size_t index, DeliveryRecord* record);

    std::vector<DeliveryRecord*> m_ring; // circular; removed records leave null slots
    std::uint32_t m_ringHead = 0;
    std::uint32_t m_ringUsed = 0; // slots from the head, holes included
    std::uint32_t m_ringLive = 0;
    std::vector<DeliveryRecord*> m_heap{nullptr}; // root at index 1
};

// Told when ProcessQueue starts and whether work remained when it ended.
class MessageQueueListener {
public:
    virtual void OnProcessStart() = 0;
    virtual void OnProcessEnd(bool workRemains) = 0;

protected:
    ~MessageQueueListener() = default;
};

class MessageDispatcher : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_MessageDispatcher;

    // Current time in seconds for due times; see SetClock.
    using TimeSource = std::function<double()>;

    MessageDispatcher();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // Routes the message (the dispatcher takes its own references) by the destination.
    virtual HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options);
    // A message that arrived from the network. The record hook sees it first and may take it
    // (S_OK then, nothing delivered); a message whose options name its source (kFlagHasSource)
    // then passes FilterSourcedMessage; every other one is dispatched by its destination.
    HRESULT DispatchReceived(NetMessage* message, const MessageSendOptions& options);
    // Only the first call succeeds; later ones give kMsgLocalTargetSet.
    HRESULT SetLocalTarget(MessageTarget* target, MessageAddressValue address);
    // S_OK when added, S_FALSE when this target is registered already, kMsgAddressTaken
    // when another target has the address, E_INVALIDARG for the invalid address.
    HRESULT RegisterTarget(MessageTarget* target);
    // S_OK, or S_FALSE when it was not registered.
    HRESULT UnregisterTarget(MessageTarget* target);
    // The registered target (no reference added) or null.
    MessageTarget* FindTarget(MessageAddressValue address) const;
    // Delivers due records until none is due or the budget (milliseconds, 0 = none) is spent.
    void ProcessQueue(std::uint32_t budgetMilliseconds);
    bool HasPendingWork() const { return m_workRemains; }

    HRESULT Enqueue(DeliveryRecord* record);
    HRESULT DeliverNow(DeliveryRecord* record);

    // A message that is itself the local target is not handed to itself at once: it is
    // wrapped in a delivery for the local target and queued like any other (E_FAIL without
    // a local target).
    virtual HRESULT Forward(NetMessage* message, const MessageSendOptions& options);
    // Passes a delivery on to the queue (Enqueue).
    virtual HRESULT ForwardDelivery(DeliveryRecord* record);
    // The dispatcher's name, for diagnostics.
    virtual const char* GetName() const { return "MessageDispatcher"; }
    // Whether the options address the local target: a single destination with its address.
    bool AddressesLocalTarget(const MessageSendOptions& options) const;
    MessageTarget* GetLocalTarget() const { return m_localTarget; }
    bool IsDelivering() const { return m_delivering; }

    // With a time source the queue times every record (untimed ones get the current time
    // as due time); without one, due times are compared with the monotonic clock.
    void SetClock(TimeSource now);
    void SetQueueListener(MessageQueueListener* listener) { m_listener = listener; }
    MessageQueue& GetQueue() { return m_queue; }

    // The address whose messages run at once when no target has it (set at start-up).
    static void SetExecutionAddress(MessageAddressValue address);

protected:
    ~MessageDispatcher() override;

    // Delivery by destination kind.
    virtual HRESULT DeliverSingle(NetMessage* message, const MessageSendOptions& options);
    virtual HRESULT DeliverPattern(NetMessage* message, const MessageSendOptions& options);
    virtual HRESULT DeliverList(NetMessage* message, const MessageSendOptions& options);
    virtual HRESULT DeliverWord(NetMessage* message, const MessageSendOptions& options);
    virtual HRESULT DeliverRemote(NetMessage* message, const MessageSendOptions& options);
    // A routing failure; the base does nothing more.
    virtual void ReportFailure(NetMessage* message, const MessageSendOptions& options, HRESULT result);
    // The record hook: 0 lets an arrived message take its normal path (the base always does);
    // anything else means the hook took it.
    virtual int RecordHook(NetMessage& message, const MessageSendOptions& options);
    // How an arrived message that names its source is delivered; the base's default handling
    // is Dispatch by the destination.
    virtual HRESULT FilterSourcedMessage(NetMessage* message, const MessageSendOptions& options);
    // The sourced-message delivery: to the object the options name as the message's source, in
    // place of the destination; kMsgNoTarget when they name none.
    HRESULT DeliverSourced(NetMessage* message, const MessageSendOptions& options);

    double Now() const;

private:
    std::atomic<std::uint32_t> m_refCount{1};
    std::map<MessageAddressValue, MessageTarget*> m_targets;
    MessageQueue m_queue;
    MessageTarget* m_localTarget = nullptr;
    MessageAddressValue m_localAddress = kInvalidMessageAddress;
    TimeSource m_now;
    MessageQueueListener* m_listener = nullptr;
    std::uint32_t m_nextSequence = 0;
    bool m_delivering = false;
    bool m_workRemains = false;
};

// The process-wide dispatcher: installing releases the previous one and references the
// new one; null uninstalls; installing the one installed does nothing.
void SetMessageSink(MessageDispatcher* dispatcher);
MessageDispatcher* GetMessageSink();
// Hands the message to the installed dispatcher and drops the caller's reference; E_FAIL
// without a dispatcher.
HRESULT SendNetMessage(NetMessage* message, const MessageSendOptions& options);
// The same for a message that arrived from the network (DispatchReceived).
HRESULT SendReceivedNetMessage(NetMessage* message, const MessageSendOptions& options);
