/*
 * Converts the performance reports and the server's request to and from archive bytes, and answers
 * that request. Each Serialize handles both directions through small helpers, which take their
 * bytes from the archive and leave the value alone when it gives none. In a statistics report the
 * flags decide which optional fields follow, so whoever fills one must set fields and flags
 * together. A received request is sent back using the process-wide routing.
 */
#include "shell/report/PerformanceMessages.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace perf_message_detail {

// The object must stay alive while it is set here; SetRouting(nullptr) detaches it.
PerformanceRequestRouting* g_routing = nullptr;

void SerializeU16(Archive& archive, std::uint16_t& value)
{
    if (std::uint8_t* p = archive.GetBytes(2)) {
        if (archive.IsWriting())
            serialize_detail::StoreLE16(p, value);
        else
            value = serialize_detail::LoadLE16(p);
    }
}

// Any nonzero byte reads as true; writing gives exactly 0 or 1.
void SerializeU8(Archive& archive, bool& value)
{
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting())
            *p = value ? 1 : 0;
        else
            value = *p != 0;
    }
}

// Moves the bit pattern of a float or double through an integer, so the byte order does not depend
// on the host: 1.0f is 0x3F800000 and travels as 00 00 80 3F.
template <class T> void SerializeRaw(Archive& archive, T& value)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    if (std::uint8_t* p = archive.GetBytes(sizeof(T))) {
        Bits bits = 0;
        if (archive.IsWriting()) {
            std::memcpy(&bits, &value, sizeof(T));
            for (std::size_t i = 0; i < sizeof(T); ++i)
                p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        } else {
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bits |= static_cast<Bits>(p[i]) << (8 * i);
            std::memcpy(&value, &bits, sizeof(T));
        }
    }
}

NetMessage* CreatePerformanceRequest(MessageFactory&) { return new PerformanceRequestMessage(); }

} // namespace perf_message_detail

using namespace perf_message_detail;

// --- 0x198 -------------------------------------------------------------------------------

StatisticsReportMessage::~StatisticsReportMessage() { SetSubRecord(nullptr); }

void StatisticsReportMessage::SetSubRecord(PerformanceSubRecord* record)
{
    // The new reference comes first: if the same record is passed again, releasing first could
    // destroy it.
    if (record != nullptr) record->AddRef();
    if (m_subRecord != nullptr) m_subRecord->Release();
    m_subRecord = record;
}

void StatisticsReportMessage::ResetFields()
{
    reportStart = 0.0;
    reportSeconds = 0.0f;
    flags = 0;
    longestFrameMs = 0;
    averageFps = 0.0f;
    longestFramePosition = Position();
    framesOver100 = framesOver499 = framesOver999 = 0;
    stateAMs = stateBMs = dataCounterDifference = stateCMs = 0;
    SetSubRecord(nullptr);
}

void StatisticsReportMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if ((archive.GetFlags() & (Archive::kFlagWriting | Archive::kFlagError)) == 0) {
        // Reading starts from zero, so absent optional fields read as 0; the sub-record
        // object (if one was attached to read into) stays.
        PerformanceSubRecord* sub = m_subRecord;
        // ResetFields drops the message's own reference; this extra one keeps the record alive
        // until it is attached again.
        if (sub != nullptr) sub->AddRef();
        ResetFields();
        SetSubRecord(sub);
        if (sub != nullptr) sub->Release();
    }
    SerializeRaw(archive, reportStart);
    SerializeRaw(archive, reportSeconds);
    SerializeU16(archive, flags);
    SerializeU16(archive, longestFrameMs);
    SerializeRaw(archive, averageFps);
    longestFramePosition.SerializeCompact(archive);
    // The fields follow in this fixed order, not in bit order. Flags 0x0041 mean two more values,
    // framesOver100 and dataCounterDifference, 4 bytes in all.
    if ((flags & kFlagOver100) != 0) SerializeU16(archive, framesOver100);
    if ((flags & kFlagOver499) != 0) SerializeU16(archive, framesOver499);
    if ((flags & kFlagOver999) != 0) SerializeU16(archive, framesOver999);
    if ((flags & kFlagStateA) != 0) SerializeU16(archive, stateAMs);
    if ((flags & kFlagStateB) != 0) SerializeU16(archive, stateBMs);
    if ((flags & kFlagDataCounter) != 0) SerializeU16(archive, dataCounterDifference);
    if ((flags & kFlagSubRecord) != 0) {
        if (m_subRecord != nullptr)
            m_subRecord->Serialize(archive);
        else
            archive.SetError(E_FAIL); // a record we cannot write or read
    }
    if ((flags & kFlagStateC) != 0) SerializeU16(archive, stateCMs);
}

// --- 0x199 -------------------------------------------------------------------------------

void HitchReportMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    previousPosition.SerializeCompact(archive);
    position.SerializeCompact(archive);
    SerializeU16(archive, dataCounterDifference);
    SerializeU16(archive, frameMs);
    // Nothing on the wire marks the variant, so reader and writer must be constructed with the
    // same setting.
    if (m_gameVariant) SerializeU8(archive, combat);
}

// --- 0x19A -------------------------------------------------------------------------------

void PerformanceRequestMessage::SetRouting(PerformanceRequestRouting* routing) { g_routing = routing; }
PerformanceRequestRouting* PerformanceRequestMessage::GetRouting() { return g_routing; }

HRESULT PerformanceRequestMessage::Execute(MessageTarget*)
{
    if (g_routing == nullptr) return S_OK;
    const std::uint64_t client = g_routing->GetClientServerId();
    const std::uint64_t player = g_routing->GetPlayerServerId();
    if (client != player) {
        // The send takes over one reference, as it does for messages fresh from new; this one is
        // added so that the caller of Execute keeps its own.
        AddRef();
        SendNetMessage(this, MakeReportSendOptions(player, client));
    }
    return S_OK;
}

MessageSendOptions MakeReportSendOptions(std::uint64_t recipient, std::uint64_t sender)
{
    MessageSendOptions options;
    options.destination = MessageAddress::Single(recipient);
    options.source = sender;
    // Marks the source as given; the default flags are kept.
    options.flags |= MessageSendOptions::kFlagHasSource;
    return options;
}

// Registers the request alone; the two reports get no creator here.
void RegisterPerformanceReportMessages()
{
    MessageFactory::Instance().Register(kMsgPerformanceRequest, &CreatePerformanceRequest);
}
