/*
 * Blends between groups of child nodes by a moving position. Each flow port has a key; StartPorts
 * starts the ports' children in key order, and ApplyPosition gives each group a weight from
 * BlendWeight times the run's intensity. The position comes from a waveform sampled on a timer,
 * from a local property watched by a listener, or from a synchronizer for other properties. A node
 * that is not persistent takes one position and finishes, while a persistent one follows its
 * source until OnStop detaches it. The groups must exist before a position is applied, so
 * StartPorts comes first in every path.
 */
#include "engine/shared/script/node/run/ScriptBlendNodes.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

using scriptnode::AddField;
using scriptnode::AddNodeBase;

constexpr auto kBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kFloatType = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kNameType = static_cast<std::uint32_t>(PropertyType::PropertyName);
constexpr auto kWaveType = static_cast<std::uint32_t>(PropertyType::Waveform);

// A port of another class counts as key 0, so it sorts and blends as if it had been placed there.
float PortKey(const ScriptTreeNode::ChildPort& record)
{
    const auto* port = dynamic_cast<const ScalarBlendPort*>(record.port);
    return port != nullptr ? port->value : 0.0f;
}

} // namespace

// ---- the port

ReflectedClass* ScalarBlendPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScalarBlendPort");
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kFloat)) {
            BindMemberAddress(*f, &ScalarBlendPort::value);
            SetFloatFieldAccessors(*f, "Value");
            builder.BindProperty(kValueProperty, kFloatType);
            builder.EndField();
        }
        // The offset lets the fields described by ScriptPort be found inside a ScalarBlendPort
        // object.
        builder.AddBase(&ScriptPort::GetClassDescription, ReflectBaseOffset<ScalarBlendPort, ScriptPort>());
        builder.Finish();
    }
    return &description;
}

std::string ScalarBlendPort::GetDisplayText() const
{
    return RefString::FromFormat("%f", static_cast<double>(value)).CStr();
}

// A strict comparison: ports with equal values do not precede each other, and neither does a port
// of another class.
bool ScalarBlendPort::PrecedesByKind(const ScriptPort& other) const
{
    const auto* blend = dynamic_cast<const ScalarBlendPort*>(&other);
    return blend != nullptr && value < blend->value;
}

float BlendWeight(const std::vector<float>& keys, std::size_t index, float position)
{
    if (index >= keys.size()) return 0.0f;
    const float key = keys[index];
    if (position > key) {
        // Past the last key that port keeps full weight, just as the first port does below its own
        // key.
        if (index + 1 == keys.size()) return 1.0f;
        const float next = keys[index + 1];
        if (position > next) return 0.0f;
        // The epsilon avoids dividing by a gap of about zero. With keys 0, 5, 5 and 10, position 5
        // gives the first of the equal ports weight 1 and the second 0; at position 6 the second
        // gets 0.8 and the last 0.2.
        return next - key > kBlendKeyEpsilon ? 1.0f - (position - key) / (next - key) : 0.0f;
    }
    if (index == 0) return 1.0f;
    const float previous = keys[index - 1];
    if (position < previous) return 0.0f;
    return key - previous > kBlendKeyEpsilon ? (position - previous) / (key - previous) : 0.0f;
}

// ---- the scalar blend

ReflectedClass* ScalarBlendScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScalarBlendScriptNode");
        AddNodeBase<ScalarBlendScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kPropertyId, &ScalarBlendScriptNode::property,
                 &SetPropertyNameFieldAccessors, "Property", kPropertyProperty, kNameType, false);
        AddField(builder, ReflectStorageKind::kBool, &ScalarBlendScriptNode::persistent, &SetBoolFieldAccessors,
                 "Persistent", kPersistentProperty, kBoolType);
        builder.Finish();
    }
    return &description;
}

