/*
 * Describes the parameter mapping to the reflection layer and handles maps keyed by property:
 * checking their text form, checking driven properties against the master table, and turning an id
 * map into an array of structures. The mapping's description is built on first use and shared by
 * later calls, and Serialize goes through it. In a driven-property map the key is the driven
 * property and the value its driver, so lookups and reports have to keep that direction.
 */
#include "engine/shared/script/node/ScriptPropertyMaps.h"

#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptListFieldText.h"

namespace {

bool ReadMappingName(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadPropertyIdFromLeafChild(*static_cast<std::uint32_t*>(value), node);
}

bool WriteMappingName(void*, const void* value, PFileNode* node)
{
    return WritePropertyIdLeaf(*static_cast<const std::uint32_t*>(value), node);
}

// A failed lookup and an empty name both give the fallback, so a report has something to print.
RefString NameOr(PropertyID id, const char* fallback)
{
    RefString name;
    if (!MasterProperty::GetPropertyName(id, name) || name.IsEmpty()) name = RefString(fallback);
    return name;
}

RefString TypeNameOr(PropertyType type)
{
    RefString name;
    if (!PropertyValue::GetTypeName(type, name) || name.IsEmpty()) name = RefString("<unknown>");
    return name;
}

// Equal types match for any node type. The exception works both ways but for kMathNodeType (20)
// alone: an Int driver with a Float driven property passes there and is a mismatch for node type
// 19.
bool TypesMatch(std::uint32_t nodeType, PropertyType driver, PropertyType driven)
{
    if (driver == driven) return true;
    return nodeType == kMathNodeType && ((driver == PropertyType::Int && driven == PropertyType::Float) ||
                                         (driver == PropertyType::Float && driven == PropertyType::Int));
}

} // namespace

ReflectedClass* ParameterMapping::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ParameterMapping");
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kUInt)) {
            BindMemberAddress(*f, &ParameterMapping::name);
            f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
            f->SetNamedAccessors(RefString("Name"), &SetFieldInt32, &GetFieldInt32, &ReadMappingName,
                                 &WriteMappingName);
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ParameterMapping::value);
            SetPropertyValueFieldAccessors(*f, "Value");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

void ParameterMapping::Serialize(Archive& archive)
{
    SerializeByDescription(this, GetClassDescription(), archive);
}

bool ReadPropertyValueMap(void*, void*, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    // Null children are passed over and the first real one decides the result. If its key can be
    // read the data is blamed, otherwise the key, so true means that no such child was found.
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* entry = node->GetChild(i);
        if (entry == nullptr) continue;
        std::uint32_t key = 0;
        entry->ReportError(
            RefString(ReadPropertyIdLeaf(key, entry) ? "Unable to parse data." : "Unable to parse key."));
        return false;
    }
    return true;
}

void ValidateDrivenProperties(std::uint32_t nodeType, ScriptNode::PropertyMap& map, const PFileNode* node, bool remove)
{
    const MasterProperty* table = MasterProperty::Get();
    if (table == nullptr || node == nullptr) return;
    const RefString file = node->GetFileName();
    const int line = node->GetLine();
    // Keys are collected here and erased after the loop, because removing an entry while the
    // iterator stands on the map could invalidate it.
    std::vector<std::uint32_t> mismatched;
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const PropertyDefinition* driver = table->FindDefinition(it->value);
        if (driver == nullptr) {
            ReportScriptNodeProblem(
                RefString::FromFormat("A script node with driven properties has an invalid driver property or a "
                                      "property that no longer exists (0x%08X). Source: [%s, line %i]",
                                      it->value, file.CStr(), line)
                    .CStr());
            // Without a definition there is no type to compare, so the entry is left in the map
            // even when remove is set.
            continue;
        }
        const PropertyDefinition* driven = table->FindDefinition(it->key);
        if (driven == nullptr) {
            ReportScriptNodeProblem(
                RefString::FromFormat("A script node with driven properties has an invalid driven property or a "
                                      "property that no longer exists (0x%08X). Source: [%s, line %i]",
                                      it->key, file.CStr(), line)
                    .CStr());
            continue;
        }
        if (TypesMatch(nodeType, driver->type, driven->type)) continue;
        ReportScriptNodeProblem(
            RefString::FromFormat(
                "A script node with driven properties must have the driver and driven properties be of the same "
                "type (e.g., int <-> int, struct <-> struct, etc.). This script in question maps property name %s "
                "(0x%08X) type %s (driver) to %s (0x%08X) type %s (driven). Source: [%s, line %i]",
                NameOr(it->value, "<unknown>").CStr(), it->value, TypeNameOr(driver->type).CStr(),
                NameOr(it->key, "<unknown>").CStr(), it->key, TypeNameOr(driven->type).CStr(), file.CStr(), line)
                .CStr());
        if (remove) mismatched.push_back(it->key);
    }
    for (std::uint32_t key : mismatched)
        map.RemoveAndDelete(key);
}

namespace {

// Tells which members MapToStructArray can fill with an id through SetInlineWord; a member of
// another type stays as constructed.
bool HoldsIdWord(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

} // namespace

bool MapToStructArray(const ScriptNode::PropertyMap& map, PropertyID s, PropertyID b, PropertyID c, PropertyValue& out)
{
    std::uint32_t index = 0;
    for (auto it = map.Begin(); it != map.End(); ++it, ++index) {
        PropertyValue record(s);
        PropertyValue value(b);
        PropertyValue key(c);
        if (HoldsIdWord(value)) value.SetInlineWord(it->value);
        if (HoldsIdWord(key)) key.SetInlineWord(it->key);
        if (record.GetType() == PropertyType::Struct)
            if (PropertyPayload* members = record.MakePayloadUnique()) {
                members->SetMember(b, value);
                members->SetMember(c, key);
            }
        // When out is no array, the records are built and dropped, and the result is still true.
        if (out.GetType() != PropertyType::Array) continue;
        PropertyPayload* elements = out.MakePayloadUnique();
        if (elements == nullptr) continue;
        std::uint32_t count = 0;
        out.GetArraySize(count);
        // Existing elements are overwritten and the rest appended. With one element in out and
        // three map entries, entry 0 replaces element 0, then index 1 meets count 1 and index 2
        // meets count 2, so both are appended. The size is read again each round because Append
        // changes it.
        if (index < count)
            *elements->ElementAt(index) = record;
        else
            elements->Append(record);
    }
    return true;
}
