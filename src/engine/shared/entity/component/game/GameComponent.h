// GameComponent: component type 18, the entity's script host. It owns the entity's
// interpreter runtime, runs script functions on the entity by the call protocol, remembers
// the requests other entities made whose script call is still suspended (and answers each
// with exactly one failure message when the call fails or the entity goes away), and keeps
// the per-entity script locks (mutexes, semaphores), watches (entities, the object service,
// properties), value sets and counter takes.
//
// Call protocol: open a call on the runtime, push the arguments and the entity's own script
// handle last, call by id, then EndScriptCall. Status 1 or 3 settles the call's pending
// request and frees its mutexes; status 2 (suspended) keeps both until the call ends later.
// Every lock grant, hand-over and timeout travels as a message to the entity itself, so an
// answer always arrives through the network layer's delivery and never inside the call that
// caused it. Main thread only; script calls may nest.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/component/game/ScriptCallOrigin.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/stubs/ScriptCallHost.h"
#include "engine/shared/property/PropertyValue.h"

class MessageSendOptions;
class NetMessage;
class StringInfo;
class WorldEntity;

// {4EA75F74-F7E6-4FC1-A972-2352621C20F3}
inline constexpr CLSID CLSID_GameComponent = MakeGuid(0x4EA75F74, 0xF7E6, 0x4FC1, 0xA972, 0x2352621C20F3ull);

// Natives whose waiting calls the component resumes.
inline constexpr std::uint32_t kNativeScriptRequest = 0xD90004;
inline constexpr std::uint32_t kNativeSleep = 0xDC0001;
inline constexpr std::uint32_t kNativeLockMutex = 0xDC0002;
inline constexpr std::uint32_t kNativeAcquireSemaphore = 0xDC000B;

// Statuses a semaphore waiter is resumed with.
enum : std::uint32_t {
    kSemaphoreGranted = 0,
    kSemaphoreMissing = 1,
    kSemaphoreDestroyed = 2,
    kSemaphoreTimedOut = 3,
};
inline constexpr float kWaitForever = 3.4028235e38f;
// The status a requester is resumed with when its request failed.
inline constexpr std::int32_t kRequestFailedStatus = 39;

// The script-hook operations the entity's type-11 component calls (each runs one script
// function on the entity and answers false only when the call failed).
class EntityScriptHooks {
public:
    virtual bool RunHook_006B_000F() { return true; }
    virtual bool RunHook_006B_0010(std::uint32_t /*kind*/) { return true; }
    virtual bool RunHook_006B_001C() { return true; }
    virtual bool RunHook_006B_0011(std::uint32_t /*flag*/) { return true; }
    virtual bool RunHook_006B_0012(std::uint32_t /*flag*/) { return true; }
    virtual bool RunHook_006B_0013() { return true; }
    virtual bool RunHook_006B_0014() { return true; }
    virtual bool RunHook_006B_0015() { return true; }
    virtual bool RunHook_006B_001A() { return true; }
    virtual bool RunHook_006B_001B(WorldEntity* /*other*/, const RefWString& /*text*/) { return true; }
    virtual bool RunHook_006B_0018() { return true; }
    virtual bool RunHook_006B_0019() { return true; }
    virtual bool RunHook_006B_0016(std::uint32_t, std::uint32_t) { return true; }
    virtual bool RunHook_006B_0017() { return true; }
    virtual bool RunHook_Unused(std::uint32_t) { return true; }

protected:
    ~EntityScriptHooks() = default;
};

// What the object service tells the observers it keeps: five notices (which = 0..4), the
// first with two records, the others with one.
class ObjectNoticeObserver : public IUnknown {
public:
    virtual void OnObjectNotice(std::uint32_t which, const void* a, const void* b) = 0;

protected:
    ~ObjectNoticeObserver() = default;
};

// The object service's observer list: the service raises its notices through the broadcast
// (which 0..4; anything else is ignored). Registering an observer twice is refused.
bool RegisterObjectNoticeObserver(ObjectNoticeObserver* observer);
bool UnregisterObjectNoticeObserver(ObjectNoticeObserver* observer);
void BroadcastObjectNotice(std::uint32_t which, const void* a, const void* b);
std::size_t GetObjectNoticeObserverCount() noexcept;

