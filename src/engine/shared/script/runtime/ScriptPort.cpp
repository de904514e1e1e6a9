/*
 * Gives the ports their behaviour: display text, ordering, validation, copying and exposed
 * property values. The base class answers with neutral defaults, while kinds with reflected fields
 * hand the most derived object and its class description to the description-driven helpers.
 * Display names pass through one replaceable lookup function shared by the whole process. The
 * create functions at the end turn a port type into a new object; a value port enters itself in
 * its owner's list when constructed and leaves it when destroyed.
 */
#include "engine/shared/script/runtime/ScriptPort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"

namespace {
// The data's own names: a property's from the master property table, the rest from the
// enumeration mapper of the key. An unknown value or a missing table gives an empty name.
std::string DataNameOf(std::uint32_t enumKey, std::uint32_t value)
{
    RefString name;
    const bool found = enumKey == kPropertyNamesKey ? MasterProperty::GetPropertyName(value, name)
                                                    : EnumMapper::LookupName(enumKey, value, name);
    return found ? std::string(name.CStr()) : std::string();
}

ScriptPortNameLookup& NameLookup()
{
    // A function-local static is set up on first use, so the lookup is ready even for a caller
    // that runs during static initialisation.
    static ScriptPortNameLookup lookup = &DataNameOf;
    return lookup;
}

std::string Format(const char* format, double a, double b = 0.0)
{
    char text[96];
    // Text beyond 95 characters is cut, and the terminator is still written. A format with one
    // conversion simply leaves b unused, which the printf rules allow.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

void SetScriptPortNameLookup(ScriptPortNameLookup lookup)
{
    NameLookup() = lookup != nullptr ? lookup : &DataNameOf;
}

std::string LookUpScriptPortName(std::uint32_t enumKey, std::uint32_t value)
{
    return NameLookup()(enumKey, value);
}

// ---------------------------------------------------------------- base

void ScriptPort::Serialize(Archive&) {}

// The transition pointer is left alone: it names the record that adopted the other port, which
// copying does not change.
bool ScriptPort::CopyTo(ScriptPort& other) const
{
    other.m_type = m_type;
    other.order = order;
    return true;
}

std::string ScriptPort::GetDisplayText() const
{
    return "[" + LookUpScriptPortName(kPortTypeNamesKey, m_type) + "]";
}

// Two plain ports both answer true, which SortPortsByKind treats as equal, so they keep their
// order.
bool ScriptPort::PrecedesByKind(const ScriptPort&) const
{
    return true;
}

bool ScriptPort::Validate(Buffer<RefString>&) const
{
    return false;
}

bool ScriptPort::GetPropertyValue(std::uint32_t, PropertyValue&) const
{
    return false;
}
bool ScriptPort::SetPropertyValue(std::uint32_t, const PropertyValue&)
{
    return false;
}
void ScriptPort::AddExposedIds(Buffer<std::uint32_t>&) const {}

bool ParameterTargetPort::SetPropertyValue(std::uint32_t id, const PropertyValue& value)
{
    if (id != kNameProperty) return ScriptPort::SetPropertyValue(id, value);
    std::uint32_t word = 0;
    // The name is assigned only after the value has given its word, so a refused value leaves the
    // old name in place.
    if (!value.GetEnum(word)) return false;
    name = word;
    return true;
}

ScriptPort* CreatePlainScriptPort(std::uint32_t type)
{
    return new (std::nothrow) ScriptPort(type);
}

// The buffer must hold no null. Timers of 1.0 and 2.0 seconds answer true and false, so the first
// leads. A plain port against a timer leads as well, since the plain port answers true and the
// timer false for another kind.
void SortPortsByKind(Buffer<ScriptPort*>& ports)
{
    std::stable_sort(ports.begin(), ports.end(), [](const ScriptPort* a, const ScriptPort* b) {
        // Equal keys must not precede each other, or the order is not strict.
        return a->PrecedesByKind(*b) && !b->PrecedesByKind(*a);
    });
}

// ---------------------------------------------------------------- reflected forms

void ScriptPort::SerializeReflected(Archive& archive)
{
    // The cast to void* yields the address of the most derived object, the one GetDescription
    // describes; the ScriptPort part need not lie at that address.
    SerializeByDescription(dynamic_cast<void*>(this), GetDescription(), archive);
}

bool ScriptPort::CopyReflected(ScriptPort& other) const
{
    const ReflectedClass* description = GetDescription();
    // Each port class has one static description, so comparing the pointers compares the classes.
    // The order member is bound in none of the port descriptions, so this form does not carry it
    // over as the base CopyTo does.
    if (other.GetDescription() != description) return false;
    return CopyByDescription(dynamic_cast<void*>(const_cast<ScriptPort*>(this)), dynamic_cast<void*>(&other),
                             description);
}

bool ScriptPort::ValidateReflected(Buffer<RefString>& errors) const
{
    const RefString label = RefString::FromCString(GetDisplayText().c_str());
    return ValidateByDescription(dynamic_cast<void*>(const_cast<ScriptPort*>(this)), GetDescription(), errors, label);
}

// ---------------------------------------------------------------- kinds

std::string RandomScriptPort::GetDisplayText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "Weight %u", weight);
    return text;
}

