/*
 * Gives a world entity its script runtime and turns events into calls on it. CreateGameComponent
 * makes the runtime first; OnEntityConstruction then hooks the component to the entity's movement
 * and contact notices, and OnEntityDestruction undoes that while the runtime lives on until the
 * destructor. An event pushes its arguments, runs a script, and passes the resulting status to
 * EndScriptCall, which settles the waiting requester and the mutexes before it closes the call. A
 * suspended call keeps its bookkeeping and comes back through ContinueScriptCall or
 * CloseResumedEntityCall. Interpreter, network and property functions are mostly reached through
 * one replaceable table shared by all components.
 */
#include "engine/shared/entity/component/game/GameComponent.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "core/time/Clock.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/PlainCallbackObject.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/entity/component/game/CallEntityDescription.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/database/DBObject.h"
#include "net/message/MessageDispatcher.h"

namespace {

constexpr std::uint32_t kScriptDescDataType = 69;
// Script object classes that wrap arguments.
constexpr std::uint32_t kDataPackageClass = 142;
constexpr std::uint32_t kFrameDataClass = 160;
constexpr std::uint32_t kContactClass = 47;
constexpr std::uint32_t kTextClass = 225;
constexpr std::uint32_t kStringInfoClass = 199;
constexpr std::uint32_t kEntityClass = 225;

// A runtime restored from an archive gets its script object from the archive; until then its
// self object is the native entity, which is all the calls need to find their entity.
InterpRuntime* CreateEmptyEntityRuntime(WorldEntity* entity, const InterpRuntimeId& id)
{
    auto* object = new ScriptObject();
    // GetCallEntity refuses any self object without this flag, so a restored runtime could not
    // find its entity if it were left out.
    object->flags = ReferenceTable::kFlagRuntime;
    object->payload = entity;
    object->dataId = entity->GetDataID();
    const ScriptHandle handle = ReferenceTable::Instance().Add(object);
    if (handle == kNullScriptHandle) return nullptr;
    // The global root holds the object for as long as the runtime names it as owner;
    // DestroyEntityRuntime gives the root back.
    ReferenceTable::Instance().AddGlobalRoot(handle);
    return InterpRuntime::Create(id, handle);
}

// Makes the runtime and its rooted self object, or returns null. Both ways through it leave
// exactly one global root on the owner handle, which is what DestroyEntityRuntime expects to
// release.
InterpRuntime* CreateEntityRuntime(WorldEntity* entity, DID scriptDid, bool restoreEmpty)
{
    if (entity == nullptr) return nullptr;
    const InstanceID instance = entity->instanceID;
    // The 64-bit instance id is split into its low and high words, low first: 0x0000000512345678
    // gives {kRuntimeKindEntity, 0, 0x12345678, 5}.
    const InterpRuntimeId id{kRuntimeKindEntity, 0, static_cast<std::uint32_t>(instance),
                             static_cast<std::uint32_t>(instance >> 32)};
    if (restoreEmpty) return CreateEmptyEntityRuntime(entity, id);
    // The entity's script object is loaded from its script data object with the entity bound
    // to it, so the script class of the description decides what its hooks do.
    const std::uint32_t words[4] = {id[0], id[1], id[2], id[3]};
    InterpRuntime* runtime = CreateRuntimeForEngineObject(words, scriptDid, entity);
    if (runtime == nullptr) {
        DataErrorRecord record(scriptDid, "engine/shared/entity/component/game/GameComponent", 1346);
        return nullptr;
    }
    ReferenceTable::Instance().AddGlobalRoot(runtime->GetOwner());
    return runtime;
}

// Takes apart what CreateEntityRuntime built; null is accepted. The owner handle must be read
// first, because the runtime is gone after the last step.
void DestroyEntityRuntime(InterpRuntime* runtime)
{
    if (runtime == nullptr) return;
    const ScriptHandle handle = runtime->GetOwner();
    // Scripts may still hold this handle after the runtime ends. With the payload cleared, a later
    // lookup finds no entity instead of a dangling pointer.
    if (ScriptObject* object = ReferenceTable::Instance().Lookup(handle)) object->payload = nullptr;
    if (handle != kNullScriptHandle) ReferenceTable::Instance().ReleaseGlobalRoot(handle);
    InterpRuntime::Destroy(runtime);
}

ScriptHandle RuntimeOwnerHandle(InterpRuntime* runtime)
{
    return runtime != nullptr ? runtime->GetOwner() : kNullScriptHandle;
}

// Finds a call by its origin, but only if it is suspended. A call that is still running gives
// null, so it cannot be entered a second time through its origin.
InterpCallContext* FindSuspendedInterpCall(const ScriptCallOrigin& origin)
{
    InterpCallContext* context = FindCallContext(origin.ToCallId());
    return context != nullptr && context->base->suspended ? context : nullptr;
}

RunStatus ContinueInterpCall(InterpCallContext* context)
{
    // A call with a wait token left is still owed an answer and is not run. Failed is more than a
    // report here: ContinueScriptCall hands it to EndScriptCall, which then ends the call as
    // failed.
    if (context == nullptr || !context->base->suspended || context->base->waitToken != 0) return RunStatus::Failed;
    return InterpExecute(context);
}

// Delivers the answer a suspended native was waiting for. It returns false, and leaves the stack
// alone, when the call no longer exists or the pending wait for this native cannot be taken.
bool ResumeInterpNative(const ScriptCallOrigin& origin, std::uint32_t native, std::int32_t value, InterpDataPackage*)
{
    const InterpCallId id = origin.ToCallId();
    InterpCallContext* context = FindCallContext(id);
    if (context == nullptr || !InterpTakePending(context, native)) return false;
    // A sleep answers nothing; every other wait answers one value.
    if (native == kNativeSleep) {
        ReturnFromNative(context);
    } else {
        ReturnInt(context, value);
    }
    // The script does not run on from here; the resume is only scheduled, and not even that while
    // the call is still inside a native. When the call later stops, CloseResumedEntityCall
    // receives it.
    if (!InterpIsInsideNative(context)) ScheduleResume(id);
    return true;
}

double CurrentGameTime()
{
    return GetCurrentTimeSeconds();
}

// Ends a call that the interpreter continued by itself through its component.
void CloseResumedEntityCall(RunStatus status, InterpCallContext* context)
{
    const ScriptCallOrigin origin = GetCallOrigin(context);
    // A host's call, or one whose entity has gone, yields no component and falls through to the
    // plain close.
    GameComponent* component =
        origin.kind == kOriginKindEntity ? FindGameComponent(GetEntityByInstanceID(origin.ownerId)) : nullptr;
    // The entity may by now carry a component with another runtime. Only the component that owns
    // this call's runtime may settle its pending request and mutexes.
    if (component != nullptr && component->GetScriptRuntime() == context->base->runtime) {
        component->EndScriptCall(status, context);
    } else {
        InterpCloseCall(status, context);
    }
}

// Fills the table with the real engine functions. A new service needs an entry here as well, or
// Reset would leave it at its default.
GameComponentServices DefaultServices()
{
    GameComponentServices services;
    services.createRuntime = &CreateEntityRuntime;
    services.destroyRuntime = &DestroyEntityRuntime;
    services.runtimeHandle = &RuntimeOwnerHandle;
    services.findSuspendedCall = &FindSuspendedInterpCall;
    services.continueCall = &ContinueInterpCall;
    services.resumeNative = &ResumeInterpNative;
    services.send = &SendNetMessage;
    services.now = &CurrentGameTime;
    services.addPropertyListener = &EntityProperties::AddListener;
    services.removePropertyListener = &EntityProperties::RemoveListener;
    services.removeAllPropertyListeners = &EntityProperties::RemoveAllListeners;
    services.registerObjectObserver = &RegisterObjectNoticeObserver;
    services.unregisterObjectObserver = &UnregisterObjectNoticeObserver;
    return services;
}

// One table serves all components, and it is read at the moment of each call. A runtime is
// therefore destroyed by whatever destroyRuntime is set at that time, so createRuntime and
// destroyRuntime have to be replaced as a pair.
GameComponentServices g_services = DefaultServices();

} // namespace

