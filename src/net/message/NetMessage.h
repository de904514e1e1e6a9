// NetMessage and its delivery options: the base of every message the client sends,
// receives or posts to itself, and the records that say where and when it goes.
//
// A message keeps its fields and, beside them, their packed bytes. The packed bytes are
// produced on demand by the message's Serialize (in the normal or in the alternate,
// compact archive mode) and reused while current; a received message starts from packed
// bytes and decodes its fields once. Reference counts are atomic because messages travel
// with packets on the network thread; everything else about a message belongs to the
// main thread.
//
// MessageSendOptions, MessageAddress and TraceList have fixed wire forms (little-endian,
// through the Archive); their readers check every count against the bytes left and every
// bool byte, and fail the archive rather than guess.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/RefCounted.h"
#include "core/serialize/SharedBuffer.h"
#include "platform/base/Result.h"

class Archive;
class MessageTarget;

// Result codes of the message system (facility 0x196).
constexpr HRESULT kMsgNoTarget = MakeHResult(0x81960001u);
constexpr HRESULT kMsgAddressTaken = MakeHResult(0x81960002u);
constexpr HRESULT kMsgLocalTargetSet = MakeHResult(0x81960003u);
constexpr HRESULT kMsgDecodeFailed = MakeHResult(0x81960005u);
constexpr HRESULT kMsgNothingMatched = 0x01960003;
constexpr HRESULT kMsgPartlyDelivered = 0x01960004;
constexpr HRESULT kMsgPendingKept = 0x01960005;

// The log channel of the message system: NameHash("MessageSystem").
constexpr std::uint32_t kMessageSystemLogChannel = 0x097A3D3D;

// --- Trace list ------------------------------------------------------------------------

// The hops a message passed, for diagnosing delivery latency. Entries are {source id,
// hop code, time}; the source id is a process-wide value (SetTraceSourceId).
class TraceList : public RefCounted {
public:
    struct Entry {
        std::uint32_t source = 0;
        std::uint32_t hopCode = 0;
        std::int64_t time = 0;
    };

    // Hop codes stamped by the message system.
    static constexpr std::uint32_t kHopCreated = 0x02127544;
    static constexpr std::uint32_t kHopDelivered = 0x06D3C7C8;
    // Hops of the network queues.
    static constexpr std::uint32_t kHopToEventQueue = 0x0CD56A65;     // network side, received message queued
    static constexpr std::uint32_t kHopFromCommandQueue = 0x0DBC5BE5; // network side, outgoing message taken
    static constexpr std::uint32_t kHopFromEventQueue = 0x0A456A65;   // main thread, received message taken
    // Hops a reassembled message gains from its fragments' timing block.
    static constexpr std::uint32_t kHopSenderFirstSend = 0x0AF8ED85;
    static constexpr std::uint32_t kHopSenderLatestSend = 0x1D8058D5;
    static constexpr std::uint32_t kHopSenderResend = 0x058F64B4;
    static constexpr std::uint32_t kHopReceiveStamp = 0x060D50E4;
    static constexpr std::uint32_t kHopReceiveClock = 0x10EFA365;

    TraceList() { m_entries.reserve(10); }

    // Appends {process source id, hop, high-resolution time × 1024}.
    void Stamp(std::uint32_t hopCode);
    void Append(const Entry& entry) { m_entries.push_back(entry); }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // Count (variable-length), then per entry: source (variable-length), hop (4), time (8).
    void Serialize(Archive& archive);

    static void SetTraceSourceId(std::uint32_t id);
    static std::uint32_t GetTraceSourceId();

private:
    std::vector<Entry> m_entries;
};

// A counted reference to a TraceList (copies share the list).
class TraceListRef {
public:
    TraceListRef() = default;
    TraceListRef(const TraceListRef& other) : m_list(other.m_list) { Retain(); }
    TraceListRef& operator=(const TraceListRef& other);
    ~TraceListRef() { Reset(); }
    void Reset();
    // Takes over a new list's creation reference.
    void Adopt(TraceList* list);
    TraceList* Get() const { return m_list; }
    TraceList* operator->() const { return m_list; }
    explicit operator bool() const { return m_list != nullptr; }

private:
    void Retain()
    {
        if (m_list != nullptr) m_list->AddRef();
    }
    TraceList* m_list = nullptr;
};

// --- Addresses -------------------------------------------------------------------------

// A 64-bit message address: the first 32-bit word in the low half; the top byte of the
// second word is the kind of the target it names.
using MessageAddressValue = std::uint64_t;
constexpr std::uint8_t AddressKindOf(MessageAddressValue address)
{
    return static_cast<std::uint8_t>(address >> 56);
}
// Targets of kind 6 are found by the low 16 bits of the second word only.
MessageAddressValue NormalizeTargetAddress(MessageAddressValue address);
// The address that names no target.
constexpr MessageAddressValue kInvalidMessageAddress = 0;

