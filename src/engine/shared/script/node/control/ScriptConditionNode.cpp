/*
 * Keeps the children of one port running, chosen by comparing a property's value with what the
 * ports hold. Activate on a node makes a PropertyCheckScriptInstance, which finds the watched
 * object, reads the value or waits for the object to arrive, and then hands the value to a
 * PropertyPortWatcher. The watcher asks the node which port fits, starts that port's children, and
 * asks again when a changed value comes in through Route or OnRequestedValue. The when and switch
 * nodes differ in how they choose a port; the delay, the cross-fade and the stopping are common to
 * both. Starting or stopping children can stop the instance itself, so the code holds a reference
 * and tests IsStopped after such steps.
 */
#include "engine/shared/script/node/control/ScriptConditionNode.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/ScriptValueTests.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

using scriptnode::AddField;

constexpr auto kConditionBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kConditionNameType = static_cast<std::uint32_t>(PropertyType::PropertyName);
constexpr auto kConditionEnumType = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr std::uint32_t kConditionVariableSource = 6;
// Ramps and delays of this size or smaller do not make a port timed, and SwitchTo starts no fade
// for such a ramp. A ramp of 0.0001 therefore stops the old children at once.
constexpr float kConditionTransitionEpsilon = 0.0002f;

const char* ConditionOperatorText(std::uint32_t op)
{
    switch (op) {
    case 1: return "<= ";
    case 2: return ">= ";
    case 3: return "!= ";
    case 4: return "< ";
    case 5: return "== ";
    case 6: return "> ";
    default: return "?? ";
    }
}

} // namespace

// ---- the condition port

WhenScriptNodePort::WhenScriptNodePort(ScriptNodeDefinition* owner) : PropertyCheckScriptPort(kType), m_owner(owner)
{
    // Registration is what lets the owner's SetProperty reach this port through GetValuePorts. The
    // destructor calls back into the owner, so the owner must still be alive when the port is
    // destroyed.
    if (m_owner != nullptr) m_owner->AddValuePort(this);
}

WhenScriptNodePort::~WhenScriptNodePort()
{
    if (m_owner != nullptr) m_owner->RemoveValuePort(this);
}

ReflectedClass* WhenScriptNodePort::GetClassDescription()
{
    static ReflectedClass description;
    // The description is built on the first call and shared by later ones; IsFinalized keeps the
    // fields from being added twice.
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "WhenScriptNodePort");
        builder.AddBase(&PropertyCheckScriptPort::GetClassDescription,
                        ReflectBaseOffset<WhenScriptNodePort, PropertyCheckScriptPort>());
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &WhenScriptNodePort::value);
            SetPropertyValueFieldAccessors(*f, "Value");
            builder.EndField();
        }
        // Name is optional because a port can compare with the literal Value instead. When both
        // are present, the named property is tried first and Value is the fallback.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kPropertyId)) {
            BindMemberAddress(*f, &WhenScriptNodePort::name);
            SetPropertyNameFieldAccessors(*f, "Name");
            builder.BindProperty(kNameProperty, kConditionNameType);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        // The operator's names come from data; the text form names it, a number still reads.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kEnum)) {
            BindMemberAddress(*f, &WhenScriptNodePort::op);
            SetEnumFieldAccessors<WhenScriptNodePort::kOperatorEnum>(*f, "Operator");
            builder.BindProperty(kOperatorProperty, kConditionEnumType);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

// Retypes the literal for a new property. An array is compared by its number of items, so the
// value then carries the item count id while the node keeps the array's own id. An unchanged id
// returns early and keeps the literal; any other id discards it. Id 0 leaves an empty value and
// counts as success.
bool WhenScriptNodePort::SetPropertyId(PropertyID id)
{
    PropertyType type{};
    if (id != 0 && MasterProperty::GetPropertyTypeOf(id, type) && type == PropertyType::Array) id = kItemCountProperty;
    if (value.GetPropertyID() == id) return true;
    value = PropertyValue();
    return id == 0 || value.InitForProperty(id);
}

// Operator 1 with the literal 5 reads "<= 5", and for an array property "ItemCount <= 5". A named
// operand is put in brackets, and a name that cannot be looked up keeps the "[Invalid Property]"
// text without falling back to the literal.
std::string WhenScriptNodePort::GetDisplayText() const
{
    std::string operand = "[Invalid Property]";
    RefString text;
    if (name != 0) {
        if (MasterProperty::GetPropertyName(name, text)) operand = std::string("[") + text.CStr() + "]";
    } else if (value.GetValueText(text, false)) {
        operand = text.CStr();
    }
    const std::string prefix = value.GetPropertyID() == kItemCountProperty ? "ItemCount " : "";
    return prefix + ConditionOperatorText(op) + operand;
}

// ---- the base

