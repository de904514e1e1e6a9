/*
 * Starts, files, updates, stops and archives the running scripts of one entity, or of the entities
 * that share a description. Ordinary starts pass through StartInstance and server-numbered ones
 * through StartServerNumbered; both file the run in m_running by key and instance id before
 * running it. Runs that need time join m_ticking, which helps decide whether the component sits on
 * the physics clock, and OnRunEnded takes a run out of both and tells the listeners. The map and
 * the list each hold a reference of their own. StartInstance starts nothing until the component is
 * marked constructed and has a script table, which OnEntityConstruction sees to.
 */
#include "engine/shared/script/component/ScriptComponent.h"

#include <new>

#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityStartupScripts.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/component/ScriptLayerAccessors.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

ScriptComponentCounts g_counts;
// The entity of the outermost StartInstance in progress; invalid when no such start is on the
// stack.
InstanceID g_currentScriptEntity = kInvalidEntityInstanceID;
// Borrowed, no reference is taken. While it is null, AttachHelperAndLinks does nothing.
ScriptEntityAttachments* g_attachments = nullptr;

// Sets the current script entity for a start unless an outer start already set it.
class CurrentScriptEntityScope {
public:
    // The old value is saved even when it is kept. If a start for entity 10 starts a script for
    // entity 20, the inner scope leaves 10 in place, so code running inside sees the entity that
    // began the chain.
    explicit CurrentScriptEntityScope(InstanceID entity) : m_saved(g_currentScriptEntity)
    {
        if (g_currentScriptEntity == kInvalidEntityInstanceID) g_currentScriptEntity = entity;
    }
    // Puts back what this scope found: the inner scope restores 10, the outer one the invalid id.
    // Scopes must therefore end in reverse order, which locals on the stack do.
    ~CurrentScriptEntityScope() { g_currentScriptEntity = m_saved; }
    CurrentScriptEntityScope(const CurrentScriptEntityScope&) = delete;
    CurrentScriptEntityScope& operator=(const CurrentScriptEntityScope&) = delete;

private:
    InstanceID m_saved;
};

// A missing property and one that is not a boolean both read as false.
bool ReadBool(const PropertyCollection& properties, std::uint32_t id)
{
    PropertyValue value;
    bool on = false;
    return properties.Get(id, value) && value.GetBool(on) && on;
}

// The enumeration elements of member 769 of a structured property; false for a structure
// whose member is not an array.
bool AppendStartupKeys(const PropertyCollection& properties, std::uint32_t id, std::vector<std::uint32_t>& keys)
{
    PropertyValue value;
    // A missing property or one of another type is no error: it adds no keys and the caller goes
    // on.
    if (!properties.Get(id, value) || value.GetType() != PropertyType::Struct) return true;
    const PropertyCollection* nested = value.GetSubCollection();
    PropertyValue member;
    if (nested == nullptr || !nested->Get(kPropertyStartupKeysMember, member)) return true;
    std::uint32_t count = 0;
    if (!member.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t key = 0;
        // An element that is no enumeration is skipped and the rest are still read. Keys are
        // appended as they come, duplicates included.
        if (member.GetArrayElement(i, element) && element.GetEnum(key)) keys.push_back(key);
    }
    return true;
}

// Tells a script-side callback when the run it waits for ends.
class CallbackListener final : public RunningScriptListener {
public:
    CallbackListener(ScriptRunCallbackInterface* callback, WorldEntity* entity, std::uint32_t key)
        : m_callback(callback), m_entity(entity), m_key(key)
    {
        // The callback is held from here until the destructor, so it outlives the run that reports
        // to it.
        m_callback->AddRef();
    }
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0) delete this;
    }
    void OnRunDone(RunningScript*, std::uint32_t, std::uint32_t reason, bool prevented) override
    {
        // Turns the run's end into the callback's two words. A prevented run gives 3 and any other
        // 0; the last word only tells whether the reason was nonzero. A run stopped with reason 2
        // and not prevented reports 0 and 1.
        m_callback->OnScriptFinished(m_entity, m_key, prevented ? 3 : 0, reason != 0 ? 1 : 0);
    }
    void OnRunResult(RunningScript*, std::uint32_t result) override
    {
        m_callback->OnScriptResult(m_entity, m_key, static_cast<std::int32_t>(result));
    }

private:
    // Private, so the listener can only go through Release and never live on the stack.
    ~CallbackListener() { m_callback->Release(); }
    ScriptRunCallbackInterface* m_callback;
    WorldEntity* m_entity;
    std::uint32_t m_key;
    // Starts at one for the creator: StartInstance drops that reference once Run has returned.
    std::int32_t m_refs = 1;
};