// Where a message goes. On the wire: the kind byte, the kind's fields, then zero filler
// up to the size the original's 40-byte in-memory area gave (see Serialize).
struct MessageAddress {
    enum Kind : std::uint8_t { kNone = 0, kSingle = 1, kPattern = 2, kList = 3, kWord = 4, kRemote = 5 };

    std::uint8_t kind = kNone;
    // kSingle: address. kPattern: pattern and mask, excludeSource. kWord: word.
    MessageAddressValue address = 0;
    MessageAddressValue mask = 0;
    bool patternFlag = false;
    std::uint32_t word = 0;
    // kList: held in memory only (the wire carries filler).
    std::vector<MessageAddressValue> list;
    // kRemote: two 64-bit words, three 32-bit words, two bools, one 32-bit word.
    MessageAddressValue remote[2] = {0, 0};
    std::uint32_t remoteWords[3] = {0, 0, 0};
    bool remoteFlags[2] = {false, false};
    std::uint32_t remoteLast = 0;

    static MessageAddress Single(MessageAddressValue target)
    {
        MessageAddress a;
        a.kind = kSingle;
        a.address = target;
        return a;
    }

    // The bytes the kind takes on the wire, the kind byte included.
    static std::uint32_t WireSize(std::uint8_t kind);
    void Serialize(Archive& archive);
};

// --- Send options ----------------------------------------------------------------------

class MessageSendOptions {
public:
    static constexpr std::uint32_t kFlagListAsRemote = 0x1;
    static constexpr std::uint32_t kFlagTimed = 0x80;
    static constexpr std::uint32_t kFlagTraced = 0x100;
    static constexpr std::uint32_t kFlagHasSource = 0x400;
    static constexpr std::uint32_t kFlagImmediate = 0x800;

    std::uint32_t flags = 0;
    std::uint32_t word = 0;
    double dueTime = 0.0;
    MessageAddressValue source = 0;
    TraceListRef trace;
    MessageAddress destination;
    std::uint16_t channel = 0;
    // How a new delivery treats an equivalent pending one (0-4, see MessageDispatcher).
    // Kept in memory only.
    std::uint8_t replaceMode = 0;

    // Creates a trace list starting with the "created" hop and sets kFlagTraced; nothing
    // when one is attached.
    void AttachTraceList();

    // Flags; source (kFlagHasSource); due time (kFlagTimed); word; trace list (kFlagTraced).
    // The destination is not part of this form.
    void Serialize(Archive& archive);
};

// --- Messages --------------------------------------------------------------------------

class NetMessage : public RefCounted {
public:
    // Flag bits.
    static constexpr std::uint32_t kFlagByteMask = 0xFF;
    static constexpr std::uint32_t kFlagRestrictedOk = 0x20;
    static constexpr std::uint32_t kFlagAlternatePacked = 0x40;
    static constexpr std::uint32_t kFlagChannelFlagged = 0x80;
    static constexpr std::uint32_t kFlagReusePacked = 0x400;
    static constexpr std::uint32_t kFlagStale = 0x100000;
    static constexpr std::uint32_t kFlagDecoded = 0x200000;
    static constexpr std::uint32_t kFlagPackedAlternate = 0x400000;
    static constexpr std::uint32_t kInitialFlags = 0x300400;

    explicit NetMessage(std::uint32_t typeId) : m_typeId(typeId) {}

    std::uint32_t GetTypeId() const { return m_typeId; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t mask) { m_flags |= mask; }
    void ClearFlags(std::uint32_t mask) { m_flags &= ~mask; }

    // Handles the message at its target: 1 (not handled) unless a derived class acts.
    virtual HRESULT Execute(MessageTarget* target);
    // Packs the fields unless the current packed data can be reused (reuse allowed, not
    // stale, same mode), then hands out the packed data. True when it is current.
    virtual bool GetPackedData(BufferSlice& out, bool alternate);
    // Takes the slice as the packed data (not decoded, not stale, mode recorded); with
    // decodeNow the status is Decode's, else 0.
    virtual void SetPackedData(HRESULT* status, const BufferSlice& data, bool alternate, bool decodeNow);
    // Reads the fields from the packed data once; the archive's error is the status.
    virtual HRESULT Decode();
    // The fields: the base writes and reads the flag byte.
    virtual void Serialize(Archive& archive);
    // Told the stream and channel words of the delivery that brought it (descriptor kind 3).
    virtual void SetDeliverySource(std::uint16_t stream, std::uint16_t channel);
    // Whether another message of the same type stands for this one when the target compares
    // pending deliveries: true unless a derived class keys its messages further.
    virtual bool IsSameMessage(const NetMessage& other) const
    {
        (void)other;
        return true;
    }

    const BufferSlice& GetCurrentPackedData() const { return m_packed; }

protected:
    ~NetMessage() override = default;

private:
    std::uint32_t m_typeId;
    std::uint32_t m_flags = kInitialFlags;
    BufferSlice m_packed;
};
