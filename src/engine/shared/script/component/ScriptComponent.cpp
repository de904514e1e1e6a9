#include "engine/shared/script/component/ScriptComponent.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

ScriptComponentCounts g_counts;

// Tells a script-side callback when the run it waits for ends.
class CallbackListener final : public RunningScriptListener {
public:
    CallbackListener(ScriptRunCallbackInterface* callback, WorldEntity* entity, std::uint32_t key)
        : m_callback(callback), m_entity(entity), m_key(key)
    {
        m_callback->AddRef();
    }
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0) delete this;
    }
    void OnRunDone(RunningScript*, std::uint32_t, std::uint32_t reason, bool prevented) override
    {
        m_callback->OnScriptFinished(m_entity, m_key, prevented ? 3 : 0, reason != 0 ? 1 : 0);
    }

private:
    ~CallbackListener() { m_callback->Release(); }
    ScriptRunCallbackInterface* m_callback;
    WorldEntity* m_entity;
    std::uint32_t m_key;
    std::int32_t m_refs = 1;
};

// The table ids of 978 (an array) and of member 46 of 1233.
std::vector<DID> ScriptTableIds(const PropertyCollection& properties)
{
    std::vector<DID> ids;
    PropertyValue value;
    std::uint32_t count = 0;
    if (properties.Get(kPropertyScriptTables, value) && value.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            std::uint32_t id = 0;
            if (value.GetArrayElement(i, element) && element.GetUInt(id)) ids.push_back(id);
        }
    }
    if (properties.Get(kPropertyScriptTableRecord, value) && value.GetType() == PropertyType::Struct) {
        const PropertyCollection* nested = value.GetSubCollection();
        PropertyValue member;
        std::uint32_t id = 0;
        if (nested != nullptr && nested->Get(kPropertyScriptTableMember, member) && member.GetUInt(id))
            ids.push_back(id);
    }
    return ids;
}

} // namespace

ScriptComponentCounts GetScriptComponentCounts() noexcept
{
    return g_counts;
}

ScriptComponent::ScriptComponent()
{
    ++g_counts.components;
}

ScriptComponent::~ScriptComponent()
{
    m_destroying = true;
    for (auto& [key, instances] : m_running)
        for (auto& [id, run] : instances)
            run->Release();
    m_running.clear();
    for (RunningScript* run : m_ticking)
        run->Release();
    m_ticking.clear();
    if (m_table != nullptr) m_table->Release();
}

HRESULT ScriptComponent::CreateInstance(EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) ScriptComponent();
    *out = component;
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScriptComponent::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == EntityScriptComponent::InterfaceId) {
        *out = static_cast<EntityScriptComponent*>(this);
    } else if (iid == EntityScriptRunTable::InterfaceId) {
        *out = static_cast<EntityScriptRunTable*>(this);
    } else if (iid == EntityScriptControl::InterfaceId) {
        *out = static_cast<EntityScriptControl*>(this);

    } else {
        return EntityComponentBase::QueryInterface(iid, out);
    }
    AddRef();
    return S_OK;
}

void ScriptComponent::SetScriptTable(MergedScriptTable* table)
{
    if (table != nullptr) table->AddRef();
    if (m_table != nullptr) m_table->Release();
    m_table = table;
}

void ScriptComponent::MarkConstructed(WorldEntity* entity)
{
    if (entity != nullptr) m_entityId = entity->instanceID;
    m_constructed = true;
}

void ScriptComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                           const EntityConstructionRequest& request)
{
    result = S_OK;
    const std::vector<DID> ids = ScriptTableIds(request.initialProperties);
    if (!ids.empty()) {
        MergedScriptTable* table = MergedScriptTable::ForTables(ids);
        SetScriptTable(table);
        if (table != nullptr) table->Release();
    }
    PropertyValue value;
    std::uint32_t channels = 0;
    if (request.initialProperties.Get(kPropertyScriptChannels, value) && value.GetUInt(channels) && channels != 0)
        m_channels.SetChannelTable(channels);
    std::uint32_t extraKey = kDefaultExtraStartupKey;
    if (request.initialProperties.Get(kPropertyExtraStartupKey, value)) value.GetUInt(extraKey);
    MarkConstructed(entity);
    RunStartupScripts(extraKey);
}

