/*
 * Starts scripts when objects enter a named monitor and stops them when the objects leave, keeping
 * a map from object id to the run keys of the scripts it started. Activation makes an instance,
 * whose Attach subscribes a callback to the entity's monitor; the callback filters the notices and
 * passes them on as OnObjectEntered and OnObjectLeft. Starting or stopping a script can bring new
 * notices back into the same instance, so the map is changed before scripts are touched and looked
 * up again afterwards. Saved state carries the subscription id and the map, and OnTreeEntryBound
 * must run after a restore to subscribe again and bring the map into line with the monitor.
 */
#include "engine/shared/script/node/run/ScriptMonitorObjectsNode.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/run/ScriptMapArchive.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

namespace {

using scriptnode::AddField;
using scriptnode::AddNodeBase;

constexpr auto kMonitorEnumType = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kMonitorBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
// Stands for "no script was started here". It equals the defaults in Pair, so a fresh entry has
// nothing to stop.
constexpr std::uint32_t kInvalidRunKey = 0xFFFFFFFFu;
// The object kinds whose notices count: immobile, mobile and rigid-body entities.
constexpr std::uint32_t kEntityObjectKinds = 0x58;
// A run that is not tied to the script that started it.
constexpr std::uint32_t kRunFlagTied = 0x2;

// Null for a null entity and for one without the component, so callers need a single check.
MonitorComponent* MonitorOf(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<MonitorComponent*>(entity->GetComponent(MonitorComponent::kComponentType))
                             : nullptr;
}

// The name of an enum value, or the fallback when the value is 0, has no entry in the mapper or
// maps to an empty name.
RefString EnumText(std::uint32_t key, std::uint32_t value, const char* fallback)
{
    RefString name;
    if (value == 0 || !EnumMapper::LookupName(key, value, name) || name.IsEmpty()) return RefString(fallback);
    return name;
}

// Hands the monitor's notices to the instance; one that stopped meanwhile hears nothing.
class MonitorObjectsCallback final : public MonitorListener {
public:
    // Holds a reference on the instance through m_instance, so a notice cannot reach a deleted
    // node while the callback lives.
    MonitorObjectsCallback(InstanceID entity, MonitorObjectsNodeInstance* instance)
        : m_entity(entity), m_instance(instance)
    {
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid != MonitorListener::InterfaceId && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<MonitorListener*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        // The count is kept in a local because no member may be read after delete this.
        const std::uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    void EnterMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t) override
    {
        if (Counts(object)) m_instance->OnObjectEntered(object.instanceID);
    }
    void LeaveMonitor(const MonitorID&, const WorldObjectRef& object, std::uint32_t) override
    {
        if (Counts(object)) m_instance->OnObjectLeft(object.instanceID);
    }

private:
    // Private, so the callback can be destroyed only through Release.
    ~MonitorObjectsCallback() override = default;
    // Lets a notice through when the node still runs, the object is of a counted kind and its id
    // is neither invalid nor the entity's own. A type of 0x10 passes, as 0x10 & 0x58 is 0x10; a
    // type of 0x04 gives 0 and is dropped. The own id is left out so that the entity is not paired
    // with itself.
    bool Counts(const WorldObjectRef& object) const
    {
        return m_instance && !m_instance->IsStopped() && (object.type & kEntityObjectKinds) != 0 &&
               object.instanceID != kInvalidEntityInstanceID && object.instanceID != m_entity;
    }
    InstanceID m_entity;
    ScriptRef<MonitorObjectsNodeInstance> m_instance;
    std::uint32_t m_refs = 1;
};

} // namespace

// ---- the definition

