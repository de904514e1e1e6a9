/*
 * Moves script events, requests, replies, wake-ups, lock answers and value sets between entities
 * as network messages. The sending functions build a message with its options and hand both to
 * GameComponentServices; on arrival Execute resolves the target's entity, finds its game component
 * and runs the event or resumes a waiting call. A request carries its caller's ScriptCallOrigin,
 * and the reply or failure message brings that origin back so the right call resumes. The compact
 * event table, box query and global addresses are process-wide and must be set before traffic
 * relies on them. RegisterEntityScriptMessages must run before the factory can create these types.
 */
#include "engine/shared/entity/component/game/EntityScriptMessages.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "platform/physkit/PhysKit.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

std::vector<std::uint32_t>& CompactEvents()
{
    // Built on first use, so the table can be set at any point of start-up, whatever the order in
    // which other statics are constructed.
    static std::vector<std::uint32_t> events;
    return events;
}

ScriptBoxQuery g_boxQuery = &QueryEntitiesInBox;
MessageAddressValue g_hostPattern = 0;
MessageAddressValue g_serverAddress = 0;

// True means the archive is already marked as failed and the caller must return without touching a
// field.
bool RefuseCompact(Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) == 0) return false;
    archive.SetError(kMsgDecodeFailed);
    return true;
}

// The package on the wire; reading replaces whatever the message held by a new one.
void SerializePackage(Archive& archive, InterpDataPackage*& package)
{
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // The reference to the old package is dropped before it is replaced. The new package's
        // initial reference becomes the message's own and is released by its destructor.
        if (package != nullptr) package->Release();
        package = new InterpDataPackage();
    } else if (package == nullptr) {
        // The format has no presence byte for a package, so writing a message without one has to
        // fail: a reader would take the bytes that follow for the package.
        archive.SetError(E_FAIL);
        return;
    }
    package->Serialize(archive);
}

void SerializeBoolByte(Archive& archive, bool& value)
{
    // Does nothing after an earlier error, so callers can chain fields without a check between
    // them.
    if (!archive.IsInError()) archive.SerializeBool(value);
}

// The recipient of a message: E_FAIL without an endpoint, E_UNEXPECTED when it holds no
// entity.
HRESULT EndpointEntity(MessageTarget* target, WorldEntity*& entity, HRESULT missingEndpoint = E_FAIL)
{
    auto* endpoint = dynamic_cast<EntityMessageHolder*>(target);
    if (endpoint == nullptr) return missingEndpoint;
    entity = endpoint->GetHeldEntity();
    // With the default argument both failures answer E_FAIL. A caller that passes another code,
    // such as E_NOINTERFACE, gets that code for a missing endpoint and E_UNEXPECTED for an
    // endpoint without an entity.
    return entity != nullptr ? S_OK : (missingEndpoint == E_FAIL ? E_FAIL : E_UNEXPECTED);
}

MessageSendOptions ToEntity(InstanceID sender, InstanceID recipient, std::uint32_t flags)
{
    MessageSendOptions options;
    options.flags = flags;
    options.source = sender;
    options.destination = MessageAddress::Single(recipient);
    return options;
}

std::uint32_t SendResult(HRESULT result)
{
    // Scripts see 2 for a failed send and 0 for everything else, so 0 says that the send was
    // accepted, not that the message arrived.
    return result < 0 ? 2u : 0u;
}

std::uint32_t Send(NetMessage* message, const MessageSendOptions& options)
{
    return SendResult(GameComponentServices::Get().send(message, options));
}

void AnswerRequestFailed(InstanceID sender, const ScriptCallOrigin& requester)
{
    // The answer goes out with source 0 and no send flags. Its own result is dropped, so a failure
    // to send it is not reported or retried here.
    GameComponentServices::Get().send(new ScriptCallFailedMessage(requester), ToEntity(0, sender, 0));
}

template <class Message> NetMessage* CreateScriptMessage(MessageFactory&)
{
    return new Message();
}

template <std::uint32_t TypeId> NetMessage* CreateValueSetMessage(MessageFactory&)
{
    // Both value-set messages share one class. The type id fixed here is what Execute later uses
    // to choose the set to replace.
    return new ValueSetMessage(TypeId);
}

} // namespace

