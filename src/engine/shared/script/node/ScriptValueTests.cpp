/*
 * Matches property values for conditions and switch ports, and gives the switch ports their stored
 * form, display text and properties. In a switch the type of the watched value picks the rule:
 * arrays can be matched by item count, instance ids can be tested for null, bit types go by the
 * operator, and other types need an equal value of the same type. The port selectors build on that
 * match and depend on port order. On the data side, a watched property is first turned into the
 * property its port values use, so that stored, shown and compared values agree.
 */
#include "engine/shared/script/node/ScriptValueTests.h"

#include "core/container/BitSet.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/ScriptListFieldText.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"

namespace {

// Both sides are compared in 64 bits, so a size above the int range does not turn negative. With
// three items and a wanted count of 5, op 1 and op 4 hold and op 2 fails. The switch rule ignores
// op and asks for equality.
bool CountEquals(const PropertyValue& array, const PropertyValue& count, std::uint32_t op, bool switchRule)
{
    std::uint32_t size = 0;
    std::int32_t wanted = 0;
    if (!array.GetArraySize(size) || !count.GetInt(wanted)) return false;
    const auto have = static_cast<std::int64_t>(size);
    if (switchRule) return have == wanted;
    switch (op) {
    case 1: return have <= wanted;
    case 2: return have >= wanted;
    case 3: return have != wanted;
    case 4: return have < wanted;
    case 5: return have == wanted;
    case 6: return have > wanted;
    default: return false;
    }
}

// For v = 6 and p = 3 the common bits are 2: op 1 fails since 2 is not 3, op 2 holds and op 3
// fails. With p = 0, op 1 holds for any v and op 2 for none.
bool BitsMatch(std::uint64_t v, std::uint64_t p, std::uint32_t op)
{
    switch (op) {
    case 1: return (v & p) == p;
    case 2: return (v & p) != 0;
    case 3: return v == p;
    default: return false;
    }
}

// Same operators as BitsMatch, for sets whose lengths may differ. A p with no bits set passes op 1
// and fails op 2, and op 2 looks no further than the shorter set. For op 3 the lengths must agree
// too: sets of 32 and 64 bits do not match even when the same bits are set.
bool BitArraysMatch(const BitSet& v, const BitSet& p, std::uint32_t op)
{
    switch (op) {
    case 1:
        for (std::uint32_t i = 0; i < p.BitCount(); ++i)
            if (p.Test(i) && !v.Test(i)) return false;
        return true;
    case 2:
        for (std::uint32_t i = 0; i < p.BitCount() && i < v.BitCount(); ++i)
            if (p.Test(i) && v.Test(i)) return true;
        return false;
    case 3:
        if (v.BitCount() != p.BitCount()) return false;
        for (std::uint32_t i = 0; i < p.BitCount(); ++i)
            if (p.Test(i) != v.Test(i)) return false;
        return true;
    default: return false;
    }
}

bool SameTypeEqual(const PropertyValue& a, const PropertyValue& b)
{
    return a.GetType() != PropertyType::None && a.GetType() == b.GetType() && a.EqualsValue(b);
}

} // namespace

bool PropertyConditionHolds(const PropertyValue& observed, const PropertyValue& compared, std::uint32_t op)
{
    // Tested first, so the default case of the switch below stands for op 6 alone.
    if (op < 1 || op > 6) return false;
    // Arrays leave before the type test because the other side is a number: what is compared is
    // the item count, not the items.
    if (observed.GetType() == PropertyType::Array) return CountEquals(observed, compared, op, false);
    if (observed.GetType() == PropertyType::None || observed.GetType() != compared.GetType()) return false;
    // Equality is settled once and comes before order: values that EqualsValue accepts are neither
    // less nor greater for op 4 and op 6, whatever IsLess or IsGreater says.
    const bool equal = observed.EqualsValue(compared);
    switch (op) {
    case 1: return equal || observed.IsLess(compared);
    case 2: return equal || observed.IsGreater(compared);
    case 3: return !equal;
    case 4: return !equal && observed.IsLess(compared);
    case 5: return equal;
    default: return !equal && observed.IsGreater(compared);
    }
}