ReflectedClass* MonitorObjectsScriptNode::GetDescription()
{
    static ReflectedClass description;
    // The description is a shared static, filled on the first call; later calls find it finalized
    // and return it as it is.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "MonitorObjectsScriptNode");
        AddNodeBase<MonitorObjectsScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kEnum, &MonitorObjectsScriptNode::monitorName,
                 &SetEnumFieldAccessors<kMonitorNameEnum>, "MonitorName", kMonitorNameProperty, kMonitorEnumType,
                 false);
        AddField(builder, ReflectStorageKind::kEnum, &MonitorObjectsScriptNode::otherObjectId,
                 &SetEnumFieldAccessors<kScriptKeyEnum>, "OtherObjectID", kOtherObjectIdProperty, kMonitorEnumType);
        AddField(builder, ReflectStorageKind::kEnum, &MonitorObjectsScriptNode::thisObjectId,
                 &SetEnumFieldAccessors<kScriptKeyEnum>, "ThisObjectID", kThisObjectIdProperty, kMonitorEnumType);
        AddField(builder, ReflectStorageKind::kBool, &MonitorObjectsScriptNode::autonomous, &SetBoolFieldAccessors,
                 "Autonomous", kAutonomousProperty, kMonitorBoolType);
        builder.Finish();
    }
    return &description;
}

void MonitorObjectsScriptNode::GetDisplayText(RefString& out) const
{
    // The temporary strings behind the CStr calls live until the whole statement ends, so the
    // pointers stay valid while the text is formatted. Without the autonomous flag the text ends
    // in a space.
    out = RefString::FromFormat("%s %s %s %s", EnumText(kMonitorNameEnum, monitorName, "[Invalid Monitor]").CStr(),
                                EnumText(kScriptKeyEnum, thisObjectId, "This [Invalid ScriptID]").CStr(),
                                EnumText(kScriptKeyEnum, otherObjectId, "Other [Invalid ScriptID]").CStr(),
                                autonomous ? "[Autonomous]" : "");
}

void MonitorObjectsScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                        const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    // Cleared first, so each failing path below leaves the caller with a null instance.
    instance = nullptr;
    if (!run) {
        result = E_INVALIDARG;
        return;
    }
    auto* monitor = new (std::nothrow) MonitorObjectsNodeInstance(run, context);
    if (monitor == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = monitor->Attach();
    if (FAILED(result)) {
        // Gives back the reference made by new; the instance is not handed out on failure.
        monitor->Release();
        return;
    }
    // Passed on without another AddRef: the reference made by new goes to the caller.
    instance = monitor;
}

// ---- the running node

MonitorObjectsNodeInstance::~MonitorObjectsNodeInstance() = default;

// Null when the instance's definition is of another class, which is why the callers check the
// result before using it.
const MonitorObjectsScriptNode* MonitorObjectsNodeInstance::Node() const
{
    return dynamic_cast<const MonitorObjectsScriptNode*>(GetDescription());
}

HRESULT MonitorObjectsNodeInstance::Attach()
{
    const MonitorObjectsScriptNode* node = Node();
    const InstanceID own = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
    WorldEntity* entity = GetEntityByInstanceID(own);
    if (node == nullptr || entity == nullptr) return E_UNEXPECTED;
    MonitorComponent* monitors = MonitorOf(entity);
    if (monitors == nullptr) return E_FAIL;
    MonitorID key;
    // The key serves only as proof that the monitor exists; the subscription below goes by name.
    if (!monitors->FindMonitorKey(node->monitorName, key)) {
        RefString name;
        if (!EnumMapper::LookupName(MonitorObjectsScriptNode::kMonitorNameEnum, node->monitorName, name) ||
            name.IsEmpty())
            name = RefString::FromFormat("0x%08X", node->monitorName);
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "This entity (0x%016llX) does not have the named monitor %s that is referenced in this "
                         "MonitorObjects script node! This error can be fixed by either adding this monitor, removing "
                         "this MonitorObjects script node (or script) on this entity, or by gating the activation of "
                         "this script node so it isn't activated for this entity. Source: %s (0x%08X) line %d\n",
                         static_cast<unsigned long long>(own), name.CStr(), "", node->GetHoldingScriptId(),
                         node->GetTextLine());
        return E_FAIL;
    }
    return Subscribe(*monitors, own, node->monitorName) ? S_OK : E_OUTOFMEMORY;
}