// Returns the live table, not a copy: a change made through it takes effect at the next service
// call of any component, until Reset.
GameComponentServices& GameComponentServices::Get() noexcept
{
    return g_services;
}

void GameComponentServices::Reset() noexcept
{
    g_services = DefaultServices();
}

// --- Frame and collision script listeners ---------------------------------------------------

// The physics component holds them; the game component holds a reference too and cuts
// them loose when it lets go of its entity, so a listener that outlives it calls nobody.
// They are made again at every construction and so are never archived with the physics
// component's listener sets.
class GameComponent::FrameScriptListener final : public PlainCallbackObject<AttachmentListener> {
public:
    // {0C6B3E52-9A17-4D8E-B2F4-5E0D71A3C960}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x0C6B3E52, 0x9A17, 0x4D8E, 0xB2F4, 0x5E0D71A3C960ull);
    explicit FrameScriptListener(GameComponent* owner) : m_owner(owner) {}
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return false; }
    void OnMoved(std::uint32_t, const Position&) override {}
    // A new landblock is always a new cell too: one run per change of place.
    void OnLandblockChanged(std::uint32_t, const Position&) override {}
    // Runs hook 0x00970003 through the owner with the new position as its argument. The null check
    // covers a listener that is still referenced after Detach.
    void OnCellChanged(std::uint32_t, const Position& position) override
    {
        if (m_owner != nullptr) m_owner->OnFrameData(&position, kFrameDataClass);
    }
    void Detach() noexcept { m_owner = nullptr; }

