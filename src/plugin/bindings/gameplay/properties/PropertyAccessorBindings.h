// Property accessor bindings: the script methods that read or write one property of the world
// entity behind an entity script object (a getter such as item:GetQuantity(), "Has<N>",
// "Get<N>String", "Set<N>"). Each callable is a closure over CallBoundFunctor whose single bound
// value is one binding object, built per registered accessor and kept until the process ends
// (every copy of the closure points at it, and class tables outlive any one script).
//
// A call resolves self (call argument 1) to its native object, which must be an entity script
// object (an InstanceBoundObject: the native's layer is tested, not the script class, so every
// class whose native stands for an entity works whatever script base it has), else it raises
// "Invalid member function call."; an unbound object or one whose entity is not on the client
// raises "Invalid entity.". Nothing that needs releasing is held while an error is raised.
//
// Value kinds and the value types each accepts: float (9), int32 (15), enumeration word (2, 8,
// 18), uint32 (20), bool (21). A getter answers its registered default when the entity lacks the
// property or holds it with another type. Main thread only (a getter's value slot is shared).
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"
#include "plugin/runtime/NativeClosure.h"

class WorldEntity;

enum class PropertyValueKind : std::uint8_t { Float, Int32, EnumWord, UInt32, Bool };

template <PropertyValueKind Kind> struct PropertyKindValue;
template <> struct PropertyKindValue<PropertyValueKind::Float> { using Type = float; };
template <> struct PropertyKindValue<PropertyValueKind::Int32> { using Type = std::int32_t; };
template <> struct PropertyKindValue<PropertyValueKind::EnumWord> { using Type = std::uint32_t; };
template <> struct PropertyKindValue<PropertyValueKind::UInt32> { using Type = std::uint32_t; };
template <> struct PropertyKindValue<PropertyValueKind::Bool> { using Type = bool; };

// What every accessor binding holds: the one property it reads or writes.
class PropertyAccessorBinding : public NativeFunctor {
public:
    PropertyID GetPropertyID() const noexcept { return m_id; }

protected:
    explicit PropertyAccessorBinding(PropertyID id) : m_id(id) {}
    PropertyID m_id;
};

class PropertyHasBinding final : public PropertyAccessorBinding {
public:
    explicit PropertyHasBinding(PropertyID id) : PropertyAccessorBinding(id) {}
    std::int32_t Invoke(CallFrame* frame) override;
};

template <PropertyValueKind Kind> class PropertyGetBinding final : public PropertyAccessorBinding {
public:
    using Value = typename PropertyKindValue<Kind>::Type;
    PropertyGetBinding(PropertyID id, Value defaultValue) : PropertyAccessorBinding(id), m_default(defaultValue) {}
    std::int32_t Invoke(CallFrame* frame) override;
    Value GetDefault() const noexcept { return m_default; }

private:
    Value m_default;
    // Working storage of a call: overwritten by every call before it is read.
    Value m_slot{};
};

class PropertyGetStringBinding final : public PropertyAccessorBinding {
public:
    explicit PropertyGetStringBinding(PropertyID id) : PropertyAccessorBinding(id) {}
    std::int32_t Invoke(CallFrame* frame) override;
};

template <PropertyValueKind Kind> class PropertySetBinding final : public PropertyAccessorBinding {
public:
    explicit PropertySetBinding(PropertyID id) : PropertyAccessorBinding(id) {}
    std::int32_t Invoke(CallFrame* frame) override;
};

NativeClosure MakePropertyHasCallable(const PropertyID& id);
NativeClosure MakePropertyGetStringCallable(const PropertyID& id);
template <PropertyValueKind Kind>
NativeClosure MakePropertyGetCallable(const PropertyID& id, const typename PropertyKindValue<Kind>::Type& defaultValue);
template <PropertyValueKind Kind> NativeClosure MakePropertySetCallable(const PropertyID& id);

// The typed reads and writes the accessors use (exposed for the definition methods and tests).
// A read answers false, leaving out as it was, for a missing property or another value type.
bool GetEnumWordProperty(WorldEntity* entity, PropertyID id, std::uint32_t& out);
// Exactly one writer runs, the one of the definition's value type (2, 8 or 10, 18); false for
// any other type or no definition.
bool SetEnumWordProperty(WorldEntity* entity, PropertyID id, std::uint32_t word);
template <PropertyValueKind Kind>
bool ReadKindProperty(WorldEntity* entity, PropertyID id, typename PropertyKindValue<Kind>::Type& out);
template <PropertyValueKind Kind>
bool WriteKindProperty(WorldEntity* entity, PropertyID id, typename PropertyKindValue<Kind>::Type value);