void ScriptComponent::RunStartupScripts(std::uint32_t extraKey)
{
    if (m_startupScriptsRun) return;
    m_startupScriptsRun = true;
    std::vector<std::uint32_t> keys{kStartupScriptKey, extraKey};
    keys.insert(keys.end(), startupKeys.begin(), startupKeys.end());
    for (std::uint32_t key : keys) {
        ScriptRunParams params;
        params.target = m_entityId;
        if (StartScriptInstance(key, params, nullptr, nullptr) == S_OK) ++g_counts.startupScriptsStarted;
    }
}

void ScriptComponent::OnEntityDestruction(WorldEntity*, std::int32_t)
{
    m_destroying = true;
    // Stopping tells this component, which unfiles each run as it goes.
    while (!m_running.empty()) {
        const std::uint32_t key = m_running.begin()->first;
        StopScriptInstances(key, kAnyScriptID, 0);
        m_running.erase(key);
    }
    for (RunningScript* run : m_ticking)
        run->Release();
    m_ticking.clear();
    UpdateClockRegistration();
}

std::uint32_t ScriptComponent::LiveCount(std::uint32_t key) const
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return 0;
    std::uint32_t live = 0;
    for (const auto& [id, run] : it->second)
        if (run->IsActive()) ++live;
    return live;
}

HRESULT ScriptComponent::StartScriptInstance(std::uint32_t key, const ScriptRunParams& params,
                                             ScriptRunCallbackInterface* callback, RunningScript** out)
{
    if (out != nullptr) *out = nullptr;
    if (m_destroying || !m_constructed || m_table == nullptr) return S_FALSE;
    MergedScriptRecord* record = m_table->GetScript(key);
    if (record == nullptr) return S_FALSE;
    std::int32_t limit = 1;
    PropertyValue value;
    std::int32_t listed = 0;
    if (record->properties.Get(kPropertyScriptInstanceLimit, value) && value.GetInt(listed) && listed > 1)
        limit = listed;
    record->Release();
    if (LiveCount(key) >= static_cast<std::uint32_t>(limit)) {
        if (callback != nullptr) callback->OnScriptFinished(GetEntity(), key, 1, 0);
        return kScriptInstanceLimitReached;
    }
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, m_entityId, params);
    if (!context) return E_OUTOFMEMORY;
    const std::uint32_t id = m_nextInstanceId++;
    RunningScript* run = RunningScript::Create(this, key);
    if (run == nullptr) return E_OUTOFMEMORY;
    run->AddRef();
    m_running[key][id] = run;
    RunningScriptListener* listener = callback != nullptr ? new CallbackListener(callback, GetEntity(), key) : nullptr;
    const HRESULT started = run->Run(key, context, listener, false);
    if (listener != nullptr) listener->Release();
    if (out != nullptr) {
        run->AddRef();
        *out = run;
    }
    run->Release();
    UpdateClockRegistration();
    return FAILED(started) ? started : S_OK;
}

HRESULT ScriptComponent::RunScriptEx(std::uint32_t key, const ScriptRunParams& params,
                                     ScriptRunCallbackInterface* callback, std::int32_t& id)
{
    id = kAnyScriptID;
    RunningScript* run = nullptr;
    const HRESULT result = StartScriptInstance(key, params, callback, &run);
    if (run == nullptr) {
        // The limit was told to the callback already.
        if (callback != nullptr && result != kScriptInstanceLimitReached)
            callback->OnScriptFinished(GetEntity(), key, 3, 0);
        return result;
    }
    const auto it = m_running.find(key);
    if (it != m_running.end())
        for (const auto& [instance, filed] : it->second)
            if (filed == run) id = static_cast<std::int32_t>(instance);
    run->Release();
    return result;
}

ScriptComponent* ScriptComponent::Of(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    EntityComponent* component = entity->GetComponent(kComponentScript);
    void* out = nullptr;
    if (component == nullptr || FAILED(component->QueryInterface(ObjectInterfaceId, &out)) || out == nullptr)
        return nullptr;
    auto* script = static_cast<ScriptComponent*>(static_cast<EntityComponent*>(out));
    script->Release();
    return script;
}