private:
    ~FrameScriptListener() override = default;
    GameComponent* m_owner;
};

class GameComponent::CollisionScriptListener final : public PlainCallbackObject<ContactListener> {
public:
    // {0C6B3E52-9A17-4D8E-B2F4-5E0D71A3C947}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x0C6B3E52, 0x9A17, 0x4D8E, 0xB2F4, 0x5E0D71A3C947ull);
    explicit CollisionScriptListener(GameComponent* owner) : m_owner(owner) {}
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return false; }
    // The script hears the entity's own physics vector at the moment of contact, not the
    // contact's velocity, and no contact record is handed to it.
    void OnContactFirst(std::uint32_t, const PhysicsContact&) override
    {
        if (m_owner == nullptr || m_owner->GetEntity() == nullptr) return;
        const Vec3& velocity = GetEntityPhysicsVector(m_owner->GetEntity());
        // OnContact uses these three numbers only to decide whether the contact is strong enough;
        // the script's own argument is built from the null record.
        m_owner->OnContact(velocity.x, velocity.y, velocity.z, nullptr, kContactClass);
    }
    void OnContactSecond(std::uint32_t, const PhysicsContact&) override {}
    void Detach() noexcept { m_owner = nullptr; }

private:
    ~CollisionScriptListener() override = default;
    GameComponent* m_owner;
};

// Hooks the component to the entity in three ways: as notice listener, through an attachment and
// through a contact listener. Each can fail by itself without stopping the others.
void GameComponent::SubscribeScriptListeners(WorldEntity* entity)
{
    // Old registrations go first, so that subscribing twice does not make the script hear each
    // event twice.
    UnsubscribeScriptListeners(entity);
    m_hooksListed = AddEntityListener(entity, static_cast<EntityNoticeListener*>(this));
    auto* frame = new FrameScriptListener(this);
    // GUID_NULL means the attachment was refused. The listener is then released at once and
    // m_frameListener stays null, so the unsubscribe has nothing to undo; otherwise the component
    // keeps the reference it got from new.
    if (AddEntityAttachment(entity, frame, nullptr) == GUID_NULL) {
        frame->Release();
    } else {
        m_frameListener = frame;
    }
    auto* collision = new CollisionScriptListener(this);
    if (AddEntityContactListener(entity, collision, nullptr) == GUID_NULL) {
        collision->Release();
    } else {
        m_collisionListener = collision;
    }
}

