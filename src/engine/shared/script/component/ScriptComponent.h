// The entity script component (type 6): runs the scripts of one entity. A script is addressed
// by its key; the component looks the key up in the entity's merged script table, makes one
// running script per run, files it under the key and an instance id, holds each key to its
// instance limit, runs the start-up keys when the entity is built, updates the runs that asked
// for per-frame updates on the physics clock's variable-rate pass, and stops everything when
// the entity goes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/shared/cell/action/EntityActionMessages.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/run/ScriptChannelManager.h"

class MergedScriptTable;
class ScriptNodeDefinition;
class ScriptTreeNode;

// The server's timing of a run it announced: its own clock when it started the run and the
// time the run has already been going there.
struct ScriptTimingBlock {
    double serverStartTime = 0.0;
    double elapsed = 0.0;
};
// One server-started run as the server lists it.
struct ServerScriptRecord {
    std::uint32_t key = 0;
    std::uint32_t id = 0;
    ScriptTimingBlock timing;
    ScriptRunParams params;
};

inline constexpr std::uint32_t kStartupScriptKey = 5;
inline constexpr std::uint32_t kDefaultExtraStartupKey = 12;
inline constexpr HRESULT kScriptInstanceLimitReached = static_cast<HRESULT>(0x80044321);
inline constexpr std::uint32_t kFirstClientInstanceId = 0x80000001u;
// The root kinds a key must have for the server to run it (run mode 3).
inline constexpr std::uint32_t kServerRunKinds = 3;

// Property ids the component reads.
inline constexpr std::uint32_t kPropertyScriptTables = 978;
inline constexpr std::uint32_t kPropertyScriptTableRecord = 1233;
inline constexpr std::uint32_t kPropertyScriptTableMember = 46;
inline constexpr std::uint32_t kPropertyScriptChannels = 984;
inline constexpr std::uint32_t kPropertyExtraStartupKey = 2717;
inline constexpr std::uint32_t kPropertyScriptInstanceLimit = 1010;
inline constexpr std::uint32_t kPropertyScriptSetsRunFlag = 1011;
inline constexpr std::uint32_t kPropertyScriptAllowsRestrictedRuns = 1795;
inline constexpr std::uint32_t kPropertyScriptsDelivered = 1072;
inline constexpr std::uint32_t kPropertyStartupKeysMember = 769;
inline constexpr std::uint32_t kPropertyHelperEnumA = 279;
inline constexpr std::uint32_t kPropertyHelperEnumB = 183;
inline constexpr std::uint32_t kPropertyEntityLinks = 1693;
inline constexpr std::uint32_t kPropertyLinkKindMember = 1776;
inline constexpr std::uint32_t kPropertyLinkFirstIdMember = 118;
inline constexpr std::uint32_t kPropertyLinkSecondIdMember = 979;
// Run flags: a restricted run starts only scripts whose property 1795 is true; a script with
// property 1011 marks its run with kRunFlagScriptMarked.
inline constexpr std::uint32_t kRunFlagRestricted = 0x4;
inline constexpr std::uint32_t kRunFlagScriptMarked = 0x10;

// The process-wide id of the entity whose script is being started (the invalid id outside a
// start); a nested start keeps the outer entity.
InstanceID GetCurrentScriptEntity() noexcept;

// Told when an instance of the key it listens to stops, and when one enters the running state.
class ScriptDoneListener {
public:
    virtual void OnScriptInstanceDone(std::uint32_t key, std::uint32_t id, std::uint32_t reason) = 0;
    virtual void OnScriptInstanceRunning(std::uint32_t key, std::uint32_t id) { (void)key, (void)id; }

protected:
    ~ScriptDoneListener() = default;
};

// One entry of property 1693 as the link handler takes it: the entity and the two ids.
struct EntityLinkRecord {
    InstanceID entity = kInvalidEntityInstanceID;
    InstanceID first = kInvalidEntityInstanceID;
    InstanceID second = kInvalidEntityInstanceID;
};