// The table ids of 978 (an array) and of member 46 of 1233.
std::vector<DID> ScriptTableIds(const PropertyCollection& properties)
{
    // The ids of the array come first and the record's single id last, and
    // MergedScriptTable::ForTables gets them in that order. Elements that do not read as an
    // unsigned number are left out.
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

void RegisterScriptComponentClass()
{
    RegisterClassFactoryOnce<ScriptComponent>(ScriptComponent::ClassId);
}

InstanceID GetCurrentScriptEntity() noexcept
{
    return g_currentScriptEntity;
}

void SetScriptEntityAttachments(ScriptEntityAttachments* attachments) noexcept
{
    g_attachments = attachments;
}

ScriptEntityAttachments* GetScriptEntityAttachments() noexcept
{
    return g_attachments;
}

ScriptComponent::ScriptComponent()
{
    ++g_counts.components;
}

ScriptComponent::~ScriptComponent()
{
    // Set before the runs are released: from here StartInstance answers S_FALSE and
    // UpdateClockRegistration no longer wants the clock, should a run call back while it goes.
    m_destroying = true;
    for (auto& [key, instances] : m_running)
        for (auto& [id, run] : instances)
            run->Release();
    m_running.clear();
    for (RunningScript* run : m_ticking)
        run->Release();
    m_ticking.clear();
    if (m_table != nullptr) m_table->Release();
    if (m_helper != nullptr) m_helper->Release();
    // OnEntityDestruction sets the id to kNotFiled after its own Unregister, so a component that
    // went that way is not unregistered a second time.
    if (m_shared && m_sharedDescriptionId != kNotFiled)
        SharedComponentObjects::Unregister({kComponentType, m_sharedDescriptionId},
                                           static_cast<EntityComponent*>(static_cast<EntityComponentBase*>(this)));
}

// Has to come before OnEntityConstruction, which goes by this mark when it chooses whether to take
// the entity's id, listen to its properties and run the startup scripts from InitScripts.
void ScriptComponent::MakeShared(std::uint32_t descriptionId) noexcept
{
    m_shared = true;
    m_sharedDescriptionId = descriptionId;
    ++g_counts.shared;
}

HRESULT ScriptComponent::CreateInstance(EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) ScriptComponent();
    *out = component;
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Each interface is cast to its own base before it is stored, because the untyped pointer must
// carry that base's address. Other ids go to the base class, whose answer is returned as it is,
// without the AddRef below.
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
    // The new table is referenced before the old one is released. With the order turned round,
    // setting the table already held could free it in between. The caller keeps its own reference
    // and releases it separately.
    if (table != nullptr) table->AddRef();
    if (m_table != nullptr) m_table->Release();
    m_table = table;
}

void ScriptComponent::MarkConstructed(WorldEntity* entity)
{
    // Without an entity the id stays as it was, yet the component still counts as constructed and
    // may start scripts.
    if (entity != nullptr) m_entityId = entity->instanceID;
    m_constructed = true;
}

// The first call sets the component up; a shared component gets further calls, one for each entity
// it is constructed with, and those skip the setup and only start the startup scripts for that
// entity. The clock registration comes last, when the ticking runs are known.
void ScriptComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                           const EntityConstructionRequest& request)
{
    result = S_OK;
    if (!m_constructed) {
        if (!m_shared) MarkConstructed(entity);
        // Has to be set before InitScripts: a shared component starts its scripts in there, and
        // StartInstance refuses while this is false.
        m_constructed = true;
        // Stored before InitScripts as well, since a callback handle made by a script that starts
        // in there reads this id to find the component again.
        if (m_shared) m_sharedDescriptionId = request.dataID;
        result = InitScripts(request);
        if (FAILED(result)) return;
    }
    // m_watched keeps the listeners from being added twice and remembers which entity they must be
    // removed from. A shared component has no single entity to watch.
    if (!m_shared && entity != nullptr && m_watched == nullptr) {
        m_watched = entity;
        EntityProperties::AddListener(entity, kPropertyScriptsDelivered, this, false);
        EntityProperties::AddListener(entity, kPropertyScriptChannels, this, false);
    }
    // A restored entity takes this branch instead of the startup one, so a startup script that had
    // already ended before the save is not started again.
    if (request.constructionMode == kRestoredArchive && !m_shared) {
        // The runs were read with the entity: give them back their script and nodes.
        for (auto& [key, instances] : m_running)
            for (auto& [id, run] : instances)
                g_counts.reboundInstances += run->Reattach(this);
    } else {
        StartStartupScripts(entity, request);
        if (!m_shared) AttachHelperAndLinks(entity, request);
    }
    UpdateClockRegistration();
}

// Reads the channel table, the startup keys and the script tables from the initial properties, in
// that order. The table must be in place before the last step, because RunStartupScripts finds its
// scripts there.
HRESULT ScriptComponent::InitScripts(const EntityConstructionRequest& request)
{
    const PropertyCollection& properties = request.initialProperties;
    PropertyValue value;
    std::uint32_t channels = 0;
    // Zero and InvalidDID both mean that no channel table is named; the channels then stay as they
    // are.
    if (properties.Get(kPropertyScriptChannels, value) && value.GetUInt(channels) && channels != InvalidDID &&
        channels != 0)
        m_channels.SetChannelTable(channels);
    if (!AppendStartupKeys(properties, kPropertyScriptTableRecord, startupKeys) ||
        !AppendStartupKeys(properties, kPropertyScriptsDelivered, startupKeys))
        return E_FAIL;
    const std::vector<DID> ids = ScriptTableIds(properties);
    if (!ids.empty()) {
        MergedScriptTable* table = MergedScriptTable::ForTables(ids);
        if (table == nullptr) return E_FAIL;
        SetScriptTable(table);
        // SetScriptTable took a reference of its own, so the one this method got is given back.
        table->Release();
    } else if (m_table == nullptr) {
        // With no table named, an empty one is made, so a scripts property delivered later still
        // has a table to go into: OnPropertyChanged ignores it while m_table is null.
        MergedScriptTable* table = new (std::nothrow) MergedScriptTable();
        if (table == nullptr) return E_OUTOFMEMORY;
        SetScriptTable(table);
        table->Release();
    }
    if (properties.Get(kPropertyExtraStartupKey, value)) value.GetUInt(m_extraStartupKey);
    // Only a shared component starts scripts here, once and without an entity. An own component
    // starts them from StartStartupScripts.
    if (m_shared) RunStartupScripts(m_extraStartupKey);
    return S_OK;
}