HRESULT ScriptComponent::StopScriptInstances(std::uint32_t key, std::int32_t id, std::uint32_t reason)
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return S_FALSE;
    std::vector<RunningScript*> runs;
    for (const auto& [instance, run] : it->second)
        if (id == kAnyScriptID || instance == static_cast<std::uint32_t>(id)) runs.push_back(run);
    if (runs.empty()) return S_FALSE;
    m_channels.PushStoppingKey(key);
    for (RunningScript* run : runs) {
        run->AddRef();
        run->Stop(reason);
        // A run that never started is not told to the owner: unfile it here.
        OnRunEnded(run);
        run->Release();
    }
    m_channels.PopStoppingKey();
    return S_OK;
}

void ScriptComponent::OnRunEnded(RunningScript* run)
{
    const auto it = m_running.find(run->GetKey());
    if (it != m_running.end()) {
        for (auto entry = it->second.begin(); entry != it->second.end(); ++entry) {
            if (entry->second == run) {
                it->second.erase(entry);
                run->Release();
                break;
            }
        }
        if (it->second.empty()) m_running.erase(it);
    }
    UnregisterFromUpdates(run);
}

void ScriptComponent::RegisterForUpdates(RunningScript* run)
{
    for (RunningScript* ticking : m_ticking)
        if (ticking == run) return;
    run->AddRef();
    m_ticking.push_back(run);
    UpdateClockRegistration();
}

void ScriptComponent::UnregisterFromUpdates(RunningScript* run)
{
    for (auto it = m_ticking.begin(); it != m_ticking.end(); ++it) {
        if (*it == run) {
            m_ticking.erase(it);
            run->Release();
            break;
        }
    }
    UpdateClockRegistration();
}

void ScriptComponent::UpdateClockRegistration()
{
    const bool wants = !m_destroying && !m_ticking.empty();
    if (wants == m_onClock) return;
    PhysicsClock* clock = GetPhysicsClockService();
    if (clock == nullptr) return;
    if (wants)
        clock->RegisterClient(m_entityId, this);
    else
        clock->UnregisterClient(this);
    m_onClock = wants;
}

void ScriptComponent::Update(float)
{
    AdvanceTimedScripts(GetScriptTime(), 0.0f);
}

bool ScriptComponent::AdvanceTimedScripts(double time, float)
{
    // Runs may leave (or join) the list while they update, so a copy is walked; the copy's
    // storage is kept from frame to frame (a nested update makes its own).
    std::vector<RunningScript*> nested;
    std::vector<RunningScript*>& runs = m_updating ? nested : m_updateCopy;
    const bool outer = !m_updating;
    m_updating = true;
    runs.assign(m_ticking.begin(), m_ticking.end());
    for (RunningScript* run : runs)
        run->AddRef();
    for (RunningScript* run : runs) {
        if (!run->Update(time)) UnregisterFromUpdates(run);
        run->Release();
    }
    runs.clear();
    if (outer) m_updating = false;
    return !m_ticking.empty();
}

