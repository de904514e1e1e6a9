/*
 * Wraps the routed property calls in typed helpers. Writers bind a PropertyValue to an id, fill it
 * if the type fits and hand it to EntityProperties::Set; readers fetch a value and check its type
 * before unpacking it. The AccountProperties calls go to the provider with a key the caller
 * already has, instead of deriving it from an entity. On top of these sit the fixed-id properties,
 * the entity name with its placeholder, an append into a nested collection, and a callback that
 * runs scriptlets through an installed function pointer.
 */
#include "engine/shared/entity/EntityPropertyShortcuts.h"

#include "core/math/Vec3.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace entity_property_shortcuts_detail {

// Null until installed; the callback below then reports its bool as false without running
// anything.
EntityScriptletRunner g_scriptletRunner = nullptr;

// kind is compared only after GetSourceKind has succeeded, so a missing table or an unknown id
// answers false.
bool IsAccountProperty(PropertyID id)
{
    std::uint32_t kind = 0;
    MasterProperty* table = MasterProperty::Get();
    return table != nullptr && table->GetSourceKind(id, kind) && kind == kPropertySourceAccount;
}

// Both types keep their value as an inline word, so writers can treat them alike.
bool IsEnumType(PropertyType type)
{
    return type == PropertyType::Enum || type == PropertyType::PropertyName;
}

} // namespace entity_property_shortcuts_detail

using namespace entity_property_shortcuts_detail;

namespace EntityProperties {

// The vector is unpacked into a local first, so out changes only once every check has passed.
bool InqVector(WorldEntity* entity, PropertyID id, float out[3])
{
    PropertyValue value;
    if (!Inq(entity, id, value) || value.GetType() != PropertyType::Vector3) return false;
    const PropertyPayload* payload = value.GetPayload();
    Vec3 v;
    if (payload == nullptr || !payload->GetVector3(v)) return false;
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    return true;
}

// Only an exact UInt32 is accepted; other integer types are refused, not converted.
bool InqUInt(WorldEntity* entity, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!Inq(entity, id, value) || value.GetType() != PropertyType::UInt32) return false;
    out = value.GetWord32();
    return true;
}

bool SetFloat(WorldEntity* entity, PropertyID id, float v, std::uint32_t flags)
{
    PropertyValue value;
    value.InitForProperty(id);
    if (value.GetType() == PropertyType::Float) value.SetFloat(v);
    return Set(entity, value, flags);
}

bool SetEnum(WorldEntity* entity, PropertyID id, std::uint32_t v, std::uint32_t flags)
{
    PropertyValue value;
    value.InitForProperty(id);
    if (IsEnumType(value.GetType())) value.SetInlineWord(v);
    return Set(entity, value, flags);
}

// If no payload of its own can be had, the text is dropped and the value is still passed to Set as
// it was bound.
bool SetObject(WorldEntity* entity, PropertyID id, const RefString& object, std::uint32_t flags)
{
    PropertyValue value;
    value.InitForProperty(id);
    if (value.GetType() == PropertyType::String) {
        // The bound default may be shared with the property's definition: store into a copy.
        if (PropertyPayload* payload = value.MakePayloadUnique()) payload->SetString(object);
    }
    return Set(entity, value, flags);
}

} // namespace EntityProperties

namespace AccountProperties {

// The id is checked before the provider is looked up. The caller picks typeMask here, whereas
// EntityProperties::Has passes a fixed 255.
bool Has(const RefString& key, PropertyID id, std::uint32_t typeMask)
{
    if (!IsAccountProperty(id)) return false;
    InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider();
    return provider && provider->Has(key, id, typeMask);
}

bool Inq(const RefString& key, PropertyID id, PropertyValue& out, std::uint32_t typeMask)
{
    if (!IsAccountProperty(id)) return false;
    InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider();
    return provider && provider->Inq(key, id, out, typeMask);
}

// Passes the id on without checking its kind; MarkFlagged is the variant that checks first.
bool Remove(const RefString& key, PropertyID id, std::uint32_t word)
{
    InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider();
    return provider && provider->Remove(key, id, word);
}

// The flag travels as the word argument of Remove, and for a property of another kind the provider
// is not called.
bool MarkFlagged(const RefString& key, PropertyID id, std::uint32_t flag)
{
    return IsAccountProperty(id) && Remove(key, id, flag);
}

// Takes the kind from the value itself, so the value must be bound to its property beforehand.
bool Set(const RefString& key, const PropertyValue& value, std::uint32_t word)
{
    if (value.GetSourceKind() != kPropertySourceAccount) return false;
    InterfaceHolder<CAccountPropertyProvider> provider = GetAccountPropertyProvider();
    return provider && provider->Set(key, value, word);
}

} // namespace AccountProperties

bool SetVectorProperty(WorldEntity* entity, PropertyID id, float x, float y, float z, std::uint32_t extra)
{
    PropertyValue value;
    value.InitForProperty(id);
    // The payload is made unique before writing for the same reason as in SetObject: the default
    // may be shared with the definition.
    if (value.GetType() == PropertyType::Vector3)
        if (PropertyPayload* payload = value.MakePayloadUnique()) payload->SetVector3(Vec3(x, y, z));
    return EntityProperties::Set(entity, value, extra);
}

bool SetStringInfoProperty(WorldEntity* entity, PropertyID id, const StringInfo& text, std::uint32_t extra)
{
    PropertyValue value;
    value.InitForProperty(id);
    if (value.GetType() == PropertyType::StringInfo)
        if (PropertyPayload* payload = value.MakePayloadUnique()) payload->SetStringInfo(text);
    return EntityProperties::Set(entity, value, extra);
}