// Can be called repeatedly, since the flag and both pointers are reset as they are dealt with.
// OnEntityDestruction, ClearEntity and the destructor may all come here for the same component.
void GameComponent::UnsubscribeScriptListeners(WorldEntity* entity)
{
    if (m_hooksListed) RemoveEntityListener(entity, static_cast<EntityNoticeListener*>(this));
    m_hooksListed = false;
    if (m_frameListener != nullptr) {
        // The back pointer is cut before the removal, so a notice arriving in between does
        // nothing. The release comes last because the removal still needs the pointer to find the
        // entry.
        m_frameListener->Detach();
        RemoveEntityAttachmentByValue(entity, m_frameListener);
        m_frameListener->Release();
        m_frameListener = nullptr;
    }
    if (m_collisionListener != nullptr) {
        m_collisionListener->Detach();
        RemoveEntityContactListenerByValue(entity, m_collisionListener);
        m_collisionListener->Release();
        m_collisionListener = nullptr;
    }
}

// --- Component ---------------------------------------------------------------------------

GameComponent::~GameComponent()
{
    // No entity is passed at this point. Detach still cuts the listeners off from this object,
    // even if something else keeps them alive.
    UnsubscribeScriptListeners(nullptr);
    ReleaseEntityWatcher();
    StopObjectObserver();
    // The runtime goes last, after the listeners that could start a script on it have been cut
    // off.
    if (m_runtime != nullptr) g_services.destroyRuntime(m_runtime);
}

const IID& GameComponent::GetOwnInterfaceId() const
{
    return CLSID_GameComponent;
}

HRESULT GameComponent::QueryInterface(REFIID iid, void** out)
{
    return EntityComponentBase::QueryInterface(iid, out);
}

InstanceID GameComponent::OwnId() const noexcept
{
    return GetEntity() != nullptr ? GetEntity()->instanceID : kInvalidEntityInstanceID;
}

// Settles which script data the entity uses and creates the runtime from it. The result is S_OK
// only if a runtime exists at the end.
void GameComponent::InitScriptRuntime(HRESULT& result, const EntityConstructionRequest& request)
{
    // CreateGameComponent calls this on a fresh component, so the request's entity is preferred
    // and the component's own is only the fallback.
    WorldEntity* entity = request.entity != nullptr ? request.entity : GetEntity();
    DID did = request.dataID;
    // The data id is taken from the request, then from its creation info, then from the entity,
    // and the first valid one wins. An id whose type is not kScriptDescDataType is refused even if
    // a later source would have had a proper one.
    if (did == InvalidDID && request.creationInfo) did = request.creationInfo->dataID;
    if (did == InvalidDID && entity != nullptr) did = entity->GetDataID();
    if (did == InvalidDID || DataID(did).dataType != kScriptDescDataType) {
        result = E_FAIL;
        return;
    }
    const bool restore =
        request.constructionMode == kRestoredCompatArchive || request.constructionMode == kRestoredArchive;
    // An existing runtime is kept, so a repeated call succeeds without replacing it or leaking the
    // first.
    if (m_runtime == nullptr) m_runtime = g_services.createRuntime(entity, did, restore);
    result = m_runtime != nullptr ? S_OK : E_FAIL;
    // Without its script object the entity is never made: say so, or a player whose class
    // initialiser failed leaves the world entry waiting with nothing in the log.
    if (m_runtime == nullptr)
        LogPrintfChannel(kLogLevelError, kLogChannelDefault,
                         "GameComponent: entity 0x%016llX has no script object: script data 0x%08X did not load or its "
                         "class initialiser failed\n",
                         static_cast<unsigned long long>(entity != nullptr ? entity->instanceID : 0), did);
}

void GameComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request)
{
    // Only the component's own entity is hooked; for another one the call merely marks the
    // component constructed and reports success.
    if (entity != nullptr && entity == GetEntity()) SubscribeScriptListeners(entity);
    m_constructed = true;
    // An archive brings back the data but not the registrations with other objects, so these are
    // made again here. The mode kRestoredCompatArchive skips this block, although
    // InitScriptRuntime gives it an empty runtime too.
    if (request.constructionMode == kRestoredArchive && entity == GetEntity()) {
        RestartEntityWatcher();
        RegisterObjectObserverAgain();
        for (PropertyID id : m_initialWatchList) g_services.addPropertyListener(entity, id, this, false);
        // The list is used once; left in place, it would register the same properties again at a
        // second construction.
        m_initialWatchList.clear();
        m_initialWatchList.shrink_to_fit();
        RetakeCounters();
    }
    result = S_OK;
}

