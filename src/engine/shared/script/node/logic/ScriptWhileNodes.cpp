/*
 * Runs script children for as long as a condition on a watched entity holds: one node tests a
 * property's value, the other whether the entity is present. Activate creates an instance and
 * Start resolves its target, registers listeners and makes the first decision. Later events come
 * back through the nested Listener (entity arrives or leaves) or OnChange (property written) and
 * lead to Evaluate or SwitchTo. Children started by StartPorts are kept in groups, so that a later
 * decision can stop exactly those. After a load, Serialize must have run before OnTreeEntryBound,
 * which revives the group members and registers the listeners anew.
 */
#include "engine/shared/script/node/logic/ScriptWhileNodes.h"

#include <new>
#include <string>

#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptValueTests.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

using scriptnode::AddField;

constexpr auto kWhileBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kWhileNameType = static_cast<std::uint32_t>(PropertyType::PropertyName);
// These two codes leave the ports of the resident node as they are when its target arrives or
// leaves. The while instance disregards the code and treats every arrival and departure alike.
constexpr std::int32_t kIgnoredArrival = 3;
constexpr std::int32_t kIgnoredDeparture = 5;

// Returns a std::string by value because the characters belong to the local RefString, which is
// gone once the function returns.
std::string NameText(PropertyID id)
{
    RefString name;
    return MasterProperty::GetPropertyName(id, name) ? name.CStr() : "[Invalid Property]";
}

} // namespace

// ---- while

ReflectedClass* WhileScriptNode::GetDescription()
{
    // One description is shared by all nodes of the class and filled on the first call; once
    // finalized, later calls skip the builder.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "WhileScriptNode");
        scriptnode::AddNodeBase<WhileScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kPropertyId, &WhileScriptNode::property, &SetPropertyNameFieldAccessors,
                 "PropertyName", kPropertyNameProperty, kWhileNameType, false);
        // Values and Names are lists, so they are bound by hand with their own accessors instead
        // of through AddField. Both are optional. A null from BeginField leaves the field out, and
        // EndField is then not called either.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &WhileScriptNode::values);
            SetValueListFieldAccessors(*f, "Values");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &WhileScriptNode::names);
            SetNameListFieldAccessors(*f, "Names");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        AddField(builder, ReflectStorageKind::kBool, &WhileScriptNode::inverse, &SetBoolFieldAccessors, "Inverse",
                 kInverseProperty, kWhileBoolType);
        builder.Finish();
    }
    return &description;
}

// Values and names belong to the property they were entered for, so a change of property empties
// both lists and drops the cached definition. Setting the same id again returns early and keeps
// them. Id 0 is accepted and leaves the node without a definition; any other id succeeds only if
// its definition can be built.
bool WhileScriptNode::SetPropertyName(PropertyID id)
{
    if (id == property) return true;
    property = id;
    values.Clear();
    names.Clear();
    m_valueDefinition.reset();
    return id == 0 || BuildValueDefinition();
}

// Makes the definition for the values by copying that of the Values property and putting this
// node's property id in it. The copy is needed because the original sits in the shared master
// table and must not be altered. Const because it only fills a cache; on failure the cache is left
// as it was.
bool WhileScriptNode::BuildValueDefinition() const
{
    const MasterProperty* table = MasterProperty::Get();
    const PropertyDefinition* list = table != nullptr ? table->FindDefinition(kValuesProperty) : nullptr;
    if (list == nullptr) return false;
    auto* definition = new (std::nothrow) PropertyDefinition();
    if (definition == nullptr) return false;
    definition->Assign(*list);
    definition->flags &= ~PropertyDefinition::kFlagAllMembers;
    definition->propertyID = property;
    m_valueDefinition.reset(definition);
    return true;
}

// Returns null while no property is set or when the definition cannot be built. The pointer
// belongs to the node and is invalid after the next change of property, so callers should not keep
// it.
const PropertyDefinition* WhileScriptNode::GetValueDefinition() const
{
    // The field may have been written directly (read with the node's fields): a definition
    // made for another property is made again.
    if (m_valueDefinition != nullptr && m_valueDefinition->propertyID != property) m_valueDefinition.reset();
    if (m_valueDefinition == nullptr && property != 0) BuildValueDefinition();
    return m_valueDefinition.get();
}

