/*
 * Defines two nodes: one starts its flow children when its own instance is stopped, the other runs
 * one of two child groups depending on whether given scripts run on a watched entity. For the
 * second, Start picks the entity and reads script keys from the named properties into m_keys,
 * Evaluate asks the entity's script component about the keys, and RunPort swaps the groups. A
 * persistent watch also subscribes to the component and the properties, and their callbacks lead
 * back to Evaluate. Unsubscribe must undo those subscriptions before the instance goes away or
 * changes the entity it watches.
 */
#include "engine/shared/script/node/logic/ScriptStateNodes.h"

#include <new>
#include <string>
#include <vector>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/ScriptListFieldText.h"
#include "engine/shared/script/node/ScriptValueTests.h"

#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/node/run/ScriptMapArchive.h"
#include "engine/shared/script/runtime/ScriptPort.h"

ReflectedClass* OnStopScriptNode::GetDescription()
{
    static ReflectedClass description;
    // Filled once, on the first call; the static is shared by all nodes of this class.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "OnStopScriptNode");
        scriptnode::AddNodeBase<OnStopScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* OnStopScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::FlowSlots(0, 0);
    return &slots;
}

bool OnStopScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    // Another port type gives a null port but still returns true, as does a failed allocation, so
    // callers go by out.
    out = type == kScriptPortFlow ? new (std::nothrow) ScriptPort(kScriptPortFlow) : nullptr;
    return true;
}

void OnStopScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (context.host == nullptr || !run) {
        result = E_INVALIDARG;
        return;
    }
    // Nothing is started here. The instance just exists until it is stopped, and its work is done
    // in OnStop.
    instance = new (std::nothrow) OnStopScriptInstance(run, context);
    result = instance != nullptr ? S_OK : E_OUTOFMEMORY;
}

void OnStopScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    // Replaces whatever the base reported, so stopping succeeds even on the early returns below.
    result = S_OK;
    // With this reason the instance goes away without running its children; without a run context
    // there is nothing to run them in.
    if (reason == kReasonKeepChanges || !GetRunContext()) return;
    ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr) return;
    // The children started below run code that may drop the last other reference to this instance
    // while the loop still uses it.
    ScriptRef<ScriptNodeInstance> hold(this);
    // When the host can own root entries, the children are started under it and not under this
    // instance, which is already stopping.
    auto* owner = dynamic_cast<ScriptRootRunOwner*>(GetNodeContext().host);
    for (const ScriptTreeNode::ChildPort& port : tree->GetChildPorts()) {
        if (port.port == nullptr || port.port->GetType() != kScriptPortFlow) continue;
        for (ScriptTreeNode* child : port.children) {
            if (child == nullptr) continue;
            // Both counters go up before the start, so they count attempts, including those that
            // fail.
            ++m_started;
            ++GetScriptLogicNodeCounts().onStopStarts;
            if (owner != nullptr) {
                ScriptNodeInstance* started = nullptr;
                StartRootEntry(owner, GetRunContext(), *child, started);
            } else {
                HRESULT childResult = S_OK;
                // A fresh copy of the holder for each child. The result is not looked at, so one
                // failing child does not keep the next from starting.
                ScriptRunContext::Holder run = GetRunContext();
                ActivateChild(*child, childResult, run, *this, nullptr, false);
            }
        }
    }
}

// ---- when running

namespace {

// These two codes leave the child groups as they are: the arrival still renews the subscriptions,
// the departure still drops them.
constexpr std::int32_t kWhenIgnoredArrival = 3;
constexpr std::int32_t kWhenIgnoredDeparture = 5;

// The keys have no text form to read: only an empty list reads; they are written by name.
bool ReadScriptKeysText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return node != nullptr && static_cast<Buffer<std::uint32_t>*>(value)->IsEmpty();
}

bool WriteScriptKeysText(void*, const void* value, PFileNode* node)
{
    return WriteEnumArray(WhenRunningScriptNode::kScriptKeyEnum, *static_cast<const Buffer<std::uint32_t>*>(value),
                          node);
}