void GameComponent::ClearEntity(WorldEntity* entity)
{
    // Detached without a destruction: the type-11 component must not keep calling us.
    if (entity != nullptr && entity == GetEntity()) UnsubscribeScriptListeners(entity);
    EntityComponentBase::ClearEntity(entity);
}

// Undoes the construction but keeps the runtime, which the destructor destroys. A notice about
// some other entity is ignored.
void GameComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    if (entity != GetEntity()) return;
    // Requesters are told while the component still has its entity, because OwnId supplies the
    // sender of each failure message. With reason 5 no message is sent and the entries stay in the
    // map.
    if (reason != 5) FailPendingRequests();
    g_services.removeAllPropertyListeners(entity, this);
    UnsubscribeScriptListeners(entity);
    ReleaseEntityWatcher();
    StopObjectObserver();
    GiveBackAllCounters();
    m_constructed = false;
}

// --- Call protocol -----------------------------------------------------------------------

ScriptHandle GameComponent::GetScriptHandle()
{
    return m_runtime != nullptr ? g_services.runtimeHandle(m_runtime) : kNullScriptHandle;
}

// Answers the whole flags word of the script object, or 0xFFFFFFFF if there is no object or it is
// a native value.
std::uint32_t GameComponent::GetScriptTypeWord()
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(GetScriptHandle());
    if (object == nullptr || (object->flags & ReferenceTable::kFlagNativeValue) != 0) return 0xFFFFFFFFu;
    return object->flags;
}

// Settles a call after each run, whatever the status. Finished and Failed drop the pending request
// and release the call's mutexes; Suspended leaves both alone, because the same origin will come
// through here again.
void GameComponent::EndScriptCall(RunStatus status, InterpCallContext* context)
{
    // The origin is the key to the pending requests and the mutexes, and it has to be read before
    // close gives up the context.
    const ScriptCallOrigin key = GetCallOrigin(context);
    if (status == RunStatus::Finished || status == RunStatus::Failed) {
        if (m_pendingRequests) {
            const auto it = m_pendingRequests->find(key);
            if (it != m_pendingRequests->end()) {
                // Copied because the erase destroys the entry. Erasing before sending also means
                // that one request cannot be answered with two failures.
                const PendingRequest pending = it->second;
                m_pendingRequests->erase(it);
                if (status == RunStatus::Failed) SendCallFailure(pending.requesterId, pending.requesterOrigin);
            }
        }
        ReleaseCallMutexes(key);
    }
    GetScriptCallBackend().close(status, context);
}

RunStatus GameComponent::RunHook(std::uint32_t scriptId)
{
    return RunScript(scriptId, [](InterpCallContext*) {});
}

namespace {

// Returns the null handle if the object cannot be created. Callers push that handle all the same,
// so the script still runs and sees a null argument.
ScriptHandle WrapScriptArgument(std::uint32_t typeId, const void* value)
{
    ScriptObject* object = InterpCreateObject(typeId, value);
    return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
}

} // namespace

