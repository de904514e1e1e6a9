// PropertyObject: the properties of a script data object (data type 69), held as a counted
// reference to the property object of data type 50 that belongs to its id.
//
// Inquiries look first in the world's override table (world property 2753, an array of
// structures whose member 2752 names a type-69 id and whose member 2751 holds the override
// values; only where the process mode enables it), then in the object's own table. Objects
// made from data ids are read-only for scripts: nothing here writes the table.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyDefinition.h"

class DBProperties;
class PropertyValue;

// Type-50 id of a type-69 id; InvalidDID for any other id.
DID ResolvePropertyObjectDID(DID id69);
// Type-69 id of a type-50 id whose masked bit 24 is set; InvalidDID otherwise.
DID ResolveScriptDataDID(DID id50);

inline constexpr PropertyID kWorldOverrideTable = 2753;
inline constexpr PropertyID kOverrideTargetDID = 2752;
inline constexpr PropertyID kOverrideValues = 2751;
inline constexpr PropertyID kEntityTypeProperty = 1151;

// The entity type of a data id: an entity type id (data type 57) is its own type; a script data
// id (data type 69) has the type its property object holds under 1151; anything else, and a
// script data object without that property, has InvalidDID.
DID GetEntityTypeDID(DID did);

class PropertyObject {
public:
    PropertyObject() = default;
    ~PropertyObject() { Release(); }
    PropertyObject(const PropertyObject&) = delete;
    PropertyObject& operator=(const PropertyObject&) = delete;

    // Loads the property object of a type-69 id; false when it is missing.
    bool Load(DID id69);
    void Release();

    bool Has(PropertyID id) const;
    bool Inq(PropertyID id, PropertyValue& out) const;
    DID GetScriptDataDID() const noexcept { return m_id69; }
    bool IsLoaded() const noexcept { return m_table != nullptr; }

    // Whether the world's override table is consulted (bit 30 of the process mode).
    static void SetUseWorldOverrides(bool on) noexcept;
    static bool UsesWorldOverrides() noexcept;

private:
    bool InqOverride(PropertyID id, PropertyValue& out) const;

    DBProperties* m_table = nullptr;
    DID m_id69 = InvalidDID;
};

// Installs the binding of objects made from data ids to their PropertyObject.
void RegisterScriptPropertyObjects();
