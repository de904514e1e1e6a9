/*
 * Runs script queries through the physics query service and brings the result back to the script
 * by message. The callback entry points make a completion holding the entity's ID and the running
 * script's record; when the service reports the end, Send copies the record, code and handler into
 * a message, and Execute passes them to the runner on the entity's behalf. The installed runner
 * serves both ends: it fills the record at the start and makes the call at the end. Registration
 * has to come first, since completions and arriving messages are created by id.
 */
#include "engine/shared/physics/query/QueryCompletionMessages.h"

#include "engine/shared/database/delayed/DelayedEntityMessages.h"

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace querycompletion_detail {

// Borrowed, not owned: whoever installs a runner must keep it alive until it is replaced or set to
// null. With null, completions keep a default record and Execute answers E_UNEXPECTED.
QueryCallbackRunner* g_runner = nullptr;
constexpr std::uint32_t kCompletionSendFlags = 2048;

// The physics query service with a reference, or null.
InterfaceHolder<PhysicsQueryService> QueryService()
{
    InterfaceHolder<IUnknown> service;
    GetServiceByGuid(service, PhysicsQueryService::ClassId);
    InterfaceHolder<PhysicsQueryService> typed;
    // Both steps can fail, and either way the holder comes back empty, which is the one thing
    // callers test.
    if (service) typed.QueryFrom(service);
    return typed;
}

// Gives an empty holder when the registry or the class is not available. The callers then still
// run the query and pass a null completion.
template <class Completion> InterfaceHolder<Completion> MakeCompletion(WorldEntity* entity)
{
    InterfaceHolder<Completion> completion;
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return completion;
    void* raw = nullptr;
    if (FAILED(registry->CreateInstance(Completion::ClassId, Completion::InterfaceId, nullptr, &raw)) ||
        raw == nullptr)
        return completion;
    // QueryInterface hands out a SerializableObject pointer, so the void pointer must be turned
    // back into that type before the step down to Completion; with several base classes a direct
    // cast could give a wrong address. Attach takes over the reference that CreateInstance
    // returned.
    completion.Attach(static_cast<Completion*>(static_cast<SerializableObject*>(raw)));
    // The entity is kept by ID and not by pointer, so nothing dangles if it goes away before the
    // query is done.
    completion->target = entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
    if (g_runner != nullptr) g_runner->GetCurrentCallback(completion->record);
    return completion;
}

// Gives null when memory runs out. The message's destructor is private, so it is let go through
// its reference count and not by delete.
NetMessage* CreateDetectCompletionMessage(MessageFactory&)
{
    return new (std::nothrow) DetectCompletionMessage();
}

NetMessage* CreateRaycastCompletionMessage(MessageFactory&)
{
    return new (std::nothrow) RaycastCompletionMessage();
}

} // namespace querycompletion_detail

using namespace querycompletion_detail;

void SetQueryCallbackRunner(QueryCallbackRunner* runner) noexcept
{
    g_runner = runner;
}

QueryCallbackRunner* GetQueryCallbackRunner() noexcept
{
    return g_runner;
}

void QueryCallbackRecord::Serialize(Archive& archive)
{
    // The kind is 32 bits in memory but travels as one byte, so only values up to 255 survive the
    // trip. Writing leaves the member as it is.
    std::uint8_t kindByte = static_cast<std::uint8_t>(kind);
    if (!SerializeByteField(archive, kindByte)) return;
    if (archive.IsReading()) kind = kindByte;
    std::uint64_t instance = script;
    if (!SerializeUInt64Field(archive, instance)) return;
    script = instance;
    SerializeGuidRecord(archive, id);
}

template <class HandlerFace> HRESULT QueryCompletionMessage<HandlerFace>::Execute(MessageTarget* target)
{
    // The recipient answers for its entity through the entity interface of its address.
    InterfaceHolder<IWorldEntity> host;
    // The holder keeps the interface referenced until the function ends, which covers the use of
    // the entity pointer through Invoke.
    if (auto* object = dynamic_cast<IUnknown*>(target)) host.QueryFromPointer(object);
    WorldEntity* entity = host ? host->GetWorldEntity() : nullptr;
    if (entity == nullptr) return E_NOINTERFACE;
    if (g_runner == nullptr || !g_runner->IsHostActive(entity)) return E_UNEXPECTED;
    g_runner->Invoke(entity, record, m_event, code, handler.Get(), m_objectClass);
    return S_OK;
}