// Bit 31 of the event id picks the handler: 0x80000005 with a package runs a script, while
// 0x00000005, or any id without a package, goes to HandleNativeEvent. An event handled only
// natively reports Failed and a default origin, since no script call was made.
void GameComponent::RunScriptEvent(std::uint32_t eventId, InterpDataPackage* data, ScriptCallOrigin* outOrigin,
                                   RunStatus* outStatus)
{
    ScriptCallOrigin origin;
    RunStatus status = RunStatus::Failed;
    if ((eventId & 0x80000000u) == 0 || data == nullptr || m_runtime == nullptr) {
        if (m_runtime == nullptr && (eventId & 0x80000000u) != 0 && data != nullptr) {
            // No runtime: behaves as a call that failed.
        } else {
            HandleNativeEvent(eventId);
        }
    } else {
        ScriptCallBackend& backend = GetScriptCallBackend();
        InterpCallContext* context = backend.open(m_runtime);
        if (context != nullptr) {
            // The script reads the package as the saved-state blob its natives know.
            ScriptStateBlob* blob = MakeScriptBlobFromPackage(*data);
            // A successful wrap takes over the blob's reference, so the release on the next line
            // is for the failed wrap alone.
            ScriptObject* object = blob != nullptr ? InterpWrapObject(kDataPackageClass, blob) : nullptr;
            if (object == nullptr && blob != nullptr) blob->Release();
            const ScriptHandle package = object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
            *context->sp++ = InterpValue::MakeHandle(package);
            *context->sp++ = InterpValue::MakeHandle(GetScriptHandle());
            status = backend.callById(context, eventId);
            // The stack is checked first because a script may leave no value behind. A result of 1
            // passes the event on to the native handler as well; 0 keeps it from there.
            if (status == RunStatus::Finished && context->sp > context->base->values) {
                const InterpValue result = *--context->sp;
                if (result.value != 0) HandleNativeEvent(eventId);
            }
            // Read before EndScriptCall, which may close the context. RunRequestedScript needs
            // this origin to file a suspended call.
            origin = GetCallOrigin(context);
            EndScriptCall(status, context);
        }
    }
    if (outOrigin != nullptr) *outOrigin = origin;
    if (outStatus != nullptr) *outStatus = status;
}

// Runs an event on behalf of a call elsewhere that is waiting for the outcome. An immediate
// failure is reported at once; a suspended call is filed under its own origin, so that
// EndScriptCall can report a failure later. A finished call sends nothing from here.
void GameComponent::RunRequestedScript(InstanceID requesterId, const ScriptCallOrigin& requesterOrigin,
                                       std::uint32_t eventId, InterpDataPackage* data)
{
    ScriptCallOrigin origin;
    RunStatus status = RunStatus::Failed;
    RunScriptEvent(eventId, data, &origin, &status);
    if (status == RunStatus::Suspended) {
        AddPendingRequest(origin, {requesterOrigin, requesterId});
    } else if (status == RunStatus::Failed) {
        SendCallFailure(requesterId, requesterOrigin);
    }
}

// Runs a suspended call on. It may suspend again, in which case EndScriptCall keeps its pending
// request and mutexes for the next round. False means that no suspended call has this origin; true
// says nothing about how the run ended.
bool GameComponent::ContinueScriptCall(const ScriptCallOrigin& origin)
{
    InterpCallContext* context = g_services.findSuspendedCall(origin);
    if (context == nullptr) return false;
    EndScriptCall(g_services.continueCall(context), context);
    return true;
}

// Creates the map on first use, so components that never suspend a request do without it. For an
// origin already present the first request is kept and the answer is false.
bool GameComponent::AddPendingRequest(const ScriptCallOrigin& callOrigin, const PendingRequest& payload)
{
    if (!m_pendingRequests) m_pendingRequests = std::make_unique<OriginMap<PendingRequest>>(23);
    return m_pendingRequests->emplace(callOrigin, payload).second;
}

void GameComponent::FailPendingRequests()
{
    if (!m_pendingRequests) return;
    OriginMap<PendingRequest> pending;
    // The entries are moved to a local map before anything is sent, so a change to
    // m_pendingRequests during sending cannot upset the loop, and a second call finds nothing left
    // to fail.
    pending.swap(*m_pendingRequests);
    for (const auto& [origin, request] : pending) SendCallFailure(request.requesterId, request.requesterOrigin);
}

// The message goes to the requester's entity, and the origin inside it tells which of that
// entity's calls is meant.
void GameComponent::SendCallFailure(InstanceID requesterId, const ScriptCallOrigin& requesterOrigin)
{
    auto* message = new ScriptCallFailedMessage(requesterOrigin);
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagHasSource;
    options.source = OwnId();
    options.destination = MessageAddress::Single(requesterId);
    g_services.send(message, options);
}

