/*
 * Routes property reads and writes on script objects to one of two sources. TargetOf classifies
 * the object: one made from a data id is answered by its PropertyObject, another by the entity
 * layer through ScriptPropertyServices. Typed getters go through ScriptObjectGetProperty and then
 * compare the value's type, with no conversion between types. Typed setters go through
 * SetTypedValue, which builds a value for the property before handing it over. Without installed
 * services, everything that depends on the entity layer answers false.
 */
#include "engine/shared/interp/property/ScriptObjectProperties.h"

#include <cstring>

#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// Where a property request goes. At most one pointer is set; both null means the object has no
// properties to offer, and callers answer false.
struct Target {
    const PropertyObject* properties = nullptr; // made from a data id
    void* entity = nullptr;                     // bound engine object
};

Target TargetOf(const ScriptObject* o)
{
    Target t;
    // A descriptor marks a value object, whose payload is not a bound object and must not be cast
    // as one.
    if (o == nullptr || o->descriptor != nullptr || o->payload == nullptr) {
        return t;
    }
    // The payload is untyped, so this flag alone decides the cast. It has to agree with the
    // binding that RegisterScriptPropertyObjects installs, which makes a PropertyObject for data
    // ids.
    if ((o->flags & ReferenceTable::kFlagFromDataId) != 0) {
        t.properties = static_cast<const PropertyObject*>(o->payload);
    } else {
        t.entity = o->payload;
    }
    return t;
}

Target TargetOf(ScriptHandle handle)
{
    return TargetOf(ReferenceTable::Instance().Lookup(handle));
}

bool GetTypedWord(ScriptHandle handle, PropertyID id, PropertyType type, std::uint32_t& out)
{
    PropertyValue value;
    // The type must match exactly: asking for an Int on a UInt32 property fails. On failure out
    // keeps what the caller had in it.
    if (!ScriptObjectGetProperty(handle, id, value) || value.GetType() != type) {
        return false;
    }
    out = value.GetWord32();
    return true;
}

// An owning type's value: read is the payload's typed getter (which refuses another kind).
template <class Read> bool GetTypedPayload(ScriptHandle handle, PropertyID id, PropertyType type, Read&& read)
{
    PropertyValue value;
    if (!ScriptObjectGetProperty(handle, id, value) || value.GetType() != type) {
        return false;
    }
    // The payload word is reinterpreted as an address, which makes sense only for types that own a
    // payload, so the type check above has to come first. The local value stays in scope until
    // read has copied the result out.
    const auto* payload = reinterpret_cast<const PropertyPayload*>(value.GetPayloadWord());
    return payload != nullptr && read(*payload);
}

// The bound engine object of a script object not made from a data id (those are read-only).
void* WritableEntity(ScriptHandle handle)
{
    // Every write starts here, which is what keeps objects made from data ids read-only. For the
    // rest, TargetOf gives null for unknown handles, value objects and objects without a binding.
    const ScriptObject* o = ReferenceTable::Instance().Lookup(handle);
    if (o != nullptr && (o->flags & ReferenceTable::kFlagFromDataId) != 0) {
        return nullptr;
    }
    return TargetOf(handle).entity;
}

// Binds a value to the property, lets fill store the setter's value when the property has
// one of the accepted types, and hands it to the engine object.
template <class Fill>
bool SetTypedValue(ScriptHandle handle, PropertyID id, PropertyType type, PropertyType alternative, Fill&& fill)
{
    void* entity = WritableEntity(handle);
    ScriptPropertyServices* services = GetScriptPropertyServices();
    PropertyValue value;
    // The order matters: InitForProperty gives the value the type that belongs to id, the type
    // test relies on that, and fill may only write once the type is known to fit. A failure at any
    // step returns before the engine object is touched.
    if (entity == nullptr || services == nullptr || !value.InitForProperty(id) ||
        (value.GetType() != type && value.GetType() != alternative) || !fill(value)) {
        return false;
    }
    return services->SetEntityProperty(entity, value);
}

// Setter for values that fit one 32-bit word. The alternative is a second accepted type, used by
// the enum setter; the other callers leave it at None.
bool SetTyped(ScriptHandle handle, PropertyID id, PropertyType type, std::uint32_t word,
              PropertyType alternative = PropertyType::None)
{
    return SetTypedValue(handle, id, type, alternative, [&](PropertyValue& v) { return v.SetInlineWord(word); });
}

template <class Store> bool SetTypedPayload(ScriptHandle handle, PropertyID id, PropertyType type, Store&& store)
{
    return SetTypedValue(handle, id, type, PropertyType::None, [&](PropertyValue& v) {
        // The payload is made unique before store writes to it, so that other values sharing it do
        // not change as well. A refusal by store makes fill fail, and nothing is sent to the
        // engine object.
        PropertyPayload* payload = v.MakePayloadUnique();
        return payload != nullptr && store(*payload);
    });
}

