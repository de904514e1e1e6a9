// The class descriptions of the ports: each is built on the first call of its getter and lives
// until exit. A description lists the class's own fields, then names its base, so the archive
// form of a port is its own fields followed by the base's type word.
#include <cstdint>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/ScriptListFieldText.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

// BindProperty takes the value type as a 32-bit word, so the enumerators are converted once here.
constexpr auto kInteger = static_cast<std::uint32_t>(PropertyType::Int);
constexpr auto kFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kBoolean = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kEnumeration = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kText = static_cast<std::uint32_t>(PropertyType::String);

// The field binding of the property table: the property, its value type and, for an optional
// field, the mark that lets validation find it empty.
void Bind(DescribedClassBuilder& builder, std::uint32_t property, std::uint32_t type, bool optional)
{
    // The builder is not told which field is meant, so Bind has to be called between BeginField
    // and EndField of the field it concerns.
    builder.BindProperty(property, type);
    if (optional) builder.AddOptions(DescribedClassBuilder::kOptionOptional);
}

// Kinds that derive through ReflectedScriptPort, RangeScriptPort or another class between still
// name ScriptPort as their base here, because those classes have no description. The offset says
// where the ScriptPort part lies inside a Port, so that the base's fields can be found in the
// derived object.
template <class Port> void AddScriptPortBase(DescribedClassBuilder& builder)
{
    builder.AddBase(&ScriptPort::GetClassDescription, ReflectBaseOffset<Port, ScriptPort>());
}

// Opens, fills and closes one float field. Port is deduced from the member pointer and is
// therefore the class that declares the member: &RangeScriptPort::min gives RangeScriptPort, even
// while a distance port is being described.
template <class Port, class Member>
void AddFloatField(DescribedClassBuilder& builder, Member Port::*member, const char* name, std::uint32_t property,
                   bool optional)
{
    ReflectedField* f = builder.BeginField(ReflectStorageKind::kFloat);
    // With null there is no open field to fill or close, so the field is left out and the caller
    // goes on with the next one.
    if (f == nullptr) return;
    BindMemberAddress(*f, member);
    SetFloatFieldAccessors(*f, name);
    Bind(builder, property, kFloat, optional);
    builder.EndField();
}

// ---- the parameter name of the target ports: a property id, text as its name

bool ReadParameterName(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    // The accessor form passes the field as an untyped address. The cast holds because the only
    // field using this function is ParameterTargetPort::name, a 32-bit word.
    return ReadPropertyIdFromLeafChild(*static_cast<std::uint32_t*>(value), node);
}

bool WriteParameterName(void*, const void* value, PFileNode* node)
{
    return WritePropertyIdLeaf(*static_cast<const std::uint32_t*>(value), node);
}

// Serves both parameter target ports. Port matters only for the base offset; the field itself is
// bound through ParameterTargetPort, where it is declared.
template <class Port> ReflectedClass* BuildParameterTargetDescription(ReflectedClass& description, const char* name)
{
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, name);
        AddScriptPortBase<Port>(builder);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kEnum)) {
            BindMemberAddress(*f, &ParameterTargetPort::name);
            // The archive moves the id as a 32-bit word, while the text form goes through the two
            // name functions above.
            f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
            // The signed accessors fit the unsigned member because both are 32 bits wide.
            f->SetNamedAccessors(RefString("Name"), &SetFieldInt32, &GetFieldInt32, &ReadParameterName,
                                 &WriteParameterName);
            // The same number as ParameterTargetPort::kNameProperty, which SetPropertyValue
            // answers to; the two must stay equal for both routes to reach one property.
            Bind(builder, 1249, kEnumeration, false);
            builder.EndField();
        }
        // Finish is reached even when no field could be opened, so the description is then
        // completed with its base alone.
        builder.Finish();
    }
    return &description;
}

// ---- the returned value of the value ports

template <class Port> ReflectedClass* BuildValuePortDescription(ReflectedClass& description, const char* name)
{
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, name);
        AddScriptPortBase<Port>(builder);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ValueScriptPort::value);
            // No property is bound to this field: which one the value has is decided for each port
            // at run time by SetValueProperty.
            SetPropertyValueFieldAccessors(*f, "Value");
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