void SetCompactEventTable(std::vector<std::uint32_t> events)
{
    // An empty table switches the check in SerializeEvent off. Ids are compared with the top bit
    // cleared, so entries must be stored without it.
    CompactEvents() = std::move(events);
}

// --- Script events -------------------------------------------------------------------------

ScriptEventMessage::ScriptEventMessage(std::uint32_t eventId, InterpDataPackage* package)
    : ScriptEventMessage(kMsgScriptEvent, eventId, package)
{
}

ScriptEventMessage::ScriptEventMessage(std::uint32_t typeId, std::uint32_t eventId, InterpDataPackage* package)
    : NetMessage(typeId), m_eventId(eventId), m_package(package)
{
    // The message takes a reference of its own, and the caller keeps the one it had.
    if (m_package != nullptr) m_package->AddRef();
}

ScriptEventMessage::~ScriptEventMessage()
{
    if (m_package != nullptr) m_package->Release();
}

void ScriptEventMessage::SerializeEvent(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(m_eventId);
    SerializePackage(archive, m_package);
    // Only compact reading is restricted to the table. Bit 31 does not take part in the lookup, so
    // 0x80000005 and 5 match the same entry, while m_eventId keeps the bit for Execute.
    if (archive.IsReading() && !archive.IsInError() && (archive.GetFlags() & Archive::kFlagCompact) != 0) {
        const auto& events = CompactEvents();
        const std::uint32_t id = m_eventId & 0x7FFFFFFFu;
        if (!events.empty() && std::find(events.begin(), events.end(), id) == events.end())
            archive.SetError(kMsgDecodeFailed);
    }
}

void ScriptEventMessage::Serialize(Archive& archive)
{
    SerializeEvent(archive);
}

bool ScriptEventMessage::IsSameMessage(const NetMessage& other) const
{
    if (other.GetTypeId() != GetTypeId()) return false;
    const auto* event = dynamic_cast<const ScriptEventMessage*>(&other);
    // Only the type and the event id count. Two events with id 7 are the same message even when
    // their packages differ.
    return event != nullptr && event->m_eventId == m_eventId;
}

HRESULT ScriptEventMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    GameComponent* component = FindGameComponent(entity);
    // An entity without a game component simply ignores the event, and that is no delivery
    // failure.
    if (component == nullptr) return S_OK;
    // The script may destroy the entity and its component, so this reference keeps the component
    // alive until the call returns.
    component->AddRef();
    component->RunScriptEvent(m_eventId, m_package, nullptr, nullptr);
    component->Release();
    return S_OK;
}

TimedScriptEventMessage::TimedScriptEventMessage(std::uint32_t eventId, InterpDataPackage* package)
    : ScriptEventMessage(kMsgTimedScriptEvent, eventId, package), m_time(GameComponentServices::Get().now())
{
}

void TimedScriptEventMessage::Serialize(Archive& archive)
{
    SerializeEvent(archive);
    if (!archive.IsInError()) SerializeDoubleField(archive, m_time);
}

HRESULT TimedScriptEventMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    GameComponent* component = FindGameComponent(entity);
    if (component == nullptr) return S_OK;
    component->AddRef();
    component->ScheduleScriptEvent(m_eventId, m_package, m_time);
    component->Release();
    return S_OK;
}

ScriptRequestMessage::ScriptRequestMessage(std::uint32_t eventId, InterpDataPackage* package,
                                           const ScriptCallOrigin& requester)
    : ScriptEventMessage(kMsgScriptRequest, eventId, package), m_requester(requester)
{
}

void ScriptRequestMessage::Serialize(Archive& archive)
{
    // SerializeEvent itself accepts compact archives, so the refusal has to come first.
    if (RefuseCompact(archive)) return;
    SerializeEvent(archive);
    if (!archive.IsInError()) m_requester.Serialize(archive);
}