// Starts the general startup key, the extra key and the listed keys in that order, then the
// scripts handed over by the creation info. Only a start that answers S_OK is counted, so a key
// the table does not have (S_FALSE) passes silently.
void ScriptComponent::StartStartupScripts(WorldEntity* entity, const EntityConstructionRequest& request)
{
    ScriptRunParams params;
    if (entity != nullptr) params.target = entity->instanceID;
    std::vector<std::uint32_t> keys{kStartupScriptKey};
    if (m_extraStartupKey != 0) keys.push_back(m_extraStartupKey);
    keys.insert(keys.end(), startupKeys.begin(), startupKeys.end());
    for (std::uint32_t key : keys)
        if (StartStartupScript(key, entity, params) == S_OK) ++g_counts.startupScriptsStarted;

    // Then the scripts the creation info hands over, each with its own parameters.
    if (request.creationInfo.Get() == nullptr) return;
    InterfaceHolder<EntityStartupScripts> handed(request.creationInfo.Get());
    if (!handed) return;
    const EntityStartupScriptList* list = handed->GetStartupScriptList();
    if (list == nullptr) return;
    // A script started meanwhile may hand the entity further ones: walk a copy.
    const std::vector<StartupScriptEntry> entries = list->entries;
    for (const StartupScriptEntry& entry : entries) {
        ScriptRunParams own = entry.params;
        // The list entry's own target wins; the entity is filled in only where none was given. The
        // change is made on a copy of the parameters.
        if (own.target == kInvalidEntityInstanceID && entity != nullptr) own.target = entity->instanceID;
        if (StartStartupScript(entry.key, entity, own) != S_OK) continue;
        ++g_counts.startupScriptsStarted;
        ++g_counts.handedStartupScripts;
    }
}

HRESULT ScriptComponent::StartStartupScript(std::uint32_t key, WorldEntity* entity, const ScriptRunParams& params)
{
    // An empty inner map counts as not filed, which also keeps the begin() below from being read
    // on an empty map.
    const auto filed = m_running.find(key);
    if (filed != m_running.end() && !filed->second.empty()) {
        // An own component met the key twice in its lists: it runs once.
        if (!m_shared) return S_FALSE;
        // A shared component restarts its first instance of the key for this entity: the first
        // phase once for the object (its presentation roots play on it; the component's own
        // start had no object to play them on), then the second.
        RunningScript* run = filed->second.begin()->second;
        const InstanceID target = entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID;
        HRESULT result = S_OK;
        // A run may end inside Run and be unfiled, which drops the map's reference. This one keeps
        // it alive for the second phase.
        run->AddRef();
        for (const std::uint32_t kind : {ScriptRunContext::kRunFirstPhase, ScriptRunContext::kRunSecondPhase}) {
            // Without an object the first phase is skipped and only the second runs.
            if (kind == ScriptRunContext::kRunFirstPhase && target == kInvalidEntityInstanceID) continue;
            ScriptRunContext::Holder context;
            // Each phase gets a fresh context, since the run kind is part of it.
            ScriptRunContext::Create(context, target, params);
            if (!context) {
                result = E_OUTOFMEMORY;
                break;
            }
            context->SetRunKind(kind);
            const HRESULT restarted = run->Run(key, context, nullptr, false);
            // A failed phase is remembered but does not stop the next one. If the first fails and
            // the second succeeds, the failure is still what the caller gets; if both fail, the
            // second's code is.
            if (FAILED(restarted)) result = restarted;
        }
        run->Release();
        return FAILED(result) ? result : S_OK;
    }
    // Reached when nothing is filed under the key, for own and shared components alike: a full run
    // with both phases.
    return StartInstance(entity != nullptr ? entity->instanceID : m_entityId, key, params, nullptr,
                         ScriptRunContext::kRunAll, nullptr);
}

void ScriptComponent::AttachHelperAndLinks(WorldEntity* entity, const EntityConstructionRequest& request)
{
    if (g_attachments == nullptr || entity == nullptr) return;
    const PropertyCollection& properties = request.initialProperties;
    PropertyValue value;
    std::uint32_t enumValue = 0;
    // Either of the two enumerations is enough. A missing one, one of another type and one with
    // value zero all count as not asking for a helper.
    const bool wantsHelper =
        (properties.Get(kPropertyHelperEnumA, value) && value.GetEnum(enumValue) && enumValue != 0) ||
        (properties.Get(kPropertyHelperEnumB, value) && value.GetEnum(enumValue) && enumValue != 0);
    if (wantsHelper && m_helper == nullptr) {
        m_helper = g_attachments->AttachHelper(entity);
        // The entity is remembered only with a helper, because DetachHelper must name the same
        // entity that the helper was attached to.
        m_helperEntity = m_helper != nullptr ? entity : nullptr;
    }
    std::uint32_t count = 0;
    if (!properties.Get(kPropertyEntityLinks, value) || !value.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!value.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* entry = element.GetSubCollection();
        PropertyValue member;
        std::uint32_t kind = 0;
        // An entry without a kind is skipped and the walk goes on, so one bad entry does not cost
        // the others.
        if (entry == nullptr || !entry->Get(kPropertyLinkKindMember, member) || !member.GetEnum(kind)) continue;
        EntityLinkRecord link;
        link.entity = entity->instanceID;
        // The enter and leave scripts are script keys (enumerations); an id value is taken too.
        const auto readId = [&](std::uint32_t memberId, InstanceID& out) {
            std::uint64_t id = 0;
            std::uint32_t key = 0;
            // A missing member leaves the link's id at its initial value, which the test below
            // relies on.
            if (!entry->Get(memberId, member)) return;
            if (member.GetEnum(key))
                out = key;
            else if (member.GetInstanceID(id))
                out = id;
        };
        readId(kPropertyLinkFirstIdMember, link.first);
        readId(kPropertyLinkSecondIdMember, link.second);
        const bool named = link.first != kInvalidEntityInstanceID || link.second != kInvalidEntityInstanceID;
        // One valid id is enough for a link; an entry that names neither script is dropped.
        if (named) g_attachments->LinkEntity(entity, link, kind);
    }
}

