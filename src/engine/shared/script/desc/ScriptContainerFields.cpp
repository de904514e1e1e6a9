/*
 * Gives reflected fields holding property id maps, property values, string infos and property
 * collections their archive and text routines. The installers pair a transfer function and a value
 * routine with named set, get, read and write functions. Those routines receive the member as a
 * void pointer and cast it unchecked, so an installer must match the member's real type.
 * Collections also depend on one shared source of defaults, which decides what a write leaves out
 * and what a read fills back in, so it has to be installed before collections are serialized.
 */
#include "engine/shared/script/desc/ScriptContainerFields.h"

#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"

// Touches neither the list nor the node's children; a null node is the one input that fails.
bool ReadIgnoredElements(void*, void*, PFileNode* node, void*, const std::uint8_t*)
{
    return node != nullptr;
}

// The callback moves just the value of a node, leaving its key to SerializeHashMapPrimeIndexed. A
// null result from SerializeUInt32 becomes false, which marks the entry as failed.
void SerializeElementPropertyIdMap(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    SerializeHashMapPrimeIndexed(
        archive, *static_cast<PropertyIdMap*>(value),
        [](Archive& a, PropertyIdMap::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
}

bool ReadPropertyIdMap(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    if (node == nullptr) return false;
    auto& map = *static_cast<PropertyIdMap*>(value);
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* entry = node->GetChild(i);
        if (entry == nullptr) continue;
        // The value is parsed before the key, so an entry with both unreadable is reported with
        // the data message. Both go into locals first, which keeps a half-parsed entry out of the
        // map.
        std::uint32_t mapped = 0;
        if (!ReadPropertyName(nullptr, &mapped, entry->GetLeafValue(), nullptr, nullptr)) {
            entry->ReportError(RefString("Unable to parse data."));
            return false;
        }
        std::uint32_t key = 0;
        if (!ReadPropertyName(nullptr, &key, entry, nullptr, nullptr)) {
            entry->ReportError(RefString("Unable to parse key."));
            return false;
        }
        // A repeated key is refused, not overwritten. With children A, B, A the first two entries
        // go in, and the third is reported and ends the read. A key the map held before the call
        // is refused the same way.
        if (map.Contains(key) || !map.Insert(key, mapped)) {
            entry->ReportError(RefString("Unable to add key to map."));
            return false;
        }
    }
    return true;
}

bool WritePropertyIdMap(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    const auto& map = *static_cast<const PropertyIdMap*>(value);
    for (auto it = map.Begin(); it != map.End(); ++it) {
        // The node may already have children, so the new one is found by position. With 2 children
        // before, writing the key must bring the count to 3, and GetChild(2) is then the entry
        // that receives the value's name. Any other count means the index would not point at this
        // entry.
        const std::uint32_t before = node->GetChildCount();
        if (!WritePropertyName(nullptr, &it->key, node) || node->GetChildCount() != before + 1) return false;
        if (!WritePropertyName(nullptr, &it->value, node->GetChild(before))) return false;
    }
    return true;
}

void SetPropertyIdMapFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<PropertyIdMap>, &SerializeElementPropertyIdMap);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<PropertyIdMap>, &ReflectGetField<PropertyIdMap>,
                            &ReadPropertyIdMap, &WritePropertyIdMap);
}

void SerializeElementPropertyValue(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& held = *static_cast<PropertyValue*>(value);
    const bool read = held.Serialize(archive);
    // A failed read may have left the member partly filled, so it is replaced by an empty value.
    // When writing, the member is the source and stays as it is, whatever the result.
    if (archive.IsReading() && (!read || archive.IsInError())) held = PropertyValue();
}

namespace {

bool ReadPropertyValueText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    auto& held = *static_cast<PropertyValue*>(value);
    // The text is read into the payload in place, so the payload is first made unique to this
    // value; other values sharing it must not change. A value without a payload has nothing to
    // read into and fails.
    PropertyPayload* payload = held.GetPayload() != nullptr ? held.MakePayloadUnique() : nullptr;
    return payload != nullptr && payload->ReadFromNode(node);
}

bool WritePropertyValueText(void*, const void* value, PFileNode* node)
{
    const PropertyPayload* payload = static_cast<const PropertyValue*>(value)->GetPayload();
    return payload != nullptr && payload->WriteToNode(node);
}

} // namespace

void SetPropertyValueFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<PropertyValue>, &SerializeElementPropertyValue);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<PropertyValue>, &ReflectGetField<PropertyValue>,
                            &ReadPropertyValueText, &WritePropertyValueText);
}

namespace {

void SerializeElementStringInfo(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    static_cast<StringInfo*>(value)->Serialize(archive);
}

// A text that does not read leaves the member as it was.
bool ReadStringInfoText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    StringInfo read;
    if (!read.ReadFromNode(node)) return false;
    *static_cast<StringInfo*>(value) = read;
    return true;
}