double ScriptComponent::GetScriptTime()
{
    if (const ScriptTimerQueue* queue = GetScriptTimerQueue()) return queue->CurrentTime();
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

MergedScriptRecord* ScriptComponent::FindScriptDefinition(std::uint32_t scriptId)
{
    return m_table != nullptr ? m_table->GetScript(scriptId) : nullptr;
}

RunningScript* ScriptComponent::StartTransitionScript(std::uint32_t scriptId, const ScriptRunContext::Holder& run)
{
    RunningScript* started = nullptr;
    StartScriptInstance(scriptId, run ? run->GetParams() : ScriptRunParams(), nullptr, &started);
    return started;
}

HRESULT ScriptComponent::RunScripts(std::uint32_t key, const ScriptRunParams& params,
                                    ScriptRunCallbackInterface* callback, std::uint32_t)
{
    return StartScriptInstance(key, params, callback, nullptr);
}

HRESULT ScriptComponent::StopScripts(std::uint32_t key, std::int32_t id, std::uint32_t reason)
{
    return StopScriptInstances(key, id, reason);
}

HRESULT ScriptComponent::StopScriptInstance(std::uint32_t key, std::int32_t id, double stopTime)
{
    if (id == kAnyScriptID || stopTime <= 0.0) return StopScriptInstances(key, id, 0);
    RunningScript* run = FindRun(key, static_cast<std::uint32_t>(id));
    if (run == nullptr) return S_FALSE;
    run->AddRef();
    const std::int32_t scheduled = run->StopAfter(false, stopTime);
    // A stop that ran at once leaves the run to be unfiled here.
    if (scheduled != 1) OnRunEnded(run);
    run->Release();
    return S_OK;
}

HRESULT ScriptComponent::RunScriptsWithParams(std::uint32_t key, IUnknown*, const ScriptRunParams& params)
{
    return StartScriptInstance(key, params, nullptr, nullptr);
}

HRESULT ScriptComponent::StopScriptAtTime(std::uint32_t key, std::int32_t id, double time)
{
    if (id == kAnyScriptID) return StopScriptInstances(key, id, 0);
    const double delay = time - GetStopTimeBase();
    if (!(delay > 0.0)) return StopScriptInstances(key, id, 0);
    return StopScriptInstance(key, id, delay);
}

HRESULT ScriptComponent::StartScript(std::uint32_t key, std::int32_t id, const ScriptRunParams& params, std::uint32_t)
{
    return StartServerScript(key, static_cast<std::uint32_t>(id), params, ScriptTimingBlock{});
}

HRESULT ScriptComponent::SetScriptsValue(std::uint32_t key, IUnknown*, float value)
{
    return SetInstanceIntensity(key, kAnyScriptID, value);
}

void ScriptComponent::StartScriptAt(std::uint32_t key, std::int32_t id, IUnknown*, double time)
{
    ScriptRunParams params;
    params.startTime = time;
    StartServerScript(key, static_cast<std::uint32_t>(id), params, ScriptTimingBlock{time, 0.0});
}

bool ScriptComponent::GetChannelScript(std::uint32_t channel, std::uint32_t& key, std::int32_t& id)
{
    std::uint32_t script = 0;
    std::int32_t word = kInvalidScriptID;
    const bool known = GetCurrentScript(channel, script, word);
    key = script;
    id = word;
    return known && script != 0;
}

void* ScriptComponent::FindChannelObject(const void*)
{
    // Channel records are found by script id here (GetChannelManager), not by key record.
    return nullptr;
}

RunningScript* ScriptComponent::FindRun(std::uint32_t key, std::uint32_t id) const
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return nullptr;
    const auto entry = it->second.find(id);
    return entry != it->second.end() ? entry->second : nullptr;
}

void ScriptComponent::File(std::uint32_t key, std::uint32_t id, RunningScript* run)
{
    RunningScript*& slot = m_running[key][id];
    run->AddRef();
    if (slot != nullptr) slot->Release();
    slot = run;
}

HRESULT ScriptComponent::StartServerNumbered(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params,
                                             bool localPlayer)
{
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, m_entityId, params);
    if (!context) return E_OUTOFMEMORY;
    context->SetFollower(true);
    if (localPlayer) context->GetParams().startTime = 0.0;
    RunningScript* run = RunningScript::Create(this, key);
    if (run == nullptr) return E_OUTOFMEMORY;
    File(key, id, run);
    const HRESULT started = run->Run(key, context, nullptr, false);
    run->Release();
    UpdateClockRegistration();
    return FAILED(started) ? started : S_OK;
}

HRESULT ScriptComponent::StartServerScript(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params,
                                           const ScriptTimingBlock& timing)
{
    if (m_entityId == kInvalidEntityInstanceID) return E_UNEXPECTED;
    InstanceID localPlayer = kInvalidEntityInstanceID;
    GetLocalPlayerID(localPlayer);
    // The local client started this run itself and already runs it.
    if (localPlayer != kInvalidEntityInstanceID && params.target == localPlayer) return S_FALSE;
    if (m_table == nullptr || !m_table->HasScript(key, kServerRunKinds)) return E_INVALIDARG;
    if (RunningScript* known = FindRun(key, id)) return known->Resynchronise(timing.serverStartTime, params.startTime);
    return StartServerNumbered(key, id, params, false);
}