void ScalarBlendScriptNode::GetDisplayText(RefString& out) const
{
    RefString name;
    // An unset property, an unknown one and one with an empty name all show the same text.
    if (property == 0 || !MasterProperty::GetPropertyName(property, name) || name.IsEmpty()) {
        out = RefString("[Invalid Property]");
        return;
    }
    out = RefString::FromFormat("%s%s", persistent ? "[P] " : "", name.CStr());
}

void ScalarBlendScriptNode::CollectPropertyIds(PropertyIDSet& out) const
{
    ScriptNode::CollectPropertyIds(out);
    if (property != 0) out.Add(property);
}

// Only an id whose type is known to be float is stored. A known type that is not float returns
// false; an id without a known type returns true and leaves the current property in place.
bool ScalarBlendScriptNode::SetProperty(PropertyID id)
{
    PropertyType type = PropertyType::None;
    if (!MasterProperty::GetPropertyTypeOf(id, type)) return true;
    if (type != PropertyType::Float) return false;
    property = id;
    return true;
}

bool ScalarBlendScriptNode::ApplyProperty(const PropertyValue& value)
{
    std::uint32_t word = 0;
    bool flag = false;
    switch (value.GetPropertyID()) {
    case kPropertyProperty:
        // The id is accepted as an unsigned or an enum value; a value of any other type is refused
        // before SetProperty sees it.
        if (!value.GetUInt(word) && !value.GetEnum(word)) return false;
        return SetProperty(word);
    case kPersistentProperty:
        if (!value.GetBool(flag)) return false;
        persistent = flag;
        return true;
    default: return ScriptNode::ApplyProperty(value);
    }
}

const Buffer<ScriptPortSlot>* ScalarBlendScriptNode::GetPortSlots() const
{
    // Built once by the lambda and shared by all nodes of the class: the flow slot plus a single
    // optional target.
    static const Buffer<ScriptPortSlot> slots = [] {
        Buffer<ScriptPortSlot> out = scriptnode::FlowSlots(1, 0);
        ScriptPortSlot target;
        target.kind = ScriptPortSlot::kTarget;
        target.type = kScriptPortTarget;
        target.maximum = 1;
        out.Add(target);
        return out;
    }();
    return &slots;
}

bool ScalarBlendScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    return scriptnode::MakeFlowPort<ScalarBlendPort>(type, out);
}

void ScalarBlendScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                     ScriptNodeInstance*& instance)
{
    instance = nullptr;
    // The tree node is needed because StartPorts reads the child ports from it.
    if (!run || GetContextTreeNode(context) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* blend = new (std::nothrow) BlendScriptInstance(run, context);
    if (blend == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    // A blend that cannot start ends at once; the activation itself succeeds.
    result = S_OK;
    if (FAILED(blend->Start()) || blend->IsStopped()) {
        // The caller then sees S_OK with a null instance, meaning the blend is already over.
        StopAndReleaseInstance(blend);
        return;
    }
    instance = blend;
}

// ---- the waveform blend

ReflectedClass* WaveformBlendScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "WaveformBlendScriptNode");
        AddNodeBase<WaveformBlendScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &WaveformBlendScriptNode::persistent, &SetBoolFieldAccessors,
                 "Persistent", kPersistentProperty, kBoolType);
        AddField(builder, ReflectStorageKind::kWaveform, &WaveformBlendScriptNode::waveform, &SetWaveformFieldAccessors,
                 "Waveform", kWaveformProperty, kWaveType, false);
        builder.Finish();
    }
    return &description;
}

void WaveformBlendScriptNode::GetDisplayText(RefString& out) const
{
    out = RefString(persistent ? "[P] Waveform" : "Waveform");
}

// ---- the running blend

namespace {
ScriptBlendNodeCounts g_blendCounts;
} // namespace

const ScriptBlendNodeCounts& GetScriptBlendNodeCounts()
{
    return g_blendCounts;
}

BlendScriptInstance::BlendScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
    : ScriptParentInstance(run, node)
{
}

BlendScriptInstance::~BlendScriptInstance()
{
    // Covers an instance destroyed without OnStop. After OnStop the follower is already null and
    // the timer slot is the invalid one.
    EndFollower();
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_timer);
}