// What the component needs of its neighbours. The defaults reach the real interpreter,
// message sink and services; tests replace members and restore them with Reset.
struct GameComponentServices {
    // The runtime of an entity: restored empty (construction modes 2 and 3), or made from
    // its data-type-69 description scriptDid; null when it cannot be made.
    InterpRuntime* (*createRuntime)(WorldEntity* entity, DID scriptDid, bool restoreEmpty);
    void (*destroyRuntime)(InterpRuntime* runtime);
    // The handle of the runtime's self script object (the entity's script handle).
    ScriptHandle (*runtimeHandle)(InterpRuntime* runtime);
    // The suspended call with the origin, or null.
    InterpCallContext* (*findSuspendedCall)(const ScriptCallOrigin& origin);
    // Continues a suspended call; the run's status.
    RunStatus (*continueCall)(InterpCallContext* context);
    // Resumes the call with the origin waiting in the native with one value (a status, a
    // bool, a lock answer); false when no such call waits there.
    bool (*resumeNative)(const ScriptCallOrigin& origin, std::uint32_t native, std::int32_t value,
                         InterpDataPackage* package);
    // Sends a message (the caller's reference is taken over).
    HRESULT (*send)(NetMessage* message, const MessageSendOptions& options);
    // The current game time in seconds: delivery times of timed messages.
    double (*now)();
    // The property listeners of the entity (EntityProperties by default).
    bool (*addPropertyListener)(WorldEntity* entity, PropertyID id, PropertyObserver* observer, bool notifyNow);
    bool (*removePropertyListener)(WorldEntity* entity, PropertyID id, PropertyObserver* observer);
    bool (*removeAllPropertyListeners)(WorldEntity* entity, PropertyObserver* observer);
    // The object service's observer list (the list above by default).
    bool (*registerObjectObserver)(ObjectNoticeObserver* observer);
    bool (*unregisterObjectObserver)(ObjectNoticeObserver* observer);

    static GameComponentServices& Get() noexcept;
    static void Reset() noexcept;
};