bool SwitchValueMatches(const PropertyValue& value, const PropertyValue& portValue, std::uint32_t op)
{
    const PropertyType type = value.GetType();
    const PropertyType portType = portValue.GetType();
    switch (type) {
    case PropertyType::InstanceID: {
        // A bool in the port asks whether the id is null: true matches kInvalidEntityInstanceID
        // alone, false matches any other id.
        if (portType == PropertyType::Bool) {
            std::uint64_t id = 0;
            bool wantsNull = false;
            if (!value.GetInstanceID(id) || !portValue.GetBool(wantsNull)) return false;
            return (id == kInvalidEntityInstanceID) == wantsNull;
        }
        return portType == PropertyType::InstanceID && value.EqualsValue(portValue);
    }
    case PropertyType::Array:
        // An int in the port is a wanted item count, compared for equality whatever op says; an
        // array in the port is compared as a whole.
        if (portType == PropertyType::Int) return CountEquals(value, portValue, op, true);
        return portType == PropertyType::Array && value.EqualsValue(portValue);
    case PropertyType::Bitfield32: {
        std::uint32_t v = 0, p = 0;
        // Port bits of another width are no bits to test against.
        if (portType != PropertyType::Bitfield32 || !value.GetBitfield32(v) || !portValue.GetBitfield32(p))
            return false;
        return BitsMatch(v, p, op);
    }
    case PropertyType::Bitfield64: {
        std::uint64_t v = 0, p = 0;
        if (portType != PropertyType::Bitfield64 || !value.GetBitfield64(v) || !portValue.GetBitfield64(p))
            return false;
        return BitsMatch(v, p, op);
    }
    case PropertyType::BitSet: {
        BitSet v, p;
        if (portType != PropertyType::BitSet || !value.GetBitSet(v) || !portValue.GetBitSet(p)) return false;
        return BitArraysMatch(v, p, op);
    }
    default: return SameTypeEqual(value, portValue);
    }
}

ScriptPort* SelectSwitchValuePort(const std::vector<ScriptPort*>& ports, const PropertyValue& value,
                                  const SwitchNameReader* names)
{
    // An empty value selects nothing, not even the flow port used as a fallback below.
    if (value.GetType() == PropertyType::None) return nullptr;
    // The first port with a match wins, so port order decides between overlapping ports. Within a
    // port the stored values come before the named properties, which are read through names at
    // this moment; without a reader, or when a name cannot be read, they match nothing.
    for (ScriptPort* port : ports) {
        const auto* values = dynamic_cast<const SwitchScriptValuePort*>(port);
        if (values == nullptr) continue;
        for (const PropertyValue& entry : values->values)
            if (SwitchValueMatches(value, entry, values->op)) return port;
        if (names == nullptr) continue;
        for (const PropertyID name : values->names) {
            PropertyValue read;
            if (names->Read(name, read) && SwitchValueMatches(value, read, values->op)) return port;
        }
    }
    // The fallback search waits until the value ports have failed, so a flow port placed first
    // does not hide a match further on.
    for (ScriptPort* port : ports)
        if (port != nullptr && port->GetType() == kScriptPortFlow) return port;
    return nullptr;
}

ScriptPort* SelectSwitchTransitionPort(const std::vector<ScriptPort*>& ports, const PropertyValue& oldValue,
                                       const PropertyValue& newValue)
{
    constexpr std::uint32_t kEqual = 3;
    // Four passes go from exact to general: both ends exact, any start, any end, both open. For a
    // change from A to B with the ports Any to B, A to Any and A to B, pass 0 takes the last one;
    // without it, pass 1 takes Any to B. Within a pass the first fitting port wins. No match gives
    // null, as there is no fallback port here.
    for (int pass = 0; pass < 4; ++pass) {
        const bool anyFrom = pass == 1 || pass == 3;
        const bool anyTo = pass == 2 || pass == 3;
        for (ScriptPort* port : ports) {
            const auto* change = dynamic_cast<const SwitchScriptTransitionPort*>(port);
            if (change == nullptr || change->fromIsDefault != anyFrom || change->toIsDefault != anyTo) continue;
            if (!anyFrom && !SwitchValueMatches(oldValue, change->valueFrom, kEqual)) continue;
            if (!anyTo && !SwitchValueMatches(newValue, change->valueTo, kEqual)) continue;
            return port;
        }
    }
    return nullptr;
}

