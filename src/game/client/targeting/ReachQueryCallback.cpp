/*
 * Runs a reach query whose answer may arrive later and routes it back to the script call that
 * waits for it. ReachQueryStart makes a callback carrying the wait key and the requester, and
 * ReachQueryAsync passes it to the collision service with the request. On completion the callback
 * sends the key and the result to the requester in a message, and executing that message answers
 * the waiting call. Answers known at once, and refused queries, skip the message and go straight
 * to the waiting call.
 */
#include "game/client/targeting/ReachQueryCallback.h"

#include <new>

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "game/client/scriptglue/ScriptQueryAnswer.h"
#include "game/client/targeting/ReachQueryRequest.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

constexpr std::uint32_t kResultSendFlags = 0x800;
constexpr std::uint32_t kDefaultKeyKind = 2;
constexpr std::size_t kKeyIdOffset = 8;
constexpr std::size_t kKeyRecordOffset = 16;

// Least significant byte first, whatever the machine's own order: bytes 01 02 followed by zeros
// give 0x0201.
std::uint64_t LoadWord64(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

void StoreWord64(std::uint8_t* bytes, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Data1 to Data3 are read low byte first and Data4 byte by byte; StoreRecord must mirror this
// order or a key changes on its way through the message.
GUID LoadRecord(const std::uint8_t* bytes)
{
    GUID record{};
    record.Data1 = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                   static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    record.Data2 = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    record.Data3 = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    for (int i = 0; i < 8; ++i)
        record.Data4[i] = bytes[8 + i];
    return record;
}

void StoreRecord(std::uint8_t* bytes, const GUID& record)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(record.Data1 >> (8 * i));
    bytes[4] = static_cast<std::uint8_t>(record.Data2);
    bytes[5] = static_cast<std::uint8_t>(record.Data2 >> 8);
    bytes[6] = static_cast<std::uint8_t>(record.Data3);
    bytes[7] = static_cast<std::uint8_t>(record.Data3 >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = record.Data4[i];
}

NetMessage* CreateReachQueryResultMessage(MessageFactory&)
{
    return new (std::nothrow) ReachQueryResultMessage();
}

} // namespace

InterpCallId DefaultReachWaitKey()
{
    InterpCallId key;
    key.bytes[0] = kDefaultKeyKind;
    return key;
}

HRESULT ReachQueryCallback::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<SerializableObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ReachQueryCallback::Release()
{
    const std::uint32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

void ReachQueryCallback::OnQueryComplete(std::int32_t status, ReachQueryRequest* request)
{
    auto* message = new (std::nothrow) ReachQueryResultMessage();
    if (message == nullptr) return;
    message->waitKey = waitKey;
    message->reachable = IsReachQueryClear(status, request);
    MessageSendOptions options;
    options.flags = kResultSendFlags;
    options.destination.kind = MessageAddress::kSingle;
    options.destination.address = requester;
    // Sending takes over our reference to the message.
    SendNetMessage(message, options);
}

void ReachQueryCallback::OnQueryDone(std::uint32_t code, SerializableObject* handler)
{
    // A handler of another type becomes null here, which IsReachQueryClear reports as not
    // reachable.
    OnQueryComplete(static_cast<std::int32_t>(code), dynamic_cast<ReachQueryRequest*>(handler));
}

HRESULT ReachQueryResultMessage::Execute(MessageTarget* target)
{
    auto* holder = dynamic_cast<EntityMessageHolder*>(target);
    WorldEntity* entity = holder != nullptr ? holder->GetHeldEntity() : nullptr;
    // The waiting call is answered only through an entity that is present, has the game component
    // and is available; otherwise this message leaves the key unanswered.
    if (entity == nullptr || entity->GetComponent(kComponentGame) == nullptr) return E_NOINTERFACE;
    if (entity->IsEntityUnavailable()) return E_UNEXPECTED;
    AnswerPendingScriptQuery(waitKey, reachable);
    return S_OK;
}

void ReachQueryResultMessage::Serialize(Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return;
    }
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    // The fields pass through locals so that one sequence serves reading and writing, and the
    // message's own key and result change only after the whole record was read.
    std::uint8_t kind = waitKey.bytes[0];
    if (!SerializeByteField(archive, kind)) return;
    std::uint64_t id = LoadWord64(waitKey.bytes.data() + kKeyIdOffset);
    if (!SerializeUInt64Field(archive, id)) return;
    GUID record = LoadRecord(waitKey.bytes.data() + kKeyRecordOffset);
    if (!SerializeGuidRecord(archive, record) || archive.IsInError()) return;
    std::uint8_t flag = reachable ? 1 : 0;
    if (!SerializeByteField(archive, flag)) return;
    if (!archive.IsReading()) return;
    // The flag byte must be 0 or 1; a 2 fails the archive and leaves key and result as they were.
    if (flag > 1) {
        archive.SetError(E_FAIL);
        return;
    }
    // The key's kind widens to its 32-bit word; the word after it is not carried.
    waitKey = InterpCallId{};
    waitKey.bytes[0] = kind;
    StoreWord64(waitKey.bytes.data() + kKeyIdOffset, id);
    StoreRecord(waitKey.bytes.data() + kKeyRecordOffset, record);
    reachable = flag == 1;
}

void AnswerReachWait(ReachQueryCallback* callback, bool reachable)
{
    if (callback == nullptr) return;
    const GUID* id = callback->GetClassID();
    if (id != nullptr && *id == ReachQueryCallback::ClassId) AnswerPendingScriptQuery(callback->waitKey, reachable);
}

// True means either that both ends are at the same place or that the service took the query; the
// real result of a query taken comes later through the callback.
bool ReachQueryAsync(const ReachQueryEndpoint& a, const ReachQueryEndpoint& b, ReachQueryCallback* callback)
{
    Position from;
    ReachRay ray;
    bool clear = false;
    ReachQueryRequest* request = BeginReachQuery(a, b, ray, from, clear);
    // Unresolvable endpoints or the same place are answered now; without a service nobody
    // would ever answer, so the waiting call hears "not reachable" now.
    if (request == nullptr || callback == nullptr) {
        // A request without a callback has nobody to report to, so it is dropped; clear is still
        // false then.
        if (request != nullptr) request->Release();
        AnswerReachWait(callback, clear);
        return clear;
    }
    // BeginReachQuery returns a request only while a service is set, so the service pointer is not
    // null here.
    const std::int32_t status = GetReachCollisionService()->QueryAsync(ray, from, kReachFilterWord, *request, *callback);
    // Drops only our own reference; a service that goes on using the request after returning needs
    // one of its own.
    request->Release();
    if (status == 0 || status == 2) return true;
    // A refused query never completes; a second answer after a late completion finds nothing waiting.
    AnswerReachWait(callback, false);
    return false;
}

bool ReachQueryStart(InterpCallContext* context, WorldEntity* requester, const ReachQueryEndpoint& a,
                     const ReachQueryEndpoint& b)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* raw = nullptr;
    if (registry == nullptr ||
        FAILED(registry->CreateInstance(ReachQueryCallback::ClassId, ReachQueryCallback::InterfaceId, nullptr, &raw)) ||
        raw == nullptr)
        return false;
    // QueryInterface stored a SerializableObject pointer in raw, so the void pointer has to be
    // cast back to that type before it goes down to the callback.
    auto* callback = static_cast<ReachQueryCallback*>(static_cast<SerializableObject*>(raw));
    callback->requester = requester != nullptr ? requester->instanceID : kInvalidEntityInstanceID;
    // Has to precede ReachQueryAsync, which may answer through this key before it returns.
    if (context != nullptr && context->base != nullptr) callback->waitKey = context->base->callId;
    const bool answer = ReachQueryAsync(a, b, callback);
    callback->Release();
    return answer;
}

void RegisterReachQueryCallbackFactory()
{
    RegisterClassFactoryOnce<ReachQueryCallback>(ReachQueryCallback::ClassId);
    // A type id already filed keeps its creator, so a repeated call changes nothing.
    if (!MessageFactory::Instance().IsRegistered(ReachQueryResultMessage::kTypeId))
        MessageFactory::Instance().Register(ReachQueryResultMessage::kTypeId, &CreateReachQueryResultMessage);
}