template <class Node> void PropertyCheckScriptNode::AddCheckFields(DescribedClassBuilder& builder)
{
    // The members belong to the base class, so &Node::property has the base's member pointer type.
    // The casts turn it into a pointer to a member of the concrete node, the class being
    // described.
    AddField(builder, ReflectStorageKind::kPropertyId, static_cast<PropertyID Node::*>(&Node::property),
             &SetPropertyNameFieldAccessors, "Property", kPropertyProperty, kConditionNameType, false);
    AddField(builder, ReflectStorageKind::kBool, static_cast<bool Node::*>(&Node::persistent), &SetBoolFieldAccessors,
             "Persistent", kPersistentProperty, kConditionBoolType);
    AddField(builder, ReflectStorageKind::kBool, static_cast<bool Node::*>(&Node::autonomous), &SetBoolFieldAccessors,
             "Autonomous", kAutonomousProperty, kConditionBoolType);
    AddField(builder, ReflectStorageKind::kBool, static_cast<bool Node::*>(&Node::synchronized), &SetBoolFieldAccessors,
             "Synchronized", kSynchronizedProperty, kConditionBoolType);
}

// Persistent and synchronized exclude each other: switching one on clears the other, while
// switching one off leaves the other as it was. With synchronized set, SetPersistent(true) gives
// persistent alone, and a following SetPersistent(false) gives neither.
void PropertyCheckScriptNode::SetPersistent(bool on)
{
    persistent = on;
    if (on) synchronized = false;
}

void PropertyCheckScriptNode::SetSynchronized(bool on)
{
    synchronized = on;
    if (on) persistent = false;
}

// The value ports are retyped before the node's own id is stored, so the property changes only
// when each of them accepted it. A port that is of none of the three kinds is passed over.
bool PropertyCheckScriptNode::SetProperty(PropertyID id)
{
    for (ScriptPort* port : GetValuePorts()) {
        if (auto* when = dynamic_cast<WhenScriptNodePort*>(port); when != nullptr && !when->SetPropertyId(id))
            return false;
        if (auto* values = dynamic_cast<SwitchScriptValuePort*>(port); values != nullptr && !values->SetPropertyId(id))
            return false;
        if (auto* change = dynamic_cast<SwitchScriptTransitionPort*>(port);
            change != nullptr && !change->SetPropertyId(id))
            return false;
    }
    property = id;
    return true;
}

bool PropertyCheckScriptNode::ApplyProperty(const PropertyValue& value)
{
    bool flag = false;
    std::uint32_t word = 0;
    switch (value.GetPropertyID()) {
    case kPropertyProperty:
        // The id may arrive as an unsigned number or as an enum; a value that reads as neither is
        // refused and the node stays unchanged.
        if (!value.GetUInt(word) && !value.GetEnum(word)) return false;
        return SetProperty(word);
    case kPersistentProperty:
        if (!value.GetBool(flag)) return false;
        SetPersistent(flag);
        return true;
    case kSynchronizedProperty:
        if (!value.GetBool(flag)) return false;
        SetSynchronized(flag);
        return true;
    default: return ScriptNode::ApplyProperty(value);
    }
}

void PropertyCheckScriptNode::GetDisplayText(RefString& out) const
{
    RefString name;
    if (property == 0 || !MasterProperty::GetPropertyName(property, name) || name.IsEmpty()) {
        out = RefString("[Invalid Property]");
        return;
    }
    // A persistent check on a property called Health reads "[P] Health", a synchronized one
    // "Health [Synchronized]".
    out = RefString::FromFormat("%s%s%s", persistent ? "[P] " : "", name.CStr(), synchronized ? " [Synchronized]" : "");
}

void PropertyCheckScriptNode::CollectPropertyIds(PropertyIDSet& out) const
{
    ScriptNode::CollectPropertyIds(out);
    if (property != 0) out.Add(property);
}

const Buffer<ScriptPortSlot>* PropertyCheckScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, WhenScriptNodePort::kType, -1},
        {ScriptPortSlot::kTransition, kScriptPortFlow, 1},
        {ScriptPortSlot::kTransition, 22, 1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
        {ScriptPortSlot::kTarget, kScriptPortCompareTarget, 1},
    });
    return &slots;
}

// Returns true even for an unknown type or a failed allocation, with out left null, so a caller
// has to test out as well as the result.
bool PropertyCheckScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = nullptr;
    // The method is const, but a condition port registers itself with its owner on construction,
    // which changes the node; hence the cast.
    auto* self = const_cast<PropertyCheckScriptNode*>(this);
    if (type == kScriptPortFlow) {
        out = new (std::nothrow) PropertyCheckScriptPort(kScriptPortFlow);
    } else if (type == 22) {
        out = new (std::nothrow) ScriptPort(22);
    } else if (type == WhenScriptNodePort::kType) {
        auto* port = new (std::nothrow) WhenScriptNodePort(self);
        // The port is typed at creation because SetProperty reaches only ports that exist when it
        // runs.
        if (port != nullptr) port->SetPropertyId(property);
        out = port;
    }
    return true;
}

