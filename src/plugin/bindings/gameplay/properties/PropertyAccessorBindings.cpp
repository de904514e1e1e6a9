/*
 * Implements the closures that scripts call to test, read, print or write one property of an
 * entity. A Make function asks the process-wide BindingKeeper for a shared binding object and
 * wraps it in a closure. On a call, Invoke first resolves self to a live entity through
 * RequireEntity, which raises a script error on failure, and then goes through the typed helpers,
 * which compare the value's type before touching its contents. Enumeration words are the exception
 * to the one-kind-one-type rule: they pick their accessor from the value type at run time.
 */
#include "plugin/bindings/gameplay/properties/PropertyAccessorBindings.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <lua.hpp>

#include "core/math/CheckedTruncate.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"
#include "plugin/bindings/glue/MemberCallThunk.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// Every binding object made, freed when the process ends: nothing frees them before, since any
// copy of a callable may still point at its object (and they stay reachable, for the leak check).
// Every plug-in state binds the same accessors, so one object serves each kind of binding,
// property and default: a new set for every state grew the process with each plug-in loaded.
class BindingKeeper {
public:
    ~BindingKeeper()
    {
        // Objects are stored as void pointers, so each entry carries the function that deletes it
        // as its real type.
        for (const Entry& entry : m_entries) entry.destroy(entry.object);
    }
    // Bindings without a default use 0 for the bits. This cannot clash with a getter whose default
    // is zero, because the binding's type is part of the key.
    template <class T> T* Get(PropertyID id)
    {
        return Find<T>(id, 0, [id] { return new T(id); });
    }
    template <class T, class Value> T* Get(PropertyID id, Value defaultValue)
    {
        static_assert(sizeof(Value) <= sizeof(std::uint64_t));
        // Cleared first, because a default may fill fewer than eight bytes and the rest must
        // compare equal for equal defaults.
        std::uint64_t bits = 0;
        // The key holds the default's bytes rather than its numeric value, so 0.0f and -0.0f get
        // separate bindings and even a NaN default keeps the map's ordering valid.
        std::memcpy(&bits, &defaultValue, sizeof defaultValue);
        return Find<T>(id, bits, [id, defaultValue] { return new T(id, defaultValue); });
    }

private:
    struct Entry {
        void* object;
        void (*destroy)(void*);
    };
    using Key = std::tuple<std::type_index, PropertyID, std::uint64_t>;
    // Returns the object already made for this type, id and default, or makes and records one. The
    // cast back from void is sound because the key includes T, so an entry found under it was
    // stored as a T.
    template <class T, class Make> T* Find(PropertyID id, std::uint64_t bits, Make make)
    {
        const Key key{std::type_index(typeid(T)), id, bits};
        if (const auto found = m_shared.find(key); found != m_shared.end()) return static_cast<T*>(found->second);
        T* object = make();
        // The lambda captures nothing, which lets it convert to the plain function pointer in
        // Entry while still knowing T.
        m_entries.push_back(Entry{object, [](void* p) { delete static_cast<T*>(p); }});
        m_shared.emplace(key, object);
        return object;
    }
    // Owns the objects; m_shared only points at them, so deletion goes through this list alone.
    std::vector<Entry> m_entries;
    std::map<Key, void*> m_shared;
};

BindingKeeper& Keeper()
{
    // Built on the first request and destroyed at process exit, so registration does not depend on
    // the order of static initialisation.
    static BindingKeeper keeper;
    return keeper;
}

enum class SelfStatus { Ok, InvalidCall, InvalidEntity };

// Self is the bottom of the call's frame; the stack is read directly, so no reference is held
// when the caller raises.
SelfStatus ResolveSelf(CallFrame* frame, WorldEntity*& entity)
{
    // Cleared up front, so any status other than Ok leaves the caller with a null entity.
    entity = nullptr;
    LuaStack* stack = frame->GetStack();
    const int top = lua_gettop(stack->GetState());
    LuaObject* native = ReadObjectArgument(stack, 1, top, plugin_class_keys::kObject);
    // The cast gives null both for a null native and for a native of another kind, so one test
    // below covers both.
    auto* object = dynamic_cast<InstanceBoundObject*>(native);
    if (object == nullptr) return SelfStatus::InvalidCall;
    if (!object->IsBound()) return SelfStatus::InvalidEntity;
    // The object keeps an instance id, not a pointer, and the entity is looked up anew on every
    // call, since it may have gone since the last one.
    entity = GetEntityByInstanceID(object->GetInstanceID());
    return entity != nullptr ? SelfStatus::Ok : SelfStatus::InvalidEntity;
}