HRESULT ScriptComponent::StartLocalPlayerScript(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params)
{
    InstanceID localPlayer = kInvalidEntityInstanceID;
    GetLocalPlayerID(localPlayer);
    if (m_entityId == kInvalidEntityInstanceID || m_entityId != localPlayer) return E_UNEXPECTED;
    if (id > m_highestServerId) m_highestServerId = id;
    if (m_table == nullptr || !m_table->HasScript(key, kServerRunKinds)) return E_INVALIDARG;
    return StartServerNumbered(key, id, params, true);
}

void ScriptComponent::StopServerStarted(std::uint32_t reason)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> matching;
    for (const auto& [key, instances] : m_running)
        for (const auto& [id, run] : instances)
            if (run->GetContext() && run->GetContext()->IsFollower()) matching.emplace_back(key, id);
    for (const auto& [key, id] : matching)
        StopScriptInstances(key, static_cast<std::int32_t>(id), reason);
}

HRESULT ScriptComponent::SyncServerScripts(const std::vector<ServerScriptRecord>& records)
{
    if (m_entityId == kInvalidEntityInstanceID) return E_FAIL;
    StopServerStarted(1);
    HRESULT result = S_OK;
    for (const ServerScriptRecord& record : records) {
        ScriptRunParams params = record.params;
        params.startTime = 0.0;
        const HRESULT started = StartServerScript(record.key, record.id, params, record.timing);
        if (FAILED(started)) result = started;
    }
    return result;
}

std::uint32_t ScriptComponent::CountInstances(std::uint32_t key) const
{
    const auto it = m_running.find(key);
    return it != m_running.end() ? static_cast<std::uint32_t>(it->second.size()) : 0;
}

bool ScriptComponent::IsInstanceRunning(std::uint32_t key, std::uint32_t id) const
{
    const RunningScript* run = FindRun(key, id);
    return run != nullptr && run->GetState() == RunningScript::kRunning;
}

HRESULT ScriptComponent::SetInstanceIntensity(std::uint32_t key, std::int32_t id, float intensity)
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return S_OK;
    if (id != kAnyScriptID) {
        const auto entry = it->second.find(static_cast<std::uint32_t>(id));
        if (entry == it->second.end()) return S_OK;
        return entry->second != nullptr ? entry->second->SetIntensity(intensity) : E_UNEXPECTED;
    }
    HRESULT result = S_OK;
    std::vector<RunningScript*> runs;
    for (const auto& [instance, run] : it->second)
        runs.push_back(run);
    for (RunningScript* run : runs) {
        const HRESULT applied = run->SetIntensity(intensity);
        if (FAILED(applied)) result = applied;
    }
    return result;
}

void ScriptComponent::StopInstanceAfter(std::uint32_t key, std::uint32_t id, bool immediate, double delay)
{
    RunningScript* run = FindRun(key, id);
    if (run == nullptr) return;
    run->AddRef();
    if (run->StopAfter(immediate, delay) != 1) OnRunEnded(run);
    run->Release();
}

void ScriptComponent::ListRunningInstances(std::uint32_t key, std::vector<std::uint32_t>& ids) const
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return;
    for (const auto& [id, run] : it->second)
        if (run->GetState() == RunningScript::kRunning) ids.push_back(id);
}

bool ScriptComponent::ShouldSerialize(Archive& archive)
{
    return !archive.HasFlag4000();
}