bool PropertyCheckScriptNode::CreateTargetPort(std::uint32_t type, ScriptPort*& out) const
{
    // The run-time makes the plain target ports.
    (void)type;
    out = nullptr;
    return false;
}

// ---- the when node

ReflectedClass* WhenScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "WhenScriptNode");
        scriptnode::AddNodeBase<WhenScriptNode>(builder);
        AddCheckFields<WhenScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

namespace {

// The value a port names: the run's variable for a script-variable property, else the
// object's current value; false when neither has one.
bool IsScriptVariableProperty(PropertyID id)
{
    // A property whose source kind cannot be found counts as not being a script variable, so it is
    // looked up on an object.
    std::uint32_t source = 0;
    return MasterProperty::GetSourceKindOf(id, source) && source == kConditionVariableSource;
}

bool ReadNamedValue(PropertyID name, const ScriptRunContext& run, InstanceID object, PropertyValue& out)
{
    std::uint32_t source = 0;
    if (MasterProperty::GetSourceKindOf(name, source) && source == kConditionVariableSource) {
        // A variable missing from the run parameters is a failure; the object is not tried in its
        // place.
        const PropertyValue* variable = run.GetParams().properties.Find(name);
        if (variable == nullptr) return false;
        out = *variable;
        return true;
    }
    return object != kInvalidEntityInstanceID && GetEntityScriptTargetWorld().GetProperty(object, name, out);
}

} // namespace

const ScriptTreeNode::ChildPort* PropertyCheckScriptNode::ChooseMatchingPort(const ScriptTreeNode& node,
                                                                             const PropertyValue& observed,
                                                                             const ScriptRunContext& run) const
{
    // Without an explicit object, named operands are read from the entity the script runs on.
    return ChooseMatchingPort(node, observed, run, run.GetEntity());
}

// Ports are tried in the tree node's order and the first whose condition holds wins. With an
// observed 5, "< 10" placed before "== 5" is chosen although both hold. Null means that no
// condition held, and the watcher then runs no port's children.
const ScriptTreeNode::ChildPort* WhenScriptNode::ChooseMatchingPort(const ScriptTreeNode& node,
                                                                    const PropertyValue& observed,
                                                                    const ScriptRunContext& run,
                                                                    InstanceID namesObject) const
{
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts()) {
        const auto* when = dynamic_cast<const WhenScriptNodePort*>(record.port);
        if (when == nullptr) continue;
        const PropertyValue* compared = &when->value;
        // Declared outside the if because compared may point at it until the test below is done.
        PropertyValue named;
        // When the named property has no value to read, the port falls back to its literal instead
        // of being skipped.
        if (when->name != 0 && ReadNamedValue(when->name, run, namesObject, named)) compared = &named;
        if (PropertyConditionHolds(observed, *compared, when->op)) return &record;
    }
    return nullptr;
}

// Tells whether a port needs the watcher's timed path. Magnitudes are tested, so a negative delay
// also counts here, although it later arms no timer.
bool WhenScriptNode::PortHasTransition(const ScriptPort& port) const
{
    const auto* check = dynamic_cast<const PropertyCheckScriptPort*>(&port);
    if (check == nullptr || (port.GetType() != kScriptPortFlow && port.GetType() != WhenScriptNodePort::kType))
        return false;
    return std::fabs(check->rampOut) > kConditionTransitionEpsilon ||
           std::fabs(check->delay) > kConditionTransitionEpsilon;
}