namespace {

// An instance id is shown by whether it is null, an array by its item count.
constexpr PropertyID kSwitchNullProperty = 534;
constexpr PropertyID kSwitchCountProperty = 1789;

std::string SwitchCountText(const PropertyValue& value)
{
    std::int32_t count = 0;
    value.GetInt(count);
    return "Count: " + std::to_string(count);
}

std::string SwitchValueText(const PropertyValue& value)
{
    RefString text;
    if (!value.GetValueText(text, false)) return std::string();
    return text.CStr();
}

} // namespace

std::string SwitchScriptValuePort::GetDisplayText() const
{
    if (values.IsEmpty() && names.IsEmpty()) return "[Please specify a value]";
    // With op 2, two plain values X and Y and one name N, the text is "AnyBits X OR Y OR [N]".
    // Names are shown by property name, since their values are read when a port is selected.
    std::string out = op == 1 ? "AllBits " : op == 2 ? "AnyBits " : op == 3 ? "= " : "?? ";
    bool first = true;
    const auto item = [&](const std::string& text) {
        if (!first) out += " OR ";
        first = false;
        out += text;
    };
    for (const PropertyValue& value : values) {
        bool flag = false;
        if (value.GetPropertyID() == kSwitchNullProperty) {
            item(value.GetBool(flag) && flag ? "Null" : "NotNull");
        } else if (value.GetPropertyID() == kSwitchCountProperty) {
            item(SwitchCountText(value));
        } else {
            const auto type = static_cast<std::uint32_t>(value.GetType());
            const bool enclosed = type == 18 || type == 14;
            item(enclosed ? "(" + SwitchValueText(value) + ")" : SwitchValueText(value));
        }
    }
    for (const PropertyID name : names) {
        RefString text;
        MasterProperty::GetPropertyName(name, text);
        item(std::string("[") + text.CStr() + "]");
    }
    return out;
}

std::string SwitchScriptTransitionPort::GetDisplayText() const
{
    const auto part = [](const PropertyValue& value, bool isDefault) -> std::string {
        // The flag comes first, so a stored value under a default end is not shown. An open start
        // and a null end give "[Any] -> IsNull".
        if (isDefault) return "[Any]";
        if (!value.IsBound()) return "[Invalid]";
        bool flag = false;
        if (value.GetPropertyID() == kSwitchNullProperty) return value.GetBool(flag) && flag ? "IsNull" : "IsNotNull";
        if (value.GetPropertyID() == kSwitchCountProperty) return SwitchCountText(value);
        return SwitchValueText(value);
    };
    return part(valueFrom, fromIsDefault) + " -> " + part(valueTo, toIsDefault);
}

// ---- the stored form of the switch ports

namespace {

constexpr auto kSwitchBoolType = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kSwitchEnumType = static_cast<std::uint32_t>(PropertyType::Enum);

void SerializeValueList(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& values = *static_cast<Buffer<PropertyValue>*>(value);
    if (!archive.IsReading()) {
        SerializeBuffer(archive, values);
        return;
    }
    // A cut or unreadable list leaves the port's values as they were.
    Buffer<PropertyValue> read;
    SerializeBuffer(archive, read);
    if (!archive.IsInError()) values = read;
}

// Property values have no text form here: a list with any element fails, and nothing is
// written for one (false, so that the loss is not taken for success).
bool ReadValueListText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadPropertyValueArray(*static_cast<Buffer<PropertyValue>*>(value), node);
}