// Can be called again without effect, as OnEntityDestruction does for an own component. The helper
// is detached while this reference still holds it, and the reference is released even when no
// attachments are installed.
void ScriptComponent::DetachHelper()
{
    if (m_helper == nullptr) return;
    if (g_attachments != nullptr) g_attachments->DetachHelper(m_helperEntity, m_helper);
    m_helper->Release();
    m_helper = nullptr;
    m_helperEntity = nullptr;
}

void ScriptComponent::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    if (id == kPropertyScriptsDelivered && m_table != nullptr) {
        // A table that is not private is cloned before the change, so the delivered scripts go
        // into this component's own table and not into one that others may use. If cloning fails,
        // the old table stays and the delivery is dropped.
        if (!m_table->IsPrivate()) {
            MergedScriptTable* copy = m_table->CloneForChange();
            if (copy == nullptr) return;
            SetScriptTable(copy);
            copy->Release();
        }
        m_table->ApplyScriptsProperty(newValue);
    } else if (id == kPropertyScriptChannels) {
        std::uint32_t channels = 0;
        if (newValue.GetUInt(channels) && channels != 0 && channels != InvalidDID) m_channels.SetChannelTable(channels);
    }
}

void ScriptComponent::RunStartupScripts(std::uint32_t extraKey)
{
    if (m_startupScriptsRun) return;
    // Set before the first start, so a startup script that leads back here finds the work taken
    // and does not start the list again.
    m_startupScriptsRun = true;
    std::vector<std::uint32_t> keys{kStartupScriptKey};
    if (extraKey != 0) keys.push_back(extraKey);
    keys.insert(keys.end(), startupKeys.begin(), startupKeys.end());
    // A shared component's own start: no entity, the first phase only.
    const std::uint32_t mode = m_shared ? ScriptRunContext::kRunFirstPhase : ScriptRunContext::kRunAll;
    for (std::uint32_t key : keys) {
        ScriptRunParams params;
        // For a shared component this id is the invalid one, as no entity's id was taken during
        // construction. The second phase follows in StartStartupScript when an entity arrives.
        params.target = m_entityId;
        if (StartInstance(m_entityId, key, params, nullptr, mode, nullptr) == S_OK) ++g_counts.startupScriptsStarted;
    }
}

// Repeats the stop while runs are still filed, since stopping one may leave or bring others. The
// limit of four passes makes the loop end even if some run stays filed.
void ScriptComponent::StopEverything(std::uint32_t reason)
{
    // Stopping tells this component, which unfiles each run as it goes.
    for (int pass = 0; pass < 4 && !m_running.empty(); ++pass) {
        // The keys are copied first: OnRunEnded erases a key from the map with its last run, which
        // would break a walk over the map itself.
        std::vector<std::uint32_t> keys;
        for (const auto& [key, instances] : m_running)
            keys.push_back(key);
        for (std::uint32_t key : keys)
            StopScriptInstances(key, kAnyScriptID, reason);
    }
}

void ScriptComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    m_destroying = true;
    if (!m_shared) {
        // Entity reason 5 stops the runs with reason 2, all others with reason 1.
        StopEverything(reason == 5 ? 2 : 1);
        DetachHelper();
        if (m_watched != nullptr) {
            // Takes back both listeners that OnEntityConstruction added, so the entity's
            // properties no longer point at this component.
            EntityProperties::RemoveAllListeners(m_watched, this);
            m_watched = nullptr;
        }
    } else if (entity != nullptr) {
        std::vector<RunningScript*> runs;
        for (auto& [key, instances] : m_running)
            for (auto& [id, run] : instances) {
                // Referenced while copied, because stopping the instances on one entity can end a
                // run and unfile it before its turn in the loop below.
                run->AddRef();
                runs.push_back(run);
            }
        for (RunningScript* run : runs) {
            // Only what plays on the departing entity stops; the same run may go on serving other
            // entities.
            run->StopInstancesOnEntity(entity->instanceID);
            run->Release();
        }
    }
    // Each departing entity gives up one use. What follows is the teardown of the whole component
    // and waits for the last use.
    if (--m_useCount > 0) return;
    StopEverything(1);
    m_running.clear();
    DetachHelper();
    for (RunningScript* run : m_ticking)
        run->Release();
    m_ticking.clear();
    UpdateClockRegistration();
    if (m_shared && m_sharedDescriptionId != kNotFiled) {
        SharedComponentObjects::Unregister({kComponentType, m_sharedDescriptionId},
                                           static_cast<EntityComponent*>(static_cast<EntityComponentBase*>(this)));
        // Tells the destructor that the registration is already gone.
        m_sharedDescriptionId = kNotFiled;
    }
    m_destroyed = true;
}

void ScriptComponent::AddDoneListener(std::uint32_t key, ScriptDoneListener* listener)
{
    // A null listener is ignored. The same listener added twice has two entries and is told twice.
    if (listener != nullptr) m_doneListeners[key].push_back({listener, true});
}

void ScriptComponent::RemoveDoneListener(std::uint32_t key, ScriptDoneListener* listener)
{
    const auto it = m_doneListeners.find(key);
    if (it == m_doneListeners.end()) return;
    // Entries are only switched off here, all of this listener's at once. While a notification is
    // under way the list must keep its length and order, because NotifyListeners walks it by
    // index; the outermost one sweeps the dead entries afterwards.
    for (DoneEntry& entry : it->second)
        if (entry.listener == listener) entry.enabled = false;
    if (m_doneDepth == 0) {
        std::erase_if(it->second, [](const DoneEntry& entry) { return !entry.enabled; });
        if (it->second.empty()) m_doneListeners.erase(it);
    }
}