HRESULT ScriptRequestMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    const DeliveryRecord* delivery = GetDeliveryInProgress();
    // The message does not carry its sender. The id comes from the delivery being processed, so
    // executing outside a delivery leaves the invalid id.
    const InstanceID sender = delivery != nullptr ? delivery->GetOptions().source : kInvalidEntityInstanceID;
    GameComponent* component = FindGameComponent(entity);
    if (component == nullptr) {
        // Unlike a plain event, a request has a caller waiting on it, so a missing component must
        // be answered and not just ignored.
        AnswerRequestFailed(sender, m_requester);
        return S_OK;
    }
    component->AddRef();
    component->RunRequestedScript(sender, m_requester, m_eventId, m_package);
    component->Release();
    return S_OK;
}

void ScriptRequestMessage::OnUndelivered(const MessageSendOptions& options, std::uint32_t code)
{
    // Without a script send flag no answer is sent.
    if ((options.flags & kScriptSendFlags) == 0) return;
    const MessageAddressValue recipient = options.destination.address;
    // Code 2 means the recipient is being destroyed. When source and recipient are both 42, for
    // instance, the caller goes with it and needs no answer; under any other code the same request
    // is still answered.
    if (code == 2 && options.source == recipient) return;
    AnswerRequestFailed(options.source, m_requester);
}

// --- Replies and origins -------------------------------------------------------------------

ScriptReplyMessage::ScriptReplyMessage(const ScriptCallOrigin& requester, InterpDataPackage* package)
    : NetMessage(kMsgScriptReply), m_requester(requester), m_package(package)
{
    if (m_package != nullptr) m_package->AddRef();
}

ScriptReplyMessage::~ScriptReplyMessage()
{
    if (m_package != nullptr) m_package->Release();
}

void ScriptReplyMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) m_requester.Serialize(archive);
    // Needs no check of its own, because SerializePackage returns at once when an earlier field
    // failed.
    SerializePackage(archive, m_package);
}

HRESULT ScriptReplyMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    if (FindGameComponent(entity) == nullptr) return S_OK;
    // A null package stands for failure: the caller resumes with kRequestFailedStatus and no data.
    // With a package the status is 0 and the package is the result.
    GameComponentServices::Get().resumeNative(m_requester, kNativeScriptRequest,
                                              m_package != nullptr ? 0 : kRequestFailedStatus, m_package);
    return S_OK;
}

void ScriptOriginMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) m_origin.Serialize(archive);
}

HRESULT ScriptCallFailedMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    // Without a game component there is no waiting call to resume, so the answer is dropped as a
    // success.
    if (FindGameComponent(entity) == nullptr) return S_OK;
    GameComponentServices::Get().resumeNative(m_origin, kNativeScriptRequest, kRequestFailedStatus, nullptr);
    return S_OK;
}

HRESULT ScriptWakeMessage::Execute(MessageTarget* target)
{
    // A call owned by a script host does not live on an entity, so the origin's kind decides which
    // interface the target must offer. The entity path would reject a target that is only a host.
    if (m_origin.kind == kOriginKindHost) {
        auto* host = dynamic_cast<ScriptHostEndpoint*>(target);
        if (host == nullptr) return E_FAIL;
        host->WakeCall(m_origin);
        return S_OK;
    }
    WorldEntity* entity = nullptr;
    // Here a missing game component is a failure, whereas replies and failed-call messages treat
    // it as success.
    if (EndpointEntity(target, entity) < 0 || FindGameComponent(entity) == nullptr) return E_FAIL;
    GameComponentServices::Get().resumeNative(m_origin, kNativeSleep, 0, nullptr);
    return S_OK;
}

HRESULT ScriptContinueMessage::Execute(MessageTarget* target)
{
    if (m_origin.kind == kOriginKindHost) {
        auto* host = dynamic_cast<ScriptHostEndpoint*>(target);
        return host != nullptr ? host->ContinueCall(m_origin) : E_FAIL;
    }
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    GameComponent* component = FindGameComponent(entity);
    if (component == nullptr) return E_FAIL;
    // Held for the same reason as in ScriptEventMessage::Execute: the continued script may remove
    // the component it runs on.
    component->AddRef();
    component->ContinueScriptCall(m_origin);
    component->Release();
    return S_OK;
}

// --- Locks ---------------------------------------------------------------------------------

void MutexReleasedMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) archive.SerializeUInt32(m_key);
}