std::uint32_t FloatWord(float f)
{
    std::uint32_t w;
    // Copies the bits instead of converting the number: 1.0f becomes 0x3F800000, where a cast
    // would give 1. memcpy also avoids the undefined behaviour of reading a float through an
    // integer pointer.
    std::memcpy(&w, &f, 4);
    return w;
}

} // namespace

bool ScriptObjectHasProperty(ScriptHandle handle, PropertyID id)
{
    const Target t = TargetOf(handle);
    // A data-id object is answered by its own table alone; a miss there does not go on to the
    // entity layer.
    if (t.properties != nullptr) {
        return t.properties->Has(id);
    }
    ScriptPropertyServices* services = GetScriptPropertyServices();
    return t.entity != nullptr && services != nullptr && services->HasEntityProperty(t.entity, id);
}

bool ScriptObjectGetProperty(ScriptHandle handle, PropertyID id, PropertyValue& out)
{
    // Lookup may find nothing; the null object then passes through TargetOf and ends as false.
    return ScriptObjectInqProperty(ReferenceTable::Instance().Lookup(handle), id, out);
}

bool ScriptObjectInqProperty(const ScriptObject* object, PropertyID id, PropertyValue& out)
{
    const Target t = TargetOf(object);
    if (t.properties != nullptr) {
        return t.properties->Inq(id, out);
    }
    ScriptPropertyServices* services = GetScriptPropertyServices();
    return t.entity != nullptr && services != nullptr && services->InqEntityProperty(t.entity, id, out);
}

bool ScriptObjectGetBool(ScriptHandle handle, PropertyID id, bool& out)
{
    std::uint32_t w = 0;
    if (!GetTypedWord(handle, id, PropertyType::Bool, w)) {
        return false;
    }
    // Any nonzero word reads as true, while the setter stores exactly 1 or 0.
    out = w != 0;
    return true;
}

bool ScriptObjectGetInt(ScriptHandle handle, PropertyID id, std::int32_t& out)
{
    std::uint32_t w = 0;
    if (!GetTypedWord(handle, id, PropertyType::Int, w)) {
        return false;
    }
    // The word is reinterpreted as signed, so 0xFFFFFFFF reads as -1; ScriptObjectSetInt does the
    // reverse.
    out = static_cast<std::int32_t>(w);
    return true;
}

bool ScriptObjectGetUInt(ScriptHandle handle, PropertyID id, std::uint32_t& out)
{
    return GetTypedWord(handle, id, PropertyType::UInt32, out);
}

bool ScriptObjectGetFloat(ScriptHandle handle, PropertyID id, float& out)
{
    std::uint32_t w = 0;
    if (!GetTypedWord(handle, id, PropertyType::Float, w)) {
        return false;
    }
    // The inverse of FloatWord: 0x3F800000 comes back as 1.0f.
    std::memcpy(&out, &w, 4);
    return true;
}

bool ScriptObjectGetEnum(ScriptHandle handle, PropertyID id, std::uint32_t& out)
{
    // Each attempt makes its own inquiry, so a PropertyName property is looked up twice before it
    // succeeds.
    return GetTypedWord(handle, id, PropertyType::Enum, out) ||
           GetTypedWord(handle, id, PropertyType::PropertyName, out);
}

bool ScriptObjectGetBitfield32(ScriptHandle handle, PropertyID id, std::uint32_t& out)
{
    return GetTypedWord(handle, id, PropertyType::Bitfield32, out);
}

bool ScriptObjectSetBool(ScriptHandle handle, PropertyID id, bool value)
{
    return SetTyped(handle, id, PropertyType::Bool, value ? 1u : 0u);
}

bool ScriptObjectSetInt(ScriptHandle handle, PropertyID id, std::int32_t value)
{
    return SetTyped(handle, id, PropertyType::Int, static_cast<std::uint32_t>(value));
}

bool ScriptObjectSetUInt(ScriptHandle handle, PropertyID id, std::uint32_t value)
{
    return SetTyped(handle, id, PropertyType::UInt32, value);
}

bool ScriptObjectSetFloat(ScriptHandle handle, PropertyID id, float value)
{
    return SetTyped(handle, id, PropertyType::Float, FloatWord(value));
}

bool ScriptObjectSetEnum(ScriptHandle handle, PropertyID id, std::uint32_t value)
{
    // InitForProperty settles which of the two types the value has; the word is stored the same
    // way for both.
    return SetTyped(handle, id, PropertyType::Enum, value, PropertyType::PropertyName);
}

bool ScriptObjectSetBitfield32(ScriptHandle handle, PropertyID id, std::uint32_t value)
{
    return SetTyped(handle, id, PropertyType::Bitfield32, value);
}