template <class Tell> void ScriptComponent::NotifyListeners(std::uint32_t key, Tell tell)
{
    const auto it = m_doneListeners.find(key);
    if (it == m_doneListeners.end()) return;
    ++m_doneDepth;
    // Listeners may add entries while they are told: walk by index over those present now.
    const std::size_t count = it->second.size();
    // With two listeners present and the first adding a third, count stays 2 and the third is not
    // told this time. The second bound covers a list that became shorter.
    for (std::size_t i = 0; i < count && i < it->second.size(); ++i) {
        // Copied, because a listener that adds an entry can make the vector move its storage while
        // this one is in use.
        const DoneEntry entry = it->second[i];
        if (entry.enabled && entry.listener != nullptr) tell(*entry.listener);
    }
    // Only the outermost notification sweeps, and over all keys, since a listener may have
    // switched off entries of a key other than the one being told.
    if (--m_doneDepth == 0) {
        for (auto list = m_doneListeners.begin(); list != m_doneListeners.end();) {
            std::erase_if(list->second, [](const DoneEntry& entry) { return !entry.enabled; });
            list = list->second.empty() ? m_doneListeners.erase(list) : std::next(list);
        }
    }
}

void ScriptComponent::NotifyDone(std::uint32_t key, std::uint32_t id, std::uint32_t reason)
{
    NotifyListeners(key, [&](ScriptDoneListener& listener) { listener.OnScriptInstanceDone(key, id, reason); });
}

void ScriptComponent::OnRunRunning(RunningScript* run)
{
    const std::uint32_t key = run->GetKey();
    const auto filed = m_running.find(key);
    // A run is told about only under the id it is filed with, so a run that is not filed tells
    // nobody.
    if (filed == m_running.end()) return;
    for (const auto& [id, held] : filed->second) {
        if (held != run) continue;
        // The id is copied out of the map entry because a listener may stop the run and so erase
        // that entry. For the same reason the method returns right after telling and does not go
        // on walking.
        const std::uint32_t found = id;
        NotifyListeners(key, [&](ScriptDoneListener& listener) { listener.OnScriptInstanceRunning(key, found); });
        return;
    }
}

// Counts active runs only. A run that is filed but no longer active takes no place against the
// instance limit, while CountInstances does include it.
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
    return StartInstance(m_entityId, key, params, callback, ScriptRunContext::kRunAll, out);
}

// The common path of the ordinary starts. S_FALSE means there was nothing to start,
// kScriptInstanceLimitReached that enough instances run already, and a failure code that memory
// ran out or Run failed. S_FALSE passes a FAILED test, so a caller that needs to know whether a
// script started has to compare with S_OK or look at out.
HRESULT ScriptComponent::StartInstance(InstanceID entity, std::uint32_t key, const ScriptRunParams& params,
                                       ScriptRunCallbackInterface* callback, std::uint32_t contextMode,
                                       RunningScript** out)
{
    if (out != nullptr) *out = nullptr;
    if (m_destroying || !m_constructed || m_table == nullptr) return S_FALSE;
    MergedScriptRecord* record = m_table->GetScript(key);
    if (record == nullptr) return S_FALSE;
    // One instance unless the script lists more than one. A listed 3 lets three live runs stand
    // and refuses the fourth; a listed 0 or a negative number leaves the limit at 1.
    std::int32_t limit = 1;
    PropertyValue value;
    std::int32_t listed = 0;
    if (record->properties.Get(kPropertyScriptInstanceLimit, value) && value.GetInt(listed) && listed > 1)
        limit = listed;
    const bool marksRun = ReadBool(record->properties, kPropertyScriptSetsRunFlag);
    // Everything needed was read out before the reference is given back; the record is not used
    // below.
    record->Release();
    if (LiveCount(key) >= static_cast<std::uint32_t>(limit)) {
        // The callback hears of the refusal here, with 1 as its first word. RunScriptEx relies on
        // this and does not tell it again.
        if (callback != nullptr) callback->OnScriptFinished(GetEntity(), key, 1, 0);
        return kScriptInstanceLimitReached;
    }
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, entity, params);
    if (!context) return E_OUTOFMEMORY;
    context->SetRunKind(contextMode);
    // The mark goes into the context's parameters, not the caller's.
    if (marksRun) context->GetParams().flags |= kRunFlagScriptMarked;
    const std::uint32_t id = m_nextInstanceId++;
    RunningScript* run = RunningScript::Create(this, key);
    if (run == nullptr) return E_OUTOFMEMORY;
    // Covers Run below, so a script started from inside it still sees the entity of the outermost
    // start.
    CurrentScriptEntityScope current(entity);
    // The reference for the map; the one from Create stays with this method until its end.
    run->AddRef();
    // Filed before Run: a run that ends inside Run is then found by OnRunEnded, which unfiles it
    // and tells the listeners its id.
    m_running[key][id] = run;
    RunningScriptListener* listener = callback != nullptr ? new CallbackListener(callback, GetEntity(), key) : nullptr;
    const HRESULT started = run->Run(key, context, listener, false);
    if (listener != nullptr) listener->Release();
    if (out != nullptr) {
        // The caller gets its own reference and must release it. The pointer is handed out even if
        // the run failed or has ended already.
        run->AddRef();
        *out = run;
    }
    run->Release();
    UpdateClockRegistration();
    return FAILED(started) ? started : S_OK;
}

HRESULT ScriptComponent::RunScriptEx(std::uint32_t key, const ScriptRunParams& params,
                                     ScriptRunCallbackInterface* callback, std::int32_t& id, const WorldEntity* on)
{
    // Stays at this value when no run was started, and also when the run ended during its start
    // and is no longer filed.
    id = kAnyScriptID;
    if ((params.flags & kRunFlagRestricted) != 0) {
        MergedScriptRecord* record = m_table != nullptr ? m_table->GetScript(key) : nullptr;
        // A restricted run needs the script's explicit permission. No table, no such script and no
        // permission property all refuse, and the callback hears 3.
        const bool allowed = record != nullptr && ReadBool(record->properties, kPropertyScriptAllowsRestrictedRuns);
        if (record != nullptr) record->Release();
        if (!allowed) {
            if (callback != nullptr) callback->OnScriptFinished(GetEntity(), key, 3, 0);
            return E_FAIL;
        }
    }
    RunningScript* run = nullptr;
    // A shared component knows no entity of its own: without the one it runs for, the run's
    // nodes would find no object to act on.
    const InstanceID entity = on != nullptr ? on->instanceID : m_entityId;
    const HRESULT result = StartInstance(entity, key, params, callback, ScriptRunContext::kRunAll, &run);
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
    // Gives back the reference from StartInstance; it kept the pointer valid for the comparison
    // above.
    run->Release();
    return result;
}