// The property name must be applied before the values: values are refused while the property is 0,
// and a later change of name would clear them again. A value that is not an array is refused
// before anything is cleared, so the old list survives.
bool WhileScriptNode::ApplyProperty(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kPropertyNameProperty) {
        std::uint32_t word = 0;
        if (!value.GetNameWord(word)) return false;
        return SetPropertyName(word);
    }
    if (id != kValuesProperty && id != kNamesProperty) return ScriptNode::ApplyProperty(value);
    if (value.GetType() != PropertyType::Array) return false;
    if (id == kValuesProperty && property == 0) return false;
    std::uint32_t count = 0;
    value.GetArraySize(count);
    if (id == kValuesProperty) values.Clear();
    if (id == kNamesProperty) names.Clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be read is skipped, so the stored list may be shorter than count.
        if (!value.GetArrayElement(i, element)) continue;
        if (id == kValuesProperty) {
            values.Add(element);
            continue;
        }
        // A name element of another type is stored as 0 rather than dropped; Matches and Subscribe
        // pass over zeros.
        const PropertyType type = element.GetType();
        names.Add(type == PropertyType::Enum || type == PropertyType::PropertyName ? element.GetWord32() : 0u);
    }
    return true;
}

// Values 3 and 5 on a property P give "[L] P = 3 OR 5", and with inverse "[L] P != 3 AND 5". The
// joiner changes because the inverse test holds only if none of the entries match. Names follow
// the values in square brackets; with both lists empty the text ends after the operator.
void WhileScriptNode::GetDisplayText(RefString& out) const
{
    if (property == 0) {
        out = RefString("[L] [Invalid Property]");
        return;
    }
    std::string text = "[L] " + NameText(property) + (inverse ? " != " : " = ");
    const char* joiner = inverse ? " AND " : " OR ";
    bool first = true;
    const auto add = [&](const std::string& part) {
        if (!first) text += joiner;
        text += part;
        first = false;
    };
    for (const PropertyValue& value : values) {
        RefString shown;
        add(value.GetValueText(shown, false) ? shown.CStr() : "?");
    }
    for (const std::uint32_t name : names)
        add("[" + NameText(name) + "]");
    out = RefString(text.c_str());
}

// Adds the tested property itself to what the base collects; the ids in names are not added here.
void WhileScriptNode::CollectPropertyIds(PropertyIDSet& out) const
{
    ScriptNode::CollectPropertyIds(out);
    if (property != 0) out.Add(property);
}

// Out is written only once the whole list is built, so a failed append leaves the caller's value
// untouched. Without a property neither list is exported, names included. Each name is wrapped in
// an element property of its own, since names are stored as bare ids.
bool WhileScriptNode::ExportProperty(PropertyID id, PropertyValue& out)
{
    if (id != kValuesProperty && id != kNamesProperty) return ScriptNode::GetProperty(id, out);
    if (property == 0) return false;
    PropertyValue list;
    if (!list.InitForProperty(id) || list.GetType() != PropertyType::Array) return false;
    if (id == kValuesProperty) {
        for (const PropertyValue& value : values)
            if (!list.Append(value)) return false;
    } else {
        for (const std::uint32_t name : names) {
            PropertyValue element;
            if (!element.InitForProperty(kNameElementProperty) || !element.SetInlineWord(name) || !list.Append(element))
                return false;
        }
    }
    out = list;
    return true;
}

const Buffer<ScriptPortSlot>* WhileScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kScriptPortFlow, 1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
    });
    return &slots;
}

// Returns true even when out is null, be it for another type or for lack of memory, so callers
// must look at out to learn whether a port was made.
bool WhileScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = type == kScriptPortFlow ? new (std::nothrow) ScriptPort(kScriptPortFlow) : nullptr;
    return true;
}

bool WhileScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

