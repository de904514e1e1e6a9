/*
 * Computes one float from two operands and hands it to child nodes. Activate creates an instance
 * whose Evaluate reads the operands through the node, writes the result into a private copy of the
 * run context and starts the children of the tree node's ports with that copy. A persistent
 * instance then listens to its operand properties on the run's object, and a change leads back
 * into Evaluate, which stops the earlier children before it starts new ones. The node holds only
 * settings; the last result and the subscription flag belong to the instance.
 */
#include "engine/shared/script/node/logic/ScriptMathNode.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "core/math/CheckedTruncate.h"
#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/logic/ScriptLogicNodeTypes.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

using scriptnode::AddField;

constexpr auto kMathBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kMathEnumType = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kMathFloatType = static_cast<std::uint32_t>(PropertyType::Float);
constexpr float kSmallestDivisor = 0.0002f;

// Script variables live in the run, not on the object.
bool IsListenable(PropertyID id)
{
    return id != 0 && !IsScriptVariableProperty(id);
}

const char* OperatorFormat(std::uint32_t op)
{
    switch (op) {
    case 1: return "abs( %s )";
    case 2: return "%s / %s";
    case 3: return "noop %s";
    case 4: return "rand( %s, %s )";
    case 5: return "%s - %s";
    case 6: return "mod( %s, %s )";
    case 7: return "%s + %s";
    case 8: return "%s * %s";
    default: return "";
    }
}

std::string OperandText(std::uint32_t property, float constant)
{
    if (property != 0) {
        RefString name;
        if (!MasterProperty::GetPropertyName(property, name)) return "[Invalid Property]";
        return std::string("[") + name.CStr() + "]";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(constant));
    return text;
}

} // namespace

std::int32_t TruncateScriptFloat(float value)
{
    // Every float is exact in double precision, so the shared rule gives the same result.
    return TruncateToInt32(static_cast<double>(value));
}

float EvaluateScriptMath(std::uint32_t op, float left, float right)
{
    switch (op) {
    case 1: return std::fabs(left);
    // The magnitude is tested, so small divisors of either sign give 0: 1 / -0.0001 is 0, while 1
    // / 0.001 is about 1000.
    case 2: return std::fabs(right) <= kSmallestDivisor ? 0.0f : left / right;
    case 3: return left;
    case 4: return left == right ? left : RandomFloatInRange(left, right);
    case 5: return left - right;
    // The remainder takes the sign of the left operand: fmod(-7, 3) is -1. The divisor test keeps
    // a zero divisor from giving NaN.
    case 6: return std::fabs(right) <= kSmallestDivisor ? 0.0f : std::fmod(left, right);
    case 7: return left + right;
    case 8: return left * right;
    default: return 0.0f;
    }
}

// ---- the definition

ReflectedClass* MathScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "MathScriptNode");
        scriptnode::AddNodeBase<MathScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &MathScriptNode::persistent, &SetBoolFieldAccessors, "Persistent",
                 kPersistentProperty, kMathBoolType);
        // The operator's names come from data; the text form names it, a number still reads.
        AddField(builder, ReflectStorageKind::kEnum, &MathScriptNode::op,
                 &SetEnumFieldAccessors<MathScriptNode::kOperatorEnum>, "Operator", kOperatorProperty, kMathEnumType);
        AddField(builder, ReflectStorageKind::kFloat, &MathScriptNode::leftValue, &SetFloatFieldAccessors, "LHSValue",
                 kLeftValueProperty, kMathFloatType);
        AddField(builder, ReflectStorageKind::kFloat, &MathScriptNode::rightValue, &SetFloatFieldAccessors, "RHSValue",
                 kRightValueProperty, kMathFloatType);
        AddField(builder, ReflectStorageKind::kEnum, &MathScriptNode::leftProperty, &SetPropertyNameFieldAccessors,
                 "LHSProperty", kLeftPropertyProperty, kMathEnumType);
        AddField(builder, ReflectStorageKind::kEnum, &MathScriptNode::rightProperty, &SetPropertyNameFieldAccessors,
                 "RHSProperty", kRightPropertyProperty, kMathEnumType);
        builder.Finish();
    }
    return &description;
}