std::string TimerScriptPort::GetDisplayText() const
{
    // A time of 1.5 shows as "1.50s".
    return Format("%.2fs", static_cast<double>(time));
}

bool TimerScriptPort::PrecedesByKind(const ScriptPort& other) const
{
    // Against any other kind the answer is false, as there is no time to compare with.
    const auto* timer = dynamic_cast<const TimerScriptPort*>(&other);
    return timer != nullptr && time < timer->time;
}

std::string SequenceScriptPort::GetDisplayText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(sequence));
    // Shown as a signed number, while PrecedesByKind compares the same word unsigned: 0xFFFFFFFF
    // shows as -1 but sorts last.
    return text;
}

bool SequenceScriptPort::PrecedesByKind(const ScriptPort& other) const
{
    // Kinds without a number of their own answer 0, and no unsigned number is below 0, so a
    // sequence port never claims to precede them.
    return sequence < other.GetSequenceNumber();
}

bool RangeScriptPort::Validate(Buffer<RefString>& errors) const
{
    // The field check runs first in every case, so one call can report a field problem and a
    // reversed range together.
    const bool fieldProblem = ValidateReflected(errors);
    // Equal bounds pass. A distance port with its default 0 and -1 is unbounded and skips the
    // comparison, which it would otherwise fail.
    if (!IsUnbounded() && min > max) {
        errors.Add(RefString::FromCString("Port has a min value greater than max!"));
        return true;
    }
    return fieldProblem;
}

std::string DistanceCheckScriptPort::GetDisplayText() const
{
    // A min of 2 with a max of 10 gives "2.00 -> 10.00"; with a max of -1 it gives "2.00+".
    std::string text = Format("%.2f", static_cast<double>(min));
    return text + (max < 0.0f ? std::string("+") : Format(" -> %.2f", static_cast<double>(max)));
}

std::string HeadingCheckScriptPort::GetDisplayText() const
{
    return Format("%.2f -> %.2f", static_cast<double>(min), static_cast<double>(max));
}

bool ScriptletScriptPort::PrecedesByKind(const ScriptPort& other) const
{
    const auto* scriptlet = dynamic_cast<const ScriptletScriptPort*>(&other);
    if (scriptlet == nullptr) return false;
    // Byte by byte, as unsigned characters.
    return std::strcmp(parameterName.CStr(), scriptlet->parameterName.CStr()) < 0;
}

std::string ParameterTargetPort::GetDisplayText() const
{
    if (name == 0) return "[Please specify the parameter name.]";
    return "Parameter [" + LookUpScriptPortName(kPropertyNamesKey, name) + "]";
}

bool PropertyCheckScriptPort::CopyTo(ScriptPort& other) const
{
    return CopyReflected(other);
}

std::string MoveToStateScriptPort::GetDisplayText() const
{
    if (states.IsEmpty()) return "[Please specify a value]";
    // Two states named A and B give "= [A] OR [B]".
    std::string text = "=";
    for (std::uint32_t i = 0; i < states.Count(); ++i) {
        text += i == 0 ? " " : " OR ";
        text += "[" + LookUpScriptPortName(kStateNamesKey, states[i]) + "]";
    }
    return text;
}

bool MoveToStateScriptPort::GetPropertyValue(std::uint32_t id, PropertyValue& out) const
{
    if (id != kStatesProperty) return ScriptPort::GetPropertyValue(id, out);
    // A failure further down can leave some elements already appended, so the contents of out
    // count only when the result is true.
    if (!out.InitForProperty(kStatesProperty)) return false;
    for (const std::uint32_t state : states) {
        PropertyValue element;
        // The state property is enumeration- or data-id typed.
        if (!element.InitForProperty(kStateProperty) || !(element.SetEnum(state) || element.SetNameWord(state)) ||
            !out.Append(element))
            return false;
    }
    return true;
}

