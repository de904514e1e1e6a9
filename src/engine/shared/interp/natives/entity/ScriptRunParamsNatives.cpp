// Natives of the script run parameters (script type 184): the run flags one bit at a time,
// the two objects of the run, its channel override, mode and tag, and the property
// collection handed to the script. The value type is contributed here with its natives.
#include <cstring>

#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"

namespace interp_natives {

namespace script_run_params_natives {

// The handle lookup in Params and the registration at the end both use this number, so they have
// to change together. 184 is 0xB8, the high half of each row id in the table.
inline constexpr std::uint32_t kScriptRunParamsType = 184;

// Slot 1 carries the run parameters for every native here. Null means the handle did not resolve
// to type 184, and the callers answer Error before they touch a field.
ScriptRunParams* Params(InterpCallContext* c) { return ResolveArgumentHandleAs<ScriptRunParams>(c, 1, kScriptRunParamsType); }

const PropertyCollection* CollectionArg(InterpCallContext* c)
{
    return ResolveArgumentHandleAs<PropertyCollection>(c, 2, kPropertyCollectionType);
}

// Reads back the bits that SetFirstWord stores: a script that passed the word 0x3F800000 there
// gets 1.0 here.
NativeStatus Intensity(InterpCallContext* c)
{
    const ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, params->intensity);
}

// The word arrives as the script passed it; the intensity keeps its bits.
NativeStatus SetFirstWord(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    const std::uint32_t word = InterpArgWord(c, 2);
    // The bytes are copied, not converted: 0x3F800000 becomes 1.0f, where an assignment from the
    // integer would store 1065353216.0f.
    std::memcpy(&params->intensity, &word, sizeof word);
    return ReturnFromNative(c);
}

// The answer is the integer 0 or 1. With flags 0x42, bit 6 gives (0x42 >> 6) & 1 = 1 and bit 0
// gives 0.
template <std::uint32_t kBit> NativeStatus FlagBit(InterpCallContext* c)
{
    const ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    return ReturnInt(c, (params->flags >> kBit) & 1u);
}

// Changes one bit and leaves the others alone. For bit 3 the mask is 0x8: true turns flags 0x01
// into 0x09, false turns 0x09 back into 0x01. kBit has to stay below 32, the width of the shifted
// 1u.
template <std::uint32_t kBit> NativeStatus SetFlagBit(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    if (InterpArgBool(c, 2))
        params->flags |= 1u << kBit;
    else
        params->flags &= ~(1u << kBit);
    return ReturnFromNative(c);
}

// The member is a template argument, so each instantiation is a plain function that fits a table
// row.
template <InstanceID ScriptRunParams::* kMember> NativeStatus ObjectId(InterpCallContext* c)
{
    const ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c, params->*kMember, InterpTag::Int64);
}

// The 64-bit id fills slots 2 and 3, which is why its rows use Checked<3> where the one-word
// setters use Checked<2>. The id is stored as passed, with no entity lookup.
template <InstanceID ScriptRunParams::* kMember> NativeStatus SetObjectId(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    params->*kMember = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}

// Combines the collection of slot 2 into the embedded one; no result.
template <void (*kCombine)(PropertyCollection&, const PropertyCollection&)> NativeStatus CombineProperties(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    const PropertyCollection* other = CollectionArg(c);
    // Both handles are checked before anything is combined, so a bad argument leaves the embedded
    // collection unchanged.
    if (params == nullptr || other == nullptr) return NativeStatus::Error;
    // The source is a temporary copy, a different object from the collection being written. It
    // ends with this statement, so a kCombine function must not keep a reference to it.
    kCombine(params->properties, PropertyCollection(*other));
    return ReturnFromNative(c);
}

// These three wrappers give the collection's member functions the one signature that
// CombineProperties accepts as a template argument.
void ReplaceWith(PropertyCollection& self, const PropertyCollection& other) { self.Assign(other); }
void AddAbsent(PropertyCollection& self, const PropertyCollection& other) { self.AddMissingFrom(other); }
void CopyEveryValue(PropertyCollection& self, const PropertyCollection& other) { self.CopyValuesFrom(other, true); }