void MathScriptNode::GetDisplayText(RefString& out) const
{
    const std::string left = OperandText(leftProperty, leftValue);
    const std::string right = OperandText(rightProperty, rightValue);
    const std::string format = OperatorFormat(op);
    std::string text;
    // The forms take one or two operands, left first.
    const std::size_t first = format.find("%s");
    // The search runs over the format, not the text built so far, so a property name that contains
    // %s is not taken for a placeholder. In the rand form the placeholders are at 6 and 10: the
    // left operand goes in at 6, then come the comma and space from 8, the right operand, and the
    // rest from 12. An operator without a form leaves the text empty.
    if (first != std::string::npos) {
        text = format.substr(0, first) + left;
        const std::size_t second = format.find("%s", first + 2);
        if (second != std::string::npos)
            text += format.substr(first + 2, second - first - 2) + right + format.substr(second + 2);
        else
            text += format.substr(first + 2);
    }
    if (persistent) text = "[P] " + text;
    out = RefString(text.c_str());
}

void MathScriptNode::CollectPropertyIds(PropertyIDSet& out) const
{
    if (leftProperty != 0) out.Add(leftProperty);
    if (rightProperty != 0) out.Add(rightProperty);
}

const Buffer<ScriptPortSlot>* MathScriptNode::GetPortSlots() const
{
    static const Buffer<ScriptPortSlot> slots = scriptnode::FlowSlots(0, 0);
    return &slots;
}

bool MathScriptNode::CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const
{
    // Only the flow type gets a port. The return is true even when out is null, after another type
    // or a failed allocation, so a caller has to look at out.
    out = type == kScriptPortFlow ? new (std::nothrow) ScriptPort(kScriptPortFlow) : nullptr;
    return true;
}

float MathScriptNode::ReadOperand(PropertyID property, float constant, const ScriptRunContext& run) const
{
    if (property == 0) return constant;
    PropertyValue value;
    const bool read = ReadScriptRunProperty(property, run, value);
    // A named property without a value counts as 0; the constant does not take its place. With 6 /
    // R and no value for R, the divisor is 0 and so is the result.
    if (!read) return 0.0f;
    if (value.GetType() == PropertyType::Float) {
        float number = 0.0f;
        return value.GetFloat(number) ? number : 0.0f;
    }
    // Integers beyond 2^24 can be rounded by the conversion: 16777217 becomes 16777216.
    if (value.GetType() == PropertyType::Int) {
        std::int32_t number = 0;
        return value.GetInt(number) ? static_cast<float>(number) : 0.0f;
    }
    return 0.0f;
}

float MathScriptNode::Compute(const ScriptRunContext& run) const
{
    return EvaluateScriptMath(op, ReadOperand(leftProperty, leftValue, run),
                              ReadOperand(rightProperty, rightValue, run));
}

void MathScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                              ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (!run) {
        result = E_INVALIDARG;
        return;
    }
    auto* math = new (std::nothrow) MathScriptInstance(run, context);
    if (math == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = S_OK;
    const std::uint32_t started = math->Evaluate();
    if (persistent) {
        // A persistent instance is handed out even when no child is running, because it has to
        // stay alive to react to later changes.
        math->Subscribe();
        instance = math;
        return;
    }
    // No child is left running, so there is nothing to wait for: the instance is released and the
    // caller gets S_OK with a null instance.
    if (started == 0) {
        StopAndReleaseInstance(math);
        return;
    }
    FinishParentActivation(math, instance);
}

// ---- the instance