// One equal entry is enough. Values are fixed, while names are read from the run at the time of
// the test, so the comparison follows their current contents. A name that is 0 or cannot be read
// counts as no match. With both lists empty the answer is false, which ends a plain while at once
// and keeps an inverse one going.
bool WhileScriptNode::Matches(const PropertyValue& observed, const ScriptRunContext& run) const
{
    for (const PropertyValue& value : values)
        if (value.Equals(observed)) return true;
    for (const std::uint32_t name : names) {
        PropertyValue named;
        if (name == 0 || !ReadScriptRunProperty(name, run, named)) continue;
        if (named.GetType() == observed.GetType() && named.EqualsValue(observed)) return true;
    }
    return false;
}

void WhileScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                               ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (!run || GetContextTreeNode(context) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    // The new instance starts with one reference, held here. It is passed to the caller through
    // instance, or given up on the paths below that return none.
    auto* loop = new (std::nothrow) WhileScriptInstance(run, context);
    if (loop == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    if (FAILED(loop->Start())) {
        StopAndReleaseInstance(loop);
        result = E_FAIL;
        return;
    }
    result = S_OK;
    // The condition may already have failed inside Start and stopped the instance. That is still a
    // success: the caller gets S_OK with a null instance.
    if (loop->IsStopped()) {
        loop->Release();
        return;
    }
    instance = loop;
}

// ---- the entity-watching base

EntityWatchingScriptInstance::EntityWatchingScriptInstance(const ScriptRunContext::Holder& run,
                                                           const ScriptNodeContext& node)
    : ScriptParentInstance(run, node)
{
}

// Does not consult m_watching, so an instance destroyed without a regular stop is covered too.
EntityWatchingScriptInstance::~EntityWatchingScriptInstance()
{
    // The entity service must not keep a listener that is going.
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserverEverywhere(&m_listener);
}

HRESULT EntityWatchingScriptInstance::Listener::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == EntityLifecycleObserver::InterfaceId || iid == IID_Base) {
        *out = static_cast<EntityLifecycleObserver*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

void EntityWatchingScriptInstance::Listener::OnEntityConstructed(WorldEntity* entity, std::int32_t mode)
{
    if (entity == nullptr || m_owner.IsStopped() || entity->instanceID != m_owner.m_watched) return;
    // The handler may stop the instance, and with that its last other reference may go. This one
    // keeps the owner alive until the call returns.
    ScriptRef<ScriptNodeInstance> hold(&m_owner);
    m_owner.OnWatchedEntered(mode);
}

void EntityWatchingScriptInstance::Listener::OnEntityDestroyed(WorldEntity* entity, std::int32_t reason)
{
    if (entity == nullptr || m_owner.IsStopped() || entity->instanceID != m_owner.m_watched) return;
    ScriptRef<ScriptNodeInstance> hold(&m_owner);
    m_owner.OnWatchedLeft(reason);
}

// Can be called repeatedly: m_watching prevents a second registration. It is set only when there
// was a factory to register with, so a call made without one can be repeated later.
void EntityWatchingScriptInstance::WatchEntity()
{
    if (m_watching || m_watched == kInvalidEntityInstanceID) return;
    if (WorldEntityFactory* factory = GetEntityFactory()) {
        factory->AddObserver(&m_listener, m_watched);
        m_watching = true;
    }
}

void EntityWatchingScriptInstance::UnwatchEntity()
{
    if (!m_watching) return;
    if (WorldEntityFactory* factory = GetEntityFactory()) factory->RemoveObserverEverywhere(&m_listener);
    m_watching = false;
}

void EntityWatchingScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    UnwatchEntity();
    ScriptParentInstance::OnStop(result, reason);
}