const ScalarBlendScriptNode* BlendScriptInstance::Node() const
{
    return dynamic_cast<const ScalarBlendScriptNode*>(GetDescription());
}

void BlendScriptInstance::StartPorts()
{
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr) return;
    std::vector<const ScriptTreeNode::ChildPort*> ports;
    // Target ports are child ports too, so they are filtered out here; they have no place in the
    // blend.
    for (const ScriptTreeNode::ChildPort& record : tree->GetChildPorts())
        if (record.port != nullptr && record.port->GetType() == kScriptPortFlow) ports.push_back(&record);
    // BlendWeight relies on this ascending order. The sort is stable, so ports with equal keys
    // stay in tree order and it is predictable which of them gets the weight.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const auto* a, const auto* b) { return PortKey(*a) < PortKey(*b); });
    m_keys.clear();
    // Groups and keys run in parallel: index i means the same port in both.
    m_groups.assign(ports.size(), ScriptNodeGroup());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        m_keys.push_back(PortKey(*ports[i]));
        // A fresh counter per port collects just the instances that port started, which then form
        // its group.
        ScriptChangeCounter counter;
        HRESULT result = S_OK;
        StartPortChildren(*ports[i], result, GetRunContext(), *this, &counter, false);
        for (const ScriptRef<ScriptNodeInstance>& started : counter.started)
            m_groups[i].Add(started.Get());
        // Starting children can stop the blend itself, and then the remaining ports are not
        // started. The callers test IsStopped again for the same reason.
        if (IsStopped()) return;
    }
}

HRESULT BlendScriptInstance::Start()
{
    const ScalarBlendScriptNode* node = Node();
    if (node == nullptr || !GetRunContext()) return E_FAIL;
    ++g_blendCounts.started;
    // Keeps the instance alive to the end of this method, even if a child or Done leads to its
    // release.
    ScriptRef<ScriptNodeInstance> hold(this);
    m_target = GetCachedTargetEntityId();
    if (m_target == kInvalidEntityInstanceID && IsScriptDebugEnabled())
        ReportScriptNodeProblem("Failed to get target entity!");

    // Node() has already cast to the scalar class, so the waveform node derives from it and has to
    // be told apart before the property is looked at.
    if (const auto* waveform = dynamic_cast<const WaveformBlendScriptNode*>(node)) {
        // Must be set before the first WaveformPosition call, which subtracts it; the first sample
        // is therefore taken at time 0.
        m_startTime = GetTime();
        StartPorts();
        if (IsStopped()) return S_OK;
        ApplyPosition(WaveformPosition(m_startTime));
        if (!waveform->persistent) {
            Done();
            return S_OK;
        }
        if (ScriptTimerQueue* queue = GetScriptTimerQueue())
            queue->AddTimer(m_timer, this, m_startTime + WaveformBlendScriptNode::kStep, 0);
        return S_OK;
    }

    const MasterProperty* table = MasterProperty::Get();
    const PropertyDefinition* definition = table != nullptr ? table->FindDefinition(node->property) : nullptr;
    // A property without a definition, or of another kind, is not read directly. The blend starts
    // at position 0 until the synchronizer supplies a value; with keys 0 and 10 the first port
    // then has full weight.
    if (definition == nullptr || definition->sourceKind != kLocalPropertyKind) {
        StartPorts();
        if (IsStopped()) return S_OK;
        ApplyPosition(0.0f);
        StartSynchronizer(*node);
        return S_OK;
    }
    WorldEntity* target = GetEntityByInstanceID(m_target);
    if (target == nullptr) return E_FAIL;
    WorldEntity* own = GetEntityByInstanceID(GetRunContext()->GetEntity());
    // The target must share its root entity with the script's own entity. This failure and the
    // missing target are hidden by Activate, which returns S_OK without an instance.
    if (GetRootEntity(target) != GetRootEntity(own)) return E_FAIL;
    PropertyValue value;
    float position = 0.0f;
    // If the property cannot be read or is no float, the position stays 0.
    if (EntityProperties::Inq(target, node->property, value)) value.GetFloat(position);
    StartPorts();
    if (IsStopped()) return S_OK;
    ApplyPosition(position);
    if (!node->persistent) {
        Done();
        return S_OK;
    }
    // The target is remembered only if the listener was really added, so m_listened also tells
    // whether there is one to remove.
    if (EntityProperties::AddListener(target, node->property, this, false)) m_listened = target;
    return S_OK;
}