std::uint32_t MathScriptInstance::Evaluate()
{
    const auto* node = dynamic_cast<const MathScriptNode*>(GetDescription());
    if (node == nullptr || !GetRunContext() || IsStopped()) return 0;
    // A child started below can stop this instance; the reference keeps it alive until the method
    // is done with its members.
    ScriptRef<ScriptNodeInstance> hold(this);
    ++m_evaluations;
    ++GetScriptLogicNodeCounts().mathEvaluations;
    m_last = node->Compute(*GetRunContext());
    // The children get the result in a context of their own; the instance's stays as it was.
    ScriptRunContext::Holder own = GetRunContext();
    // Up to here own is a second holder of the instance's context, so this has to come before the
    // results are written.
    ScriptRunContext::MakeUnique(own);
    if (!own) return 0;
    PropertyCollection& properties = own->GetParams().properties;
    PropertyType type{};
    // A result is written only if the property table knows its property with the expected type;
    // otherwise the children do not receive it. A result of -3.5 goes out as the float -3.5 and
    // the integer -3.
    if (MasterProperty::GetPropertyTypeOf(MathScriptNode::kFloatResultProperty, type) && type == PropertyType::Float)
        properties.SetFloat(MathScriptNode::kFloatResultProperty, m_last);
    if (MasterProperty::GetPropertyTypeOf(MathScriptNode::kIntResultProperty, type) && type == PropertyType::Int)
        properties.SetInt(MathScriptNode::kIntResultProperty, TruncateScriptFloat(m_last));
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    // Without a tree node the method leaves before StopChildren, so children of an earlier
    // evaluation keep running.
    if (tree == nullptr) return 0;
    // A new evaluation replaces what the last one started.
    StopChildren(kReasonStop);
    ScriptChangeCounter counter;
    for (const ScriptTreeNode::ChildPort& port : tree->GetChildPorts()) {
        HRESULT result = S_OK;
        StartPortChildren(port, result, own, *this, &counter, false);
        // A child may have stopped this instance while it was being started; the remaining ports
        // are then not started.
        if (IsStopped()) break;
    }
    std::uint32_t started = 0;
    // Only children that are still running count: if three were started and two finished at once,
    // the answer is 1. Activate relies on this to drop an instance that has nothing to wait for.
    for (const ScriptRef<ScriptNodeInstance>& child : counter.started)
        if (!child->IsStopped()) ++started;
    return started;
}

void MathScriptInstance::Subscribe()
{
    const auto* node = dynamic_cast<const MathScriptNode*>(GetDescription());
    if (node == nullptr || !GetRunContext()) return;
    WorldEntity* entity = GetEntityByInstanceID(GetRunContext()->GetEntity());
    if (entity == nullptr) return;
    for (const PropertyID property : {node->leftProperty, node->rightProperty})
        if (IsListenable(property)) {
            EntityProperties::AddListener(entity, property, this, false);
            m_subscribed = true;
        }
}

void MathScriptInstance::OnOperandChanged(void* owner, PropertyID property)
{
    const auto* node = dynamic_cast<const MathScriptNode*>(GetDescription());
    // The zero test matters because a constant operand is stored as property 0: a notification
    // without an id would otherwise match it in the comparison below.
    if (node == nullptr || IsStopped() || !m_subscribed || property == 0) return;
    if (property != node->leftProperty && property != node->rightProperty) return;
    if (!GetRunContext() || owner != GetEntityByInstanceID(GetRunContext()->GetEntity())) return;
    Evaluate();
}

void MathScriptInstance::OnWatchedPropertyAdded(void* owner, const PropertyValue& value)
{
    OnOperandChanged(owner, value.GetPropertyID());
}

void MathScriptInstance::OnWatchedPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnOperandChanged(owner, newValue.GetPropertyID());
}

// Losing an operand is a change as well: once the value is gone ReadOperand gives 0, so L + 5
// falls to 5.
void MathScriptInstance::OnWatchedPropertyRemoved(void* owner, const PropertyValue& value)
{
    OnOperandChanged(owner, value.GetPropertyID());
}

void MathScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // The listeners were registered with this instance's address, so they have to go before the
    // instance does. The object is looked up again because it may no longer exist.
    if (m_subscribed && GetRunContext())
        if (WorldEntity* entity = GetEntityByInstanceID(GetRunContext()->GetEntity()))
            EntityProperties::RemoveAllListeners(entity, this);
    m_subscribed = false;
    ScriptParentInstance::OnStop(result, reason);
}