HRESULT MutexReleasedMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    GameComponent* component = FindGameComponent(entity);
    if (component == nullptr) return E_FAIL;
    component->GrantReleasedMutex(m_key);
    return S_OK;
}

void SemaphoreAnswerMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    m_origin.Serialize(archive);
    archive.SerializeUInt32(m_id);
    // The status travels as a single byte, so a value of 258 would arrive as 2. It goes through a
    // local and is copied back only when reading, which leaves the member unchanged by a write.
    std::uint8_t status = static_cast<std::uint8_t>(m_status);
    if (SerializeByteField(archive, status) && archive.IsReading()) m_status = status;
}

bool SemaphoreAnswerMessage::IsSameMessage(const NetMessage& other) const
{
    const auto* answer = dynamic_cast<const SemaphoreAnswerMessage*>(&other);
    // The origin alone identifies an answer. Two answers for one waiting call are the same message
    // even if their id or status differs.
    return other.GetTypeId() == GetTypeId() && answer != nullptr && answer->m_origin == m_origin;
}

HRESULT SemaphoreAnswerMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    if (EndpointEntity(target, entity) < 0) return E_FAIL;
    GameComponent* component = FindGameComponent(entity);
    if (component == nullptr) return E_FAIL;
    component->DeliverSemaphoreAnswer(m_origin, m_id, m_status);
    return S_OK;
}

// --- Value sets ----------------------------------------------------------------------------

ValueSetEntryMessage::ValueSetEntryMessage(std::uint32_t key, bool remove, bool firstSet, const InterpKeyValueMap* map)
    : NetMessage(kMsgValueSetEntry), m_key(key), m_remove(remove), m_firstSet(firstSet)
{
    if (map != nullptr) m_map = *map;
}

void ValueSetEntryMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    // The flags come before the key and map because the remove flag decides whether a map follows
    // at all; a reader must know it by then.
    SerializeBoolByte(archive, m_remove);
    SerializeBoolByte(archive, m_firstSet);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(m_key);
    if (!m_remove && !archive.IsInError()) m_map.Serialize(archive);
}

HRESULT ValueSetEntryMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    const HRESULT found = EndpointEntity(target, entity, E_NOINTERFACE);
    if (found < 0) return found;
    GameComponent* component = FindGameComponent(entity);
    if (component == nullptr) return S_OK;
    const int set = m_firstSet ? 1 : 2;
    if (m_remove) {
        component->RemoveValueSetEntry(set, m_key);
    } else {
        // Only the entry stored under m_key is taken from the map. Other entries it may contain
        // are ignored.
        component->SetValueSetEntry(set, m_key, 1, m_map.Lookup(m_key));
    }
    return S_OK;
}

ValueSetMessage::ValueSetMessage(std::uint32_t typeId, const InterpKeyValueMap* map) : NetMessage(typeId)
{
    // Null is kept as "no map", which Serialize writes as an absent flag; an empty map is written
    // as present.
    if (map != nullptr) m_map = std::make_unique<InterpKeyValueMap>(*map);
}

void ValueSetMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    bool present = m_map != nullptr;
    SerializeBoolByte(archive, present);
    if (archive.IsInError() || !present) {
        // Reading an absent map clears one held from before. After an archive error the old map
        // stays as it was.
        if (archive.IsReading() && !archive.IsInError()) m_map.reset();
        return;
    }
    // Reading starts from a new map, so no entry held earlier can mix with the decoded ones.
    if (archive.IsReading()) m_map = std::make_unique<InterpKeyValueMap>();
    m_map->Serialize(archive);
}

HRESULT ValueSetMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = nullptr;
    const HRESULT found = EndpointEntity(target, entity, E_NOINTERFACE);
    if (found < 0) return found;
    GameComponent* component = FindGameComponent(entity);
    if (component == nullptr) return S_OK;
    const InterpKeyValueMap empty;
    // An absent map replaces the set by an empty one instead of leaving the old values in place. A
    // type id other than kMsgValueSet1 addresses set 2.
    component->ReplaceValueSet(GetTypeId() == kMsgValueSet1 ? 1 : 2, m_map ? m_map.get() : &empty);
    return S_OK;
}