class GameComponent : public EntityComponentBase,
                      public ScriptCallHost,
                      public PropertyObserver,
                      public EntityScriptHooks,
                      public EntityNoticeListener {
public:
    // A request still waiting for a suspended call of this entity.
    struct PendingRequest {
        ScriptCallOrigin requesterOrigin;
        InstanceID requesterId = kInvalidEntityInstanceID;
    };
    struct ScriptSemaphore {
        std::vector<ScriptCallOrigin> waiters;
        std::uint32_t count = 0;
        std::uint32_t maximum = 0;
    };
    struct PropertyWatch {
        std::uint32_t addedId = 0xFFFFFFFFu;
        std::uint32_t changedId = 0xFFFFFFFFu;
        std::uint32_t removedId = 0xFFFFFFFFu;
        std::uint32_t active = 0;
    };

    GameComponent() = default;

    // --- Component --------------------------------------------------------------------
    const GUID* GetClassID() override { return &CLSID_GameComponent; }
    void Serialize(Archive&) override {}
    bool ShouldSerialize(Archive&) override { return true; }
    std::uint32_t GetComponentType() override { return kGameComponentType; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void ClearEntity(WorldEntity* entity) override;
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // Makes the runtime (called by the factory right after creation).
    void InitScriptRuntime(HRESULT& result, const EntityConstructionRequest& request);
    // Tests: a runtime made elsewhere (released by the component's destructor).
    void InitScriptRuntimeForTesting(InterpRuntime* runtime) noexcept { m_runtime = runtime; }

    // --- Script host (the call protocol) -----------------------------------------------
    InterpRuntime* GetScriptRuntime() override { return m_runtime; }
    ScriptHandle GetScriptHandle() override;
    void EndScriptCall(RunStatus status, InterpCallContext* context) override;
    std::uint32_t GetScriptTypeWord();

    // Runs the event's script with the package; the call's origin and status come out.
    void RunScriptEvent(std::uint32_t eventId, InterpDataPackage* data, ScriptCallOrigin* outOrigin,
                        RunStatus* outStatus);
    // The game script's text callback (0x00CB0002) with a text for the entity's owner to see
    // and a 64-bit value; false when the call failed.
    bool InvokeTextCallback(std::uint64_t value, const StringInfo& text);
    // The game script's object callback (0x00CB0001) with another entity and a 64-bit value.
    bool InvokeObjectCallback(std::uint64_t value, WorldEntity* other);
    void RunRequestedScript(InstanceID requesterId, const ScriptCallOrigin& requesterOrigin, std::uint32_t eventId,
                            InterpDataPackage* data);
    bool ContinueScriptCall(const ScriptCallOrigin& origin);
    bool AddPendingRequest(const ScriptCallOrigin& callOrigin, const PendingRequest& payload);
    void FailPendingRequests();
    void SendCallFailure(InstanceID requesterId, const ScriptCallOrigin& requesterOrigin);
    std::size_t GetPendingRequestCount() const noexcept { return m_pendingRequests ? m_pendingRequests->size() : 0; }

    // Operations the subclass and the messages reach.
    virtual void ScheduleScriptEvent(std::uint32_t /*eventId*/, InterpDataPackage* /*data*/, double /*time*/) {}
    virtual bool QueryReserved() { return false; }
    virtual void HandleNativeEvent(std::uint32_t /*eventId*/) {}

    // --- Script hooks -------------------------------------------------------------------
    bool RunHook_006B_000F() override { return RunHook(0x006B000F) != RunStatus::Failed; }
    bool RunHook_006B_0010(std::uint32_t kind) override;
    bool RunHook_006B_001C() override { return RunHook(0x006B001C) != RunStatus::Failed; }
    bool RunHook_006B_0011(std::uint32_t flag) override { return flag != 0 || RunHook(0x006B0011) != RunStatus::Failed; }
    bool RunHook_006B_0012(std::uint32_t flag) override { return flag != 0 || RunHook(0x006B0012) != RunStatus::Failed; }
    bool RunHook_006B_0013() override { return RunHook(0x006B0013) != RunStatus::Failed; }
    bool RunHook_006B_0014() override { return RunHook(0x006B0014) != RunStatus::Failed; }
    bool RunHook_006B_0015() override { return RunHook(0x006B0015) != RunStatus::Failed; }
    bool RunHook_006B_001A() override { return RunHook(0x006B001A) != RunStatus::Failed; }
    bool RunHook_006B_001B(WorldEntity* other, const RefWString& text) override;
    bool RunHook_006B_0018() override { return RunHook(0x006B0018) != RunStatus::Failed; }
    bool RunHook_006B_0019() override { return RunHook(0x006B0019) != RunStatus::Failed; }
    bool RunHook_006B_0016(std::uint32_t, std::uint32_t) override { return RunHook(0x006B0016) != RunStatus::Failed; }
    bool RunHook_006B_0017() override;

    // The type-11 component's notices, each answered by the hook in the same place of the
    // hook interface (the notices and the hooks share their order and arguments).
    bool OnClientNotice() override { return RunHook_006B_000F(); }
    bool OnClientObjectNotice(void* object) override { return RunHook_006B_0010(object != nullptr ? 1u : 0u); }
    bool OnPositionSet(std::uint32_t word) override { return RunHook_006B_0011(word); }
    bool OnPlacementNotice(std::uint32_t word) override { return RunHook_006B_0012(word); }
    bool OnCellNotice() override { return RunHook_006B_0013(); }
    bool OnDataNotice() override { return RunHook_006B_0014(); }
    bool OnComponentNotice() override { return RunHook_006B_0015(); }

    // Frame and collision script listeners.
    void OnFrameData(const void* frameData, std::uint32_t typeId);
    void OnContact(float dx, float dy, float dz, const void* contactRecord, std::uint32_t typeId);

    // --- Mutexes and semaphores ---------------------------------------------------------
    void LockMutex(InterpCallContext* call, std::uint32_t key);
    bool UnlockMutex(InterpCallContext* call, std::uint32_t key);
    bool IsMutexLocked(std::uint32_t key) const;
    bool OwnsMutex(InterpCallContext* call, std::uint32_t key) const;
    bool CreateSemaphore(std::uint32_t count, std::uint32_t maximum, std::uint32_t* outId);
    bool DestroySemaphore(std::uint32_t id);
    bool GetSemaphoreCount(std::uint32_t id, std::uint32_t* outCount) const;
    bool HasSemaphoreWaiters(std::uint32_t id) const;
    bool ReleaseSemaphore(std::uint32_t id);
    void AcquireSemaphore(InterpCallContext* call, std::uint32_t id, float timeoutSeconds);
    void GrantReleasedMutex(std::uint32_t key);
    void DeliverSemaphoreAnswer(const ScriptCallOrigin& origin, std::uint32_t id, std::uint32_t status);
    void ReleaseCallMutexes(const ScriptCallOrigin& origin);

    // --- Watches ------------------------------------------------------------------------
    void WatchEntity(InstanceID id);
    bool UnwatchEntity(InstanceID id);
    void WatchPlayerEntities();
    bool StopWatchingPlayerEntities();
    void RestartEntityWatcher();
    bool IsWatchingPlayerEntities() const noexcept { return m_watchPlayerEntities; }
    std::size_t GetWatchedEntityCount() const noexcept { return m_watchedEntities ? m_watchedEntities->size() : 0; }
    void StartObjectObserver();
    void StopObjectObserver();
    bool HasObjectObserver() const noexcept { return m_objectObserver != nullptr; }
    // Runs the script of an object-service notice (0x006B0008 + which).
    void OnObjectNotice(std::uint32_t which, const void* a, const void* b);

    bool WatchProperty(PropertyID id, std::uint32_t changedId, std::uint32_t flags);
    bool WatchProperty(PropertyID id, std::uint32_t addedId, std::uint32_t changedId, std::uint32_t removedId,
                       std::uint32_t flags);
    bool UnwatchProperty(PropertyID id, std::uint32_t changedId);
    bool UnwatchProperty(PropertyID id, std::uint32_t addedId, std::uint32_t changedId, std::uint32_t removedId);
    bool UnwatchAllOfProperty(PropertyID id);
    // Filters of the id, released ones included until purged.
    const std::vector<PropertyWatch>* GetPropertyWatches(PropertyID id) const;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;
    // PropertyIDs subscribed again when the entity is restored (construction mode 3).
    void AddInitialWatch(PropertyID id) { m_initialWatchList.push_back(id); }

    // --- Value sets (set 1 or 2) --------------------------------------------------------
    RunStatus SetValueSetEntry(int set, std::uint32_t key, std::uint8_t flag, ScriptHandle value);
    bool RemoveValueSetEntry(int set, std::uint32_t key);
    void ReplaceValueSet(int set, const InterpKeyValueMap* map);
    bool GetValueSetEntry(int set, std::uint32_t key, ScriptHandle* out) const;
    const InterpKeyValueMap* GetValueSet(int set) const noexcept { return ValueSetSlot(set).get(); }

    // --- Counter takes ------------------------------------------------------------------
    void TakeCounter(std::uint32_t id);
    void GiveBackCounter(std::uint32_t id);
    void GiveBackAllCounters();
    void RetakeCounters();
    std::uint32_t GetCounterTakes(std::uint32_t id) const;

    bool IsConstructed() const noexcept { return m_constructed; }

protected:
    ~GameComponent() override;
    const IID& GetOwnInterfaceId() const override;

private:
    class EntityScriptWatcher;
    class ObjectScriptObserver;
    class FrameScriptListener;
    class CollisionScriptListener;
    void SubscribeScriptListeners(WorldEntity* entity);
    void UnsubscribeScriptListeners(WorldEntity* entity);
    struct OriginHash {
        std::size_t operator()(const ScriptCallOrigin& origin) const noexcept { return origin.FirstWord(); }
    };
    template <class V> using OriginMap = std::unordered_map<ScriptCallOrigin, V, OriginHash>;

    // Opens a call, lets push add the arguments, pushes the own handle, calls and ends the
    // call; status 3 without a runtime.
    template <class Push> RunStatus RunScript(std::uint32_t scriptId, Push&& push);
    RunStatus RunHook(std::uint32_t scriptId);
    void SendToSelf(NetMessage* message, std::uint32_t flags, double dueTime);
    void SendSemaphoreAnswer(const ScriptCallOrigin& origin, std::uint32_t status, std::uint32_t id, double dueTime);
    void SendMutexReleased(std::uint32_t key);
    InstanceID OwnId() const noexcept;
    std::unique_ptr<InterpKeyValueMap>& ValueSetSlot(int set) noexcept { return set == 1 ? m_valueSet1 : m_valueSet2; }
    const std::unique_ptr<InterpKeyValueMap>& ValueSetSlot(int set) const noexcept
    {
        return set == 1 ? m_valueSet1 : m_valueSet2;
    }
    RunStatus RunValueSetScript(int set, int which, std::uint32_t key);
    bool AddPropertyWatch(PropertyID id, const PropertyWatch& filter, std::uint32_t flags);
    bool ReleasePropertyWatches(PropertyID id, const PropertyWatch& key, bool all, std::uint32_t* released);
    void PurgePropertyWatches();
    void DeliverProperty(int kind, const PropertyValue* oldValue, const PropertyValue& value);
    void ReleaseEntityWatcher();
    void RegisterObjectObserverAgain();

    InterpRuntime* m_runtime = nullptr;
    bool m_constructed = false;

    std::unordered_map<std::uint32_t, ScriptSemaphore> m_semaphores;
    std::uint32_t m_lastSemaphoreId = 0;
    std::unordered_map<std::uint32_t, ScriptCallOrigin> m_mutexOwners;
    OriginMap<std::uint32_t> m_mutexWaiters;
    std::vector<ScriptCallOrigin> m_mutexQueue;
    std::unique_ptr<OriginMap<PendingRequest>> m_pendingRequests;

    std::unique_ptr<InterpKeyValueMap> m_valueSet1;
    std::unique_ptr<InterpKeyValueMap> m_valueSet2;
    bool m_valueSetsUsed = false;

    EntityScriptWatcher* m_entityWatcher = nullptr;
    bool m_watchPlayerEntities = false;
    std::unique_ptr<std::vector<InstanceID>> m_watchedEntities;
    ObjectScriptObserver* m_objectObserver = nullptr;
    // Shared with the entity's physics component (one reference each).
    FrameScriptListener* m_frameListener = nullptr;
    CollisionScriptListener* m_collisionListener = nullptr;
    bool m_hooksListed = false;
    std::unordered_map<std::uint32_t, std::uint32_t> m_counterTakes;

    std::unordered_map<PropertyID, std::vector<PropertyWatch>> m_propertyWatches;
    std::unordered_map<PropertyID, std::uint32_t> m_notificationDepth;
    std::vector<PropertyID> m_purgeList;
    std::vector<PropertyID> m_initialWatchList;
};

template <class Push> RunStatus GameComponent::RunScript(std::uint32_t scriptId, Push&& push)
{
    if (m_runtime == nullptr) return RunStatus::Failed;
    ScriptCallBackend& backend = GetScriptCallBackend();
    InterpCallContext* context = backend.open(m_runtime);
    if (context == nullptr) return RunStatus::Failed;
    push(context);
    *context->sp++ = InterpValue::MakeHandle(GetScriptHandle());
    const RunStatus status = backend.callById(context, scriptId);
    if (status == RunStatus::Finished && context->sp > context->base->values) --context->sp;
    EndScriptCall(status, context);
    return status;
}

// The game component of an entity, or null.
GameComponent* FindGameComponent(const WorldEntity* entity) noexcept;
bool HasGameComponent(const WorldEntity* entity) noexcept;
ScriptHandle GetEntityScriptHandle(const WorldEntity* entity) noexcept;
// The entity's text callback when it has a game component; false without one.
bool InvokeEntityTextCallback(WorldEntity* entity, const StringInfo& text, std::uint64_t value);
// The same with the other entity; false without a game component.
bool InvokeEntityObjectCallback(WorldEntity* entity, std::uint64_t value, WorldEntity* other);
// The key's value in the component's first (A) or second (B) value set; false without a game
// component or the key.
bool GetEntityGameValueA(WorldEntity* entity, std::uint32_t key, std::int32_t& out);
bool GetEntityGameValueB(WorldEntity* entity, std::uint32_t key, std::int32_t& out);
// The first word of the reference-table record of the entity's script object; -1 without one.
std::uint32_t GetEntityScriptTypeWord(const WorldEntity* entity) noexcept;
// The entity behind the call's self script object (a native object), or null.
WorldEntity* GetCallEntity(const InterpCallContext* call) noexcept;
// That entity's InstanceID; invalid for calls of kind 2 or without an entity.
InstanceID GetCallEntityInstanceID(const InterpCallContext* call) noexcept;

// A new component with its runtime made for the request (one reference for the caller); the
// runtime's failure otherwise, and nothing is left behind.
HRESULT CreateGameComponent(const EntityConstructionRequest& request, GameComponent** out);
// Files the component's class factory and installs the closer that ends resumed entity calls
// through their component (start-up list).
void RegisterGameComponentClass();