bool SetBitfieldProperty(WorldEntity* entity, PropertyID id, std::uint32_t bits, std::uint32_t extra)
{
    PropertyValue value;
    value.InitForProperty(id);
    // A bitfield is stored inline, so there is no payload to copy first.
    if (value.GetType() == PropertyType::Bitfield32) value.SetInlineWord(bits);
    return EntityProperties::Set(entity, value, extra);
}

bool SetProperty28(WorldEntity* entity, std::uint32_t value)
{
    return SetBitfieldProperty(entity, 28, value, 0);
}

bool SetProperty105(WorldEntity* entity, std::uint32_t value)
{
    return SetBitfieldProperty(entity, 105, value, 0);
}

bool SetProperty583(WorldEntity* entity, bool value)
{
    return SetBoolProperty(entity, 583, value, 0);
}

std::uint32_t GetProperty2717(WorldEntity* entity)
{
    // This starting value is the answer whenever the getter writes nothing; the two float getters
    // below use 1.0 in the same way.
    std::uint32_t value = 12;
    GetIntPropertyEnum(entity, 2717, value);
    return value;
}

float GetProperty1440(WorldEntity* object)
{
    float value = 1.0f;
    GetFloatProperty(object, 1440, value);
    return value;
}

float GetProperty274(WorldEntity* object)
{
    float value = 1.0f;
    GetFloatProperty(object, 274, value);
    return value;
}

// Property 852 must hold a StringInfo; any other type counts as having no name.
bool InqEntityNameProperty(WorldEntity* entity, StringInfo& out)
{
    PropertyValue value;
    if (!EntityProperties::Inq(entity, 852, value) || value.GetType() != PropertyType::StringInfo) return false;
    const PropertyPayload* payload = value.GetPayload();
    return payload != nullptr && payload->GetStringInfo(out);
}

StringInfo& GetEntityName(StringInfo& out, WorldEntity* entity)
{
    // Cleared first so that nothing of the caller's earlier text can remain. The same object is
    // returned, which lets the call be used inside an expression.
    out = StringInfo();
    if (!InqEntityNameProperty(entity, out)) out.SetLiteral(RefWString(u"I have no name!"), false);
    return out;
}

bool GetLocalPlayerName(StringInfo& out)
{
    // Starting from the invalid id catches the case where no player id gets written. Once the
    // entity is found the answer is true even if it has no name, and out then holds the
    // placeholder.
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    if (id == kInvalidEntityInstanceID) return false;
    WorldEntity* entity = GetEntityByInstanceID(id);
    if (entity == nullptr) return false;
    GetEntityName(out, entity);
    return true;
}

// An unnamed entity gives the placeholder text here too, because the name comes from
// GetEntityName.
RefWString& GetEntityNameText(RefWString& out, WorldEntity* entity)
{
    StringInfo name;
    GetEntityName(name, entity);
    name.GetLiteralText(out, false);
    return out;
}

// Works from the outside in and then writes back outward. With value 7 and no 1072 in holder, set
// and list start as their bound defaults, 7 goes into element, element into list, list into set,
// and set into holder.
void AppendToNestedList(std::uint32_t value, PropertyCollection& holder)
{
    PropertyValue set;
    set.InitForProperty(1072);
    PropertyValue list;
    list.InitForProperty(769);
    PropertyValue element;
    element.InitForProperty(603);
    const PropertyValue* stored = holder.Find(1072);
    if (stored != nullptr && stored->GetType() == PropertyType::Struct) {
        set.Assign(*stored);
        // The result of Get is not looked at; the Array test below decides whether list can take
        // an element.
        if (const PropertyCollection* nested = set.GetSubCollection()) nested->Get(769, list);
    }
    if (IsEnumType(element.GetType())) element.SetInlineWord(value);
    if (list.GetType() == PropertyType::Array) {
        // The list's payload may be shared with a definition or with the stored value, so it needs
        // its own copy before the append changes it.
        list.MakePayloadUnique();
        list.Append(element);
    }
    if (set.GetType() == PropertyType::Struct) {
        if (PropertyCollection* nested = set.GetWritableSubCollection()) nested->Set(769, list);
    }
    // set is a local value, so the change reaches holder only through this call.
    holder.Set(set);
}

bool RunScriptletPropertyCallback(WorldEntity* entity, const PropertyCollection& parameters, ScriptRunParams&,
                                  PropertyValue& out)
{
    // out is bound to 403 and set to false before the parameters are checked, so it is usable even
    // when this returns false.
    out.InitForProperty(403);
    if (out.GetType() == PropertyType::Bool) out.SetBool(false);
    const PropertyValue* scriptlet = parameters.Find(798);
    if (scriptlet == nullptr || !IsEnumType(scriptlet->GetType())) return false;
    // The return value and out say different things. With a valid 798 and a runner that fails, or
    // none installed, the method returns true while out stays false. The runner is called before
    // the type of out is tested, so the scriptlet runs even if 403 is not a bool.
    if (g_scriptletRunner != nullptr && g_scriptletRunner(entity, *scriptlet) && out.GetType() == PropertyType::Bool)
        out.SetBool(true);
    return true;
}

// Replaces any earlier runner; passing null removes it.
void SetEntityScriptletRunner(EntityScriptletRunner runner)
{
    g_scriptletRunner = runner;
}
bool HasEntityScriptletRunner() noexcept { return g_scriptletRunner != nullptr; }