WorldEntity* RequireEntity(CallFrame* frame)
{
    WorldEntity* entity = nullptr;
    // The two error cases have no break: the code counts on RaiseError not returning. Code after
    // this call can therefore use the entity without a null test.
    switch (ResolveSelf(frame, entity)) {
    case SelfStatus::InvalidCall: frame->GetState()->RaiseError("Invalid member function call.");
    case SelfStatus::InvalidEntity: frame->GetState()->RaiseError("Invalid entity.");
    case SelfStatus::Ok: break;
    }
    return entity;
}

PropertyType DefinitionType(PropertyID id)
{
    PropertyValue value;
    // A property without a definition reports None, which SetEnumWordProperty's switch sends to
    // its default and refuses.
    if (!value.InitForProperty(id)) return PropertyType::None;
    return value.GetType();
}

// Looks at the type of the value the entity actually holds, not at the definition. The getter runs
// only after an exact match, so out keeps its content on a missing property or another type.
template <class T> bool ReadTyped(WorldEntity* entity, PropertyID id, PropertyType type, bool (PropertyValue::*get)(T&) const, T& out)
{
    PropertyValue value;
    if (!EntityProperties::Inq(entity, id, value) || value.GetType() != type) return false;
    return (value.*get)(out);
}

// Builds a fresh value from the property's definition instead of reading the entity's current one.
// The entity is touched last, once the type matches and the value has accepted the word.
template <class T> bool WriteTyped(WorldEntity* entity, PropertyID id, PropertyType type, bool (PropertyValue::*set)(T), T word)
{
    PropertyValue value;
    if (!value.InitForProperty(id) || value.GetType() != type) return false;
    if (!(value.*set)(word)) return false;
    return EntityProperties::Set(entity, value);
}

template <PropertyValueKind Kind> typename PropertyKindValue<Kind>::Type ConvertArgument(CallFrame* frame)
{
    lua_State* L = frame->GetStack()->GetState();
    // Self is argument 1, so the new value is argument 2. A call without it writes false or 0
    // rather than raising an error.
    const bool present = lua_gettop(L) >= 2;
    if constexpr (Kind == PropertyValueKind::Bool) {
        // Lua truth applies: only nil and false give false, so passing 0 or an empty string writes
        // true.
        return present && lua_toboolean(L, 2) != 0;
    } else {
        // lua_tonumber accepts numeric strings, so "12" gives 12, and yields 0 for anything it
        // cannot convert.
        const double number = present ? lua_tonumber(L, 2) : 0.0;
        if constexpr (Kind == PropertyValueKind::Float)
            return static_cast<float>(number);
        else if constexpr (Kind == PropertyValueKind::Int32)
            return TruncateToInt32(number);
        else
            return TruncateToUInt32Bits(number);
    }
}

// Both integer kinds go out as Lua numbers without a sign change: an unsigned 4294967295 reaches
// the script as that number, not as -1.
template <PropertyValueKind Kind> void PushKindValue(lua_State* L, typename PropertyKindValue<Kind>::Type value)
{
    if constexpr (Kind == PropertyValueKind::Bool)
        lua_pushboolean(L, value ? 1 : 0);
    else
        lua_pushnumber(L, static_cast<lua_Number>(value));
}

// Keeps a property the entity lacks apart from a value that has no text, since the caller raises a
// different error for each.
enum class TextStatus { Ok, NoValue, NoText };

