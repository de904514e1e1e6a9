// Typed property accessors: single calls that read (or, for a Bool, set) one property of a
// world object through the entity property service, check the value type against the kind
// asked for and copy the plain value out. They never create properties and report nothing:
// a missing object or property and a type mismatch answer false with the output untouched.
//
// The entity property service belongs to the world-entity layer; it installs itself with
// SetEntityPropertyService. Without one every read and write answers false.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"

class PropertyValue;

// The world-entity layer's property lookup and store (objects are opaque here).
class EntityPropertyService {
public:
    virtual bool Inq(void* object, PropertyID id, PropertyValue& out) = 0;
    virtual bool Set(void* object, const PropertyValue& value, std::uint32_t extra) = 0;

protected:
    ~EntityPropertyService() = default;
};

void SetEntityPropertyService(EntityPropertyService* service) noexcept;
EntityPropertyService* GetEntityPropertyService() noexcept;

// The property layer's way to an object's properties through the installed service. Named apart
// from the entity routing's Inq/Set so that a WorldEntity* never picks one or the other by the
// headers a source happens to include.
namespace EntityProperties {
bool InqObject(void* object, PropertyID id, PropertyValue& out);
bool SetObject(void* object, const PropertyValue& value, std::uint32_t extra);
} // namespace EntityProperties

// Enum or PropertyName values.
bool GetIntPropertyEnum(void* object, PropertyID id, std::uint32_t& out);
bool GetBitfield32Property(void* object, PropertyID id, std::uint32_t& out);
bool GetFloatProperty(void* object, PropertyID id, float& out);
// Builds a value for the id (its default unless it is a Bool) and sets it; an id the master
// table lacks still reaches the service with an unbound value.
bool SetBoolProperty(void* object, PropertyID id, bool value, std::uint32_t extra);