bool WriteValueListText(void*, const void* value, PFileNode* node)
{
    return node != nullptr && static_cast<const Buffer<PropertyValue>*>(value)->IsEmpty();
}

bool ReadNameListText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadPropertyIdArray(*static_cast<Buffer<std::uint32_t>*>(value), node);
}

bool WriteNameListText(void*, const void* value, PFileNode* node)
{
    return WritePropertyIdArray(*static_cast<const Buffer<std::uint32_t>*>(value), node);
}

} // namespace

void SetValueListFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<Buffer<PropertyValue>>, &SerializeValueList);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<Buffer<PropertyValue>>,
                            &ReflectGetField<Buffer<PropertyValue>>, &ReadValueListText, &WriteValueListText);
}

void SetNameListFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<Buffer<std::uint32_t>>, &SerializeElementIdList);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<Buffer<std::uint32_t>>,
                            &ReflectGetField<Buffer<std::uint32_t>>, &ReadNameListText, &WriteNameListText);
}

namespace {

// The alias of the first value is stored empty; a value read with a property replaces the
// first value (or becomes it).
void SerializeValueAlias(void* object, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto* port = static_cast<SwitchScriptValuePort*>(object);
    auto& alias = *static_cast<PropertyValue*>(value);
    if (!archive.IsReading()) {
        // Something has to be written to keep the field's place in the stream; the first value
        // itself travels in the value list.
        PropertyValue empty;
        empty.Serialize(archive);
        return;
    }
    PropertyValue read;
    if (!read.Serialize(archive) || archive.IsInError() || port == nullptr) return;
    // The alias is emptied after a successful read, so it keeps no second copy of the first value.
    // A value without a property leaves the list as it is.
    alias = PropertyValue();
    if (read.GetPropertyID() == 0 || !read.IsBound()) return;
    if (port->values.IsEmpty())
        port->values.Add(read);
    else
        port->values[0] = read;
}

bool RefuseValueText(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    return false;
}

bool WriteNoValueText(void*, const void*, PFileNode* node)
{
    // Succeeds without touching the node, so the text form carries nothing for these fields; a
    // null node is the one failure.
    return node != nullptr;
}

// The archive side is the caller's choice: the alias needs the port object to reach its list,
// while the two transition values are serialized on their own. The text side is the same for both.
void SetStoredValueAccessors(ReflectedField& field, const char* name, ReflectElementSerializer serializer)
{
    field.SetAccessors(&ReflectTransferField<PropertyValue>, serializer);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<PropertyValue>, &ReflectGetField<PropertyValue>,
                            &RefuseValueText, &WriteNoValueText);
}

} // namespace

ReflectedClass* SwitchScriptValuePort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SwitchScriptValuePort");
        builder.AddBase(&PropertyCheckScriptPort::GetClassDescription,
                        ReflectBaseOffset<SwitchScriptValuePort, PropertyCheckScriptPort>());
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &SwitchScriptValuePort::values);
            SetValueListFieldAccessors(*f, "Values");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &SwitchScriptValuePort::names);
            SetNameListFieldAccessors(*f, "Names");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &SwitchScriptValuePort::valueAlias);
            // SerializeValueList replaces the whole list, so a first value set through this field
            // lasts only when it is read after Values; keep it declared below that field.
            SetStoredValueAccessors(*f, "Value", &SerializeValueAlias);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        // As with the condition port, the operator's names come from data.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kEnum)) {
            BindMemberAddress(*f, &SwitchScriptValuePort::op);
            SetEnumFieldAccessors<SwitchScriptValuePort::kOperatorEnum>(*f, "Operator");
            builder.BindProperty(kOperatorProperty, kSwitchEnumType);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

ReflectedClass* SwitchScriptTransitionPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SwitchScriptTransitionPort");
        builder.AddBase(&PropertyCheckTransitionScriptPort::GetClassDescription,
                        ReflectBaseOffset<SwitchScriptTransitionPort, PropertyCheckTransitionScriptPort>());
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &SwitchScriptTransitionPort::valueFrom);
            SetStoredValueAccessors(*f, "ValueFrom", &SerializeElementPropertyValue);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &SwitchScriptTransitionPort::valueTo);
            SetStoredValueAccessors(*f, "ValueTo", &SerializeElementPropertyValue);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool)) {
            BindMemberAddress(*f, &SwitchScriptTransitionPort::fromIsDefault);
            SetBoolFieldAccessors(*f, "FromIsDefault");
            builder.BindProperty(kFromIsDefaultProperty, kSwitchBoolType);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool)) {
            BindMemberAddress(*f, &SwitchScriptTransitionPort::toIsDefault);
            SetBoolFieldAccessors(*f, "ToIsDefault");
            builder.BindProperty(kToIsDefaultProperty, kSwitchBoolType);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

// ---- the switch ports' properties

namespace {

// These ids equal kSwitchNullProperty and kSwitchCountProperty above and must stay so: the display
// text recognises null tests and counts by the property of the stored value.
constexpr PropertyID kSwitchNullTestProperty = 534;
constexpr PropertyID kSwitchCountTestProperty = 1789;

// The property a switch port's values take for the watched one; false without a definition.
bool SwitchElementProperty(PropertyID& id)
{
    // 0 means that no property is watched and passes unchanged. Otherwise id is replaced for the
    // caller: a watched instance id property becomes 534 and an array property 1789, so the port's
    // values can hold a null flag or a count. Other types keep their id.
    if (id == 0) return true;
    PropertyType type{};
    if (!MasterProperty::GetPropertyTypeOf(id, type)) return false;
    if (type == PropertyType::InstanceID)
        id = kSwitchNullTestProperty;
    else if (type == PropertyType::Array)
        id = kSwitchCountTestProperty;
    return true;
}

bool RetypeValue(PropertyValue& value, PropertyID id)
{
    // A value already of this property is kept with its content. Otherwise it is emptied before
    // the new property is set up, so the old content is gone even when InitForProperty fails; id 0
    // leaves it empty.
    if (value.GetPropertyID() == id) return true;
    value = PropertyValue();
    return id == 0 || value.InitForProperty(id);
}

} // namespace

SwitchScriptValuePort::SwitchScriptValuePort(ScriptNodeDefinition* owner)
    : PropertyCheckScriptPort(kType), m_owner(owner)
{
    // Ports without an owner are allowed and register nowhere. With one, the port announces itself
    // here and takes itself out in its destructor, so that the owner is not left with a destroyed
    // port.
    if (m_owner != nullptr) m_owner->AddValuePort(this);
}

SwitchScriptValuePort::~SwitchScriptValuePort()
{
    if (m_owner != nullptr) m_owner->RemoveValuePort(this);
}

bool SwitchScriptValuePort::SetPropertyId(PropertyID id)
{
    if (!SwitchElementProperty(id)) return false;
    if (!values.IsEmpty() && values[0].GetPropertyID() == id && id != 0) return true;
    // Values of another property would not fit the new one, so the list starts empty; the names
    // stay.
    values.Clear();
    elementProperty = id;
    return true;
}

bool SwitchScriptValuePort::GetPropertyValue(std::uint32_t id, PropertyValue& out) const
{
    if (id == kValuesProperty) {
        // Without an element property the values have no type to be offered under. A failing
        // Append returns false with the earlier elements already in out.
        if (elementProperty == 0 || !out.InitForProperty(kValuesProperty)) return false;
        for (const PropertyValue& value : values)
            if (!out.Append(value)) return false;
        return true;
    }
    if (id == kNamesProperty) {
        if (!out.InitForProperty(kNamesProperty)) return false;
        for (const PropertyID name : names) {
            PropertyValue element;
            if (!element.InitForProperty(kNameElementProperty) ||
                !(element.SetEnum(name) || element.SetNameWord(name)) || !out.Append(element))
                return false;
        }
        return true;
    }
    return PropertyCheckScriptPort::GetPropertyValue(id, out);
}

bool SwitchScriptValuePort::SetPropertyValue(std::uint32_t id, const PropertyValue& value)
{
    std::uint32_t count = 0;
    if (id == kValuesProperty) {
        if (elementProperty == 0 || !value.GetArraySize(count)) return false;
        // Filled aside and assigned at the end, so one unreadable element leaves the port's values
        // as they were.
        Buffer<PropertyValue> read;
        if (!read.Resize(count, true)) return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (!value.GetArrayElement(i, read[i])) return false;
        values = read;
        return true;
    }
    if (id == kNamesProperty) {
        if (!value.GetArraySize(count)) return false;
        Buffer<PropertyID> read;
        if (!read.Resize(count, true)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            // An element that cannot be read or holds no id counts as 0 and keeps its place: an
            // enumeration of 7 followed by an int gives the list 7, 0. Values, in contrast, are
            // refused as a whole.
            read[i] = 0;
            if (value.GetArrayElement(i, element) &&
                (element.GetType() == PropertyType::Enum || element.GetType() == PropertyType::PropertyName))
                read[i] = element.GetWord32();
        }
        names = read;
        return true;
    }
    return PropertyCheckScriptPort::SetPropertyValue(id, value);
}

void SwitchScriptValuePort::AddExposedIds(Buffer<std::uint32_t>& ids) const
{
    // Without an element property neither list is offered. AddUnique keeps an id from appearing
    // twice when it is in ids already.
    if (elementProperty != 0) {
        ids.AddUnique(kValuesProperty);
        ids.AddUnique(kNamesProperty);
    }
    PropertyCheckScriptPort::AddExposedIds(ids);
}

SwitchScriptTransitionPort::SwitchScriptTransitionPort(ScriptNodeDefinition* owner)
    : PropertyCheckTransitionScriptPort(kType), m_owner(owner)
{
    if (m_owner != nullptr) m_owner->AddValuePort(this);
}

SwitchScriptTransitionPort::~SwitchScriptTransitionPort()
{
    if (m_owner != nullptr) m_owner->RemoveValuePort(this);
}

bool SwitchScriptTransitionPort::SetPropertyId(PropertyID id)
{
    // Both ends take the same element property. Setting the same property again keeps the stored
    // values, as RetypeValue changes nothing then.
    if (!SwitchElementProperty(id)) return false;
    if (!RetypeValue(valueFrom, id)) return false;
    return RetypeValue(valueTo, id);
}

bool SwitchScriptTransitionPort::GetPropertyValue(std::uint32_t id, PropertyValue& out) const
{
    if (id != kChangeProperty) return PropertyCheckTransitionScriptPort::GetPropertyValue(id, out);
    // The change is an array of two, start first and end second. valueFrom stands for both in the
    // test, because SetPropertyId types the two alike.
    if (!valueFrom.IsBound() || !out.InitForProperty(kChangeProperty)) return false;
    return out.Append(valueFrom) && out.Append(valueTo);
}

bool SwitchScriptTransitionPort::SetPropertyValue(std::uint32_t id, const PropertyValue& value)
{
    if (id != kChangeProperty) return PropertyCheckTransitionScriptPort::SetPropertyValue(id, value);
    std::uint32_t count = 0;
    PropertyValue from;
    PropertyValue to;
    // Extra elements are ignored, fewer than two are refused. Both ends are read before either is
    // stored, so the port does not end up with half a change.
    if (!value.GetArraySize(count) || count < 2 || !value.GetArrayElement(0, from) || !value.GetArrayElement(1, to))
        return false;
    valueFrom = from;
    valueTo = to;
    return true;
}

void SwitchScriptTransitionPort::AddExposedIds(Buffer<std::uint32_t>& ids) const
{
    if (valueFrom.IsBound()) ids.AddUnique(kChangeProperty);
    PropertyCheckTransitionScriptPort::AddExposedIds(ids);
}
