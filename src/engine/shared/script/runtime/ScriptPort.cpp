#include "engine/shared/script/runtime/ScriptPort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"

namespace {
ScriptPortNameLookup& NameLookup()
{
    static ScriptPortNameLookup lookup = nullptr;
    return lookup;
}

std::string Format(const char* format, double a, double b = 0.0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The line a port's own checks report on: "   ... [<label>] <field>".
void ReportMissing(Buffer<RefString>& errors, const std::string& label, const char* field)
{
    const std::string line = "   ... [" + label + "] " + field;
    errors.Add(RefString::FromCString(line.c_str()));
}

void SerializeBool(Archive& archive, bool& value)
{
    archive.SerializeBool(value);
}
} // namespace

void SetScriptPortNameLookup(ScriptPortNameLookup lookup)
{
    NameLookup() = lookup;
}

std::string LookUpScriptPortName(std::uint32_t enumKey, std::uint32_t value)
{
    return NameLookup() != nullptr ? NameLookup()(enumKey, value) : std::string();
}

// ---------------------------------------------------------------- base

void ScriptPort::Serialize(Archive&) {}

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

ScriptPort* CreatePlainScriptPort(std::uint32_t type)
{
    return new (std::nothrow) ScriptPort(type);
}

void SortPortsByKind(Buffer<ScriptPort*>& ports)
{
    std::stable_sort(ports.begin(), ports.end(), [](const ScriptPort* a, const ScriptPort* b) {
        // Equal keys must not precede each other, or the order is not strict.
        return a->PrecedesByKind(*b) && !b->PrecedesByKind(*a);
    });
}

// ---------------------------------------------------------------- kinds

void RandomScriptPort::Serialize(Archive& archive)
{
    archive.SerializeUInt32(weight);
}

bool RandomScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<RandomScriptPort>(other)) same->weight = weight;
    return true;
}

std::string RandomScriptPort::GetDisplayText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "Weight %u", weight);
    return text;
}

void TimerScriptPort::Serialize(Archive& archive)
{
    SerializeFloat32(archive, time);
}

bool TimerScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<TimerScriptPort>(other)) same->time = time;
    return true;
}

std::string TimerScriptPort::GetDisplayText() const
{
    return Format("%.2fs", static_cast<double>(time));
}

bool TimerScriptPort::PrecedesByKind(const ScriptPort& other) const
{
    const auto* timer = dynamic_cast<const TimerScriptPort*>(&other);
    return timer != nullptr && time < timer->time;
}

void SequenceScriptPort::Serialize(Archive& archive)
{
    archive.SerializeUInt32(sequence);
}

bool SequenceScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    other.SetSequenceNumber(sequence);
    return true;
}

std::string SequenceScriptPort::GetDisplayText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(sequence));
    return text;
}

bool SequenceScriptPort::PrecedesByKind(const ScriptPort& other) const
{
    return sequence < other.GetSequenceNumber();
}

void RangeScriptPort::Serialize(Archive& archive)
{
    SerializeFloat32(archive, min);
    SerializeFloat32(archive, max);
}

bool RangeScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<RangeScriptPort>(other)) {
        same->min = min;
        same->max = max;
    }
    return true;
}

bool RangeScriptPort::Validate(Buffer<RefString>& errors) const
{
    if (!IsUnbounded() && min > max) {
        errors.Add(RefString::FromCString("Port has a min value greater than max!"));
        return true;
    }
    return false;
}

std::string DistanceCheckScriptPort::GetDisplayText() const
{
    std::string text = Format("%.2f", static_cast<double>(min));
    return text + (max < 0.0f ? std::string("+") : Format(" -> %.2f", static_cast<double>(max)));
}

std::string HeadingCheckScriptPort::GetDisplayText() const
{
    return Format("%.2f -> %.2f", static_cast<double>(min), static_cast<double>(max));
}

void ScriptletScriptPort::Serialize(Archive& archive)
{
    archive.SerializeString(parameterName);
}

bool ScriptletScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<ScriptletScriptPort>(other)) same->parameterName = parameterName;
    return true;
}