template <class HandlerFace> void QueryCompletionMessage<HandlerFace>::Serialize(Archive& archive)
{
    // Checked before the base class runs, so a refused archive has not been touched.
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return;
    }
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    // Reading and writing share this order, so changing it changes the message format. The event
    // and object class are not sent; the receiving side gets them from the constructor of the
    // message type.
    record.Serialize(archive);
    // The copy keeps code unchanged when the read fails.
    std::uint32_t readCode = code;
    if (archive.SerializeUInt32(readCode) == nullptr || archive.IsInError()) return;
    code = readCode;
    SerializeInterface(archive, handler);
}

template <class Self, class Message, class HandlerFace>
HRESULT QueryCompletionObject<Self, Message, HandlerFace>::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // Each accepted id yields the same SerializableObject pointer, also the completion's own
    // interface id. A caller that wants the concrete class has to cast down from there, as
    // MakeCompletion does.
    if (iid == Self::InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<SerializableObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

template <class Self, class Message, class HandlerFace>
std::uint32_t QueryCompletionObject<Self, Message, HandlerFace>::Release()
{
    // fetch_sub gives the count before the subtraction, so a sole owner sees 1, gets 0 and deletes
    // the object. The member may not be touched after that, hence the local copy.
    const std::uint32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

template <class Self, class Message, class HandlerFace>
void QueryCompletionObject<Self, Message, HandlerFace>::Serialize(Archive& archive)
{
    std::uint64_t instance = target;
    if (!SerializeUInt64Field(archive, instance)) return;
    target = instance;
    record.Serialize(archive);
}

// May be called with a null handler; the message then carries an empty holder next to the code.
// The record is copied, so the message does not depend on this object afterwards.
template <class Self, class Message, class HandlerFace>
bool QueryCompletionObject<Self, Message, HandlerFace>::Send(std::uint32_t code, SerializableObject* handler)
{
    auto* message = new (std::nothrow) Message();
    if (message == nullptr) return false;
    message->record = record;
    message->code = code;
    if (handler != nullptr) message->handler.QueryFromPointer(handler);
    MessageSendOptions options;
    options.flags = kCompletionSendFlags;
    options.destination.kind = MessageAddress::kSingle;
    options.destination.address = target;
    // Sending takes over our reference to the message.
    return SUCCEEDED(SendNetMessage(message, options));
}

// The template bodies live in this source file, so other files can link only against the instances
// named here. A further kind of query needs its own two lines.
template class QueryCompletionMessage<DetectHandlerObject>;
template class QueryCompletionMessage<RaycastHandlerObject>;
template class QueryCompletionObject<DetectCompletion, DetectCompletionMessage, DetectHandlerObject>;
template class QueryCompletionObject<RaycastCompletion, RaycastCompletionMessage, RaycastHandlerObject>;

std::uint32_t ScriptRaycast(const PhysicsQuery& query, RaycastHandler* handler)
{
    InterfaceHolder<PhysicsQueryService> service = QueryService();
    // The 1 for a missing service has the same value as kRaycastNoWorld, so the caller cannot tell
    // the two apart.
    return service ? service->Raycast(query, handler) : 1;
}

std::uint32_t ScriptDetect(const DetectRequest& request, DetectHandler* handler)
{
    InterfaceHolder<PhysicsQueryService> service = QueryService();
    return service ? service->DetectShapeAcrossLandblocks(request, handler) : 1;
}

std::uint32_t ScriptRaycastWithCallback(WorldEntity* entity, const PhysicsQuery& query, RaycastHandler* handler)
{
    InterfaceHolder<PhysicsQueryService> service = QueryService();
    if (!service) return 1;
    // This holder drops its reference on return, so a service that notifies later must hold one of
    // its own.
    InterfaceHolder<RaycastCompletion> completion = MakeCompletion<RaycastCompletion>(entity);
    return service->RaycastAndNotify(query, handler, completion.Get());
}

std::uint32_t ScriptDetectWithCallback(WorldEntity* entity, const DetectRequest& request, DetectHandler* handler)
{
    InterfaceHolder<PhysicsQueryService> service = QueryService();
    if (!service) return 1;
    InterfaceHolder<DetectCompletion> completion = MakeCompletion<DetectCompletion>(entity);
    return service->DetectAndNotify(request, handler, completion.Get());
}

// The handler classes are included because a completion message reads its handler by class id.
void RegisterQueryCompletionClasses()
{
    RegisterQueryHandlerClasses();
    RegisterClassFactoryOnce<DetectCompletion>(DetectCompletion::ClassId);
    RegisterClassFactoryOnce<RaycastCompletion>(RaycastCompletion::ClassId);
    MessageFactory::Instance().Register(DetectCompletionMessage::kTypeId, &CreateDetectCompletionMessage);
    MessageFactory::Instance().Register(RaycastCompletionMessage::kTypeId, &CreateRaycastCompletionMessage);
}