// --- Sending -------------------------------------------------------------------------------

namespace {

MessageSendOptions EventOptions(InstanceID sender, InstanceID recipient, float delaySeconds, bool timeOnlyForDelay)
{
    MessageSendOptions options = ToEntity(sender, recipient, kScriptSendFlags);
    const double due = GameComponentServices::Get().now() + delaySeconds;
    // With timeOnlyForDelay only a positive delay makes the send timed. Without it a positive due
    // time is enough: at clock 100 with delay 0 the message is still timed, due at 100.
    const bool timed = timeOnlyForDelay ? delaySeconds > 0.0f : due > 0.0;
    if (timed) {
        // Replaces the flags set by ToEntity instead of adding to them, so options such as A and B
        // must be ORed in afterwards, as SendEvent does.
        options.flags = kScriptSendTimed;
        options.dueTime = due;
    }
    return options;
}

std::uint32_t SendEvent(InstanceID sender, InstanceID recipient, std::uint32_t eventId, InterpDataPackage* package,
                        bool setFlag, float delaySeconds, bool optionA, bool optionB, bool secondForm,
                        std::uint32_t number)
{
    auto* message = new ScriptEventMessage(eventId, package);
    MessageSendOptions options = EventOptions(sender, recipient, delaySeconds, secondForm);
    if (setFlag) message->SetFlags(NetMessage::kFlagRestrictedOk);
    if (optionA) options.flags |= kScriptOptionA;
    if (optionB) options.flags |= kScriptOptionB;
    // Clears bits 1 to 3 and stores the low three bits of number there: 5 gives 0xA, and 9 gives 2
    // because 9 & 7 is 1. It runs after the options are set, so whatever they put into these bits
    // is overwritten.
    if (secondForm) options.flags = (options.flags & ~0xEu) | ((number & 7u) << 1);
    return Send(message, options);
}

} // namespace

std::uint32_t SendScriptEvent(InstanceID sender, InstanceID recipient, std::uint32_t eventId,
                              InterpDataPackage* package, bool setFlag, float delaySeconds, bool optionA, bool optionB)
{
    return SendEvent(sender, recipient, eventId, package, setFlag, delaySeconds, optionA, optionB, false, 0);
}

std::uint32_t SendScriptEventWithRoute(InstanceID sender, InstanceID recipient, std::uint32_t eventId,
                                       InterpDataPackage* package, bool setFlag, float delaySeconds, bool optionA,
                                       bool optionB, std::uint32_t number)
{
    return SendEvent(sender, recipient, eventId, package, setFlag, delaySeconds, optionA, optionB, true, number);
}

void SetScriptBoxQuery(ScriptBoxQuery query) noexcept
{
    // Null restores the built-in query, so there is no way to switch the search off here.
    g_boxQuery = query != nullptr ? query : &QueryEntitiesInBox;
}

namespace {

// Gathers each entity id once, in the order of first report, into a vector that the caller owns
// and must keep alive during the query. Ids already in the vector are not added again.
class BoxHitCollector final : public DetectHandler {
public:
    explicit BoxHitCollector(std::vector<InstanceID>& hits) : m_hits(hits) {}
    void OnDetect(const DetectHit& hit) override
    {
        // A body of an entity may be reported by more than one landblock world.
        const InstanceID id = hit.object.instanceID;
        if (!hit.object.IsEntityType() || id == kInvalidEntityInstanceID) return;
        if (std::find(m_hits.begin(), m_hits.end(), id) == m_hits.end()) m_hits.push_back(id);
    }

private:
    std::vector<InstanceID>& m_hits;
};

} // namespace

