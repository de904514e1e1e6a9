// NetQueue: the lock-free single-producer single-consumer queue between the main thread
// and the network side, and the items it carries (event and command records, messages).
//
// The producer only writes the last item's link and the tail; the consumer only the head
// and the cursor. The link and the tail are published with release stores and read with
// acquire loads, so the consumer never sees an item before its contents. The item processed
// last stays the first link (the cursor) until a newer item exists, because the producer may
// still be linking to it; it is released on the next take or when the queue is destroyed.
// No locks and no allocation in the queue steps. A consumer that waits for items instead of
// polling hands the queue a waker, which each push wakes once the item is published.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/string/RefString.h"
#include "net/flow/ConnectionStats.h"
#include "platform/net/SocketWaker.h"

class WireMessage;

class NetQueueItem {
public:
    enum Kind : std::uint32_t { kRecord = 0, kMessage = 1 };
    virtual ~NetQueueItem() = default;
    virtual std::uint32_t GetItemKind() const = 0;
    std::atomic<NetQueueItem*> link{nullptr};
};

// Record kinds (commands and events).
enum NetRecordKind : std::uint32_t {
    kNetRecordPeerClosed = 1,
    kNetRecordStopped = 3,
    kNetRecordStartAccepting = 4,
    kNetRecordTimeSync = 5,
    kNetRecordStarted = 6,
    kNetRecordStatus = 0x1000,
    kNetRecordStartLogon = 0x1001,
    kNetRecordLogonStarted = 0x1002,
    kNetRecordStatistics = 0x1003,
    kNetRecordServerLost = 0x1006,
    kNetRecordDisconnectAll = 0x1007,
    kNetRecordStopAccepting = 0x1008,
    kNetRecordFailed = 0x1009,
    kNetRecordServerChanged = 0x100A,
};

class NetRecord final : public NetQueueItem {
public:
    explicit NetRecord(std::uint32_t recordKind) : kind(recordKind) {}
    std::uint32_t GetItemKind() const override { return kRecord; }

    std::uint32_t kind;
    std::uint16_t recipient = 0;
    std::uint32_t reason[2] = {0, 0};
    std::uint8_t byte = 0;
    std::uint32_t values[3] = {0, 0, 0}; // status: kind, first, second; event 3: error code
    double times[2] = {0.0, 0.0};        // event 5: server time, local receive time
    RefString text;
    StatsBlock stats;
};

// A message in a queue: holds one reference, released with the item.
class NetMessageItem final : public NetQueueItem {
public:
    explicit NetMessageItem(WireMessage* message);
    ~NetMessageItem() override;
    std::uint32_t GetItemKind() const override { return kMessage; }
    WireMessage* GetMessage() const { return m_message; }

private:
    WireMessage* m_message;
};

class NetQueue {
public:
    NetQueue();
    ~NetQueue();
    NetQueue(const NetQueue&) = delete;
    NetQueue& operator=(const NetQueue&) = delete;

    // Producer step: the queue owns the item afterwards. A null item is ignored.
    void Push(NetQueueItem* item);
    // Consumer step: the next item to process (the queue still owns it), or null when empty.
    NetQueueItem* Take();
    bool IsEmpty() const;
    // Releases everything (only when neither side runs).
    void Drain();
    // The consumer's waker (null: none), woken after each push. Set while no push runs.
    void SetWaker(platform::SocketWaker* waker) { m_waker.store(waker, std::memory_order_release); }

private:
    class Dummy final : public NetQueueItem {
    public:
        std::uint32_t GetItemKind() const override { return kRecord; }
    };
    void ReleaseItem(NetQueueItem* item);

    Dummy m_dummy;
    NetQueueItem* m_head;                // consumer
    NetQueueItem* m_cursor = nullptr;    // consumer
    std::atomic<NetQueueItem*> m_tail;   // producer writes, consumer reads
    std::atomic<platform::SocketWaker*> m_waker{nullptr};
};