// On return, instance is set only when a check is still alive, either running or waiting for its
// object. A check that finished during Start is released, so the caller gets null together with
// Start's result.
void PropertyCheckScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                       ScriptNodeInstance*& instance)
{
    instance = nullptr;
    const ScriptTreeNode* tree = GetContextTreeNode(context);
    if (!run || tree == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* check = new (std::nothrow) PropertyCheckScriptInstance(run, context);
    if (check == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    // A script variable is the run's own: it is read once and never watched.
    if (!IsScriptVariableProperty(property) && !check->ResolveObjects()) {
        ReportScriptNodeProblem("Failed to get target entity!");
        check->Release();
        result = E_FAIL;
        return;
    }
    PropertyValue observed;
    if (!ReadNamedValue(property, *run, check->GetWatchedObject(), observed)) {
        // The value can be unreadable because the watched object is not here yet. The check is
        // then handed back unstarted with S_OK, and EndWait calls Start later.
        if (!IsScriptVariableProperty(property) && check->AwaitWatchedObject()) {
            result = S_OK;
            instance = check;
            return;
        }
        // With nothing to wait for, the check still runs on an empty value typed for the property,
        // so the ports get judged once.
        observed.InitForProperty(property);
    }
    result = check->Start(observed);
    if (check->IsStopped()) {
        check->Release();
        return;
    }
    instance = check;
}

const ScriptTreeNode::ChildPort* PropertyCheckScriptNode::ChooseTransitionPort(const ScriptTreeNode& node,
                                                                               const PropertyValue& oldValue,
                                                                               const PropertyValue& newValue) const
{
    (void)node;
    (void)oldValue;
    (void)newValue;
    // Null means that no port is tied to this change of value; OnNewValue then goes on to
    // ChooseMatchingPort.
    return nullptr;
}

void PropertyCheckScriptNode::AddComparedProperties(const ScriptTreeNode& node, Buffer<PropertyID>& out) const
{
    (void)node;
    (void)out;
}

// One timed port is enough to put the whole watcher on the timed path, for changes between its
// other ports too.
bool PropertyCheckScriptNode::HasTimedPorts(const ScriptTreeNode& node) const
{
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (record.port != nullptr && PortHasTransition(*record.port)) return true;
    return false;
}

// The same name is added once per port that uses it; GetCheckedPropertyIds removes the duplicates.
void WhenScriptNode::AddComparedProperties(const ScriptTreeNode& node, Buffer<PropertyID>& out) const
{
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (const auto* when = dynamic_cast<const WhenScriptNodePort*>(record.port); when != nullptr && when->name != 0)
            out.Add(when->name);
}

// nodeContext must point to a ScriptNodeContext, as the cast cannot check it. With null, the
// result holds just the node's own property, if it has one. Two ports comparing with the same
// property add its id once.
void PropertyCheckScriptNode::GetCheckedPropertyIds(const void* nodeContext, Buffer<std::uint32_t>& out) const
{
    if (property != 0) out.Add(property);
    const ScriptTreeNode* tree =
        nodeContext != nullptr ? GetContextTreeNode(*static_cast<const ScriptNodeContext*>(nodeContext)) : nullptr;
    if (tree == nullptr) return;
    Buffer<PropertyID> compared;
    AddComparedProperties(*tree, compared);
    for (const PropertyID id : compared)
        if (!out.Contains(id)) out.Add(id);
}

// ---- the running check

namespace {

// Passed to the timer queue with each timer, so that OnScriptTimer can tell the delayed switch
// from a fade step.
enum : std::uint32_t { kDelayWord = 0, kFadeWord = 1 };

float PortRampOut(const ScriptTreeNode::ChildPort* record)
{
    const auto* check = record != nullptr ? dynamic_cast<const PropertyCheckScriptPort*>(record->port) : nullptr;
    // A missing port or one without timing has no ramp, and a negative ramp is clamped to 0.
    // PortDelay does not clamp; its caller tests for a delay above 0.
    return check != nullptr ? std::max(check->rampOut, 0.0f) : 0.0f;
}

float PortDelay(const ScriptTreeNode::ChildPort* record)
{
    const auto* check = record != nullptr ? dynamic_cast<const PropertyCheckScriptPort*>(record->port) : nullptr;
    return check != nullptr ? check->delay : 0.0f;
}

} // namespace

// Called from Activate, or later from EndWait or OnRequestedValue once a value has come. The
// watcher is created and makes its first choice before the base starts.
HRESULT PropertyCheckScriptInstance::Start(const PropertyValue& observed)
{
    const auto* node = dynamic_cast<const PropertyCheckScriptNode*>(GetDescription());
    if (node == nullptr || GetContextTreeNode(GetNodeContext()) == nullptr) return E_INVALIDARG;
    // Children started by Begin may stop this node and drop references to it, so one is held until
    // the method returns.
    ScriptRef<ScriptNodeInstance> hold(this);
    handler = std::make_unique<PropertyPortWatcher>(*this);
    GetWatcher()->Begin(observed);
    // If a child has already stopped the node, starting the base and adding listeners would revive
    // work that nothing would end.
    if (IsStopped()) return S_OK;
    PropertyCheckNodeInstance::Start();
    // Without an object to listen to nothing could change the choice.
    WorldEntity* watched = GetEntityByInstanceID(m_watched);
    const bool listens = node->persistent && !IsScriptVariableProperty(node->property) && watched != nullptr;
    // A check that does not listen keeps its first choice and ends when its children have ended,
    // or right here if it has none and no pending work.
    if (!listens) {
        CloseList();
        return S_OK;
    }
    // The base listens on the script's object; another watched object needs its own listener.
    if (m_watched != GetRunContext()->GetEntity()) EntityProperties::AddListener(watched, node->property, this, false);
    return S_OK;
}

// Returns true when the check now waits for the watched object, and false when the caller has to
// go on without waiting.
bool PropertyCheckScriptInstance::AwaitWatchedObject()
{
    const auto* node = dynamic_cast<const PropertyCheckScriptNode*>(GetDescription());
    // The script's own object is where the script runs: there is nothing to wait for.
    const InstanceID own = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
    // Waiting is refused when a request is already held, when the watched object is the script's
    // own, or when the object is already present.
    if (node == nullptr || m_request || m_watched == own || GetEntityByInstanceID(m_watched) != nullptr) return false;
    // A synchronized check wants the value the object had at the script's time, once it is here.
    const double when = node->synchronized ? GetTime() : -1.0;
    auto* request = new (std::nothrow) ScriptPropertyRef({id, idWord}, node->property, node->persistent, when);
    if (request == nullptr) return false;
    m_request.Adopt(request);
    // A true answer from BindRequest means there is no wait: the request is dropped, and Activate
    // continues with an empty value.
    if (BindRequest(m_watched, *request)) {
        m_request.Reset();
        return false;
    }
    // While the request is held, Update looks for the object on each call; EndWait undoes this
    // with Unschedule.
    Schedule();
    return true;
}

void PropertyCheckScriptInstance::Update(double time)
{
    if (m_request && !IsStopped()) TakeArrivedObject();
    PropertyCheckNodeInstance::Update(time);
}

void PropertyCheckScriptInstance::TakeArrivedObject()
{
    if (GetEntityByInstanceID(m_watched) == nullptr) return;
    m_request->request.done = m_request->Capture();
    PropertyValue observed;
    // The value is taken out of the request first, because EndWait resets m_request. If nothing
    // was captured, an empty value of the same property takes its place.
    if (m_request->HasValue())
        observed = m_request->value;
    else
        observed.InitForProperty(m_request->value.GetPropertyID());
    EndWait(observed);
}

// The request is dropped before Start, so a value arriving from then on goes to the watcher as a
// change instead of ending the wait a second time. The pending target is removed only if the node
// survived its start.
void PropertyCheckScriptInstance::EndWait(const PropertyValue& observed)
{
    ScriptRef<ScriptNodeInstance> hold(this);
    m_request.Reset();
    Unschedule();
    Start(observed);
    if (!IsStopped()) RemovePendingTarget(m_watched);
}

// A value for another property is ignored. The first value during a wait starts the check; later
// ones are passed to the watcher as changes.
void PropertyCheckScriptInstance::OnRequestedValue(const PropertyValue& value)
{
    const auto* node = dynamic_cast<const PropertyCheckScriptNode*>(GetDescription());
    if (IsStopped() || node == nullptr || value.GetPropertyID() != node->property) return;
    if (m_request) {
        EndWait(value);
        return;
    }
    ScriptRef<ScriptNodeInstance> hold(this);
    if (handler != nullptr)
        handler->OnNotice(value, 1);
    else
        Start(value);
}

// Two objects matter: the watched one supplies the checked property, and the names object supplies
// the properties that ports compare with. The latter is the script's own entity unless a compare
// target port resolves. Success depends on the watched object alone.
bool PropertyCheckScriptInstance::ResolveObjects()
{
    m_watched = GetCachedTargetEntityId();
    m_names = GetRunContext() ? GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
    InstanceID compare = kInvalidEntityInstanceID;
    if (ResolveExistingPort(kScriptPortCompareTarget, compare)) m_names = compare;
    return m_watched != kInvalidEntityInstanceID;
}

void PropertyCheckScriptInstance::Route(void* owner, const PropertyValue& value)
{
    const auto* node = dynamic_cast<const PropertyCheckScriptNode*>(GetDescription());
    if (node == nullptr || owner == nullptr || !GetRunContext()) return;
    const bool watched = value.GetPropertyID() == node->property;
    // The checked property counts only when it comes from the watched object, other listened ids
    // only when they come from the script's own. If a script on A watches a property of B, a
    // change of that same property on A is dropped here.
    const InstanceID from = watched ? m_watched : GetRunContext()->GetEntity();
    if (IsStopped() || handler == nullptr || owner != GetEntityByInstanceID(from)) return;
    if (GetListenedIds().Contains(value.GetPropertyID())) handler->OnNotice(value, 1);
}

void PropertyCheckScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    m_request.Reset();
    // This undoes the extra listener from Start, which exists only for an object other than the
    // script's own. A watched object that is already gone is skipped.
    if (GetRunContext() && m_watched != GetRunContext()->GetEntity())
        if (WorldEntity* watched = GetEntityByInstanceID(m_watched))
            EntityProperties::RemoveAllListeners(watched, this);
    PropertyCheckNodeInstance::OnStop(result, reason);
}

// After this the node stops as soon as it has no children and no pending work. If some remain,
// OnChildRemoved repeats the test each time a child leaves.
void PropertyCheckScriptInstance::CloseList()
{
    m_closed = true;
    if (ChildCount() == 0 && !IsStopped() && !HasPendingWork()) {
        std::int32_t stopped = 0;
        Stop(&stopped, 1);
    }
}

void PropertyCheckScriptInstance::OnChildRemoved(ScriptNodeInstance* child, std::uint32_t reason)
{
    (void)child;
    (void)reason;
    // While the check still listens, running out of children does not end it, since the next
    // change may start another port.
    if (m_closed) CloseList();
}

void PropertyCheckScriptInstance::OnWatchedPropertyRemoved(void* owner, const PropertyValue& value)
{
    // A removed property is handled as a change to an empty value, so it passes the same owner
    // tests and the ports are judged again.
    PropertyValue empty;
    empty.InitForProperty(value.GetPropertyID());
    Route(owner, empty);
}

PropertyPortWatcher::PropertyPortWatcher(ScriptNodeInstance& instance) : m_instance(instance), m_changePort(instance) {}

PropertyPortWatcher::~PropertyPortWatcher()
{
    // The queue holds a pointer to this watcher as the timer's target, so no timer may outlive it.
    ReleaseTimers();
}

PropertyCheckScriptNode* PropertyPortWatcher::Node() const
{
    return dynamic_cast<PropertyCheckScriptNode*>(m_instance.GetDescription());
}

// Named operands come from the compare target when the instance is a property check, otherwise
// from the run's entity.
InstanceID PropertyPortWatcher::NamesObject() const
{
    if (const auto* check = dynamic_cast<const PropertyCheckScriptInstance*>(&m_instance))
        return check->GetNamesObject();
    return m_instance.GetRunContext() ? m_instance.GetRunContext()->GetEntity() : kInvalidEntityInstanceID;
}

const ScriptTreeNode* PropertyPortWatcher::Tree() const
{
    return GetContextTreeNode(m_instance.GetNodeContext());
}

// The first choice starts at once: delays, ramps and transition ports apply only to later changes.
// m_timed is worked out here and not again, so it reflects the ports as they are at the start.
void PropertyPortWatcher::Begin(const PropertyValue& observed)
{
    PropertyCheckScriptNode* node = Node();
    const ScriptTreeNode* tree = Tree();
    if (node == nullptr || tree == nullptr || !m_instance.GetRunContext()) return;
    m_value = observed;
    m_timed = node->HasTimedPorts(*tree);
    m_port = node->ChooseMatchingPort(*tree, m_value, *m_instance.GetRunContext(), NamesObject());
    StartCurrentPort();
}

void PropertyPortWatcher::StartCurrentPort()
{
    // By now SwitchTo has stopped the previous children or handed them to m_leaving, so clearing
    // the list loses track of none that must still fade.
    m_current.Clear();
    if (m_port == nullptr) return;
    // The counter records the children this call starts, so m_current holds this port's children
    // and not others of the same instance.
    ScriptChangeCounter counter;
    HRESULT result = S_OK;
    StartPortChildren(*m_port, result, m_instance.GetRunContext(), m_instance, &counter, false);
    for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
        m_current.Add(started.Get());
}

void PropertyPortWatcher::OnNotice(const PropertyValue& value, std::uint32_t flag)
{
    (void)flag;
    const PropertyCheckScriptNode* node = Node();
    // A property the ports compare with changed: the same value is judged again.
    OnNewValue(node != nullptr && value.GetPropertyID() == node->property ? value : m_value);
}

// Judges a value and switches ports if the choice changed. Untimed nodes switch directly. Timed
// nodes first look for a port tied to the step from the old to the new value, then for one
// matching the new value. A null choice is valid and ends in no port running.
void PropertyPortWatcher::OnNewValue(const PropertyValue& value)
{
    PropertyCheckScriptNode* node = Node();
    const ScriptTreeNode* tree = Tree();
    if (m_instance.IsStopped() || node == nullptr || tree == nullptr || !m_instance.GetRunContext()) return;
    ScriptRef<ScriptNodeInstance> hold(&m_instance);
    const PropertyValue old = m_value;
    m_value = value;
    // The same port for a value that did not change (a compared property moved, or the value
    // was told again) runs no change port.
    const bool unchanged = old.Equals(m_value);
    if (!m_timed) {
        const ScriptTreeNode::ChildPort* port =
            node->ChooseMatchingPort(*tree, m_value, *m_instance.GetRunContext(), NamesObject());
        if (port != m_port)
            SwitchTo(port, 0.0f);
        else
            m_changePort.NotifyUnless(unchanged);
        return;
    }
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    // Each new value cancels a delayed switch. If A runs and B waits with a delay of 2, a return
    // to A's value after 1 makes the choice equal m_port again, so B does not start and A is not
    // restarted.
    if (queue != nullptr) queue->Unqueue(m_delaySlot);
    m_pendingPort = nullptr;
    const ScriptTreeNode::ChildPort* port = node->ChooseTransitionPort(*tree, old, m_value);
    if (port == nullptr) port = node->ChooseMatchingPort(*tree, m_value, *m_instance.GetRunContext(), NamesObject());
    if (port == m_port) {
        m_changePort.NotifyUnless(unchanged);
        return;
    }
    // The delay belongs to the port being entered, the ramp to the port being left. If B has a
    // delay of 2 and A a ramp of 0.5, a change at time 10 arms the switch for 12, and A then fades
    // until about 12.5. Without a timer queue the switch happens at once.
    const float delay = PortDelay(port);
    if (delay > 0.0f && queue != nullptr) {
        m_pendingPort = port;
        Arm(m_delaySlot, m_instance.GetTime() + delay, kDelayWord);
        return;
    }
    SwitchTo(port, PortRampOut(m_port));
}

// Callers must hold a reference to the instance, since stopping or starting children here can end
// it.
void PropertyPortWatcher::SwitchTo(const ScriptTreeNode::ChildPort* port, float rampOut)
{
    ++m_switches;
    // A fade still running ends now: only the port being left fades.
    m_leaving.StopAll(ScriptNodeInstance::kReasonStop);
    m_leaving.Clear();
    m_port = port;
    if (rampOut > kConditionTransitionEpsilon && GetScriptTimerQueue() != nullptr) {
        // The old children are handed over still running, so they overlap with the new port's
        // children while the fade lasts.
        m_leaving = m_current;
        m_fadeStart = m_instance.GetTime();
        m_fadeEnd = m_fadeStart + rampOut;
    } else {
        m_current.StopAll(ScriptNodeInstance::kReasonStop);
    }
    // Stopping the old children may have stopped the node, in which case the new port must not
    // start.
    if (m_instance.IsStopped()) return;
    StartCurrentPort();
    std::uint32_t running = 0;
    // The first step runs immediately, so the new children begin at the fade's opening intensity,
    // and it arms the timer for the next step. Without a fade m_leaving is empty and this is
    // skipped.
    if (m_leaving.FindRunning(running)) FadeStep(m_fadeStart);
    if (!m_instance.IsStopped()) m_changePort.Notify();
}

// The fade ends at its end time, or early once no leaving child is running; the current children
// then get the run's full intensity.
void PropertyPortWatcher::FadeStep(double now)
{
    const float base = m_instance.GetRunContext() ? m_instance.GetRunContext()->GetIntensity() : 1.0f;
    std::uint32_t running = 0;
    if (now >= m_fadeEnd || !m_leaving.FindRunning(running)) {
        m_leaving.StopAll(ScriptNodeInstance::kReasonStop);
        m_leaving.Clear();
        m_current.SetIntensity(base);
        return;
    }
    CrossFadeIntensity(m_leaving, m_current, base, m_fadeStart, m_fadeEnd, now);
    // Capping the due time at the end makes the last step land exactly on m_fadeEnd, where the
    // branch above finishes. If the step were 0.2, a fade from 10.0 to 10.5 would be due at 10.2,
    // 10.4 and 10.5.
    Arm(m_fadeSlot, std::min(now + kFadeStep, m_fadeEnd), kFadeWord);
}

// An intensity given during a fade is not stored here, because FadeStep reads the run's intensity
// for itself.
std::int32_t PropertyPortWatcher::SetIntensity(float intensity)
{
    // While a fade runs, its next step applies the new intensity.
    if (IsFading()) return 0;
    m_current.SetIntensity(intensity);
    return 0;
}

void PropertyPortWatcher::Arm(std::uint32_t& slot, double due, std::uint32_t word)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr) return;
    // A slot still in use is scheduled again instead of adding a second timer, so the watcher has
    // at most one delay and one fade timer.
    if (queue->IsInUse(slot))
        queue->Schedule(slot, this, due, word);
    else
        queue->AddTimer(slot, this, due, word);
}