void BlendScriptInstance::StartSynchronizer(const ScalarBlendScriptNode& node)
{
    // A target elsewhere runs its synchronizer where it is: its owner sends the positions
    // (0x57) as the property changes there.
    if (GetEntityByInstanceID(m_target) == nullptr) return;
    const ScriptNodeKey key{id, idWord};
    const InstanceID requester = GetRunContext()->GetEntity();
    if (!node.persistent) {
        auto* once = new (std::nothrow) OnceBlendSynchronizer();
        if (once == nullptr) return;
        once->base.object = m_target;
        once->base.key = key;
        once->requester = requester;
        once->property = node.property;
        ++g_blendCounts.synchronizers;
        // Read once, the request ends at once: its value is the blend's one position.
        if (once->End()) ApplyPosition(once->value);
        once->SendFinish();
        once->Release();
        // Finishing the request may already have stopped the blend, and Done must not run on it
        // again.
        if (!IsStopped()) Done();
        return;
    }
    auto* follower = new (std::nothrow) PersistentBlendSynchronizer();
    if (follower == nullptr) return;
    follower->base.object = m_target;
    follower->base.key = key;
    follower->requester = requester;
    follower->property = node.property;
    // A property that is no float is not followed; the blend stays where it is.
    if (!follower->Start()) {
        follower->Release();
        return;
    }
    // The member takes over the reference from the allocation; EndFollower is where it is
    // released.
    m_follower = follower;
    ++g_blendCounts.synchronizers;
    ApplyPosition(follower->value);
}

void BlendScriptInstance::EndFollower()
{
    if (m_follower == nullptr) return;
    // Stopped by its blend: no finish message goes back to the blend.
    PersistentBlendSynchronizer* follower = m_follower;
    // Cleared before End is called, so a nested call to EndFollower finds nothing left to end.
    m_follower = nullptr;
    follower->End();
    follower->Release();
}

// An infinite or NaN position is dropped and the last good one stays in force. With keys 0 and 10,
// position 4 and a run intensity of 0.5, the two groups get 0.3 and 0.2.
void BlendScriptInstance::ApplyPosition(float position)
{
    if (!std::isfinite(position)) return;
    m_position = position;
    const float base = GetRunContext() ? GetRunContext()->GetIntensity() : 1.0f;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i].SetIntensity(BlendWeight(m_keys, i, position) * base);
}

// The run's intensity is multiplied in when weights are applied, so a change of it needs only the
// stored position applied again.
std::int32_t BlendScriptInstance::PropagateIntensity()
{
    ApplyPosition(m_position);
    return 0;
}

// A blend that is not persistent finishes with its first position; m_done then turns away any that
// follow.
void BlendScriptInstance::SetBlendPosition(float position)
{
    if (IsStopped() || m_done || !std::isfinite(position)) return;
    ++g_blendCounts.positionsTaken;
    ApplyPosition(position);
    const ScalarBlendScriptNode* node = Node();
    if (node != nullptr && !node->persistent) Done();
}

void BlendScriptInstance::OnNotice(void* owner, const PropertyValue& value)
{
    const ScalarBlendScriptNode* node = Node();
    if (IsStopped() || m_done || node == nullptr || value.GetPropertyID() != node->property) return;
    // The target is looked up again for each notice, so one from an entity that no longer answers
    // to the target id is ignored.
    if (owner == nullptr || owner != GetEntityByInstanceID(m_target)) return;
    float position = 0.0f;
    if (!value.GetFloat(position)) return;
    SetBlendPosition(position);
}