TextStatus PropertyText(WorldEntity* entity, PropertyID id, RefString& out)
{
    PropertyValue value;
    value.InitForProperty(id);
    if (!EntityProperties::Inq(entity, id, value)) return TextStatus::NoValue;
    const PropertyType type = value.GetType();
    // These two types may have a display string, which is preferred. If it is missing or empty,
    // before or after conversion, control drops to the plain value text below.
    if (type == PropertyType::Enum || type == PropertyType::PropertyName) {
        StringInfo display;
        RefWString wide;
        if (value.GetEnumStringInfo(display) && display.GetText(wide, false) && !wide.IsEmpty()) {
            RefString::ConvertFromWide(wide.CStr(), out, 65001);
            if (!out.IsEmpty()) return TextStatus::Ok;
        }
    }
    return value.GetValueText(out, false) ? TextStatus::Ok : TextStatus::NoText;
}

} // namespace

// Switches on the type of the held value, because the three accepted types keep their word behind
// different getters.
bool GetEnumWordProperty(WorldEntity* entity, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!EntityProperties::Inq(entity, id, value)) return false;
    switch (value.GetType()) {
    case PropertyType::HashedName: return value.GetNameWord(out);
    case PropertyType::Enum: return value.GetEnum(out);
    case PropertyType::Bitfield32: return value.GetBitfield32(out);
    default: return false;
    }
}

// PropertyName shares SetEnum with Enum but needs its own case, because WriteTyped compares the
// exact type it is given.
bool SetEnumWordProperty(WorldEntity* entity, PropertyID id, std::uint32_t word)
{
    switch (DefinitionType(id)) {
    case PropertyType::HashedName: return WriteTyped(entity, id, PropertyType::HashedName, &PropertyValue::SetNameWord, word);
    case PropertyType::Enum: return WriteTyped(entity, id, PropertyType::Enum, &PropertyValue::SetEnum, word);
    case PropertyType::PropertyName: return WriteTyped(entity, id, PropertyType::PropertyName, &PropertyValue::SetEnum, word);
    case PropertyType::Bitfield32: return WriteTyped(entity, id, PropertyType::Bitfield32, &PropertyValue::SetBitfield32, word);
    default: return false;
    }
}

// The branch is chosen at compile time, so the type of out always fits the getter named in it.
// Each kind but EnumWord accepts exactly one value type.
template <PropertyValueKind Kind>
bool ReadKindProperty(WorldEntity* entity, PropertyID id, typename PropertyKindValue<Kind>::Type& out)
{
    if constexpr (Kind == PropertyValueKind::Float)
        return ReadTyped(entity, id, PropertyType::Float, &PropertyValue::GetFloat, out);
    else if constexpr (Kind == PropertyValueKind::Int32)
        return ReadTyped(entity, id, PropertyType::Int, &PropertyValue::GetInt, out);
    else if constexpr (Kind == PropertyValueKind::EnumWord)
        return GetEnumWordProperty(entity, id, out);
    else if constexpr (Kind == PropertyValueKind::UInt32)
        return ReadTyped(entity, id, PropertyType::UInt32, &PropertyValue::GetUInt, out);
    else
        return ReadTyped(entity, id, PropertyType::Bool, &PropertyValue::GetBool, out);
}

template <PropertyValueKind Kind>
bool WriteKindProperty(WorldEntity* entity, PropertyID id, typename PropertyKindValue<Kind>::Type value)
{
    if constexpr (Kind == PropertyValueKind::Float)
        return WriteTyped(entity, id, PropertyType::Float, &PropertyValue::SetFloat, value);
    else if constexpr (Kind == PropertyValueKind::Int32)
        return WriteTyped(entity, id, PropertyType::Int, &PropertyValue::SetInt, value);
    else if constexpr (Kind == PropertyValueKind::EnumWord)
        return SetEnumWordProperty(entity, id, value);
    else if constexpr (Kind == PropertyValueKind::UInt32)
        return WriteTyped(entity, id, PropertyType::UInt32, &PropertyValue::SetUInt, value);
    else
        return WriteTyped(entity, id, PropertyType::Bool, &PropertyValue::SetBool, value);
}

std::int32_t PropertyHasBinding::Invoke(CallFrame* frame)
{
    WorldEntity* entity = RequireEntity(frame);
    // Tests presence only, not type: Has can answer true while the getter still gives its default
    // because the value has another type.
    lua_pushboolean(frame->GetStack()->GetState(), EntityProperties::Has(entity, m_id) ? 1 : 0);
    return 1;
}

