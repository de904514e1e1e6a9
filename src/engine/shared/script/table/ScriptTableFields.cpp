/*
 * Moves the keyed maps of a script table between memory, an archive and text nodes. Each stored
 * form hands SerializeHashMapPrimeIndexed a callback that handles one entry in both directions,
 * and a false from it ends the entry as failed. The text readers take one child node per script
 * and add to the map without emptying it, while the writers accept only what has a text form. The
 * installers at the end wrap these routines in untyped adapters and bind them to a reflected
 * field, so a field must hold exactly the map type its adapter casts to.
 */
#include "engine/shared/script/table/ScriptTableFields.h"

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldText.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

void SerializeScriptRootLists(Archive& archive, ScriptTableBase::ScriptMap& lists)
{
    // A list takes at least its one-byte root count.
    SerializeHashMapPrimeIndexed(
        archive, lists,
        [](Archive& a, ScriptTableBase::ScriptMap::NodeType& node) {
            std::uint32_t roots = static_cast<std::uint32_t>(node.value.roots.size());
            // The same call serves both directions: on a read it replaces the zero of a fresh
            // entry with the stored count.
            WriteVarUInt(roots, a);
            if (a.IsInError()) return false;
            if (a.IsReading()) {
                // Each root needs at least one byte, so a count of 500 with 40 bytes left is
                // refused before a single node is allocated.
                if (roots > a.GetBytesLeft()) return false;
                // All nodes go into the list before the first is read, so after a failure halfway
                // the list still owns them and releases them.
                for (std::uint32_t i = 0; i < roots; ++i)
                    node.value.roots.push_back(new ScriptTreeNode());
            }
            for (ScriptTreeNode* root : node.value.roots) {
                root->Serialize(a);
                if (a.IsInError()) return false;
            }
            return true;
        },
        1);
}

void SerializeScriptPropertyMap(Archive& archive, ScriptTableBase::PropertyMap& properties)
{
    SerializeHashMapPrimeIndexed(
        archive, properties,
        [](Archive& a, ScriptTableBase::PropertyMap::NodeType& node) {
            // The entry reports nothing itself; a failure shows only in the archive's error state,
            // which the next line turns into the result.
            SerializeElementDefaultRelativeCollection(nullptr, &node.value, a, nullptr, nullptr);
            return !a.IsInError();
        },
        1);
}

void SerializeScriptWordLists(Archive& archive, ScriptTableBase::WordListMap& lists)
{
    // The closing argument is the least an entry's value can take: here the 4-byte count of an
    // empty list.
    SerializeHashMapPrimeIndexed(
        archive, lists,
        [](Archive& a, ScriptTableBase::WordListMap::NodeType& node) {
            std::uint32_t count = node.value.Count();
            a.SerializeUInt32(count);
            if (a.IsInError()) return false;
            if (a.IsReading()) {
                // The bytes left are divided rather than the count multiplied, since a count of
                // 0x40000000 times 4 would wrap to 0 in 32 bits. With 10 bytes left, at most 2
                // words pass.
                if (count > a.GetBytesLeft() / 4 || !node.value.SetCount(count)) return false;
            }
            for (std::uint32_t i = 0; i < count; ++i)
                a.SerializeUInt32(node.value[i]);
            return !a.IsInError();
        },
        4);
}

bool ReadScriptRootListsText(ScriptTableBase::ScriptMap& lists, PFileNode* node)
{
    if (node == nullptr) return false;
    // A script that was in the map before the call is refused just like one named twice in the
    // text.
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* entry = node->GetChild(i);
        if (entry == nullptr) continue;
        std::uint32_t key = 0;
        if (!ReadEnumValueText(kScriptIdEnum, entry, key)) {
            entry->ReportError(RefString("Unable to parse key."));
            return false;
        }
        // The value is checked before the key is added, so an entry that fails here leaves no
        // empty list behind.
        if (!ReadIgnoredElements(nullptr, nullptr, entry, nullptr, nullptr)) {
            entry->ReportError(RefString("Unable to parse data."));
            return false;
        }
        // Contains must be asked first: FindOrInsert would hand back the existing list for a
        // repeated key and the repeat would go unnoticed.
        if (lists.Contains(key) || lists.FindOrInsert(key) == nullptr) {
            node->ReportError(RefString("Unable to add key to map."));
            return false;
        }
    }
    return true;
}

bool WriteScriptRootListsText(const ScriptTableBase::ScriptMap& lists, PFileNode* node)
{
    return node != nullptr && lists.IsEmpty();
}

bool ReadPropertyCollectionText(PropertyCollection& collection, PFileNode* node)
{
    // Tested before the clear, so a refused read leaves the collection as it was.
    if (node == nullptr || node->GetChildCount() != 0) return false;
    collection.Clear();
    return true;
}

