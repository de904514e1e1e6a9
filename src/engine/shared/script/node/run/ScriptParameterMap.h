// The parameters a node hands the scripts it starts or the listeners it tells: for each target
// property, a source property (0: none) and a literal value. Given as one array property of
// structures (target member, source member, and the member named by the target that holds the
// literal); evaluated for a run, a source property is read from the run's own properties when
// it is a script variable, else from the run's entity, and the literal stands in when neither
// has it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/node/ScriptPropertyMaps.h"

class Archive;
class PFileNode;
class DataIDSet;
class PropertyCollection;
class ScriptRunContext;

class ScriptParameterMap {
public:
    struct Entry {
        PropertyID source = 0;
        PropertyValue literal;
    };

    // A map without member ids reads no array; it only carries entries it is given.
    ScriptParameterMap() = default;
    ScriptParameterMap(PropertyID targetMember, PropertyID sourceMember, PropertyID arrayProperty)
        : m_targetMember(targetMember), m_sourceMember(sourceMember), m_arrayProperty(arrayProperty)
    {
    }

    // Replaces the map with the array's structures (other elements are skipped). False, with the
    // map emptied, for a value that is no array, a target member that is no enumeration or
    // property name, or a source member that is no unsigned number.
    bool Apply(const PropertyValue& value);
    // Each entry's value stored under its target (an empty one as the target's default).
    void Evaluate(const ScriptRunContext& run, PropertyCollection& out) const;
    // The map as the array property id that Apply takes back: per entry in ascending target
    // order one structure of the array's structure member (from the property table) with the
    // target, the source when there is one, and the literal when it is bound. False when id is
    // no array, or has no structure member while the map has entries.
    bool Export(PropertyID id, PropertyValue& out) const;
    // The exported value inserted into out under id (an entry already there stays).
    void Publish(PropertyID id, PropertyCollection& out) const;

    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }
    const Entry* Find(PropertyID target) const;
    // The data ids the literals refer to.
    void CollectDependencies(DataIDSet& out) const;
    PropertyID GetArrayProperty() const { return m_arrayProperty; }
    // The map's text in a node's display text: "( ", then per entry in ascending target order the
    // target's name and either "=[source]" or "=\"literal\"", each entry followed by a blank, then
    // ")"; an entry whose target has no name in the property table shows as "(Invalid)". Empty for
    // an empty map.
    std::string Describe() const;
    // The stored form: the index of the smallest bucket-table prime not below the entry count
    // (one byte), the count as a variable-length number, then per entry in ascending target
    // order the target and the source (32-bit each) and the literal's value form. Reading
    // empties the map first and refuses (E_FAIL) an index above 22, a compact table above
    // 49,999 buckets, a count the bytes left cannot hold, and a repeated target; a failed read
    // keeps the entries read before it.
    void Serialize(Archive& archive);
    // The described field's accessors: the stored form above, and a text form that only an
    // empty map has (an entry is reported and fails the read; a map with entries is not
    // written).
    static void SerializeField(void* object, void* value, Archive& archive, void*, const std::uint8_t*);
    static bool WriteFieldText(void* object, const void* value, PFileNode* node);

private:
    PropertyID m_targetMember = 0;
    PropertyID m_sourceMember = 0;
    PropertyID m_arrayProperty = 0;
    std::unordered_map<PropertyID, Entry> m_entries;
};

// Adds the node's field for its map member ("Parameters" unless named otherwise).
template <class Node>
void AddParameterMapField(DescribedClassBuilder& builder, ScriptParameterMap Node::*member,
                          const char* name = "Parameters")
{
    ReflectedField* field = builder.BeginField(ReflectStorageKind::kComposite);
    if (field == nullptr) return;
    BindMemberAddress(*field, member);
    field->SetAccessors(&ReflectTransferField<ScriptParameterMap>, &ScriptParameterMap::SerializeField);
    field->SetNamedAccessors(RefString(name), &ReflectSetField<ScriptParameterMap>,
                             &ReflectGetField<ScriptParameterMap>, &ReadPropertyValueMap,
                             &ScriptParameterMap::WriteFieldText);
    builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}