// False means the sender has no usable position. True with nothing added covers a bad size, a
// shape that could not be created and a box without entities.
bool QueryEntitiesInBox(WorldEntity* sender, float halfSize, std::vector<InstanceID>& hits)
{
    const Position& at = GetEntityPosition(sender);
    if (sender == nullptr || !at.IsLocationValid()) return false;
    // The size comes from a script: a cube that is no cube asks the kit for nothing.
    if (!std::isfinite(halfSize) || halfSize <= 0.0f) return true;
    platform::physkit::KitShape* cube = platform::physkit::KitShape::CreateBox({halfSize, halfSize, halfSize});
    if (cube == nullptr) return true;
    DetectRequest request;
    request.SetShape(cube);
    // The local references to the shape and, below, the filter are dropped before the query runs,
    // so the request has to hold its own.
    cube->RemoveReference();
    request.SetPosition(at);
    // A broad-phase query compares bounding volumes, not exact shapes, so an entity slightly
    // outside the box can be reported too.
    request.broadPhaseOnly = 1;
    ObjectFilter* everything = new AcceptAllFilter();
    request.SetFilter(everything);
    everything->Release();
    BoxHitCollector collector(hits);
    DetectShapeAcrossLandblocks(request, &collector);
    return true;
}

std::uint32_t SendScriptEventInBox(InstanceID sender, float halfSize, std::uint32_t eventId, InterpDataPackage* package,
                                   bool setFlag, float delaySeconds)
{
    WorldEntity* entity = GetEntityByInstanceID(sender);
    std::vector<InstanceID> hits;
    if (entity == nullptr || g_boxQuery == nullptr || !g_boxQuery(entity, halfSize, hits)) return 0;
    // The box is a broadcast: a send that fails for one entity does not stop the others, and
    // the answer does not depend on which of them went.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // Hits are plain ids, so each is checked for a live entity before its send. Each recipient
        // gets its own message, and all of them share the one package by reference.
        if (GetEntityByInstanceID(*it) != nullptr)
            SendScriptEvent(sender, *it, eventId, package, setFlag, delaySeconds, false, false);
    }
    return 0;
}

std::uint32_t SendScriptRequest(InterpCallContext* call, InstanceID sender, InstanceID recipient,
                                std::uint32_t eventId, InterpDataPackage* package, float delaySeconds)
{
    const ScriptCallOrigin origin = GetCallOrigin(call);
    // A call may only send requests in the name of its own entity. Otherwise it is resumed with
    // the failure status, and 0 is returned because the failure reaches the script through that
    // resume, not through the return value.
    if (sender != GetCallEntityInstanceID(call)) {
        GameComponentServices::Get().resumeNative(origin, kNativeScriptRequest, kRequestFailedStatus, nullptr);
        return 0;
    }
    return Send(new ScriptRequestMessage(eventId, package, origin), EventOptions(sender, recipient, delaySeconds, false));
}

std::uint32_t SendScriptReply(InstanceID sender, InstanceID recipient, const ScriptCallOrigin& requester,
                              InterpDataPackage* package)
{
    return Send(new ScriptReplyMessage(requester, package), ToEntity(sender, recipient, kScriptSendFlags));
}

namespace {

NetMessage* MakeEvent(std::uint32_t eventId, InterpDataPackage* package, bool timed)
{
    // Timed here means stamped with the creation time for scheduling by the receiver; it does not
    // delay the send.
    if (timed) return new TimedScriptEventMessage(eventId, package);
    return new ScriptEventMessage(eventId, package);
}

OwnerHostLink* FindOwnerHostLink(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<OwnerHostLink*>(entity->GetComponent(16)) : nullptr;
}

} // namespace

std::uint32_t SendScriptEventToHost(WorldEntity* entity, std::uint32_t routingWord, std::uint32_t eventId,
                                    InterpDataPackage* package, bool timed)
{
    // Answers 2, the code SendResult gives for a failed send. The link is only required to exist;
    // the destination comes from the caller's routing word.
    if (FindOwnerHostLink(entity) == nullptr) return 2;
    MessageSendOptions options;
    options.flags = kScriptSendFlags | MessageSendOptions::kFlagListAsRemote;
    options.source = entity->instanceID;
    options.destination.kind = MessageAddress::kWord;
    options.destination.word = routingWord;
    return Send(MakeEvent(eventId, package, timed), options);
}