template <PropertyValueKind Kind> std::int32_t PropertyGetBinding<Kind>::Invoke(CallFrame* frame)
{
    WorldEntity* entity = RequireEntity(frame);
    // The binding is shared by all closures with the same kind, id and default, so the slot is
    // reset to keep an earlier call's value, perhaps from another entity, out of this one.
    m_slot = Value{};
    // A failed read is not an error for the script. With a default of 5, an entity lacking the
    // property answers 5.
    if (!ReadKindProperty<Kind>(entity, m_id, m_slot)) m_slot = m_default;
    PushKindValue<Kind>(frame->GetStack()->GetState(), m_slot);
    return 1;
}

// Unlike the plain getter this has no default to fall back on, so a missing property raises an
// error.
std::int32_t PropertyGetStringBinding::Invoke(CallFrame* frame)
{
    WorldEntity* entity = RequireEntity(frame);
    TextStatus status = TextStatus::Ok;
    {
        RefString text;
        status = PropertyText(entity, m_id, text);
        // Lua makes its own copy of the string, so text may be destroyed at the end of this block.
        if (status == TextStatus::Ok) lua_pushstring(frame->GetStack()->GetState(), text.CStr());
    }
    // The text and the value are gone before an error leaves the call.
    if (status == TextStatus::NoValue) frame->GetState()->RaiseError("Unable to get the property value");
    if (status == TextStatus::NoText) frame->GetState()->RaiseError("Unable to convert the property value to a string.");
    return 1;
}

template <PropertyValueKind Kind> std::int32_t PropertySetBinding<Kind>::Invoke(CallFrame* frame)
{
    WorldEntity* entity = RequireEntity(frame);
    // Self is resolved before the argument is converted, so a bad self raises its error first. The
    // script gets no return value, whether or not the write was accepted.
    WriteKindProperty<Kind>(entity, m_id, ConvertArgument<Kind>(frame));
    return 0;
}

// Two registrations of the same id yield closures over the same binding object, which is why a
// binding must hold nothing specific to one class or one script state.
NativeClosure MakePropertyHasCallable(const PropertyID& id)
{
    return BindFunctor(Keeper().Get<PropertyHasBinding>(id));
}

NativeClosure MakePropertyGetStringCallable(const PropertyID& id)
{
    return BindFunctor(Keeper().Get<PropertyGetStringBinding>(id));
}

// The default takes part in the sharing: the same id registered with defaults 0 and 1 gets two
// binding objects.
template <PropertyValueKind Kind>
NativeClosure MakePropertyGetCallable(const PropertyID& id, const typename PropertyKindValue<Kind>::Type& defaultValue)
{
    return BindFunctor(Keeper().Get<PropertyGetBinding<Kind>>(id, defaultValue));
}

template <PropertyValueKind Kind> NativeClosure MakePropertySetCallable(const PropertyID& id)
{
    return BindFunctor(Keeper().Get<PropertySetBinding<Kind>>(id));
}

// The template bodies are in this .cpp, so each kind must be instantiated here for other
// translation units to link. The Register instantiations in LuaPropertyRegistrar.cpp depend on the
// two Make functions in this list.
#define QORIN_PROPERTY_KIND(KIND)                                                                                     \
    template class PropertyGetBinding<KIND>;                                                                          \
    template class PropertySetBinding<KIND>;                                                                          \
    template bool ReadKindProperty<KIND>(WorldEntity*, PropertyID, PropertyKindValue<KIND>::Type&);                   \
    template bool WriteKindProperty<KIND>(WorldEntity*, PropertyID, PropertyKindValue<KIND>::Type);                   \
    template NativeClosure MakePropertyGetCallable<KIND>(const PropertyID&, const PropertyKindValue<KIND>::Type&);    \
    template NativeClosure MakePropertySetCallable<KIND>(const PropertyID&);
QORIN_PROPERTY_KIND(PropertyValueKind::Float)
QORIN_PROPERTY_KIND(PropertyValueKind::Int32)
QORIN_PROPERTY_KIND(PropertyValueKind::EnumWord)
QORIN_PROPERTY_KIND(PropertyValueKind::UInt32)
QORIN_PROPERTY_KIND(PropertyValueKind::Bool)
#undef QORIN_PROPERTY_KIND