// Starts the children of every port of the given type and records them in group. The result of a
// port is not looked at, so a failure in one does not keep the next from being started.
void EntityWatchingScriptInstance::StartPorts(std::uint32_t portType, ScriptNodeGroup& group)
{
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr || IsStopped()) return;
    for (const ScriptTreeNode::ChildPort& port : tree->GetChildPorts()) {
        if (port.port == nullptr || port.port->GetType() != portType) continue;
        // The counter collects what this port started; without it the group would not know which
        // instances to stop or restore later.
        ScriptChangeCounter counter;
        HRESULT result = S_OK;
        StartPortChildren(port, result, GetRunContext(), *this, &counter, false);
        for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
            group.Add(started.Get());
        // A child may act at once and stop this instance, in which case the remaining ports must
        // not start. What was started so far is already in the group.
        if (IsStopped()) return;
    }
}

// ---- the running while

HRESULT WhileScriptInstance::Start()
{
    if (!GetRunContext()) return E_FAIL;
    // The run's own entity is the default target. A target port replaces it, and a port that
    // resolves to no entity is an error rather than a fall back to the default.
    m_watched = GetRunContext()->GetEntity();
    InstanceID target = kInvalidEntityInstanceID;
    if (ResolveExistingPort(kScriptPortTarget, target)) {
        if (target == kInvalidEntityInstanceID) {
            ReportScriptNodeProblem("Failed to get target entity.");
            return E_FAIL;
        }
        m_watched = target;
    }
    ScriptRef<ScriptNodeInstance> hold(this);
    // The run's own object is the script's: it does not leave while the script runs.
    if (m_watched != GetRunContext()->GetEntity()) WatchEntity();
    // Listening comes before the first test, so a change caused during the test is not missed. The
    // test comes before the ports, so a condition that is false from the outset starts no
    // children.
    Subscribe();
    Evaluate();
    if (!m_finished && !IsStopped()) StartPorts(kScriptPortFlow, m_body);
    return S_OK;
}

// Reading and writing share this sequence: base data, the watched id, then the body group. The id
// passes through a local and is taken over only after the whole record was read without error.
void WhileScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    std::uint64_t watched = m_watched;
    if (!SerializeUInt64Field(archive, watched)) return;
    m_body.SerializeRecord(archive);
    if (archive.IsReading() && !archive.IsInError()) m_watched = watched;
}

// The members are restored first because Evaluate may find that the condition no longer holds and
// must then be able to stop them. The ports are not started here: the children that ran when the
// script was saved come back with the group.
void WhileScriptInstance::OnTreeEntryBound()
{
    m_body.RestoreMembers(*this);
    if (IsStopped() || !GetRunContext() || m_watched == kInvalidEntityInstanceID) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    if (m_watched != GetRunContext()->GetEntity()) WatchEntity();
    Subscribe();
    Evaluate();
}

// Two entities can matter: the tested property is listened to on the watched one, the names on the
// run's own, where they are compared from. A watched entity that is not present gets its listener
// when OnWatchedEntered calls this again. Script variable properties are given no entity listener
// here.
void WhileScriptInstance::Subscribe()
{
    const auto* node = dynamic_cast<const WhileScriptNode*>(GetDescription());
    if (node == nullptr || !GetRunContext()) return;
    if (WorldEntity* watched = GetEntityByInstanceID(m_watched))
        if (node->property != 0 && !IsScriptVariableProperty(node->property))
            EntityProperties::AddListener(watched, node->property, this, false);
    if (WorldEntity* own = GetEntityByInstanceID(GetRunContext()->GetEntity()))
        for (const std::uint32_t name : node->names)
            if (name != 0 && !IsScriptVariableProperty(name)) EntityProperties::AddListener(own, name, this, false);
}

void WhileScriptInstance::OnChange(void* owner)
{
    // Only changes on the two entities of interest count. The new value is not passed along;
    // Evaluate reads everything afresh.
    if (IsStopped() || m_finished || owner == nullptr || !GetRunContext()) return;
    if (owner != GetEntityByInstanceID(m_watched) && owner != GetEntityByInstanceID(GetRunContext()->GetEntity()))
        return;
    ScriptRef<ScriptNodeInstance> hold(this);
    Evaluate();
}