bool ScriptletScriptPort::PrecedesByKind(const ScriptPort& other) const
{
    const auto* scriptlet = dynamic_cast<const ScriptletScriptPort*>(&other);
    if (scriptlet == nullptr) return false;
    // Byte by byte, as unsigned characters.
    return std::strcmp(parameterName.CStr(), scriptlet->parameterName.CStr()) < 0;
}

bool ScriptletScriptPort::Validate(Buffer<RefString>& errors) const
{
    if (parameterName.IsEmpty()) {
        ReportMissing(errors, GetDisplayText(), "ParameterName");
        return true;
    }
    return false;
}

void ParameterTargetPort::Serialize(Archive& archive)
{
    archive.SerializeUInt32(name);
}

bool ParameterTargetPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<ParameterTargetPort>(other)) same->name = name;
    return true;
}

std::string ParameterTargetPort::GetDisplayText() const
{
    if (name == 0) return "[Please specify the parameter name.]";
    return "Parameter [" + LookUpScriptPortName(kPropertyNamesKey, name) + "]";
}

bool ParameterTargetPort::Validate(Buffer<RefString>& errors) const
{
    if (name == 0) {
        ReportMissing(errors, GetDisplayText(), "Name");
        return true;
    }
    return false;
}

void PropertyCheckScriptPort::Serialize(Archive& archive)
{
    SerializeFloat32(archive, rampOut);
    SerializeFloat32(archive, delay);
}

bool PropertyCheckScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<PropertyCheckScriptPort>(other)) {
        same->delay = delay;
        same->rampOut = rampOut;
    }
    return true;
}

void PropertyCheckTransitionScriptPort::Serialize(Archive& archive)
{
    PropertyCheckScriptPort::Serialize(archive);
    SerializeBool(archive, wait);
    SerializeFloat32(archive, rampIn);
}

bool PropertyCheckTransitionScriptPort::CopyTo(ScriptPort& other) const
{
    PropertyCheckScriptPort::CopyTo(other);
    if (auto* same = SameKind<PropertyCheckTransitionScriptPort>(other)) {
        same->wait = wait;
        same->rampIn = rampIn;
    }
    return true;
}

void MoveToStateScriptPort::Serialize(Archive& archive)
{
    std::uint32_t count = states.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Each state takes four bytes: a count beyond what is left is refused unread.
        if (count > archive.GetBytesLeft() / 4) {
            archive.SetError(E_FAIL);
            return;
        }
        if (!states.Resize(count, true)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    for (std::uint32_t i = 0; i < states.Count(); ++i)
        if (archive.SerializeUInt32(states[i]) == nullptr) {
            if (archive.IsReading()) states.Resize(0);
            return;
        }
}

bool MoveToStateScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<MoveToStateScriptPort>(other)) same->states = states;
    return true;
}

std::string MoveToStateScriptPort::GetDisplayText() const
{
    if (states.IsEmpty()) return "[Please specify a value]";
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
    if (!value.GetArraySize(count)) count = 0;
    if (!states.Resize(count, true)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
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

ValueScriptPort::ValueScriptPort(ScriptNodeDefinition* owner, std::uint32_t type) : ScriptPort(type), m_owner(owner)
{
    if (m_owner != nullptr) m_owner->AddValuePort(this);
}

ValueScriptPort::~ValueScriptPort()
{
    if (m_owner != nullptr) m_owner->RemoveValuePort(this);
}

bool ValueScriptPort::SetValueProperty(PropertyID id)
{
    if (id == 0) value = PropertyValue();
    if (value.GetPropertyID() == id) return true;
    return value.InitForProperty(id);
}

void ValueScriptPort::Serialize(Archive& archive)
{
    // A value read with a failure (an error, or a skipped checkpoint value) is not kept.
    const bool read = value.Serialize(archive);
    if (archive.IsReading() && (!read || archive.IsInError())) value = PropertyValue();
}

bool ValueScriptPort::CopyTo(ScriptPort& other) const
{
    ScriptPort::CopyTo(other);
    if (auto* same = SameKind<ValueScriptPort>(other)) same->value = value;
    return true;
}

std::string ValueScriptPort::GetDisplayText() const
{
    if (value.GetPropertyID() == 0) return "[L] [No Return Value]";
    RefString text;
    if (!value.GetValueText(text, false)) return "[L] ";
    return std::string("[L] ") + text.CStr();
}