float BlendScriptInstance::WaveformPosition(double now)
{
    const auto* node = dynamic_cast<const WaveformBlendScriptNode*>(Node());
    // Without a waveform node the current position is returned, which leaves the weights
    // unchanged.
    if (node == nullptr) return m_position;
    // Evaluation keeps per-waveform state, so the instance evaluates its own copy's time.
    Waveform wave = node->waveform;
    return wave.ValueAt(now - m_startTime);
}

void BlendScriptInstance::OnScriptTimer(const ScriptTimerInfo& info)
{
    // A notice for a slot this blend no longer holds is ignored.
    if (IsStopped() || info.slot != m_timer) return;
    ScriptRef<ScriptNodeInstance> hold(this);
    // Both the sample and the next due time follow from the planned time, not the current one. A
    // late timer therefore causes no drift: steps stay at the start time plus whole multiples of
    // kStep.
    ApplyPosition(WaveformPosition(info.dueTime));
    if (!IsStopped())
        if (ScriptTimerQueue* queue = GetScriptTimerQueue())
            queue->Schedule(m_timer, this, info.dueTime + WaveformBlendScriptNode::kStep, 0);
}

void BlendScriptInstance::Done()
{
    // Set first, so a position arriving during the calls below is turned away by SetBlendPosition
    // and OnNotice.
    m_done = true;
    EndFollower();
    if (m_listened != nullptr) {
        EntityProperties::RemoveListener(m_listened, Node() != nullptr ? Node()->property : 0, this);
        m_listened = nullptr;
    }
    // Last, because it may stop the instance; by now no source can report to it. The children are
    // left in their groups at their final weights.
    MarkActivationFinished(true);
}

// The position sources are detached before the groups are cleared, so no late position reaches
// them, and the base class stops last.
void BlendScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    EndFollower();
    if (m_listened != nullptr) {
        const ScalarBlendScriptNode* node = Node();
        EntityProperties::RemoveListener(m_listened, node != nullptr ? node->property : 0, this);
        m_listened = nullptr;
    }
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_timer);
    // Makes the slot check in OnScriptTimer fail for a notice still under way, and tells the
    // destructor's release that the old slot is no longer held.
    m_timer = kInvalidScriptTimerSlot;
    for (ScriptNodeGroup& group : m_groups)
        group.Clear();
    ScriptParentInstance::OnStop(result, reason);
}

// ---- registration

namespace {

// Each row's id must be the one its class returns from GetTypeId; IsBuilt compares the two.
const ScriptNodeTypeRow kBlendNodeRows[] = {
    {ScalarBlendScriptNode::kTypeId, "ScalarBlendScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<ScalarBlendScriptNode, ScriptNodeDefinition>},
    {WaveformBlendScriptNode::kTypeId, "WaveformBlendScriptNode", ScriptInstanceKind::Own, 7, 6,
     &CreateDescribed<WaveformBlendScriptNode, ScriptNodeDefinition>},
};

template <class Node> std::uint32_t IsBuilt()
{
    // Makes a trial node through the general factory and deletes it again. It counts only if it
    // has the expected class and reports the expected id, so an id taken by another class yields
    // 0.
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(Node::kTypeId, node) || node == nullptr) return 0;
    const bool own = dynamic_cast<Node*>(node) != nullptr && node->GetTypeId() == Node::kTypeId;
    delete node;
    return own ? 1 : 0;
}

} // namespace

std::uint32_t RegisterScriptBlendNodeTypes()
{
    return GetScriptNodeTypeRegistry().RegisterBuilt(kBlendNodeRows);
}

std::uint32_t CountBuiltScriptBlendNodeTypes()
{
    // The result is 2 when both types can be created, and less when either cannot.
    return IsBuilt<ScalarBlendScriptNode>() + IsBuilt<WaveformBlendScriptNode>();
}