// Ends the loop when the condition no longer holds and otherwise does nothing; starting children
// is left to the callers.
void WhileScriptInstance::Evaluate()
{
    const auto* node = dynamic_cast<const WhileScriptNode*>(GetDescription());
    if (node == nullptr || !GetRunContext() || IsStopped() || m_finished) return;
    PropertyValue observed;
    WorldEntity* watched = GetEntityByInstanceID(m_watched);
    if (watched == nullptr || node->property == 0 || !EntityProperties::Inq(watched, node->property, observed)) {
        // With the entity absent or the property unreadable, the test runs against a value freshly
        // initialised for that property, so the loop can go on or end without the target being
        // there.
        observed = PropertyValue();
        if (node->property != 0) observed.InitForProperty(node->property);
    }
    const bool matches = node->Matches(observed, *GetRunContext());
    // The loop goes on when exactly one of the two is true. Inverse false with a match gives true
    // != false, so it continues; inverse true with a match gives true != true, which is false, and
    // it ends.
    if (matches != node->inverse) return;
    // Set before anything is stopped: a child being stopped may change a watched property and lead
    // back here through OnChange, and the flag makes that call return.
    m_finished = true;
    m_body.StopAll(kReasonStop);
    StopChildren(kReasonStop);
    MarkActivationFinished(true);
}

void WhileScriptInstance::OnWatchedEntered(std::int32_t code)
{
    (void)code;
    Subscribe();
    Evaluate();
    // Children may have kept running while the entity was away, since OnWatchedLeft does not stop
    // them. The body is started again only if none of its members still runs, so they are not
    // doubled.
    std::uint32_t running = 0;
    if (!m_finished && !IsStopped() && !m_body.FindRunning(running)) {
        m_body.Clear();
        StartPorts(kScriptPortFlow, m_body);
    }
}

// Only the listeners go with the departing entity. The condition is not tested again and the body
// keeps running until the next evaluation or a stop.
void WhileScriptInstance::OnWatchedLeft(std::int32_t code)
{
    (void)code;
    if (WorldEntity* watched = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(watched, this);
}

void WhileScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // Undoes Subscribe on both entities, which were given a pointer to this instance and must let
    // go of it before it is destroyed. The run context can be missing here, hence the check.
    if (WorldEntity* watched = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(watched, this);
    if (GetRunContext())
        if (WorldEntity* own = GetEntityByInstanceID(GetRunContext()->GetEntity()))
            EntityProperties::RemoveAllListeners(own, this);
    m_body.Clear();
    EntityWatchingScriptInstance::OnStop(result, reason);
}

// ---- while resident

ReflectedClass* WhileResidentScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "WhileResidentScriptNode");
        scriptnode::AddNodeBase<WhileResidentScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &WhileResidentScriptNode::persistent, &SetBoolFieldAccessors,
                 "Persistent", kPersistentProperty, kWhileBoolType);
        builder.Finish();
    }
    return &description;
}

void WhileResidentScriptNode::GetDisplayText(RefString& out) const
{
    RefString text(persistent ? "[P] " : "");
    text.AppendString(GetTypeName());
    out = text;
}

const Buffer<ScriptPortSlot>* WhileResidentScriptNode::GetPortSlots() const
{
    // Both transition ports are offered, one for each state of the target. The target slot must be
    // filled for the node to start, as Start has no default entity.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kResidentPort, 1},
        {ScriptPortSlot::kTransition, kAbsentPort, 1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
    });
    return &slots;
}

bool WhileResidentScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

bool WhileResidentScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    out = new (std::nothrow) ScriptPort(type);
    return true;
}

void WhileResidentScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                       ScriptNodeInstance*& instance)
{
    instance = nullptr;
    // Stricter than the while node: besides a run and a tree node, it needs a host and requires
    // the run's own entity to exist at this moment.
    if (!run || context.host == nullptr || GetEntityByInstanceID(run->GetEntity()) == nullptr ||
        GetContextTreeNode(context) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* watch = new (std::nothrow) WhileResidentScriptInstance(run, context);
    if (watch == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    // The code from Start is handed on as it is, so a missing target reaches the caller as E_FAIL.
    result = watch->Start();
    if (FAILED(result)) {
        StopAndReleaseInstance(watch);
        return;
    }
    if (watch->IsStopped()) {
        watch->Release();
        return;
    }
    instance = watch;
}

HRESULT WhileResidentScriptInstance::Start()
{
    const auto* node = dynamic_cast<const WhileResidentScriptNode*>(GetDescription());
    if (node == nullptr) return E_FAIL;
    InstanceID target = kInvalidEntityInstanceID;
    if (!ResolveExistingPort(kScriptPortTarget, target)) {
        ReportScriptNodeProblem("Target object was not specified!");
        return E_FAIL;
    }
    if (target == kInvalidEntityInstanceID) {
        ReportScriptNodeProblem("Target did not return any objects!");
        return E_FAIL;
    }
    m_watched = target;
    ScriptRef<ScriptNodeInstance> hold(this);
    // A persistent node registers before it picks a port, so that an arrival or departure caused
    // by the first children is noticed. One that is not persistent decides once, without an
    // observer, and reports its activation finished right after starting the port.
    if (node->persistent) WatchEntity();
    SwitchTo(GetEntityByInstanceID(m_watched) != nullptr);
    if (!node->persistent && !IsStopped()) MarkActivationFinished(true);
    return S_OK;
}

// The state comes from the event itself and not from a lookup, so it does not depend on whether
// the entity can be found by id during the notification.
void WhileResidentScriptInstance::OnWatchedEntered(std::int32_t code)
{
    if (code != kIgnoredArrival) SwitchTo(true);
}

void WhileResidentScriptInstance::OnWatchedLeft(std::int32_t code)
{
    if (code != kIgnoredDeparture) SwitchTo(false);
}

// Stops the children of the old state before starting those of the new one, so the two groups do
// not run side by side. A repeated arrival changes nothing while a resident child still runs, but
// once they have all ended it starts the port again.
void WhileResidentScriptInstance::SwitchTo(bool resident)
{
    ScriptNodeGroup& leaving = resident ? m_absent : m_resident;
    ScriptNodeGroup& entering = resident ? m_resident : m_absent;
    leaving.StopAll(kReasonStop);
    leaving.Clear();
    // Stopping the old children may have stopped this instance as well; then nothing new may
    // start.
    if (IsStopped()) return;
    std::uint32_t running = 0;
    if (entering.FindRunning(running)) return;
    entering.Clear();
    StartPorts(resident ? WhileResidentScriptNode::kResidentPort : WhileResidentScriptNode::kAbsentPort, entering);
}

void WhileResidentScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    std::uint64_t target = m_watched;
    if (!SerializeUInt64Field(archive, target)) return;
    // The resident group is recorded before the absent one, and a reader must keep that order, as
    // the two records are told apart only by position.
    m_resident.SerializeRecord(archive);
    m_absent.SerializeRecord(archive);
    if (archive.IsReading() && !archive.IsInError()) m_watched = target;
}

// Both groups are revived before SwitchTo, which looks at their members. If the target's presence
// matches the saved state, running children are left alone; if it changed in between, they are
// stopped and the other port starts. Unlike the while instance, this one can therefore start ports
// on restore.
void WhileResidentScriptInstance::OnTreeEntryBound()
{
    m_resident.RestoreMembers(*this);
    m_absent.RestoreMembers(*this);
    const auto* node = dynamic_cast<const WhileResidentScriptNode*>(GetDescription());
    if (node == nullptr || IsStopped() || m_watched == kInvalidEntityInstanceID) return;
    if (node->persistent) WatchEntity();
    SwitchTo(GetEntityByInstanceID(m_watched) != nullptr);
}

// True only while a child started for the resident state still runs, not merely because the target
// is present: a port whose children have all ended gives false.
bool WhileResidentScriptInstance::ResidentRuns() const
{
    std::uint32_t running = 0;
    return m_resident.FindRunning(running);
}

bool WhileResidentScriptInstance::AbsentRuns() const
{
    std::uint32_t running = 0;
    return m_absent.FindRunning(running);
}
