/*
 * Holds the property definitions and names and answers questions about a property's type, group,
 * source kind and name. The static forms go through Get, which loads the global table on first
 * use, and answer false when it cannot be had. Definitions are reference-counted and shared with
 * the maps they are exported to. A second global, the map of all property ids, is derived from the
 * table and must be dropped when its set of ids changes.
 */
#include "engine/shared/property/MasterProperty.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyValue.h"
#include "platform/crt/Utf16.h"

namespace {

MasterProperty* g_masterProperty = nullptr;
// Built on demand by GetAllPropertiesMap. Installing a table, adding a new id or removing one
// deletes it, so that the next request builds it again.
PropertyDefinition::MemberMap* g_allProperties = nullptr;

} // namespace

MasterProperty::~MasterProperty()
{
    ReleaseDefinitions();
}

void MasterProperty::ReleaseDefinitions() noexcept
{
    m_definitions.Clear();
}

// The pointer returned is borrowed: the global keeps the reference and the caller gets none of its
// own. A failed load is not remembered, so the next call tries again.
MasterProperty* MasterProperty::Get()
{
    if (g_masterProperty != nullptr) return g_masterProperty;
    DBObject* object = GetMappedDBObject(kMappedKey, kMapSelector, kDataType);
    if (object == nullptr) return nullptr;
    if (object->GetDataType() != kDataType) {
        object->Release();
        return nullptr;
    }
    // A nested call during the load may have set the global meanwhile.
    if (g_masterProperty != nullptr) {
        g_masterProperty->Release();
        g_masterProperty = nullptr;
    }
    g_masterProperty = static_cast<MasterProperty*>(object);
    // The global takes its own reference and the one from the load is given back, which leaves the
    // global owning one.
    g_masterProperty->AddRef();
    object->Release();
    return g_masterProperty;
}

void MasterProperty::Install(MasterProperty* table)
{
    // The new table gains its reference before the old one loses its own, so installing the table
    // that is already in place cannot destroy it.
    if (table != nullptr) table->AddRef();
    MasterProperty* old = g_masterProperty;
    g_masterProperty = table;
    if (old != nullptr) old->Release();
    delete g_allProperties;
    g_allProperties = nullptr;
}

void MasterProperty::ResetGlobal()
{
    Install(nullptr);
}

bool MasterProperty::GetPropertyType(PropertyID id, PropertyType& out) const
{
    const PropertyDefinition* d = FindDefinition(id);
    if (d == nullptr) return false;
    out = d->type;
    return true;
}

bool MasterProperty::GetPropertyGroup(PropertyID id, std::uint32_t& out) const
{
    const PropertyDefinition* d = FindDefinition(id);
    if (d == nullptr) return false;
    out = d->group;
    return true;
}

bool MasterProperty::GetSourceKind(PropertyID id, std::uint32_t& out) const
{
    const PropertyDefinition* d = FindDefinition(id);
    if (d == nullptr) return false;
    out = d->sourceKind;
    return true;
}

bool MasterProperty::GetPropertyIDOf(const RefString& name, PropertyID& out) const
{
    return m_names.FindValue(name, out);
}

bool MasterProperty::GetPropertyNameOf(PropertyID id, RefString& out) const
{
    return m_names.GetName(id, out);
}

bool MasterProperty::CollectGroup(std::uint32_t group, PropertyIDSet& set) const
{
    // A failed Add ends the scan with false and leaves the ids gathered so far in the set. A group
    // without properties adds nothing and still gives true.
    for (auto it = m_definitions.Begin(); it != m_definitions.End(); ++it)
        if (it->value->group == group && !set.Add(it->key)) return false;
    return true;
}

bool MasterProperty::CollectSourceKind(std::uint32_t sourceKind, PropertyIDSet& set) const
{
    for (auto it = m_definitions.Begin(); it != m_definitions.End(); ++it)
        if (it->value->sourceKind == sourceKind && !set.Add(it->key)) return false;
    return true;
}

bool MasterProperty::GetPropertyTypeOf(PropertyID id, PropertyType& out)
{
    const MasterProperty* table = Get();
    return table != nullptr && table->GetPropertyType(id, out);
}

bool MasterProperty::GetPropertyGroupOf(PropertyID id, std::uint32_t& out)
{
    const MasterProperty* table = Get();
    return table != nullptr && table->GetPropertyGroup(id, out);
}

bool MasterProperty::GetSourceKindOf(PropertyID id, std::uint32_t& out)
{
    const MasterProperty* table = Get();
    return table != nullptr && table->GetSourceKind(id, out);
}

bool MasterProperty::GetPropertyID(const RefString& name, PropertyID& out)
{
    const MasterProperty* table = Get();
    return table != nullptr && table->GetPropertyIDOf(name, out);
}

bool MasterProperty::GetPropertyID(const char16_t* name, PropertyID& out)
{
    return GetPropertyID(RefString::FromWideAnsi(name), out);
}

bool MasterProperty::GetPropertyName(PropertyID id, RefString& out)
{
    const MasterProperty* table = Get();
    return table != nullptr && table->GetPropertyNameOf(id, out);
}

bool MasterProperty::GetPropertyName(PropertyID id, RefWString& out)
{
    RefString narrow;
    if (!GetPropertyName(id, narrow)) return false;
    out = RefWString::FromAnsi(narrow.CStr());
    return true;
}

bool MasterProperty::GetGroupName(std::uint32_t group, RefString& out)
{
    // Group names come from an EnumMapper and not from the table, yet the call answers false while
    // no table can be loaded.
    if (Get() == nullptr) return false;
    return EnumMapper::LookupName(kGroupNameMapperKey, group, out);
}