// Replaces the subscription under the saved id, or makes a first one when the id is still all
// zero. A false return comes before anything is changed, so the old id and subscription stay.
bool MonitorObjectsNodeInstance::Subscribe(MonitorComponent& monitors, InstanceID own, std::uint32_t monitorName)
{
    auto* callback = new (std::nothrow) MonitorObjectsCallback(own, this);
    if (callback == nullptr) return false;
    // A copy, because its address is passed to AddMonitorListener while m_subscription receives
    // the result.
    const GUID saved = m_subscription;
    // A subscription left under the saved id belongs to no running node.
    if (saved != GUID{}) monitors.Contacts().RemoveMonitorListener(monitorName, saved, false);
    m_subscription =
        monitors.Contacts().AddMonitorListener(monitorName, callback, true, saved != GUID{} ? &saved : nullptr);
    // Drops the reference the callback was made with; from here on it lives by the references the
    // monitor holds.
    callback->Release();
    return true;
}

// Brings the restored pairs into line with what the monitor reports while subscribing. With A and
// B saved and B and C reported, B keeps its scripts, C gets a new pair and A is ended. When the
// component or the named monitor is missing, it returns early and leaves the pairs untouched.
void MonitorObjectsNodeInstance::OnTreeEntryBound()
{
    const MonitorObjectsScriptNode* node = Node();
    if (node == nullptr || IsStopped() || !GetRunContext()) return;
    const InstanceID own = GetRunContext()->GetEntity();
    MonitorComponent* monitors = MonitorOf(GetEntityByInstanceID(own));
    MonitorID key;
    if (monitors == nullptr || !monitors->FindMonitorKey(node->monitorName, key)) return;
    // Scripts started or stopped below may stop this node; the extra reference keeps it alive
    // until the method returns.
    ScriptRef<ScriptNodeInstance> hold(this);
    std::unordered_set<InstanceID> inside;
    // OnObjectEntered writes into this local set during the subscription, so the pointer must be
    // cleared before the set goes out of scope.
    m_reported = &inside;
    Subscribe(*monitors, own, node->monitorName);
    m_reported = nullptr;
    // The ids are gathered first because OnObjectLeft erases from m_tracked, which would break the
    // loop walking it.
    std::vector<InstanceID> gone;
    for (const auto& [object, pair] : m_tracked)
        if (inside.count(object) == 0) gone.push_back(object);
    for (const InstanceID object : gone)
        OnObjectLeft(object);
}

void MonitorObjectsNodeInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError() || !SerializeGuidRecord(archive, m_subscription)) return;
    // Each pair is its object's id and two run keys.
    constexpr std::uint32_t kPairBytes = 16;
    auto count = static_cast<std::uint32_t>(m_tracked.size());
    if (archive.IsWriting()) {
        // Eight bytes of object id plus two keys of four make the 16. On a read the head uses this
        // as a lower bound: a count of 3 is refused when fewer than 48 bytes are left.
        if (!scriptnode::SerializeScriptMapHead(archive, count, kPairBytes)) return;
        // In the order of the objects' ids: the same pairs give the same bytes.
        std::vector<InstanceID> objects;
        objects.reserve(m_tracked.size());
        for (const auto& entry : m_tracked)
            objects.push_back(entry.first);
        std::sort(objects.begin(), objects.end());
        for (const InstanceID object : objects) {
            const Pair& pair = m_tracked.at(object);
            std::uint64_t id = object;
            std::uint32_t onEntity = pair.onEntity;
            std::uint32_t onObject = pair.onObject;
            if (!SerializeUInt64Field(archive, id) || archive.SerializeUInt32(onEntity) == nullptr ||
                archive.SerializeUInt32(onObject) == nullptr)
                return;
        }
        return;
    }
    // Emptied before the head is read, so a failed read leaves no pairs from before, only those
    // read up to the failure.
    m_tracked.clear();
    if (!scriptnode::SerializeScriptMapHead(archive, count, kPairBytes)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t id = 0;
        Pair pair;
        if (!SerializeUInt64Field(archive, id) || archive.SerializeUInt32(pair.onEntity) == nullptr ||
            archive.SerializeUInt32(pair.onObject) == nullptr)
            return;
        // A repeated id overwrites the earlier pair. The serial is not saved and stays 0 here,
        // while new notices count from 1, so a restored entry is not mistaken for one being
        // started.
        m_tracked[id] = pair;
    }
}