void PropertyPortWatcher::OnScriptTimer(const ScriptTimerInfo& info)
{
    if (m_instance.IsStopped()) return;
    ScriptRef<ScriptNodeInstance> hold(&m_instance);
    if (info.slot == m_delaySlot && info.ownerWord == kDelayWord) {
        const ScriptTreeNode::ChildPort* port = m_pendingPort;
        // Cleared before the switch, because children started by it may bring in a new value that
        // sets another pending port.
        m_pendingPort = nullptr;
        if (port != m_port) SwitchTo(port, PortRampOut(m_port));
    } else if (info.slot == m_fadeSlot && info.ownerWord == kFadeWord) {
        // The step is computed from the time it was due, so the fade follows its planned times
        // even if the timer fires late.
        FadeStep(info.dueTime);
    }
}

bool PropertyPortWatcher::HasPendingSwitch() const
{
    const ScriptTimerQueue* queue = GetScriptTimerQueue();
    return queue != nullptr && queue->IsQueued(m_delaySlot);
}

// A fade lasts as long as a child of the port being left still runs, not merely until a time is
// reached.
bool PropertyPortWatcher::IsFading() const
{
    std::uint32_t running = 0;
    return m_leaving.FindRunning(running);
}

void PropertyPortWatcher::ReleaseTimers()
{
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) {
        queue->Release(m_delaySlot);
        queue->Release(m_fadeSlot);
    }
    // Both Stop and the destructor come through here. Resetting the slots keeps the second call
    // from releasing a slot the queue may have given to another owner.
    m_delaySlot = kInvalidScriptTimerSlot;
    m_fadeSlot = kInvalidScriptTimerSlot;
}