// --- Hooks and listeners -------------------------------------------------------------------

bool GameComponent::RunHook_006B_0010(std::uint32_t kind)
{
    // Other kinds count as success without running the hook.
    if (kind != 1 && kind != 6) return true;
    const RunStatus status = RunHook(0x006B0010);
    // Suspended counts as success too; only a failed run gives false. The other hooks that return
    // bool follow the same rule.
    return status != RunStatus::Failed;
}

bool GameComponent::RunHook_006B_001B(WorldEntity* other, const RefWString& text)
{
    return RunScript(0x006B001B, [&](InterpCallContext* context) {
               *context->sp++ = InterpValue::MakeHandle(WrapScriptArgument(kTextClass, &text));
               *context->sp++ = InterpValue::MakeHandle(GetEntityScriptHandle(other));
           }) != RunStatus::Failed;
}

bool GameComponent::InvokeTextCallback(std::uint64_t value, const StringInfo& text)
{
    return RunScript(0x00CB0002, [&](InterpCallContext* context) {
               *context->sp++ = InterpValue::MakeHandle(WrapScriptArgument(kStringInfoClass, &text));
               // A 64-bit value fills two stack slots, and the write does not move the stack
               // pointer, hence the separate step of 2. With the handle below it, this callback
               // pushes three slots.
               WriteTwoSlotBits(context->sp, value, InterpTag::Int64);
               context->sp += 2;
           }) != RunStatus::Failed;
}

bool GameComponent::InvokeObjectCallback(std::uint64_t value, WorldEntity* other)
{
    return RunScript(0x00CB0001, [&](InterpCallContext* context) {
               *context->sp++ = InterpValue::MakeHandle(WrapScriptArgument(kEntityClass, other));
               WriteTwoSlotBits(context->sp, value, InterpTag::Int64);
               context->sp += 2;
           }) != RunStatus::Failed;
}

bool GameComponent::RunHook_006B_0017()
{
    return RunScript(0x006B0017, [](InterpCallContext* context) { *context->sp++ = InterpValue::MakeInt(1); }) !=
           RunStatus::Failed;
}

void GameComponent::OnFrameData(const void* frameData, std::uint32_t typeId)
{
    // Type id 0 stands for the default class here, as it does in OnContact.
    RunScript(0x00970003, [&](InterpCallContext* context) {
        *context->sp++ = InterpValue::MakeHandle(WrapScriptArgument(typeId != 0 ? typeId : kFrameDataClass, frameData));
    });
}

// Runs the contact script if the entity asks for it and the impact is strong enough. Bool property
// 829 must be present and true; float property 1302 is the limit, taken as 0 if missing or not a
// float.
void GameComponent::OnContact(float dx, float dy, float dz, const void* contactRecord, std::uint32_t typeId)
{
    WorldEntity* entity = GetEntity();
    PropertyValue flag;
    bool enabled = false;
    if (entity == nullptr || !EntityProperties::Inq(entity, 829, flag) || !flag.GetBool(enabled) || !enabled) return;
    PropertyValue threshold;
    float limit = 0.0f;
    if (EntityProperties::Inq(entity, 1302, threshold) && !threshold.GetFloat(limit)) limit = 0.0f;
    // Squares are compared, which saves the root. A vector (3, 4, 0) gives 25: with limit 5 it
    // stops here, since equal is not enough, and with limit 4 it passes 16 and runs. With limit 0
    // only a zero vector is stopped.
    if (dx * dx + dy * dy + dz * dz <= limit * limit) return;
    RunScript(0x00970001, [&](InterpCallContext* context) {
        *context->sp++ =
            InterpValue::MakeHandle(WrapScriptArgument(typeId != 0 ? typeId : kContactClass, contactRecord));
    });
}

// --- Lookups -------------------------------------------------------------------------------

GameComponent* FindGameComponent(const WorldEntity* entity) noexcept
{
    // The cast also checks the class, so a component of another class in this slot gives null.
    // HasGameComponent looks only at the slot and can answer true in that case.
    return entity != nullptr ? dynamic_cast<GameComponent*>(entity->GetComponent(kGameComponentType)) : nullptr;
}

