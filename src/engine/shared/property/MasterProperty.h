// MasterProperty: the master property table (database object, data type 37) — one
// PropertyDefinition per PropertyID and the enumeration mapper that names every property.
//
// The table is a process-wide singleton: MasterProperty::Get loads it on first use through
// the mapped DID (key 117, selector 15) and keeps one reference for the rest of the run (or
// until ResetGlobal). A missing table makes every lookup answer false or null, silently.
// The stored definitions table is the prime-indexed map form; reading keeps the written
// order, refuses an index above 22 (and a bucket count above 49,999 in compact archives) and
// checks every count against the bytes left before allocating. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyType.h"

class PropertyValue;

struct PropertyDefinitionNode {
    PropertyDefinitionNode() = default;
    PropertyDefinitionNode(const PropertyDefinitionNode&) = delete;
    PropertyDefinitionNode& operator=(const PropertyDefinitionNode&) = delete;
    ~PropertyDefinitionNode()
    {
        if (value != nullptr) value->Release();
    }

    PropertyID key = 0;
    PropertyDefinitionNode* next = nullptr;
    PropertyDefinition* value = nullptr;
};

class MasterProperty : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 37;
    static constexpr std::uint32_t kMappedKey = 117;
    static constexpr std::uint32_t kMapSelector = 15;
    static constexpr std::uint32_t kGroupNameMapperKey = 104;
    static constexpr std::uint32_t kTypeNameMapperKey = 75;

    using DefinitionMap = HashMap<PropertyDefinitionNode>;

    explicit MasterProperty(DID did = InvalidDID) noexcept : DBObject(did) {}

    // --- The global table ------------------------------------------------------------------

    // The loaded table (no reference added), loading it on first use; null when missing.
    static MasterProperty* Get();
    // Makes table the global table (a reference is added; null clears). For start-up code
    // and tests that build the table in memory.
    static void Install(MasterProperty* table);
    // Releases the global table and the shared all-properties map.
    static void ResetGlobal();

    // --- Lookups ---------------------------------------------------------------------------

    PropertyDefinition* FindDefinition(PropertyID id) const noexcept
    {
        const PropertyDefinitionNode* node = m_definitions.FindNode(id);
        return node != nullptr ? node->value : nullptr;
    }
    bool GetPropertyType(PropertyID id, PropertyType& out) const;
    bool GetPropertyGroup(PropertyID id, std::uint32_t& out) const;
    bool GetSourceKind(PropertyID id, std::uint32_t& out) const;
    bool GetPropertyIDOf(const RefString& name, PropertyID& out) const;
    bool GetPropertyNameOf(PropertyID id, RefString& out) const;
    bool CollectGroup(std::uint32_t group, PropertyIDSet& set) const;
    bool CollectSourceKind(std::uint32_t sourceKind, PropertyIDSet& set) const;

    // The free forms, each through Get().
    static bool GetPropertyTypeOf(PropertyID id, PropertyType& out);
    static bool GetPropertyGroupOf(PropertyID id, std::uint32_t& out);
    static bool GetSourceKindOf(PropertyID id, std::uint32_t& out);
    static bool GetPropertyID(const RefString& name, PropertyID& out);
    static bool GetPropertyID(const char16_t* name, PropertyID& out);
    static bool GetPropertyName(PropertyID id, RefString& out);
    static bool GetPropertyName(PropertyID id, RefWString& out);
    static bool GetGroupName(std::uint32_t group, RefString& out);
    static bool CompareGroupNames(std::uint32_t a, std::uint32_t b);
    static bool ComparePropertyNames(const PropertyValue& a, const PropertyValue& b);
    static bool GetEnumValueName(PropertyID id, std::uint32_t value, RefString& out);

    // --- Content ---------------------------------------------------------------------------

    EnumMapper& Names() noexcept { return m_names; }
    const EnumMapper& Names() const noexcept { return m_names; }
    const DefinitionMap& Definitions() const noexcept { return m_definitions; }
    // Adds a definition (the table takes over the caller's reference); replaces an earlier
    // definition of the id. For building tables in code.
    bool AddDefinition(PropertyDefinition* definition);
    // Drops the definition of id (values holding it keep their reference).
    bool RemoveDefinition(PropertyID id);
    // Hands every definition, with a reference of its own, to the given map.
    bool ExportDefinitions(DefinitionMap& target) const;

    // --- DBObject --------------------------------------------------------------------------

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool Activate() override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new MasterProperty(); }
    static DBObject* Create() { return new MasterProperty(); }

    // The shared map of every PropertyID to itself (flag 0x40 members).
    static const PropertyDefinition::MemberMap& GetAllPropertiesMap();

protected:
    ~MasterProperty() override;

private:
    void ReleaseDefinitions() noexcept;

    EnumMapper m_names;
    DefinitionMap m_definitions{23};
    [[maybe_unused]] std::uint32_t m_reserved = 0;
};