bool WriteStringInfoText(void*, const void* value, PFileNode* node)
{
    return static_cast<const StringInfo*>(value)->WriteToNode(node);
}

bool ReadStringInfoValueText(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    auto& held = *static_cast<PropertyValue*>(value);
    StringInfo read;
    // The type check and the parse both come before the payload is detached, so a value of another
    // type or a text that does not read leaves the member untouched.
    if (held.GetType() != PropertyType::StringInfo || !read.ReadFromNode(node)) return false;
    return held.MakePayloadUnique() != nullptr && held.SetStringInfo(read);
}

bool WriteStringInfoValueText(void*, const void* value, PFileNode* node)
{
    StringInfo text;
    return static_cast<const PropertyValue*>(value)->GetStringInfo(text) && text.WriteToNode(node);
}

} // namespace

void SetStringInfoFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<StringInfo>, &SerializeElementStringInfo);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<StringInfo>, &ReflectGetField<StringInfo>,
                            &ReadStringInfoText, &WriteStringInfoText);
}

// Uses the same archive routine as SetPropertyValueFieldAccessors, so the two kinds of field are
// archived alike; they differ in the text pair, which here insists on a StringInfo.
void SetStringInfoValueFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<PropertyValue>, &SerializeElementPropertyValue);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<PropertyValue>, &ReflectGetField<PropertyValue>,
                            &ReadStringInfoValueText, &WriteStringInfoValueText);
}

namespace {
// Null means that no defaults are available, which GetScriptPropertyDefaults answers with an empty
// reference.
ScriptPropertyDefaultsSource g_defaultsSource = nullptr;

bool WriteNoCollectionText(void*, const void*, PFileNode*)
{
    return false;
}
} // namespace

void SetScriptPropertyDefaultsSource(ScriptPropertyDefaultsSource source)
{
    g_defaultsSource = source;
}

ScriptPropertyDefaultsSource GetScriptPropertyDefaultsSource()
{
    return g_defaultsSource;
}

// Asks the source on each call and caches nothing here, so a newly installed source takes effect
// at the next collection read or write.
DBObjectRef GetScriptPropertyDefaults()
{
    return g_defaultsSource != nullptr ? g_defaultsSource() : DBObjectRef();
}

// Has the signature of ScriptPropertyDefaultsSource, so it can be installed as the source
// directly.
DBObjectRef LoadMappedScriptPropertyDefaults()
{
    constexpr std::uint32_t kDefaultsKey = 5;
    constexpr std::uint32_t kDefaultsMap = 11;
    return DBObjectRef(kDefaultsKey, kDefaultsMap);
}

// An object of another class gives null, which the callers treat as having no defaults. The
// pointer is borrowed from the held object, so the reference must outlive its use.
const PropertyCollection* ScriptPropertyDefaultsOf(const DBObjectRef& held)
{
    return dynamic_cast<const DBProperties*>(held.Get());
}

// With defaults 1:10 and 2:20, a collection of 1:10, 2:25 and 3:30 reduces to 2:25 and 3:30. Entry
// 1 is dropped because its value matches, and 3 stays because it has no default. Null defaults
// give a full copy.
PropertyCollection ReduceToNonDefaults(const PropertyCollection& collection, const PropertyCollection* defaults)
{
    PropertyCollection reduced;
    for (auto it = collection.GetMap().Begin(); it != collection.GetMap().End(); ++it) {
        const PropertyValue* preset = defaults != nullptr ? defaults->Find(it->key) : nullptr;
        if (preset != nullptr && preset->EqualsValue(it->value)) continue;
        reduced.Set(it->key, it->value);
    }
    return reduced;
}

void SerializeElementDefaultRelativeCollection(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& collection = *static_cast<PropertyCollection*>(value);
    // Kept in a local for the whole routine because defaults points into the object it refers to.
    const DBObjectRef held = GetScriptPropertyDefaults();
    const PropertyCollection* defaults = ScriptPropertyDefaultsOf(held);
    if (archive.IsWriting()) {
        // The reduction is made on a copy, so saving does not strip entries from the live
        // collection.
        PropertyCollection reduced = ReduceToNonDefaults(collection, defaults);
        reduced.Serialize(archive);
        return;
    }
    collection.Serialize(archive);
    // Restores what the write left out, using the defaults in force now: an omitted entry takes
    // the current default, even if that has changed since the write. After an archive error
    // nothing is filled in.
    if (!archive.IsInError() && defaults != nullptr) collection.AddMissingFrom(*defaults);
}

void SetDefaultRelativeCollectionFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<PropertyCollection>, &SerializeElementDefaultRelativeCollection);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<PropertyCollection>, &ReflectGetField<PropertyCollection>,
                            &ReadNoText, &WriteNoCollectionText);
}