void ScriptComponent::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    const bool reading = archive.IsReading();
    std::uint32_t keys = static_cast<std::uint32_t>(m_running.size());
    if (archive.SerializeUInt32(keys) == nullptr) return;
    // A key takes its word and an instance count.
    if (reading && std::uint64_t{keys} * 8 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    if (!reading) {
        for (auto& [key, instances] : m_running) {
            std::uint32_t word = key;
            std::uint32_t count = static_cast<std::uint32_t>(instances.size());
            archive.SerializeUInt32(word);
            archive.SerializeUInt32(count);
            for (auto& [id, run] : instances) {
                std::uint32_t instance = id;
                archive.SerializeUInt32(instance);
                run->Serialize(archive);
                if (archive.IsInError()) return;
            }
        }
    } else {
        for (std::uint32_t k = 0; k < keys; ++k) {
            std::uint32_t key = 0;
            std::uint32_t count = 0;
            archive.SerializeUInt32(key);
            if (archive.SerializeUInt32(count) == nullptr) return;
            // An instance takes its id and at least 30 bytes of running-script form.
            if (std::uint64_t{count} * 34 > archive.GetBytesLeft()) {
                archive.SetError(E_FAIL);
                return;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint32_t id = 0;
                if (archive.SerializeUInt32(id) == nullptr) return;
                RunningScript* run = RunningScript::Create(this, key);
                if (run == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
                run->Serialize(archive);
                if (archive.IsInError() || FindRun(key, id) != nullptr) {
                    run->Release();
                    if (!archive.IsInError()) archive.SetError(E_FAIL);
                    return;
                }
                File(key, id, run);
                run->Release();
            }
        }
    }

    // The ticking runs by instance id.
    std::uint32_t ticking = static_cast<std::uint32_t>(m_ticking.size());
    if (archive.SerializeUInt32(ticking) == nullptr) return;
    if (!reading) {
        for (RunningScript* run : m_ticking) {
            std::uint32_t id = 0xFFFFFFFFu;
            for (const auto& [instance, filed] : m_running[run->GetKey()])
                if (filed == run) id = instance;
            archive.SerializeUInt32(id);
        }
    } else {
        if (std::uint64_t{ticking} * 4 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < ticking; ++i) {
            std::uint32_t id = 0;
            if (archive.SerializeUInt32(id) == nullptr) return;
            for (const auto& [key, instances] : m_running)
                if (const auto found = instances.find(id); found != instances.end()) RegisterForUpdates(found->second);
        }
    }

    m_channels.Serialize(archive);
    if (archive.IsInError()) return;
    if (reading)
        m_channels.ApplySavedState([this](std::uint32_t key) -> RunningScript* {
            const auto it = m_running.find(key);
            if (it == m_running.end()) return nullptr;
            for (const auto& [id, run] : it->second)
                if (run->IsActive()) return run;
            return nullptr;
        });
    archive.SerializeUInt32(m_nextInstanceId);
    if ((archive.GetFlags() & Archive::kFlagAlign) == 0) {
        bool hasQueue = false;
        if (archive.SerializeBool(hasQueue) == nullptr || archive.IsInError()) return;
        if (hasQueue) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    archive.SerializeUInt32(m_highestServerId);
}

std::uint32_t ScriptComponent::GetScriptCount(std::uint32_t key)
{
    return LiveCount(key);
}

std::uint32_t ScriptComponent::GetScriptState(std::uint32_t key, std::int32_t id)
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return 0;
    for (const auto& [instance, run] : it->second)
        if (id == kAnyScriptID || instance == static_cast<std::uint32_t>(id)) return run->GetState();
    return 0;
}

void ScriptComponent::StopAllAndForget(std::uint32_t key)
{
    StopScriptInstances(key, kAnyScriptID, 0);
    m_running.erase(key);
}

bool ScriptComponent::HasRunOrPending(std::uint32_t key)
{
    return LiveCount(key) != 0;
}

HRESULT ScriptComponent::RunWithParameter(std::uint32_t key, float parameter)
{
    ScriptRunParams params;
    params.intensity = parameter;
    return StartScriptInstance(key, params, nullptr, nullptr);
}

void ScriptComponent::Query(std::uint32_t key, std::int32_t& value, std::int32_t& result)
{
    result = static_cast<std::int32_t>(LiveCount(key));
    value = static_cast<std::int32_t>(GetScriptState(key, kAnyScriptID));
}

ScriptNodeInstance* ScriptComponent::FindNodeInstance(std::uint32_t number, std::uint32_t scriptKey) const
{
    const auto runs = m_running.find(scriptKey);
    if (runs == m_running.end()) return nullptr;
    for (const auto& [id, run] : runs->second)
        if (ScriptNodeInstance* instance = run != nullptr ? run->FindInstance(number) : nullptr) return instance;
    return nullptr;
}