// Entry i of an array value as an id word: its enumeration or name payload, else 0.
std::uint32_t IdWordAt(const PropertyValue& array, std::uint32_t i)
{
    // For an array of an enumeration 5 and an integer 7, entry 0 gives 5 and entry 1 gives 0. An
    // entry that can't be read also gives 0.
    PropertyValue element;
    if (!array.GetArrayElement(i, element)) return 0;
    const PropertyType type = element.GetType();
    return type == PropertyType::Enum || type == PropertyType::PropertyName ? element.GetWord32() : 0u;
}

} // namespace

ReflectedClass* WhenRunningScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "WhenRunningScriptNode");
        scriptnode::AddNodeBase<WhenRunningScriptNode>(builder);
        // Options apply to the field that is open, so they are added before EndField. If no field
        // could be begun, the whole block is skipped.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &WhenRunningScriptNode::scripts);
            f->SetAccessors(&ReflectTransferField<Buffer<std::uint32_t>>, &SerializeElementIdList);
            f->SetNamedAccessors(RefString("Scripts"), &ReflectSetField<Buffer<std::uint32_t>>,
                                 &ReflectGetField<Buffer<std::uint32_t>>, &ReadScriptKeysText, &WriteScriptKeysText);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &WhenRunningScriptNode::names);
            SetNameListFieldAccessors(*f, "Names");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        scriptnode::AddField(builder, ReflectStorageKind::kBool, &WhenRunningScriptNode::persistent,
                             &SetBoolFieldAccessors, "Persistent", kPersistentProperty,
                             static_cast<std::uint32_t>(PropertyType::Bool));
        builder.Finish();
    }
    return &description;
}

bool WhenRunningScriptNode::ApplyProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id != kScriptsProperty && id != kNamesProperty) return ScriptNode::ApplyProperty(value);
    // A value of another type is refused before either list is touched.
    if (value.GetType() != PropertyType::Array) return false;
    // Stays 0 if the size can't be read, which then empties the list.
    std::uint32_t count = 0;
    value.GetArraySize(count);
    Buffer<std::uint32_t>& list = id == kScriptsProperty ? scripts : names;
    // A shorter key list leaves no stale keys behind its end.
    if (id == kScriptsProperty)
        for (std::uint32_t i = count; i < list.Count(); ++i)
            list[i] = 0;
    list.Clear();
    // An element of an unsuitable type is kept as 0 and not dropped, so positions and count match
    // the incoming array.
    for (std::uint32_t i = 0; i < count; ++i)
        list.Add(IdWordAt(value, i));
    return true;
}

bool WhenRunningScriptNode::ExportProperty(PropertyID id, PropertyValue& out)
{
    // The name list is not exported here; its id goes to the base like any other.
    if (id != kScriptsProperty) return ScriptNode::GetProperty(id, out);
    PropertyValue list;
    if (!list.InitForProperty(id) || list.GetType() != PropertyType::Array) return false;
    for (const std::uint32_t key : scripts) {
        PropertyValue element;
        if (!element.InitForProperty(kScriptElementProperty) || !element.SetInlineWord(key) || !list.Append(element))
            return false;
    }
    // Assigned once the list is complete, so a failure halfway leaves out unchanged.
    out = list;
    return true;
}

void WhenRunningScriptNode::GetDisplayText(RefString& out) const
{
    std::string text = persistent ? "[P] " : "";
    if (scripts.IsEmpty()) {
        out = RefString((text + "[Please specify script IDs]").c_str());
        return;
    }
    bool first = true;
    // Joins the parts: a persistent node with a script named A, a nameless key 12 and a property N
    // shows "[P] A OR 12 OR [N]".
    const auto add = [&](const std::string& part) {
        if (!first) text += " OR ";
        text += part;
        first = false;
    };
    for (const std::uint32_t key : scripts) {
        RefString name;
        add(EnumMapper::LookupName(kScriptKeyEnum, key, name) ? name.CStr() : std::to_string(key));
    }
    for (const std::uint32_t id : names) {
        RefString name;
        add(std::string("[") + (MasterProperty::GetPropertyName(id, name) ? name.CStr() : "?") + "]");
    }
    out = RefString(text.c_str());
}