bool InvokeEntityTextCallback(WorldEntity* entity, const StringInfo& text, std::uint64_t value)
{
    GameComponent* component = FindGameComponent(entity);
    // False covers both an entity without a game component and a script that failed; the caller
    // cannot tell them apart.
    return component != nullptr && component->InvokeTextCallback(value, text);
}

bool InvokeEntityObjectCallback(WorldEntity* entity, std::uint64_t value, WorldEntity* other)
{
    GameComponent* component = FindGameComponent(entity);
    return component != nullptr && component->InvokeObjectCallback(value, other);
}

// Reads value set 1; GetEntityGameValueB does the same with set 2.
bool GetEntityGameValueA(WorldEntity* entity, std::uint32_t key, std::int32_t& out)
{
    const GameComponent* component = FindGameComponent(entity);
    return component != nullptr && component->GetValueSetEntry(1, key, &out);
}

bool GetEntityGameValueB(WorldEntity* entity, std::uint32_t key, std::int32_t& out)
{
    const GameComponent* component = FindGameComponent(entity);
    return component != nullptr && component->GetValueSetEntry(2, key, &out);
}

bool HasGameComponent(const WorldEntity* entity) noexcept
{
    return entity != nullptr && entity->GetComponent(kGameComponentType) != nullptr;
}

ScriptHandle GetEntityScriptHandle(const WorldEntity* entity) noexcept
{
    return EntityScriptHandle(entity);
}

std::uint32_t GetEntityScriptTypeWord(const WorldEntity* entity) noexcept
{
    GameComponent* component = FindGameComponent(entity);
    return component != nullptr ? component->GetScriptTypeWord() : 0xFFFFFFFFu;
}

// Goes from the call's runtime to its self object and from there to the entity. The result is null
// for an incomplete call and also after DestroyEntityRuntime has cleared the payload, so callers
// must check it.
WorldEntity* GetCallEntity(const InterpCallContext* call) noexcept
{
    if (call == nullptr || call->base == nullptr || call->base->runtime == nullptr) return nullptr;
    const ScriptObject* self = ReferenceTable::Instance().Lookup(g_services.runtimeHandle(call->base->runtime));
    // The payload is an untyped pointer; this flag is the only check made before it is read as an
    // entity.
    if (self == nullptr || (self->flags & ReferenceTable::kFlagRuntime) == 0) return nullptr;
    return static_cast<WorldEntity*>(self->payload);
}

InstanceID GetCallEntityInstanceID(const InterpCallContext* call) noexcept
{
    // Calls that belong to a host are answered before their self object is looked at.
    if (GetCallOrigin(call).kind == kOriginKindHost) return kInvalidEntityInstanceID;
    const WorldEntity* entity = GetCallEntity(call);
    return entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
}

// Hands out a component only once it has a runtime. On failure the new component is released, the
// output is set to null and the error of InitScriptRuntime is returned.
HRESULT CreateGameComponent(const EntityConstructionRequest& request, GameComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new GameComponent();
    HRESULT result = E_FAIL;
    component->InitScriptRuntime(result, request);
    if (result < 0) {
        component->Release();
        *out = nullptr;
        return result;
    }
    *out = component;
    return S_OK;
}

void RegisterGameComponentClass()
{
    RegisterClassFactoryOnce<GameComponent>(CLSID_GameComponent);
    // Without this closer, calls that the interpreter resumes by itself would not reach
    // EndScriptCall, and their requesters and mutexes would stay unsettled.
    InterpSetResumedCallCloser(&CloseResumedEntityCall);
    // A failed call's entity is named as it closes; the text is not kept.
    InterpSetFailedCallDescriber([](const InterpCallContext* call) {
        RefString text;
        DescribeCallEntity(text, call);
    });
    // Entity lookups answer the handle this component keeps.
    SetEntityScriptHandleReader([](WorldEntity* entity) -> std::int32_t { return EntityScriptHandle(entity); });
}