// What the game layer does for a script component when the entity is built: the helper
// object that properties 279/183 ask for, and the links of property 1693. Installed with
// SetScriptEntityAttachments; without one neither happens.
class ScriptEntityAttachments {
public:
    // A helper attached to the entity (a reference for the caller), or null.
    virtual IUnknown* AttachHelper(WorldEntity* entity) = 0;
    virtual void DetachHelper(WorldEntity* entity, IUnknown* helper) = 0;
    virtual void LinkEntity(WorldEntity* entity, const EntityLinkRecord& link, std::uint32_t kind) = 0;

protected:
    ~ScriptEntityAttachments() = default;
};
void SetScriptEntityAttachments(ScriptEntityAttachments* attachments) noexcept;
ScriptEntityAttachments* GetScriptEntityAttachments() noexcept;

class ScriptComponent final : public EntityComponentBase,
                              public EntityScriptComponent,
                              public EntityScriptRunTable,
                              public EntityScriptControl,
                              public RunningScriptOwner,
                              public PhysicsClockClient,
                              public PropertyObserver,
                              public EntityActionLookup {
public:
    static constexpr std::uint32_t kComponentType = kComponentScript;
    // {B3294DF9-A1A3-4770-924E-613049482A06}
    static constexpr CLSID ClassId = MakeGuid(0xB3294DF9, 0xA1A3, 0x4770, 0x924E, 0x613049482A06ull);
    // {AAE36CCC-253B-426A-ADD4-A53A66063E1A}: the whole object.
    static constexpr IID ObjectInterfaceId = MakeGuid(0xAAE36CCC, 0x253B, 0x426A, 0xADD4, 0xA53A66063E1Aull);

    ScriptComponent();
    static HRESULT CreateInstance(EntityComponent** out);

    // IUnknown, answered once for every interface.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }

    const GUID* GetClassID() override { return &ClassId; }
    // The filed runs by key and id, the ticking runs by id, the channel state, the next
    // instance id, a presence byte for the component's own timer queue and the highest server
    // instance id. A read files what it read and re-attaches the channel state to the restored
    // runs. A queue's own saved form is not this client's to read or write: a saved queue is
    // made empty and records E_FAIL, and so does writing a component that holds one.
    void Serialize(Archive& archive) override;
    // Not while shared, nor for an archive in flag 0x4000.
    bool ShouldSerialize(Archive& archive) override;
    std::uint32_t GetComponentType() override { return kComponentScript; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;

    // The common start of every client-side run: S_FALSE while the entity is not built or
    // being destroyed and for a key the table lacks, kScriptInstanceLimitReached at the limit
    // (the callback hears status 1).
    HRESULT StartScriptInstance(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface* callback,
                                RunningScript** out);
    // A run with its instance id (-1 when none was made); without a made instance the
    // callback hears status 1 at the instance limit and 3 otherwise. A restricted run
    // (kRunFlagRestricted) of a script without a true property 1795 fails with E_FAIL. A
    // component shared per description runs for the entity given (none: its own entity).
    HRESULT RunScriptEx(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface* callback,
                        std::int32_t& id, const WorldEntity* on = nullptr);
    // The entity's script component when it is this class, or null.
    static ScriptComponent* Of(WorldEntity* entity);
    // The run filed under the key and instance id (no reference for the caller), or null.
    RunningScript* FindRun(std::uint32_t key, std::uint32_t id) const;
    // Stops one instance, or every instance of the key for id -1; S_FALSE when none ran.
    HRESULT StopScriptInstances(std::uint32_t key, std::int32_t id, std::uint32_t reason);
    // Runs the runs that asked for per-frame updates.
    void Update(float seconds) override;

    // Listeners told when an instance of the key stops; one removed while they are being told
    // is taken out once the telling ends.
    void AddDoneListener(std::uint32_t key, ScriptDoneListener* listener);
    void RemoveDoneListener(std::uint32_t key, ScriptDoneListener* listener);

    // Shared instances: one per description for the entities that get none of their own. A
    // shared instance keeps no entity, runs its start-up keys once without one and restarts
    // them for each later entity; it counts its entities and leaves the shared table with
    // the last one.
    void MakeShared(std::uint32_t descriptionId) noexcept;
    void AddSharer() noexcept { ++m_useCount; }
    bool IsShared() const noexcept { return m_shared; }
    // The description a shared component is filed under; 0xFFFFFFFF when it is not filed.
    std::uint32_t GetSharedDescriptionId() const noexcept { return m_sharedDescriptionId; }
    std::int32_t GetUseCount() const noexcept { return m_useCount; }
    void SetEntity(WorldEntity* entity) override
    {
        if (!m_shared) EntityComponentBase::SetEntity(entity);
    }
    void ClearEntity(WorldEntity* entity) override
    {
        if (!m_shared) EntityComponentBase::ClearEntity(entity);
    }

    // PropertyObserver: 1072 brings delivered scripts (a shared table is copied first), 984
    // a channel table.
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    IUnknown* GetAttachedHelper() const noexcept { return m_helper; }

    // EntityScriptComponent.
    HRESULT RunScripts(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface* callback,
                       std::uint32_t extra) override;
    HRESULT StopScripts(std::uint32_t key, std::int32_t id, std::uint32_t reason) override;
    HRESULT StopScriptInstance(std::uint32_t key, std::int32_t id, double stopTime) override;

    // A run the server announced: E_UNEXPECTED without an entity, S_FALSE when the local
    // player started it, E_INVALIDARG for a key the table lacks; an instance already filed
    // under the id is resynchronised instead.
    HRESULT StartServerScript(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params,
                              const ScriptTimingBlock& timing);
    // A server-numbered run on the local player (E_UNEXPECTED on any other entity).
    HRESULT StartLocalPlayerScript(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params);
    // Stops the server-started runs, then starts those of the list; the last failure or S_OK.
    HRESULT SyncServerScripts(const std::vector<ServerScriptRecord>& records);
    std::uint32_t GetHighestServerInstanceId() const noexcept { return m_highestServerId; }
    // The scripts' intensity below the given one for one filed run of the key, or every one for id -1.
    HRESULT SetInstanceIntensity(std::uint32_t key, std::int32_t id, float intensity);
    // The run of the key filed under the link key goes on as if started at the time: S_FALSE
    // when no such run is active here.
    HRESULT RunScriptAtTime(std::uint32_t key, std::uint32_t link, double time);

    // The queries the game layer asks: filed instances of a key, whether one is in run state 2,
    // a delayed stop of one, the ids of the running ones, and the channel requests.
    std::uint32_t CountInstances(std::uint32_t key) const;
    bool IsInstanceRunning(std::uint32_t key, std::uint32_t id) const;
    bool IsInstanceFiled(std::uint32_t key, std::uint32_t id) const { return FindRun(key, id) != nullptr; }
    void StopInstanceAfter(std::uint32_t key, std::uint32_t id, bool immediate, double delay);
    void ListRunningInstances(std::uint32_t key, std::vector<std::uint32_t>& ids) const;
    // The running node instance of a node-instance key: its number within its run and the
    // run's script key. Runs of one key number their instances alike, so the earliest filed
    // run that has the number answers. Null when none does.
    ScriptNodeInstance* FindNodeInstance(std::uint32_t number, std::uint32_t scriptKey) const;
    // EntityActionLookup: no action object runs here; the node an action id names is the running
    // node instance of the key its two words make.
    EntityActionObject* FindLiveAction(InstanceID) override { return nullptr; }
    bool HasLiveNode(InstanceID actionID) override
    {
        return FindNodeInstance(static_cast<std::uint32_t>(actionID), static_cast<std::uint32_t>(actionID >> 32)) !=
               nullptr;
    }
    // The tree nodes of the key's script whose definition the test accepts, from the roots of
    // the kinds the mask names (bits 1, 2 and 4), depth first; each listed node holds one
    // reference for the caller. Nothing for a key the table lacks.
    void CollectScriptNodes(std::uint32_t key, std::uint32_t kinds,
                            const std::function<bool(const ScriptNodeDefinition&)>& accepts,
                            std::vector<ScriptTreeNode*>& out) const;
    bool IsChannelBusy(std::uint32_t channel) const { return m_channels.IsChannelBusy(channel); }
    bool GetCurrentScript(std::uint32_t channel, std::uint32_t& scriptId, std::int32_t& runWord) const
    {
        return m_channels.GetCurrentScript(channel, scriptId, runWord);
    }
    void FlushChannel(std::uint32_t channel) { m_channels.FlushChannel(channel); }
    std::uint32_t GetScriptCount(std::uint32_t key) override;
    std::uint32_t GetScriptState(std::uint32_t key, std::int32_t id) override;
    std::uint32_t TakeSequence() override { return m_sequence++; }
    std::uint32_t PeekSequence() override { return m_sequence; }
    double GetSchedulerTime() override { return GetScriptTime(); }

    // EntityScriptRunTable.
    void StopAllAndForget(std::uint32_t key) override;
    bool HasRunOrPending(std::uint32_t key) override;
    HRESULT RunWithParameter(std::uint32_t key, float parameter) override;
    void Query(std::uint32_t key, std::int32_t& value, std::int32_t& result) override;

    // EntityScriptControl: the server's commands and the channel requests as the entity-level
    // forwarders pass them.
    HRESULT RunScriptsWithParams(std::uint32_t key, IUnknown* parameters, const ScriptRunParams& params) override;
    // The time is the script clock's; one already past stops at once.
    HRESULT StopScriptAtTime(std::uint32_t key, std::int32_t id, double time) override;
    HRESULT StartScript(std::uint32_t key, std::int32_t id, const ScriptRunParams& params,
                        std::uint32_t extra) override;
    HRESULT SetScriptsValue(std::uint32_t key, IUnknown* holder, float value) override;
    void StartScriptAt(std::uint32_t key, std::int32_t id, IUnknown* holder, double time) override;
    bool IsChannelActive(std::uint32_t channel) override { return IsChannelBusy(channel); }
    void StopChannel(std::uint32_t channel) override { FlushChannel(channel); }
    bool GetChannelScript(std::uint32_t channel, std::uint32_t& key, std::int32_t& id) override;
    IUnknown* GetScriptHost() override { return static_cast<EntityScriptComponent*>(this); }
    void* FindChannelObject(const void* keyRecord) override;

    // RunningScriptOwner.
    MergedScriptRecord* FindScriptDefinition(std::uint32_t scriptId) override;
    ScriptChannelManager* GetChannelManager() override { return &m_channels; }
    double GetScriptTime() override;
    // The timer of runs with the owner-timer flag: the component's own queue, when it has one.
    const ScriptGameClock* GetScriptTimer(bool ownerTimerFlag) const override;
    void OnRunStarted(RunningScript*) override {}
    void OnRunRunning(RunningScript* run) override;
    void OnRunEnded(RunningScript* run) override;
    void RegisterForUpdates(RunningScript* run) override;
    void UnregisterFromUpdates(RunningScript* run) override;
    void StopScriptRuns(std::uint32_t scriptId) override { StopScriptInstances(scriptId, kAnyScriptID, 0); }
    RunningScript* StartTransitionScript(std::uint32_t scriptId, const ScriptRunContext::Holder& run) override;

    // PhysicsClockClient: the variable-rate pass.
    std::uint32_t GetType() const override { return PhysicsClockClient::kVariableRateType; }
    void FixedUpdate(float) override {}
    bool AdvanceTimedScripts(double time, float dt) override;

    MergedScriptTable* GetScriptTable() const noexcept { return m_table; }
    std::uint32_t TickingCount() const noexcept { return static_cast<std::uint32_t>(m_ticking.size()); }
    bool IsConstructed() const noexcept { return m_constructed; }
    // Replaces the table (tests; construction reads it from the entity's properties).
    void SetScriptTable(MergedScriptTable* table);
    void MarkConstructed(WorldEntity* entity);
    // Runs key 5, the entity's extra start-up key and the listed keys, once.
    void RunStartupScripts(std::uint32_t extraKey);
    std::vector<std::uint32_t> startupKeys;
    // The component's own timer queue, null until one is made; it goes with the component.
    ScriptTimerQueue* GetOwnTimerQueue() const noexcept { return m_timerQueue.get(); }
    // Makes the own queue empty (both clock values 0.0) when there is none; null when memory
    // runs out.
    ScriptTimerQueue* CreateOwnTimerQueue();

protected:
    ~ScriptComponent() override;
    const IID& GetOwnInterfaceId() const override { return ObjectInterfaceId; }

private:
    void UpdateClockRegistration();
    HRESULT StartInstance(InstanceID entity, std::uint32_t key, const ScriptRunParams& params,
                          ScriptRunCallbackInterface* callback, std::uint32_t contextMode, RunningScript** out);
    HRESULT StartStartupScript(std::uint32_t key, WorldEntity* entity, const ScriptRunParams& params);
    void StartStartupScripts(WorldEntity* entity, const EntityConstructionRequest& request);
    HRESULT InitScripts(const EntityConstructionRequest& request);
    void AttachHelperAndLinks(WorldEntity* entity, const EntityConstructionRequest& request);
    void DetachHelper();
    void StopEverything(std::uint32_t reason);
    void NotifyDone(std::uint32_t key, std::uint32_t id, std::uint32_t reason);
    // Both notices go to the key's listeners through this walk.
    template <class Tell> void NotifyListeners(std::uint32_t key, Tell tell);
    std::uint32_t LiveCount(std::uint32_t key) const;
    void File(std::uint32_t key, std::uint32_t id, RunningScript* run);
    // Starts a run the server numbered on a private, server-marked context.
    HRESULT StartServerNumbered(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params, bool localPlayer);
    void StopServerStarted(std::uint32_t reason);

    MergedScriptTable* m_table = nullptr;
    ScriptChannelManager m_channels;
    std::map<std::uint32_t, std::map<std::uint32_t, RunningScript*>> m_running;
    std::vector<RunningScript*> m_ticking;
    std::vector<RunningScript*> m_updateCopy;
    bool m_updating = false;
    std::uint32_t m_nextInstanceId = kFirstClientInstanceId;
    std::uint32_t m_sequence = 0;
    std::uint32_t m_highestServerId = 0;
    InstanceID m_entityId = kInvalidEntityInstanceID;
    bool m_startupScriptsRun = false;
    bool m_destroying = false;
    bool m_constructed = false;
    bool m_onClock = false;
    bool m_shared = false;
    bool m_destroyed = false;
    std::int32_t m_useCount = 1;
    static constexpr std::uint32_t kNotFiled = 0xFFFFFFFFu;
    std::uint32_t m_sharedDescriptionId = kNotFiled;
    std::uint32_t m_extraStartupKey = kDefaultExtraStartupKey;
    WorldEntity* m_watched = nullptr;
    IUnknown* m_helper = nullptr;
    WorldEntity* m_helperEntity = nullptr;
    struct DoneEntry {
        ScriptDoneListener* listener;
        bool enabled;
    };
    std::map<std::uint32_t, std::vector<DoneEntry>> m_doneListeners;
    std::uint32_t m_doneDepth = 0;
    // The own queue as a run's clock reads it.
    class OwnQueueClock final : public ScriptGameClock {
    public:
        explicit OwnQueueClock(const ScriptComponent& owner) : m_owner(owner) {}
        double GetCurrentTime() const override { return m_owner.m_timerQueue->CurrentTime(); }

    private:
        const ScriptComponent& m_owner;
    };
    std::unique_ptr<ScriptTimerQueue> m_timerQueue;
    OwnQueueClock m_ownQueueClock{*this};
};

// Files the component's class factory in the service registry (once).
void RegisterScriptComponentClass();

// The entity scriptlet of a property evaluation: the enumeration value (a script id) names
// the script the entity's script component runs. True when it started; false without a
// script component, for a value of another type, or when the component refused the run.
bool RunScriptletOn(ScriptComponent* component, const PropertyValue& scriptlet);
bool RunEntityScriptlet(WorldEntity* entity, const PropertyValue& scriptlet);

// Process-wide counts the start-up log reports.
struct ScriptComponentCounts {
    std::uint32_t components = 0;
    std::uint32_t startupScriptsStarted = 0;
    std::uint32_t shared = 0;
    // Of the start-up scripts started, those a creation info handed over.
    std::uint32_t handedStartupScripts = 0;
    // Restored node instances bound back to their tree entries.
    std::uint32_t reboundInstances = 0;
};
ScriptComponentCounts GetScriptComponentCounts() noexcept;