// Runs one script on the given entity and returns its run key, or kInvalidRunKey when the script
// id is 0, the entity has no script component or the run fails. The parameters are a reset copy of
// this run's own, so the changes below do not reach the node's run context.
std::uint32_t MonitorObjectsNodeInstance::StartOn(InstanceID where, std::uint32_t script, PropertyID told,
                                                  InstanceID value)
{
    const MonitorObjectsScriptNode* node = Node();
    WorldEntity* entity = GetEntityByInstanceID(where);
    ScriptComponent* scripts = ScriptComponent::Of(entity);
    if (node == nullptr || scripts == nullptr || script == 0 || !GetRunContext()) return kInvalidRunKey;
    ScriptRunParams params = GetRunContext()->GetParams();
    params.Reset();
    PropertyValue named(told);
    // If the value cannot be set, the script still starts, just without being told the other side.
    if (named.SetInstanceID(value)) params.properties.Set(named);
    if (node->autonomous) params.flags &= ~kRunFlagTied;
    std::int32_t id = kAnyScriptID;
    // The script may remove the component while it starts; this reference keeps it alive until
    // RunScriptEx has returned.
    scripts->AddRef();
    const HRESULT result = scripts->RunScriptEx(script, params, nullptr, id, entity);
    scripts->Release();
    // RunScriptEx can succeed and leave the id at kAnyScriptID. That counts as no script, since a
    // later stop would have no particular run to name.
    return SUCCEEDED(result) && id != kAnyScriptID ? static_cast<std::uint32_t>(id) : kInvalidRunKey;
}

// Stops the started halves of a pair and skips a half whose key is kInvalidRunKey. It does not
// touch m_tracked: callers take the entry out, or find it is no longer theirs, before calling.
void MonitorObjectsNodeInstance::StopPair(InstanceID object, const Pair& pair)
{
    const MonitorObjectsScriptNode* node = Node();
    if (node == nullptr || !GetRunContext()) return;
    if (pair.onEntity != kInvalidRunKey)
        StopEntityScript(GetEntityByInstanceID(GetRunContext()->GetEntity()), node->thisObjectId,
                         static_cast<std::int32_t>(pair.onEntity), 0.0f);
    if (pair.onObject == kInvalidRunKey) return;
    if (WorldEntity* there = GetEntityByInstanceID(object)) {
        StopEntityScript(there, node->otherObjectId, static_cast<std::int32_t>(pair.onObject), 0.0f);
    } else if (auto* stop = new (std::nothrow) ScriptStopMessage(node->otherObjectId, pair.onObject, true)) {
        // An object that is not here gets the stop where it lives.
        MessageSendOptions options;
        options.destination = MessageAddress::Single(object);
        SendNetMessage(stop, options); // takes our reference
    }
}

// True while the entry is the one made by the notice with this serial; false once it was erased or
// replaced.
bool MonitorObjectsNodeInstance::IsOwnEntry(InstanceID object, std::uint32_t serial) const
{
    const auto entry = m_tracked.find(object);
    return entry != m_tracked.end() && entry->second.serial == serial;
}

