// The entity script component (type 6): runs the scripts of one entity. A script is addressed
// by its key; the component looks the key up in the entity's merged script table, makes one
// running script per run, files it under the key and an instance id, holds each key to its
// instance limit, runs the start-up keys when the entity is built, updates the runs that asked
// for per-frame updates on the physics clock's variable-rate pass, and stops everything when
// the entity goes. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/run/ScriptChannelManager.h"

class MergedScriptTable;

inline constexpr std::uint32_t kStartupScriptKey = 5;
inline constexpr std::uint32_t kDefaultExtraStartupKey = 12;
inline constexpr HRESULT kScriptInstanceLimitReached = static_cast<HRESULT>(0x80044321);
inline constexpr std::uint32_t kFirstClientInstanceId = 0x80000001u;

// Property ids the component reads.
inline constexpr std::uint32_t kPropertyScriptTables = 978;
inline constexpr std::uint32_t kPropertyScriptTableRecord = 1233;
inline constexpr std::uint32_t kPropertyScriptTableMember = 46;
inline constexpr std::uint32_t kPropertyScriptChannels = 984;
inline constexpr std::uint32_t kPropertyExtraStartupKey = 2717;
inline constexpr std::uint32_t kPropertyScriptInstanceLimit = 1010;

class ScriptComponent final : public EntityComponentBase,
                              public EntityScriptComponent,
                              public EntityScriptRunTable,
                              public RunningScriptOwner,
                              public PhysicsClockClient {
public:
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
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentScript; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;

    // The common start of every client-side run: S_FALSE while the entity is not built or
    // being destroyed and for a key the table lacks, kScriptInstanceLimitReached at the limit
    // (the callback hears status 1).
    HRESULT StartScriptInstance(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface* callback,
                                RunningScript** out);
    // Stops one instance, or every instance of the key for id -1; S_FALSE when none ran.
    HRESULT StopScriptInstances(std::uint32_t key, std::int32_t id, std::uint32_t reason);
    // Runs the runs that asked for per-frame updates.
    void Update(float seconds) override;

    // EntityScriptComponent.
    HRESULT RunScripts(std::uint32_t key, const ScriptRunParams& params, ScriptRunCallbackInterface* callback,
                       std::uint32_t extra) override;
    HRESULT StopScripts(std::uint32_t key, std::uint32_t mode, std::int32_t id, float fadeTime) override;
    std::uint32_t GetScriptCount(std::uint32_t key) override;
    std::uint32_t GetScriptState(std::uint32_t key, std::int32_t id) override;
    std::uint32_t TakeSequence() override { return m_sequence++; }
    double GetSchedulerTime() override { return GetScriptTime(); }

    // EntityScriptRunTable.
    void StopAllAndForget(std::uint32_t key) override;
    bool HasRunOrPending(std::uint32_t key) override;
    HRESULT RunWithParameter(std::uint32_t key, float parameter) override;
    void Query(std::uint32_t key, std::int32_t& value, std::int32_t& result) override;

    // RunningScriptOwner.
    MergedScriptRecord* FindScriptDefinition(std::uint32_t scriptId) override;
    ScriptChannelManager* GetChannelManager() override { return &m_channels; }
    double GetScriptTime() override;
    void OnRunStarted(RunningScript*) override {}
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

protected:
    ~ScriptComponent() override;
    const IID& GetOwnInterfaceId() const override { return ObjectInterfaceId; }

private:
    void UpdateClockRegistration();
    std::uint32_t LiveCount(std::uint32_t key) const;

    MergedScriptTable* m_table = nullptr;
    ScriptChannelManager m_channels;
    std::map<std::uint32_t, std::map<std::uint32_t, RunningScript*>> m_running;
    std::vector<RunningScript*> m_ticking;
    std::uint32_t m_nextInstanceId = kFirstClientInstanceId;
    std::uint32_t m_sequence = 0;
    InstanceID m_entityId = kInvalidEntityInstanceID;
    bool m_startupScriptsRun = false;
    bool m_destroying = false;
    bool m_constructed = false;
    bool m_onClock = false;
};

// Process-wide counts the start-up log reports.
struct ScriptComponentCounts {
    std::uint32_t components = 0;
    std::uint32_t startupScriptsStarted = 0;
};
ScriptComponentCounts GetScriptComponentCounts() noexcept;