std::uint32_t SendScriptEventToOwnerHost(WorldEntity* entity, std::uint32_t eventId, InterpDataPackage* package,
                                         bool timed)
{
    OwnerHostLink* link = FindOwnerHostLink(entity);
    // Separate codes tell an entity without the link component from one whose link has no host at
    // present. Both return before a message is allocated.
    if (link == nullptr) return kOwnerHostMissing;
    if (!link->HasHost()) return kOwnerHostAbsent;
    MessageSendOptions options;
    options.source = entity->instanceID;
    options.destination.kind = MessageAddress::kPattern;
    options.destination.address = link->GetHostId();
    options.destination.word = link->GetHostWord();
    return Send(MakeEvent(eventId, package, timed), options);
}

void SetGlobalScriptAddresses(MessageAddressValue hostPattern, MessageAddressValue server)
{
    // Broadcasts go to the pattern and server sends to the server address. Both are 0 until this
    // is called.
    g_hostPattern = hostPattern;
    g_serverAddress = server;
}

std::uint32_t BroadcastScriptEvent(std::uint32_t eventId, InterpDataPackage* package, bool timed)
{
    // The source keeps its default, as no sending entity is passed in.
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagListAsRemote;
    options.destination.kind = MessageAddress::kPattern;
    options.destination.address = g_hostPattern;
    return Send(MakeEvent(eventId, package, timed), options);
}

std::uint32_t SendScriptEventToServer(std::uint32_t eventId, InterpDataPackage* package)
{
    MessageSendOptions options;
    options.destination.kind = MessageAddress::kRemote;
    options.destination.remote[0] = g_serverAddress;
    return Send(new ScriptEventMessage(eventId, package), options);
}

std::uint32_t SendScriptMessageToServer(NetMessage* message)
{
    MessageSendOptions options;
    options.destination.kind = MessageAddress::kRemote;
    options.destination.remote[0] = g_serverAddress;
    return Send(message, options);
}

std::uint32_t SleepScriptCall(InterpCallContext* call, float seconds)
{
    const ScriptCallOrigin origin = GetCallOrigin(call);
    const double now = GameComponentServices::Get().now();
    double wake = now + seconds;
    // A sleep of 0, or one too short to change a large clock value, would leave the wake time
    // equal to now. The next larger double is taken instead, so the call wakes strictly later than
    // now.
    if (wake == now) wake = std::nextafter(now, std::numeric_limits<double>::infinity());
    MessageSendOptions options;
    // The wake-up is addressed through the call's own id, so the same code serves calls of
    // entities and of script hosts.
    options.destination = MessageAddress::Single(InterpResumeDestination(origin.ToCallId()));
    // A wake time of 0 or less, possible with a negative sleep, goes out untimed.
    if (wake > 0.0) {
        options.flags |= MessageSendOptions::kFlagTimed;
        options.dueTime = wake;
    }
    return Send(new ScriptWakeMessage(origin), options);
}

void RegisterEntityScriptMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    // The factory creates an empty message by type id and Serialize then fills it, so each class
    // registered here needs a default constructor.
    factory.Register(kMsgScriptEvent, &CreateScriptMessage<ScriptEventMessage>);
    factory.Register(kMsgTimedScriptEvent, &CreateScriptMessage<TimedScriptEventMessage>);
    factory.Register(kMsgScriptRequest, &CreateScriptMessage<ScriptRequestMessage>);
    factory.Register(kMsgScriptReply, &CreateScriptMessage<ScriptReplyMessage>);
    factory.Register(kMsgScriptCallFailed, &CreateScriptMessage<ScriptCallFailedMessage>);
    factory.Register(kMsgScriptWake, &CreateScriptMessage<ScriptWakeMessage>);
    // The interpreter's own resume message is registered first under 0xA0 and keeps the id.
    factory.Register(kMsgScriptContinue, &CreateScriptMessage<ScriptContinueMessage>);
    factory.Register(kMsgMutexReleased, &CreateScriptMessage<MutexReleasedMessage>);
    factory.Register(kMsgScriptSemaphoreAnswer, &CreateScriptMessage<SemaphoreAnswerMessage>);
    factory.Register(kMsgValueSetEntry, &CreateScriptMessage<ValueSetEntryMessage>);
    // One class serves both ids, so each id gets its own creator that passes the id on.
    factory.Register(kMsgValueSet2, &CreateValueSetMessage<kMsgValueSet2>);
    factory.Register(kMsgValueSet1, &CreateValueSetMessage<kMsgValueSet1>);
}