void PropertyPortWatcher::Stop(std::int32_t& result, std::uint32_t reason)
{
    (void)result;
    (void)reason;
    // Timers go first so that no delayed switch or fade step arrives after the lists are emptied.
    // The lists are cleared without StopAll, so this method stops no children itself.
    ReleaseTimers();
    m_pendingPort = nullptr;
    m_current.Clear();
    m_leaving.Clear();
    m_changePort.Clear();
}

// ---- the switch node

ReflectedClass* SwitchScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SwitchScriptNode");
        scriptnode::AddNodeBase<SwitchScriptNode>(builder);
        AddCheckFields<SwitchScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* SwitchScriptNode::GetPortSlots() const
{
    // Unlike the base's table, this one has no compare target slot, and it adds the ports for a
    // change between values.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, SwitchScriptValuePort::kType, -1},
        {ScriptPortSlot::kTransition, SwitchScriptTransitionPort::kType, -1},
        {ScriptPortSlot::kTransition, kScriptPortFlow, 1},
        {ScriptPortSlot::kTransition, 22, 1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
    });
    return &slots;
}

bool SwitchScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    out = nullptr;
    auto* self = const_cast<SwitchScriptNode*>(this);
    if (type == SwitchScriptValuePort::kType) {
        auto* port = new (std::nothrow) SwitchScriptValuePort(self);
        if (port != nullptr) port->SetPropertyId(property);
        out = port;
    } else if (type == SwitchScriptTransitionPort::kType) {
        auto* port = new (std::nothrow) SwitchScriptTransitionPort(self);
        if (port != nullptr) port->SetPropertyId(property);
        out = port;
    } else if (type == kScriptPortFlow)
        out = new (std::nothrow) SwitchScriptDefaultPort();
    else if (type == 22)
        out = new (std::nothrow) ScriptPort(22);
    return true;
}