// Returns a borrowed pointer, or null for no entity or no script component. It stays good only as
// long as something else, such as the entity, holds the component.
ScriptComponent* ScriptComponent::Of(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    EntityComponent* component = entity->GetComponent(kComponentScript);
    void* out = nullptr;
    if (component == nullptr || FAILED(component->QueryInterface(ObjectInterfaceId, &out)) || out == nullptr)
        return nullptr;
    // The untyped pointer is taken as EntityComponent first and only then cast down, so the
    // compiler can adjust the address between the base and the whole object.
    auto* script = static_cast<ScriptComponent*>(static_cast<EntityComponent*>(out));
    script->Release();
    return script;
}

// Stops one instance, or with kAnyScriptID all of the key's. S_FALSE means no run matched; S_OK
// says only that the stops were carried out.
HRESULT ScriptComponent::StopScriptInstances(std::uint32_t key, std::int32_t id, std::uint32_t reason)
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return S_FALSE;
    // The runs are gathered first, since stopping unfiles them from the map walked here.
    std::vector<RunningScript*> runs;
    for (const auto& [instance, run] : it->second)
        if (id == kAnyScriptID || instance == static_cast<std::uint32_t>(id)) runs.push_back(run);
    if (runs.empty()) return S_FALSE;
    // Stands for the whole loop and is popped after it. Both early returns come before the push,
    // so the two calls stay paired.
    m_channels.PushStoppingKey(key);
    for (RunningScript* run : runs) {
        // Stop can unfile the run and drop the map's reference, and OnRunEnded still needs it. If
        // the run was unfiled already, that second call finds no entry and tells nobody again.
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
    // A shared component starts one run again for each object it serves; a later start its
    // channel turns away ends the run while an earlier start's instances still play on their
    // object. The run stays filed, so the object's departure or the component's end stops them:
    // unfiled, they and the run would keep each other for ever.
    if (m_shared && !m_destroying && run->ActiveInstanceCount() != 0) return;
    const std::uint32_t key = run->GetKey();
    const auto it = m_running.find(key);
    bool filed = false;
    std::uint32_t id = 0;
    if (it != m_running.end()) {
        for (auto entry = it->second.begin(); entry != it->second.end(); ++entry) {
            if (entry->second == run) {
                id = entry->first;
                filed = true;
                it->second.erase(entry);
                break;
            }
        }
        // A key leaves with its last run, so an empty m_running means that nothing is filed, which
        // StopEverything tests.
        if (it->second.empty()) m_running.erase(it);
    }
    // Holds the run while the ticking list and then the map give up theirs; without it the first
    // release could free the run that is still read below.
    run->AddRef();
    UnregisterFromUpdates(run);
    if (filed) {
        // Told after the run was unfiled, so a listener that counts the key's instances or starts
        // the script again no longer meets this run. The stop reason is read while the run is
        // still held.
        NotifyDone(key, id, run->GetStopReason());
        // The reference the map held; it is given back only if this call took the entry out.
        run->Release();
    }
    run->Release();
}

void ScriptComponent::RegisterForUpdates(RunningScript* run)
{
    // A run ticks once however often it registers, so one UnregisterFromUpdates takes it off
    // again.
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
            // Taken from the list before the release, so the list does not hold a pointer to a run
            // that the release frees.
            m_ticking.erase(it);
            run->Release();
            break;
        }
    }
    UpdateClockRegistration();
}

// Puts the component on the physics clock or takes it off, to match its present need. It is called
// after each change that may matter and does nothing when the state already fits.
void ScriptComponent::UpdateClockRegistration()
{
    InstanceID localPlayer = kInvalidEntityInstanceID;
    GetLocalPlayerID(localPlayer);
    // The validity test matters: before a local player exists both ids are invalid, and without it
    // a component with no entity would pass for the local player's.
    const bool isLocalPlayer = m_entityId != kInvalidEntityInstanceID && m_entityId == localPlayer;
    const bool wants = !m_destroying && (isLocalPlayer || !m_ticking.empty());
    if (wants == m_onClock) return;
    PhysicsClock* clock = GetPhysicsClockService();
    // With no clock m_onClock stays unchanged, so the next call tries again.
    if (clock == nullptr) return;
    if (wants)
        clock->RegisterClient(m_entityId, this);
    else
        clock->UnregisterClient(this);
    m_onClock = wants;
}

void ScriptComponent::Update(float)
{
    // The time comes from GetScriptTime, not from the clock's own argument.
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
    // All are referenced before the first one updates, since updating one run may end another that
    // is still to come in the copy.
    for (RunningScript* run : runs)
        run->AddRef();
    for (RunningScript* run : runs) {
        // A run that answers false needs no more time and leaves the list. One that left during
        // this pass is still updated once, because the copy holds it; one that joined waits for
        // the next call.
        if (!run->Update(time)) UnregisterFromUpdates(run);
        run->Release();
    }
    runs.clear();
    // Only the outermost call clears the mark. A nested one doing so would let a third call reuse
    // m_updateCopy while it is being walked.
    if (outer) m_updating = false;
    return !m_ticking.empty();
}

double ScriptComponent::GetScriptTime()
{
    // The leading colons choose the global function; without them the method would call itself.
    return ::GetScriptTime();
}