// ---- the states of the move-to-state port

// A failed read (a count beyond the bytes left, or a cut list) leaves the states as they were.
void SerializeElementStates(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& states = *static_cast<Buffer<std::uint32_t>*>(value);
    // One function serves both directions, and only reading needs the detour through a local
    // buffer, since writing does not change the states.
    if (!archive.IsReading()) {
        SerializeBuffer(archive, states);
        return;
    }
    Buffer<std::uint32_t> read;
    SerializeBuffer(archive, read);
    // The archive's error state is the only sign of failure used here, so it is tested after the
    // whole list has been read.
    if (!archive.IsInError()) states = read;
}

// One child per state, each named by the state enumeration; a name it lacks fails the read and
// keeps the states.
bool ReadStates(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    // A missing node is a failure, whereas a node without children is a valid empty list and
    // clears the states.
    if (node == nullptr) return false;
    Buffer<std::uint32_t> read;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        std::uint32_t state = 0;
        // The order of the two calls matters: a state is added only once its name has been found.
        // A failed Add also ends the read with the old states kept.
        if (!ReadEnumValueText(kStateNamesKey, node->GetChild(i), state) || !read.Add(state)) return false;
    }
    *static_cast<Buffer<std::uint32_t>*>(value) = read;
    return true;
}

bool WriteStates(void*, const void* value, PFileNode* node)
{
    // Uses the same enumeration key as ReadStates, so the names written are looked up in the same
    // enumeration when read back.
    return WriteEnumArray(kStateNamesKey, *static_cast<const Buffer<std::uint32_t>*>(value), node);
}

} // namespace

ReflectedClass* ScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScriptPort");
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kEnum)) {
            // The type word is private to ScriptPort and can be bound here because this getter is
            // a member of the class.
            BindMemberAddress(*f, &ScriptPort::m_type);
            f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

ReflectedClass* RandomScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "RandomScriptPort");
        AddScriptPortBase<RandomScriptPort>(builder);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kUInt)) {
            BindMemberAddress(*f, &RandomScriptPort::weight);
            SetIntFieldAccessors(*f, "weight");
            // The member is unsigned, yet the property's value type is the integer one; a change
            // to either has to keep both in mind.
            Bind(builder, 705, kInteger, true);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

ReflectedClass* TimerScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "TimerScriptPort");
        AddScriptPortBase<TimerScriptPort>(builder);
        // The last argument leaves the optional mark off, unlike for the weight of the random port
        // and the number of the sequence port.
        AddFloatField(builder, &TimerScriptPort::time, "time", 1102, false);
        builder.Finish();
    }
    return &description;
}

ReflectedClass* SequenceScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "SequenceScriptPort");
        AddScriptPortBase<SequenceScriptPort>(builder);
        // The order is the port's sequence number.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kUInt)) {
            // The field called Order in text is the sequence member. The order key every port
            // inherits is a different member, which no port description lists.
            BindMemberAddress(*f, &SequenceScriptPort::sequence);
            SetIntFieldAccessors(*f, "Order");
            Bind(builder, 1096, kInteger, true);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

ReflectedClass* DistanceCheckScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "DistanceCheckScriptPort");
        AddScriptPortBase<DistanceCheckScriptPort>(builder);
        // Both members are declared in RangeScriptPort, which has no description, so each range
        // kind lists them itself and binds them to properties of its own.
        AddFloatField(builder, &RangeScriptPort::min, "Min", 1479, false);
        AddFloatField(builder, &RangeScriptPort::max, "Max", 1556, false);
        builder.Finish();
    }
    return &description;
}

ReflectedClass* HeadingCheckScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "HeadingCheckScriptPort");
        AddScriptPortBase<HeadingCheckScriptPort>(builder);
        // The member and text names match those of the distance port, but the properties differ,
        // so the two kinds are checked against different table entries. That min does not exceed
        // max is checked in RangeScriptPort::Validate, as a single field's binding cannot express
        // it.
        AddFloatField(builder, &RangeScriptPort::min, "Min", 131, false);
        AddFloatField(builder, &RangeScriptPort::max, "Max", 220, false);
        builder.Finish();
    }
    return &description;
}