// --- Owning types ---------------------------------------------------------------------------

#define QORIN_SCRIPT_PROPERTY_ACCESSORS(Name, Type, Kind, Getter, Setter, InType)                                      \
    bool ScriptObjectGet##Name(ScriptHandle handle, PropertyID id, Type& out)                                          \
    {                                                                                                                  \
        return GetTypedPayload(handle, id, PropertyType::Kind,                                                         \
                               [&](const PropertyPayload& p) { return p.Getter(out); });                               \
    }                                                                                                                  \
    bool ScriptObjectSet##Name(ScriptHandle handle, PropertyID id, InType value)                                       \
    {                                                                                                                  \
        return SetTypedPayload(handle, id, PropertyType::Kind, [&](PropertyPayload& p) { return p.Setter(value); });   \
    }

// Each row defines one getter and one setter. The first argument completes the function names, the
// third is the property type both insist on, and the next two are the payload methods they call.
// The last is the setter's parameter type: plain 64-bit numbers go by value, larger types by const
// reference. A new row also needs its two declarations in the header. Time is the row whose names
// differ: it is held as a TimeStamp and read as a double.
QORIN_SCRIPT_PROPERTY_ACCESSORS(Int64, std::int64_t, Int64, GetInt64, SetInt64, std::int64_t)
QORIN_SCRIPT_PROPERTY_ACCESSORS(Vector3, Vec3, Vector3, GetVector3, SetVector3, const Vec3&)
QORIN_SCRIPT_PROPERTY_ACCESSORS(Color, Color, Color, GetColor, SetColor, const Color&)
QORIN_SCRIPT_PROPERTY_ACCESSORS(String, RefString, String, GetString, SetString, const RefString&)
QORIN_SCRIPT_PROPERTY_ACCESSORS(StringInfo, StringInfo, StringInfo, GetStringInfo, SetStringInfo, const StringInfo&)
QORIN_SCRIPT_PROPERTY_ACCESSORS(InstanceID, std::uint64_t, InstanceID, GetInstanceID, SetInstanceID, std::uint64_t)
QORIN_SCRIPT_PROPERTY_ACCESSORS(Position, Position, Position, GetPosition, SetPosition, const Position&)
QORIN_SCRIPT_PROPERTY_ACCESSORS(Time, double, TimeStamp, GetDouble, SetDouble, double)
QORIN_SCRIPT_PROPERTY_ACCESSORS(Bitfield64, std::uint64_t, Bitfield64, GetBits64, SetBits64, std::uint64_t)
QORIN_SCRIPT_PROPERTY_ACCESSORS(BitSet, BitSet, BitSet, GetBitSet, SetBitSet, const BitSet&)

#undef QORIN_SCRIPT_PROPERTY_ACCESSORS

// --- The bound engine object only ------------------------------------------------------------

bool ScriptObjectHasOwnProperty(ScriptHandle handle, PropertyID id)
{
    // WritableEntity is used for this query too, so a data-id object answers false even when its
    // table holds the property.
    void* entity = WritableEntity(handle);
    ScriptPropertyServices* services = GetScriptPropertyServices();
    return entity != nullptr && services != nullptr && services->HasOwnEntityProperty(entity, id);
}

bool ScriptObjectSetProperties(ScriptHandle handle, const PropertyCollection& values)
{
    void* entity = WritableEntity(handle);
    ScriptPropertyServices* services = GetScriptPropertyServices();
    // The collection goes over in one call with none of the type checks of the typed setters; the
    // result is whatever the services report.
    return entity != nullptr && services != nullptr && services->SetEntityProperties(entity, values);
}

bool ScriptInqPositionProperty(const Position& position, PropertyID id, PropertyValue& out)
{
    // No script object is involved in the three position reads: without services they answer false
    // and leave out unchanged.
    ScriptPropertyServices* services = GetScriptPropertyServices();
    return services != nullptr && services->InqPositionProperty(position, id, out);
}

bool ScriptInqTerrainProperty(const Position& position, PropertyID id, PropertyValue& out)
{
    ScriptPropertyServices* services = GetScriptPropertyServices();
    return services != nullptr && services->InqTerrainProperty(position, id, out);
}

bool ScriptInqLandblockRecordProperty(const Position& position, PropertyID id, PropertyValue& out)
{
    ScriptPropertyServices* services = GetScriptPropertyServices();
    return services != nullptr && services->InqLandblockRecordProperty(position, id, out);
}

bool HasEntityType(DID did)
{
    ScriptPropertyServices* services = GetScriptPropertyServices();
    // Asks the installed services, not the free GetEntityTypeDID, so without services every id
    // counts as having no type.
    return services != nullptr && services->GetEntityTypeDID(did) != InvalidDID;
}