const ScriptGameClock* ScriptComponent::GetScriptTimer(bool ownerTimerFlag) const
{
    // Null unless the script asks for its owner's timer and a queue has been made.
    return ownerTimerFlag && m_timerQueue != nullptr ? &m_ownQueueClock : nullptr;
}

// Made on the first call and kept; the component owns it and the caller must not delete it. Null
// when memory runs out.
ScriptTimerQueue* ScriptComponent::CreateOwnTimerQueue()
{
    if (m_timerQueue == nullptr) m_timerQueue.reset(new (std::nothrow) ScriptTimerQueue());
    return m_timerQueue.get();
}

// The record comes with a reference, as elsewhere in this class, so the caller has to release it.
// Null without a table.
MergedScriptRecord* ScriptComponent::FindScriptDefinition(std::uint32_t scriptId)
{
    return m_table != nullptr ? m_table->GetScript(scriptId) : nullptr;
}

// The new script inherits the parameters of the run it follows, or takes defaults without one. The
// result carries a reference for the caller and is null when nothing was started.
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
    // Here stopTime is a delay, not a point in time. Stopping all instances is always done at
    // once, whatever the delay.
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
    // Turns a point in time into the delay StopScriptInstance takes: time 105 with a base of 100
    // gives 5, while 98 gives -2 and stops at once.
    const double delay = time - GetStopTimeBase();
    // Written as a negation so that a delay that is not a number also stops the script at once.
    if (!(delay > 0.0)) return StopScriptInstances(key, id, 0);
    return StopScriptInstance(key, id, delay);
}

HRESULT ScriptComponent::StartScript(std::uint32_t key, std::int32_t id, const ScriptRunParams& params, std::uint32_t)
{
    // Goes the way of a server start, so the id is taken as given and an empty timing block is
    // passed along.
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
    // The time goes into both the parameters and the timing block, because StartServerScript reads
    // one value from each when the run is already known.
    StartServerScript(key, static_cast<std::uint32_t>(id), params, ScriptTimingBlock{time, 0.0});
}

bool ScriptComponent::GetChannelScript(std::uint32_t channel, std::uint32_t& key, std::int32_t& id)
{
    std::uint32_t script = 0;
    std::int32_t word = kInvalidScriptID;
    const bool known = GetCurrentScript(channel, script, word);
    // Key and id are written even when the answer is false, so a caller must go by the result. A
    // known channel with script 0 counts as having none.
    key = script;
    id = word;
    return known && script != 0;
}

void* ScriptComponent::FindChannelObject(const void*)
{
    // Channel records are found by script id here (GetChannelManager), not by key record.
    return nullptr;
}

// The pointer is borrowed from the map; a caller that stops or ends the run has to add a reference
// first.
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
    // Referenced before the old run is released, so filing the same run again under its own id
    // cannot free it.
    run->AddRef();
    if (slot != nullptr) slot->Release();
    slot = run;
}

// Runs a script under the id the server gave it instead of one from m_nextInstanceId, and without
// the instance limit of StartInstance. The callers have already checked the entity and the table.
HRESULT ScriptComponent::StartServerNumbered(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params,
                                             bool localPlayer)
{
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, m_entityId, params);
    if (!context) return E_OUTOFMEMORY;
    // The mark by which StopServerStarted later tells these runs from those started here.
    context->SetFollower(true);
    // The local player's run drops any start time it was given.
    if (localPlayer) context->GetParams().startTime = 0.0;
    RunningScript* run = RunningScript::Create(this, key);
    if (run == nullptr) return E_OUTOFMEMORY;
    // Filed before Run, as in StartInstance, so a run that ends at once is found and unfiled.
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
    // A run already known under this key and id is brought into step with the given times and not
    // started twice.
    if (RunningScript* known = FindRun(key, id)) return known->Resynchronise(timing.serverStartTime, params.startTime);
    return StartServerNumbered(key, id, params, false);
}

HRESULT ScriptComponent::StartLocalPlayerScript(std::uint32_t key, std::uint32_t id, const ScriptRunParams& params)
{
    InstanceID localPlayer = kInvalidEntityInstanceID;
    GetLocalPlayerID(localPlayer);
    if (m_entityId == kInvalidEntityInstanceID || m_entityId != localPlayer) return E_UNEXPECTED;
    // Raised before the table is asked, so the id of a script that is then refused counts too.
    // After ids 7 and 5 the value is still 7.
    if (id > m_highestServerId) m_highestServerId = id;
    if (m_table == nullptr || !m_table->HasScript(key, kServerRunKinds)) return E_INVALIDARG;
    return StartServerNumbered(key, id, params, true);
}

void ScriptComponent::StopServerStarted(std::uint32_t reason)
{
    // Pairs are collected first because each stop unfiles its run from the map walked here. Runs
    // without a context are passed over.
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
    // The server's list replaces what it started before: all follower runs stop, then the listed
    // ones start. Runs started here carry no follower mark and go on.
    StopServerStarted(1);
    HRESULT result = S_OK;
    for (const ServerScriptRecord& record : records) {
        ScriptRunParams params = record.params;
        params.startTime = 0.0;
        const HRESULT started = StartServerScript(record.key, record.id, params, record.timing);
        // A failed record does not keep the others from starting; the last failure is what the
        // caller gets.
        if (FAILED(started)) result = started;
    }
    return result;
}

// Counts every filed run, active or not; LiveCount is the one that looks at the state.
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
    // A key or id that is not filed is no error here, as there is nothing to set.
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
        // With several instances all are tried, and the last failure is returned.
        if (FAILED(applied)) result = applied;
    }
    return result;
}

HRESULT ScriptComponent::RunScriptAtTime(std::uint32_t key, std::uint32_t link, double time)
{
    RunningScript* run = FindRun(key, link);
    // The link is used as the instance id, and the one time serves as both arguments of
    // Resynchronise.
    return run != nullptr ? run->Resynchronise(time, time) : S_FALSE;
}