const Buffer<ScriptPortSlot>* WhenRunningScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kRunningPort, 1},
        {ScriptPortSlot::kTransition, kIdlePort, 1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
    });
    return &slots;
}

bool WhenRunningScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    // True is returned even if the allocation fails; out is then null.
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

bool WhenRunningScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

void WhenRunningScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                     ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (!run || GetContextTreeNode(context) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* watch = new (std::nothrow) WhenRunningScriptInstance(run, context);
    if (watch == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = watch->Start();
    // A failed Start may already have subscribed, so the instance is stopped as well as released.
    if (FAILED(result)) {
        StopAndReleaseInstance(watch);
        return;
    }
    // Children started by the first evaluation can stop the watch at once; this is a success
    // without an instance.
    if (watch->IsStopped()) {
        watch->Release();
        return;
    }
    instance = watch;
}

WhenRunningScriptInstance::~WhenRunningScriptInstance()
{
    Unsubscribe();
}

ScriptComponent* WhenRunningScriptInstance::TargetComponent() const
{
    // Looked up by id on each call, so an entity that has gone gives null and not a stale pointer.
    WorldEntity* target = GetEntityByInstanceID(m_watched);
    return target != nullptr ? dynamic_cast<ScriptComponent*>(target->GetComponent(ScriptComponent::kComponentType))
                             : nullptr;
}

HRESULT WhenRunningScriptInstance::Start()
{
    const auto* node = dynamic_cast<const WhenRunningScriptNode*>(GetDescription());
    // The run's own entity has to exist even when the target port names another one.
    if (node == nullptr || !GetRunContext() || GetEntityByInstanceID(GetRunContext()->GetEntity()) == nullptr)
        return E_FAIL;
    m_watched = GetRunContext()->GetEntity();
    InstanceID target = kInvalidEntityInstanceID;
    // The port replaces the default even when it finds nothing; the invalid id then fails the
    // start just below.
    if (ResolveExistingPort(kScriptPortTarget, target)) {
        if (target == kInvalidEntityInstanceID) ReportScriptNodeProblem("No target entity!");
        m_watched = target;
    }
    if (m_watched == kInvalidEntityInstanceID) return E_FAIL;
    ScriptRef<ScriptNodeInstance> hold(this);
    // Watching begins before the entity is looked up, so a persistent node may start while the
    // target is absent and wait for it. Without an entity no port is run yet.
    if (node->persistent) WatchEntity();
    if (WorldEntity* entity = GetEntityByInstanceID(m_watched)) {
        if (TargetComponent() == nullptr) return E_FAIL;
        m_keys.Clear();
        for (const std::uint32_t id : node->names) {
            PropertyValue value;
            std::uint32_t key = 0;
            if (EntityProperties::Inq(entity, id, value)) value.GetEnum(key);
            // A name is entered even when the property is missing, with key 0, because OnKeyChange
            // ignores ids it doesn't find here.
            m_keys.Insert(id, key);
        }
        Evaluate(true, true);
    }
    // A node that is not persistent evaluates once and is then finished.
    if (!node->persistent && !IsStopped()) MarkActivationFinished(true);
    return S_OK;
}

void WhenRunningScriptInstance::Unsubscribe()
{
    // Done listeners are removed from the component they were added to, using the remembered keys,
    // since m_keys may have changed in the meantime.
    if (m_listenedComponent != nullptr)
        for (const std::uint32_t key : m_listenedKeys)
            m_listenedComponent->RemoveDoneListener(key, this);
    m_listenedKeys.Clear();
    m_listenedComponent = nullptr;
    // Property listeners are found through m_watched, so this has to run while it still names the
    // entity they were added to.
    if (WorldEntity* target = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(target, this);
}

void WhenRunningScriptInstance::Evaluate(bool subscribe, bool runPorts)
{
    const auto* node = dynamic_cast<const WhenRunningScriptNode*>(GetDescription());
    ScriptComponent* component = TargetComponent();
    if (node == nullptr || component == nullptr) return;
    // Old listeners go first; otherwise a renewed subscription would add duplicates and keep
    // listening for keys no longer wanted.
    if (subscribe) Unsubscribe();
    const bool listen = subscribe && node->persistent;
    bool running = false;
    // Folds one key into the result and, on a subscribing pass of a persistent node, also listens
    // for that key. One running instance of any key is enough.
    const auto look = [&](std::uint32_t key) {
        std::vector<std::uint32_t> ids;
        component->ListRunningInstances(key, ids);
        running = running || !ids.empty();
        if (listen) {
            component->AddDoneListener(key, this);
            m_listenedKeys.Add(key);
            m_listenedComponent = component;
        }
    };
    for (const std::uint32_t key : node->scripts) {
        look(key);
        // With keys A and B and A running, a plain check stops after A. A subscribing pass must go
        // on, or B would get no listener.
        if (running && !subscribe) break;
    }
    // The keys read from properties are likewise needed for subscribing, or when the fixed keys
    // have not settled the answer.
    if (subscribe || !running) {
        WorldEntity* target = GetEntityByInstanceID(m_watched);
        for (auto it = m_keys.Begin(); it != m_keys.End(); ++it) {
            // Key 0 stands for a property without a key and is not looked up, but its property is
            // still listened to so that a later key is noticed.
            if (it->value != 0) look(it->value);
            // The fault this mends: the keys are read from the target, so the target is watched.
            if (subscribe && node->persistent && target != nullptr)
                EntityProperties::AddListener(target, it->key, this, false);
        }
    }
    // Without this step the pass renews subscriptions and leaves the children alone, as after a
    // restore.
    if (runPorts) RunPort(running);
}

void WhenRunningScriptInstance::RunPort(bool running)
{
    ScriptNodeGroup& leaving = running ? m_idle : m_running;
    ScriptNodeGroup& entering = running ? m_running : m_idle;
    // The old side is stopped before the new one starts, so the two groups don't overlap.
    leaving.StopAll(kReasonStop);
    leaving.Clear();
    // Stopping those children may have stopped this instance too, and then nothing new may start.
    if (IsStopped()) return;
    std::uint32_t index = 0;
    // A side that still has a running child is kept as it is. One whose children have all finished
    // is started again by the next evaluation with the same answer.
    if (entering.FindRunning(index)) return;
    entering.Clear();
    StartPorts(running ? WhenRunningScriptNode::kRunningPort : WhenRunningScriptNode::kIdlePort, entering);
}

void WhenRunningScriptInstance::OnScriptInstanceDone(std::uint32_t, std::uint32_t, std::uint32_t)
{
    if (IsStopped()) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    // The set of keys has not changed, so the listeners stay and just the answer is worked out
    // again.
    Evaluate(false, true);
}

void WhenRunningScriptInstance::OnScriptInstanceRunning(std::uint32_t, std::uint32_t)
{
    if (IsStopped()) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    Evaluate(false, true);
}

void WhenRunningScriptInstance::OnKeyChange(void* owner, const PropertyValue& value)
{
    // Changes on an entity other than the one watched now are ignored.
    if (IsStopped() || owner == nullptr || owner != GetEntityByInstanceID(m_watched)) return;
    auto* stored = m_keys.FindValue(value.GetPropertyID());
    std::uint32_t key = 0;
    value.GetEnum(key);
    // An unknown property or an unchanged key needs no work. A value that holds no enumeration
    // counts as key 0.
    if (stored == nullptr || *stored == key) return;
    *stored = key;
    ScriptRef<ScriptNodeInstance> hold(this);
    // Subscribes anew because the done listeners hang on the key: when a property goes from key 7
    // to 9, the one for 7 must go and one for 9 must be added.
    Evaluate(true, true);
}

void WhenRunningScriptInstance::OnWatchedEntered(std::int32_t code)
{
    // The listeners are renewed for either kind of arrival; the code decides only whether the
    // ports follow.
    Evaluate(true, code != kWhenIgnoredArrival);
}

void WhenRunningScriptInstance::OnWatchedLeft(std::int32_t code)
{
    // Also forgets the component pointer, which must not be used once the entity has left.
    Unsubscribe();
    if (code == kWhenIgnoredDeparture) return;
    // Done by hand and not through Evaluate, which returns without touching the ports when the
    // target has no component to ask. An entity that left counts as running nothing.
    m_running.StopAll(kReasonStop);
    m_running.Clear();
    std::uint32_t index = 0;
    // Idle children that are still running are kept and not started a second time.
    if (!IsStopped() && !m_idle.FindRunning(index)) {
        m_idle.Clear();
        StartPorts(WhenRunningScriptNode::kIdlePort, m_idle);
    }
}

void WhenRunningScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    // The order is the saved format: base state, running group, idle group, key table, then the
    // watched id. Reading and writing share it, so a change here affects both.
    m_running.SerializeRecord(archive);
    m_idle.SerializeRecord(archive);
    if (archive.IsInError()) return;
    std::uint32_t count = m_keys.Count();
    // Each entry is a property id and a key, four bytes each.
    if (!scriptnode::SerializeScriptMapHead(archive, count, 8)) return;
    // Entries are read into a separate table, so a read that breaks off leaves m_keys and
    // m_watched as they were.
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> keys{23};
    if (!archive.IsReading()) {
        for (auto it = m_keys.Begin(); it != m_keys.End(); ++it) {
            std::uint32_t id = it->key;
            std::uint32_t key = it->value;
            archive.SerializeUInt32(id);
            archive.SerializeUInt32(key);
        }
    } else {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t id = 0;
            std::uint32_t key = 0;
            if (archive.SerializeUInt32(id) == nullptr || archive.SerializeUInt32(key) == nullptr) return;
            keys.Insert(id, key);
        }
    }
    std::uint64_t target = m_watched;
    // Writing ends here; the lines below take over what was read.
    if (!SerializeUInt64Field(archive, target) || !archive.IsReading()) return;
    m_watched = target;
    m_keys.Clear();
    for (auto it = keys.Begin(); it != keys.End(); ++it)
        m_keys.Insert(it->key, it->value);
}

void WhenRunningScriptInstance::OnTreeEntryBound()
{
    const auto* node = dynamic_cast<const WhenRunningScriptNode*>(GetDescription());
    // The saved groups take back their restored children even when the watch cannot resume, so
    // that stopping this instance stops them.
    m_running.RestoreMembers(*this);
    m_idle.RestoreMembers(*this);
    if (node == nullptr || IsStopped() || m_watched == kInvalidEntityInstanceID) return;
    if (node->persistent) WatchEntity();
    // Subscribes without running ports: the restored children already stand for the saved answer,
    // and a later event corrects it if needed.
    Evaluate(true, false);
}

bool WhenRunningScriptInstance::RunningRuns() const
{
    // FindRunning wants somewhere to put an index; only its yes or no matters here.
    std::uint32_t index = 0;
    return m_running.FindRunning(index);
}

bool WhenRunningScriptInstance::IdleRuns() const
{
    std::uint32_t index = 0;
    return m_idle.FindRunning(index);
}

void WhenRunningScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // First, so that no listener calls back into an instance whose groups are being dropped.
    Unsubscribe();
    m_running.Clear();
    m_idle.Clear();
    EntityWatchingScriptInstance::OnStop(result, reason);
}