namespace {

// Lets the port selection read named values without knowing about runs. It keeps a reference to
// the run, so it must not outlive the call that created it.
class RunNameReader final : public SwitchNameReader {
public:
    RunNameReader(const ScriptRunContext& run, InstanceID object) : m_run(run), m_object(object) {}
    bool Read(PropertyID property, PropertyValue& out) const override
    {
        return ReadNamedValue(property, m_run, m_object, out);
    }

private:
    const ScriptRunContext& m_run;
    InstanceID m_object;
};

} // namespace

const ScriptTreeNode::ChildPort* SwitchScriptNode::ChooseMatchingPort(const ScriptTreeNode& node,
                                                                      const PropertyValue& observed,
                                                                      const ScriptRunContext& run,
                                                                      InstanceID namesObject) const
{
    // The selection works on plain ports, while the watcher needs the tree's record with the
    // children. The ports are therefore listed in tree order, and the chosen one is mapped back to
    // its record by pointer.
    std::vector<ScriptPort*> ports;
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        ports.push_back(record.port);
    const RunNameReader names(run, namesObject);
    const ScriptPort* chosen = SelectSwitchValuePort(ports, observed, &names);
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (chosen != nullptr && record.port == chosen) return &record;
    return nullptr;
}

bool SwitchScriptNode::PortHasTransition(const ScriptPort& port) const
{
    // A transition port counts as timed even with no ramp or delay, because OnNewValue asks
    // ChooseTransitionPort only on the timed path. Without this line, a node with untimed ports
    // would ignore its transition ports.
    if (port.GetType() == SwitchScriptTransitionPort::kType) return true;
    const auto* check = dynamic_cast<const PropertyCheckScriptPort*>(&port);
    if (check == nullptr || (port.GetType() != SwitchScriptValuePort::kType && port.GetType() != kScriptPortFlow))
        return false;
    return std::fabs(check->rampOut) > kConditionTransitionEpsilon ||
           std::fabs(check->delay) > kConditionTransitionEpsilon;
}

// A port found here takes precedence over one matching the new value. If the next change selects
// the same port again, the watcher sees no switch and leaves its children running.
const ScriptTreeNode::ChildPort* SwitchScriptNode::ChooseTransitionPort(const ScriptTreeNode& node,
                                                                        const PropertyValue& oldValue,
                                                                        const PropertyValue& newValue) const
{
    std::vector<ScriptPort*> ports;
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        ports.push_back(record.port);
    const ScriptPort* chosen = SelectSwitchTransitionPort(ports, oldValue, newValue);
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (chosen != nullptr && record.port == chosen) return &record;
    return nullptr;
}

// One value port can name several properties, and a zero entry stands for no name and is skipped.
// Repeated names are filtered later, in GetCheckedPropertyIds.
void SwitchScriptNode::AddComparedProperties(const ScriptTreeNode& node, Buffer<PropertyID>& out) const
{
    for (const ScriptTreeNode::ChildPort& record : node.GetChildPorts())
        if (const auto* values = dynamic_cast<const SwitchScriptValuePort*>(record.port))
            for (const PropertyID name : values->names)
                if (name != 0) out.Add(name);
}