// Puts an entry with empty keys in the map first, then starts the scripts and fills in their keys.
// Thanks to that early entry, a repeated notice during the start is ignored and a leave notice
// finds something to erase.
void MonitorObjectsNodeInstance::OnObjectEntered(InstanceID object)
{
    // Noted before the check for tracked objects, because a restored node needs to hear of objects
    // it already tracks; otherwise their pairs would be ended as gone.
    if (m_reported != nullptr) m_reported->insert(object);
    const MonitorObjectsScriptNode* node = Node();
    if (node == nullptr || IsStopped() || m_tracked.count(object) != 0 || !GetRunContext()) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    Pair started;
    // Tells this notice from a later one about the same object. Say serial 1 starts a script that
    // makes the object leave and return: the map then holds serial 2, so the outer call stops its
    // own script and leaves the newer entry alone.
    started.serial = ++m_lastSerial;
    m_tracked.emplace(object, started);
    const InstanceID own = GetRunContext()->GetEntity();
    if (node->thisObjectId != 0)
        started.onEntity = StartOn(own, node->thisObjectId, MonitorObjectsScriptNode::kOtherObjectProperty, object);
    // Starting a script may have made the object leave again, and even come back: the entry
    // is then another notice's, which owns the scripts it started.
    if (IsOwnEntry(object, started.serial) && node->otherObjectId != 0)
        started.onObject = StartOn(object, node->otherObjectId, MonitorObjectsScriptNode::kThisObjectProperty, own);
    // Checked again because the second start can also change the map. The entry is missing too
    // when the node was stopped meanwhile, and the scripts just started are then stopped here, as
    // their keys never reached the map.
    if (IsOwnEntry(object, started.serial))
        m_tracked[object] = started;
    else
        StopPair(object, started);
}

void MonitorObjectsNodeInstance::OnObjectLeft(InstanceID object)
{
    if (IsStopped()) return;
    const auto entry = m_tracked.find(object);
    if (entry == m_tracked.end()) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    // Copied and erased before the scripts are stopped: the erase ends the entry's life, and a
    // second leave notice raised by the stop then finds nothing to do.
    const Pair pair = entry->second;
    m_tracked.erase(entry);
    StopPair(object, pair);
}

// Ends all pairs and the subscription, except for reason 2, which leaves the scripts, the map and
// the subscription in place. The base class handles the stop in both cases, and last.
void MonitorObjectsNodeInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    constexpr std::uint32_t kReasonKeepsChanges = 2;
    if (reason != kReasonKeepsChanges) {
        ScriptRef<ScriptNodeInstance> hold(this);
        // Stopping a pair may change the map: work on a copy.
        const std::vector<std::pair<InstanceID, Pair>> pairs(m_tracked.begin(), m_tracked.end());
        // Cleared before any script is stopped, so a leave notice raised by a stop does not stop
        // the same pair twice.
        m_tracked.clear();
        for (const auto& [object, pair] : pairs)
            StopPair(object, pair);
        const MonitorObjectsScriptNode* node = Node();
        if (node != nullptr && GetRunContext())
            if (MonitorComponent* monitors = MonitorOf(GetEntityByInstanceID(GetRunContext()->GetEntity())))
                monitors->Contacts().RemoveMonitorListener(node->monitorName, m_subscription, false);
    }
    ScriptNodeInstance::OnStop(result, reason);
}

// ---- registration

namespace {

// Ties the type id to the function that builds the definition, so the node can be created by its
// number.
const ScriptNodeTypeRow kMonitorObjectsNodeRows[] = {
    {MonitorObjectsScriptNode::kTypeId, "MonitorObjectsScriptNode", ScriptInstanceKind::Own, 7, 2,
     &CreateDescribed<MonitorObjectsScriptNode, ScriptNodeDefinition>},
};

} // namespace

std::uint32_t RegisterScriptMonitorObjectsNodeTypes()
{
    // Saved state names the instance by its type.
    SetScriptNodeInstanceFactory(
        MonitorObjectsScriptNode::kTypeId,
        [](const ScriptRunContext::Holder& run, const ScriptNodeContext& node) -> ScriptNodeInstance* {
            // Only constructs the instance and does not call Attach: its state is read afterwards,
            // and OnTreeEntryBound then subscribes under the saved id.
            return new (std::nothrow) MonitorObjectsNodeInstance(run, node);
        });
    return GetScriptNodeTypeRegistry().RegisterBuilt(kMonitorObjectsNodeRows);
}

// Builds one node by its type id and checks its real class: 1 when the registry yields this class,
// 0 when creation fails or gives another one.
std::uint32_t CountBuiltScriptMonitorObjectsNodeTypes()
{
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(MonitorObjectsScriptNode::kTypeId, node) || node == nullptr) return 0;
    const bool own = dynamic_cast<MonitorObjectsScriptNode*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}