ReflectedClass* ScriptletScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScriptletScriptPort");
        AddScriptPortBase<ScriptletScriptPort>(builder);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kString)) {
            // This text is also the port's display text and its sort key in PrecedesByKind, so
            // reading another name can change where the port is sorted.
            BindMemberAddress(*f, &ScriptletScriptPort::parameterName);
            SetTextFieldAccessors(*f, "ParameterName");
            Bind(builder, 1561, kText, false);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

ReflectedClass* GameCallbackTargetPort::GetClassDescription()
{
    // The static stands in the getter, not in the shared template, so each class owns a
    // description. CopyReflected compares their addresses and can thus tell a game-callback target
    // port from an execute one, although their fields are the same.
    static ReflectedClass description;
    return BuildParameterTargetDescription<GameCallbackTargetPort>(description, "GameCallbackTargetPort");
}

ReflectedClass* ExecuteTargetPort::GetClassDescription()
{
    static ReflectedClass description;
    return BuildParameterTargetDescription<ExecuteTargetPort>(description, "ExecuteTargetPort");
}

ReflectedClass* PropertyCheckScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "PropertyCheckScriptPort");
        AddScriptPortBase<PropertyCheckScriptPort>(builder);
        // These entries are what CopyTo works from: a field added to the class but not listed here
        // would not be copied.
        AddFloatField(builder, &PropertyCheckScriptPort::rampOut, "RampOut", 1169, true);
        AddFloatField(builder, &PropertyCheckScriptPort::delay, "Delay", 535, true);
        builder.Finish();
    }
    return &description;
}

ReflectedClass* PropertyCheckTransitionScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "PropertyCheckTransitionScriptPort");
        // The base named here is PropertyCheckScriptPort, not ScriptPort, so RampOut comes from
        // that description and the type word from the one below it.
        builder.AddBase(&PropertyCheckScriptPort::GetClassDescription,
                        ReflectBaseOffset<PropertyCheckTransitionScriptPort, PropertyCheckScriptPort>());
        // Delay is declared again, over the same member and property as in the base.
        AddFloatField(builder, &PropertyCheckScriptPort::delay, "Delay", 535, true);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kBool)) {
            // The storage kind and the accessors have to fit the member: wait is a bool, so the
            // 32-bit accessors used elsewhere would reach past it.
            BindMemberAddress(*f, &PropertyCheckTransitionScriptPort::wait);
            SetBoolFieldAccessors(*f, "Wait");
            Bind(builder, 462, kBoolean, true);
            builder.EndField();
        }
        AddFloatField(builder, &PropertyCheckTransitionScriptPort::rampIn, "RampIn", 1168, true);
        builder.Finish();
    }
    return &description;
}

ReflectedClass* MoveToStateScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "MoveToStateScriptPort");
        AddScriptPortBase<MoveToStateScriptPort>(builder);
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &MoveToStateScriptPort::states);
            // The transfer, set and get accessors treat the whole buffer as one value; only the
            // archive and text forms go through the state functions above.
            f->SetAccessors(&ReflectTransferField<Buffer<std::uint32_t>>, &SerializeElementStates);
            f->SetNamedAccessors(RefString("States"), &ReflectSetField<Buffer<std::uint32_t>>,
                                 &ReflectGetField<Buffer<std::uint32_t>>, &ReadStates, &WriteStates);
            // The field is closed without a bound property. Property 781 is served by the port's
            // own GetPropertyValue and SetPropertyValue, so the description takes no part in
            // exposing it.
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

ReflectedClass* GameCallbackScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    // The field list comes from the shared template, so a field added there changes the archive
    // form of the execute value port as well.
    return BuildValuePortDescription<GameCallbackScriptPort>(description, "GameCallbackScriptPort");
}

ReflectedClass* ExecuteScriptPort::GetClassDescription()
{
    static ReflectedClass description;
    // The name and the separate static are what set this description apart from that of the
    // game-callback value port.
    return BuildValuePortDescription<ExecuteScriptPort>(description, "ExecuteScriptPort");
}