// Two kinds of failure stay apart: a handle that does not resolve stops the call with Error, while
// a refusal by Set reaches the script as false.
NativeStatus SetProperty(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (params == nullptr || value == nullptr) return NativeStatus::Error;
    return ReturnBool(c, params->properties.Set(*value));
}

// Slot 2 is the property's key and slot 3 a property value the script already holds, which Get
// fills in place.
NativeStatus CopyProperty(InterpCallContext* c)
{
    const ScriptRunParams* params = Params(c);
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (params == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, params->properties.Get(InterpArgWord(c, 2), *target));
}

// The result carries the type number that CollectionArg expects, so a script can pass it as slot 2
// of the combining natives.
NativeStatus PropertiesCopy(InterpCallContext* c)
{
    const ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    return ReturnNewValue(c, kPropertyCollectionType, &params->properties);
}

NativeStatus PropertyCount(InterpCallContext* c)
{
    const ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(params->properties.Count()));
}

NativeStatus SetTag(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    params->tag = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetMode(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    // The mode is signed, so the word 0xFFFFFFFF is stored as -1.
    params->mode = static_cast<std::int32_t>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// Channel, priority and whether the run may be interrupted; channel 0 drops the override.
NativeStatus SetChannel(InterpCallContext* c)
{
    ScriptRunParams* params = Params(c);
    if (params == nullptr) return NativeStatus::Error;
    // Channel 0 has no branch here; dropping the override is left to SetChannelOverride.
    params->SetChannelOverride(InterpArgWord(c, 2), static_cast<std::int32_t>(InterpArgWord(c, 3)), InterpArgBool(c, 4));
    return ReturnFromNative(c);
}

// The low half of an id is the native's number, which does not follow the flag bits: natives 7 and
// 8 set bits 3 and 4, while 11 and 12 set bits 1 and 2. Look the bit up here instead of deriving
// it from the number.
constexpr NativeRow kScriptRunParamsRows[] = {
    {0x00B80001, Checked<1, Intensity>},
    {0x00B80002, Checked<2, SetFirstWord>},
    {0x00B80003, Checked<1, FlagBit<0>>},
    {0x00B80004, Checked<2, SetFlagBit<0>>},
    {0x00B80005, Checked<1, ObjectId<&ScriptRunParams::target>>},
    {0x00B80006, Checked<3, SetObjectId<&ScriptRunParams::target>>},
    {0x00B80007, Checked<2, SetFlagBit<3>>},
    {0x00B80008, Checked<2, SetFlagBit<4>>},
    {0x00B80009, Checked<1, FlagBit<1>>},
    {0x00B8000A, Checked<3, SetObjectId<&ScriptRunParams::secondObject>>},
    {0x00B8000B, Checked<2, SetFlagBit<1>>},
    {0x00B8000C, Checked<2, SetFlagBit<2>>},
    {0x00B8000D, Checked<2, CombineProperties<&ReplaceWith>>},
    {0x00B8000E, Checked<2, CombineProperties<&AddAbsent>>},
    {0x00B8000F, Checked<2, CombineProperties<&CopyEveryValue>>},
    {0x00B80010, Checked<2, SetProperty>},
    {0x00B80011, Checked<3, CopyProperty>},
    {0x00B80012, Checked<1, PropertiesCopy>},
    {0x00B80013, Checked<2, SetFlagBit<5>>},
    {0x00B80014, Checked<2, SetFlagBit<6>>},
    {0x00B80015, Checked<1, FlagBit<6>>},
    {0x00B80016, Checked<1, PropertyCount>},
    {0x00B80017, Checked<2, SetTag>},
    {0x00B80018, Checked<2, SetMode>},
    {0x00B80019, Checked<4, SetChannel>},
};

} // namespace script_run_params_natives

// The span only views the table, which has static storage, so it stays valid after the return.
std::span<const NativeRow> ScriptRunParamsNativeRows() { return script_run_params_natives::kScriptRunParamsRows; }

void RegisterScriptRunParamsValueType()
{
    ContributeEngineValueType(MakeByValueDescriptor<ScriptRunParams>(script_run_params_natives::kScriptRunParamsType));
}

} // namespace interp_natives