void ScriptComponent::StopInstanceAfter(std::uint32_t key, std::uint32_t id, bool immediate, double delay)
{
    RunningScript* run = FindRun(key, id);
    if (run == nullptr) return;
    run->AddRef();
    // Anything but 1 means no stop is pending, so the run is unfiled now. The reference taken
    // above keeps it alive through that.
    if (run->StopAfter(immediate, delay) != 1) OnRunEnded(run);
    run->Release();
}

void ScriptComponent::ListRunningInstances(std::uint32_t key, std::vector<std::uint32_t>& ids) const
{
    const auto it = m_running.find(key);
    if (it == m_running.end()) return;
    // Appends to the caller's list without clearing it. Filed runs in any other state are left
    // out.
    for (const auto& [id, run] : it->second)
        if (run->GetState() == RunningScript::kRunning) ids.push_back(id);
}

bool ScriptComponent::ShouldSerialize(Archive& archive)
{
    // A shared component belongs to no single entity, so it is not saved with one.
    return !m_shared && !archive.HasFlag4000();
}

// Reads or writes, in one fixed order, the runs by key, the ids of the ticking runs, the channels,
// the next id, the timer queue mark and the highest server id. The order matters when reading:
// ticking runs and channels refer to runs that must be filed by then. Reading restores state only;
// OnEntityConstruction attaches the runs to their scripts later.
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
                // Two runs with the same key and id cannot both be filed, so a repeated pair makes
                // the archive fail instead of replacing the first run.
                if (archive.IsInError() || FindRun(key, id) != nullptr) {
                    run->Release();
                    if (!archive.IsInError()) archive.SetError(E_FAIL);
                    return;
                }
                File(key, id, run);
                // File took the map's reference; this gives back the one from Create.
                run->Release();
            }
        }
    }

    // The ticking runs by instance id.
    std::uint32_t ticking = static_cast<std::uint32_t>(m_ticking.size());
    if (archive.SerializeUInt32(ticking) == nullptr) return;
    if (!reading) {
        for (RunningScript* run : m_ticking) {
            // Written for a ticking run that is not filed.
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
            // Only the id was stored, so it is looked for under every key. An id that no run has
            // registers nothing and is not an error.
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
    // Carried over so that runs started after a load go on counting from where the saved component
    // stopped.
    archive.SerializeUInt32(m_nextInstanceId);
    // An archive with the align flag has no queue mark at all, in either direction; the highest
    // server id then follows directly.
    if ((archive.GetFlags() & Archive::kFlagAlign) == 0) {
        bool hasQueue = m_timerQueue != nullptr;
        if (archive.SerializeBool(hasQueue) == nullptr || archive.IsInError()) return;
        if (hasQueue) {
            // The queue's own form is not one this client knows: a read keeps the empty queue
            // it makes first, and neither direction passes for whole.
            if (reading) CreateOwnTimerQueue();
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
    // With kAnyScriptID the first filed run answers for the key. Zero is returned when no run
    // matches.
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
    // The parameter travels as the run's intensity; all other parameters keep their defaults.
    params.intensity = parameter;
    return StartScriptInstance(key, params, nullptr, nullptr);
}

void ScriptComponent::Query(std::uint32_t key, std::int32_t& value, std::int32_t& result)
{
    // The result is the number of live runs, the value the state of the first filed one. With
    // nothing filed both are 0.
    result = static_cast<std::int32_t>(LiveCount(key));
    value = static_cast<std::int32_t>(GetScriptState(key, kAnyScriptID));
}

// Searches the runs of one script key for a node by its number. When several runs of the key have
// that number, the first one in the map's order wins. The pointer is borrowed, which is why
// NodeCallbackHandle takes a reference to what it finds.
ScriptNodeInstance* ScriptComponent::FindNodeInstance(std::uint32_t number, std::uint32_t scriptKey) const
{
    const auto runs = m_running.find(scriptKey);
    if (runs == m_running.end()) return nullptr;
    for (const auto& [id, run] : runs->second)
        if (ScriptNodeInstance* instance = run != nullptr ? run->FindInstance(number) : nullptr) return instance;
    return nullptr;
}

void ScriptComponent::CollectScriptNodes(std::uint32_t key, std::uint32_t kinds,
                                         const std::function<bool(const ScriptNodeDefinition&)>& accepts,
                                         std::vector<ScriptTreeNode*>& out) const
{
    if (m_table == nullptr) return;
    MergedScriptRecord* record = m_table->GetScript(key);
    if (record == nullptr) return;
    // The kinds are bits that can be combined: 5 takes the kind1 and kind4 roots and leaves out
    // kind2. Matches are appended to out in this order.
    const std::pair<std::uint32_t, const std::vector<ScriptTreeNode*>*> lists[] = {
        {1u, &record->kind1}, {2u, &record->kind2}, {4u, &record->kind4}};
    for (const auto& [kind, roots] : lists) {
        if ((kinds & kind) == 0) continue;
        for (ScriptTreeNode* root : *roots)
            if (root != nullptr) root->CollectMatching(accepts, out);
    }
    // The record is held until all its roots have been walked.
    record->Release();
}

bool RunScriptletOn(ScriptComponent* component, const PropertyValue& scriptlet)
{
    std::uint32_t key = 0;
    if (component == nullptr || !scriptlet.GetEnum(key)) return false;
    // Only S_OK counts as run. S_FALSE, the answer for a script the table does not have, is a
    // success code but gives false here.
    return component->RunScripts(key, ScriptRunParams(), nullptr, 0) == S_OK;
}

bool RunEntityScriptlet(WorldEntity* entity, const PropertyValue& scriptlet)
{
    // An entity that is null or has no script component gives a null component, which
    // RunScriptletOn answers with false.
    return RunScriptletOn(ScriptComponent::Of(entity), scriptlet);
}