bool WritePropertyCollectionText(const PropertyCollection& collection, PFileNode* node)
{
    return node != nullptr && collection.IsEmpty();
}

bool ReadScriptPropertyMapText(ScriptTableBase::PropertyMap& properties, PFileNode* node)
{
    if (node == nullptr) return false;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* entry = node->GetChild(i);
        if (entry == nullptr) continue;
        std::uint32_t key = 0;
        if (!ReadEnumValueText(kScriptIdEnum, entry, key)) {
            entry->ReportError(RefString("Unable to parse key."));
            return false;
        }
        // Read into a local first; the map gets the collection only once it has been read in full.
        PropertyCollection collection;
        if (!ReadPropertyCollectionText(collection, entry)) {
            entry->ReportError(RefString("Unable to parse data."));
            return false;
        }
        // For a repeated key the test stops at Contains, so Insert never runs and the first
        // entry's value stays.
        if (properties.Contains(key) || !properties.Insert(key, std::move(collection))) {
            node->ReportError(RefString("Unable to add key to map."));
            return false;
        }
    }
    return true;
}

bool WriteScriptPropertyMapText(const ScriptTableBase::PropertyMap& properties, PFileNode* node)
{
    if (node == nullptr) return false;
    for (auto it = properties.Begin(); it != properties.End(); ++it) {
        const std::uint32_t before = node->GetChildCount();
        // The new child is expected at the old count: with 3 children before, there must be 4 now
        // and the value goes to child 3. Any other count means the name was not written as one
        // child.
        if (!WriteEnumValueFor(kScriptIdEnum, &it->key, node) || node->GetChildCount() != before + 1) return false;
        if (!WritePropertyCollectionText(it->value, node->GetChild(before))) return false;
    }
    // Sorting has to wait until the loop is done, because the loop finds each new child by its
    // position at the end.
    node->SortChildren();
    return true;
}

namespace {

// The reflected field routines over a map member: each hands the member itself to its value routine.
template <class Map, void (*Serialize)(Archive&, Map&)>
void SerializeMapValue(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    // The cast checks nothing; the pointer must be the address of a member of exactly this map
    // type.
    Serialize(archive, *static_cast<Map*>(value));
}

template <class Map, bool (*Read)(Map&, PFileNode*)>
bool ReadMapValue(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return Read(*static_cast<Map*>(value), node);
}

template <class Map, bool (*Write)(const Map&, PFileNode*)>
bool WriteMapValue(void*, const void* value, PFileNode* node)
{
    return Write(*static_cast<const Map*>(value), node);
}

using ScriptMap = ScriptTableBase::ScriptMap;
using PropertyMap = ScriptTableBase::PropertyMap;
using WordListMap = ScriptTableBase::WordListMap;

void SerializeCollectionValue(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    auto& collection = *static_cast<PropertyCollection*>(value);
    // Emptied first, so a read starts from an empty collection rather than on top of earlier
    // values.
    if (archive.IsReading()) collection.Clear();
    collection.Serialize(archive);
}

bool RefuseText(void*, void*, PFileNode*, void*, const std::uint8_t*)
{
    return false;
}

bool RefuseTextWrite(void*, const void*, PFileNode*)
{
    return false;
}

} // namespace

// The maps are bound to their member address, so the transfer routines hand the member
// itself to the value routines; no copy of a map is ever made.
void SetScriptRootListsFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&TransferFieldValue16, &SerializeMapValue<ScriptMap, SerializeScriptRootLists>);
    field.SetNamedAccessors(RefString(name), &SetFieldValue16, &GetFieldValue16,
                            &ReadMapValue<ScriptMap, ReadScriptRootListsText>,
                            &WriteMapValue<ScriptMap, WriteScriptRootListsText>);
}

void SetScriptPropertyMapFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&TransferFieldValue16, &SerializeMapValue<PropertyMap, SerializeScriptPropertyMap>);
    field.SetNamedAccessors(RefString(name), &SetFieldValue16, &GetFieldValue16,
                            &ReadMapValue<PropertyMap, ReadScriptPropertyMapText>,
                            &WriteMapValue<PropertyMap, WriteScriptPropertyMapText>);
}

void SetScriptWordListsFieldAccessors(ReflectedField& field)
{
    field.SetAccessors(&TransferFieldValue16, &SerializeMapValue<WordListMap, SerializeScriptWordLists>);
}

void SetAvailablePropertiesFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&TransferFieldValue16, &SerializeCollectionValue);
    field.SetNamedAccessors(RefString(name), &SetFieldValue16, &GetFieldValue16, &RefuseText, &RefuseTextWrite);
}