bool MoveToStateScriptPort::SetPropertyValue(std::uint32_t id, const PropertyValue& value)
{
    if (id != kStatesProperty) return ScriptPort::SetPropertyValue(id, value);
    std::uint32_t count = 0;
    // A value that gives no array size is taken as an empty list and clears the states.
    if (!value.GetArraySize(count)) count = 0;
    if (!states.Resize(count, true)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // The word starts at 0 for each element, so one that cannot be read or has another type is
        // stored as 0 and the later states keep their positions.
        std::uint32_t word = 0;
        if (value.GetArrayElement(i, element) &&
            (element.GetType() == PropertyType::Enum || element.GetType() == PropertyType::PropertyName))
            if (!element.GetEnum(word)) element.GetNameWord(word);
        states[i] = word;
    }
    return true;
}

void MoveToStateScriptPort::AddExposedIds(Buffer<std::uint32_t>& ids) const
{
    ids.AddUnique(kStatesProperty);
    ScriptPort::AddExposedIds(ids);
}

// ---------------------------------------------------------------- value ports

ValueScriptPort::ValueScriptPort(ScriptNodeDefinition* owner, std::uint32_t type)
    : ReflectedScriptPort(type), m_owner(owner)
{
    // The derived constructor has not run yet, so during this call the object still acts as a
    // plain ValueScriptPort. A null owner is accepted and leaves the port unlisted.
    if (m_owner != nullptr) m_owner->AddValuePort(this);
}

ValueScriptPort::~ValueScriptPort()
{
    // Undoes the entry made in the constructor; without it the owner would keep a pointer to a
    // destroyed port.
    if (m_owner != nullptr) m_owner->RemoveValuePort(this);
}

// Asking again for the property the value already has keeps its contents; only a change of
// property initialises it anew.
bool ValueScriptPort::SetValueProperty(PropertyID id)
{
    if (id == 0) value = PropertyValue();
    if (value.GetPropertyID() == id) return true;
    return value.InitForProperty(id);
}

std::string ValueScriptPort::GetDisplayText() const
{
    if (value.GetPropertyID() == 0) return "[L] [No Return Value]";
    RefString text;
    if (!value.GetValueText(text, false)) return "[L] ";
    return std::string("[L] ") + text.CStr();
}

// ---------------------------------------------------------------- create-port operations

namespace {
// The game-callback and execute nodes differ only in ValuePort, which must be constructible from
// the node alone. The type is settled before construction, because constructing a value port
// already enters it in the node's list. The port is returned whatever SetValueProperty answers.
template <class ValuePort>
ScriptPort* CreateValueNodeTransitionPort(ScriptNodeDefinition* node, PropertyID returnProperty, std::uint32_t type)
{
    if (type == kScriptPortFlow) return CreatePlainScriptPort(type);
    if (type != kScriptPortValue) return nullptr;
    auto* port = new (std::nothrow) ValuePort(node);
    if (port != nullptr) port->SetValueProperty(returnProperty);
    return port;
}

// TargetPort sets its own type in its default constructor, so the requested type only selects the
// class.
template <class TargetPort> ScriptPort* CreateValueNodeTargetPort(std::uint32_t type)
{
    if (type == kScriptPortRunOn) return CreatePlainScriptPort(type);
    if (type != ParameterTargetPort::kTargetType) return nullptr;
    return new (std::nothrow) TargetPort;
}
} // namespace

ScriptPort* CreateGameCallbackTransitionPort(ScriptNodeDefinition* node, PropertyID returnProperty, std::uint32_t type)
{
    return CreateValueNodeTransitionPort<GameCallbackScriptPort>(node, returnProperty, type);
}

ScriptPort* CreateGameCallbackTargetPort(std::uint32_t type)
{
    return CreateValueNodeTargetPort<GameCallbackTargetPort>(type);
}

ScriptPort* CreateExecuteTransitionPort(ScriptNodeDefinition* node, PropertyID returnProperty, std::uint32_t type)
{
    return CreateValueNodeTransitionPort<ExecuteScriptPort>(node, returnProperty, type);
}

ScriptPort* CreateExecuteTargetPort(std::uint32_t type)
{
    return CreateValueNodeTargetPort<ExecuteTargetPort>(type);
}