bool MasterProperty::CompareGroupNames(std::uint32_t a, std::uint32_t b)
{
    RefString nameA, nameB;
    // Names compare without regard to case. When either name is missing the answer is false
    // whichever way round the two are passed.
    if (!GetGroupName(a, nameA) || !GetGroupName(b, nameB)) return false;
    return platform::StrICmp(nameA.CStr(), nameB.CStr()) < 0;
}

bool MasterProperty::ComparePropertyNames(const PropertyValue& a, const PropertyValue& b)
{
    RefString nameA, nameB;
    if (!GetPropertyName(a.GetPropertyID(), nameA) || !GetPropertyName(b.GetPropertyID(), nameB)) return false;
    return platform::StrICmp(nameA.CStr(), nameB.CStr()) < 0;
}

bool MasterProperty::GetEnumValueName(PropertyID id, std::uint32_t value, RefString& out)
{
    const MasterProperty* table = Get();
    if (table == nullptr) return false;
    const PropertyDefinition* d = table->FindDefinition(id);
    if (d == nullptr) return false;
    // An Enum property names its values through the mapper its definition refers to. A value of a
    // PropertyName property is itself a property id, so the table's own names answer for it.
    if (d->type == PropertyType::Enum) return EnumMapper::LookupNameByDID(d->enumMapper, value, out);
    if (d->type == PropertyType::PropertyName) return table->GetPropertyNameOf(value, out);
    return false;
}

// Takes over the caller's reference in every case: the table keeps it on success, and it is
// released when no node can be allocated. The caller must not release the definition after the
// call.
bool MasterProperty::AddDefinition(PropertyDefinition* definition)
{
    if (definition == nullptr) return false;
    const PropertyID id = definition->propertyID;
    // A known id keeps its node and only changes its definition. The set of ids stays the same, so
    // the map of all properties remains valid and is not dropped on this path.
    if (PropertyDefinitionNode* node = m_definitions.FindNode(id)) {
        node->value->Release();
        node->value = definition;
        return true;
    }
    auto* node = new (std::nothrow) PropertyDefinitionNode();
    if (node == nullptr) {
        definition->Release();
        return false;
    }
    node->key = id;
    node->value = definition;
    m_definitions.InsertNode(node);
    delete g_allProperties;
    g_allProperties = nullptr;
    return true;
}

// Drops the map of all properties even when the id turns out to be unknown; the cost is only a
// rebuild on the next request.
bool MasterProperty::RemoveDefinition(PropertyID id)
{
    delete g_allProperties;
    g_allProperties = nullptr;
    return m_definitions.RemoveAndDelete(id);
}

bool MasterProperty::ExportDefinitions(DefinitionMap& target) const
{
    for (auto it = m_definitions.Begin(); it != m_definitions.End(); ++it) {
        auto* node = new (std::nothrow) PropertyDefinitionNode();
        if (node == nullptr) return false;
        node->key = it->key;
        node->value = it->value;
        // Both maps now share the definition, each with its own reference. If a later node cannot
        // be allocated, the target keeps the entries already inserted.
        node->value->AddRef();
        target.InsertNode(node);
    }
    return true;
}

void MasterProperty::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    m_names.Serialize(archive);
    // The names come before the definitions in the stream. On reading, the old definitions are
    // dropped first, so that the result holds only what the archive supplies.
    if (archive.IsReading()) ReleaseDefinitions();
    // A record is at least its seven words, float parameter, four trait bytes, an empty
    // member map (2 bytes), an empty member list (4) and the final word.
    constexpr std::uint32_t kMinRecordBytes = 7 * 4 + 4 + 4 + 2 + 4 + 4;
    // The minimum adds up to 28 + 4 + 4 + 2 + 4 + 4 = 46 bytes a record.
    SerializeHashMapPrimeIndexed(
        archive, m_definitions,
        [](Archive& a, PropertyDefinitionNode& node) {
            // Reading needs a fresh definition to fill, while writing uses the one the node
            // already holds. An allocation failure or an archive error is reported as false.
            if (a.IsReading()) {
                node.value = new (std::nothrow) PropertyDefinition();
                if (node.value == nullptr) return false;
            }
            node.value->Serialize(a);
            return !a.IsInError();
        },
        kMinRecordBytes);
}

void MasterProperty::CollectDependencies(DataIDSet& set)
{
    for (auto it = m_definitions.Begin(); it != m_definitions.End(); ++it) it->value->CollectDependencies(set);
}

bool MasterProperty::Activate()
{
    m_names.Activate();
    return true;
}

void MasterProperty::Reset()
{
    m_names.Reset();
    ReleaseDefinitions();
}

// The returned reference lasts only until the map is next dropped by Install, AddDefinition or
// RemoveDefinition, so callers should not keep it across those calls.
const PropertyDefinition::MemberMap& MasterProperty::GetAllPropertiesMap()
{
    static const PropertyDefinition::MemberMap kEmpty{11};
    // A map that exists but is empty does not count as built; it is filled again in case the table
    // has gained definitions since.
    if (g_allProperties != nullptr && g_allProperties->Count() != 0) return *g_allProperties;
    const MasterProperty* table = Get();
    if (table == nullptr) return g_allProperties != nullptr ? *g_allProperties : kEmpty;
    if (g_allProperties == nullptr) {
        g_allProperties = new (std::nothrow) PropertyDefinition::MemberMap(1000);
        if (g_allProperties == nullptr) return kEmpty;
    }
    // Each id is stored as both key and value, so the map serves as a set of ids in the form of a
    // member map.
    for (auto it = table->m_definitions.Begin(); it != table->m_definitions.End(); ++it)
        g_allProperties->Set(it->key, it->key);
    return *g_allProperties;
}
