/*
 * Turns property collections from the database into three file-level lookup tables and answers
 * lookups from them. A loader opens its database object through LoadFrom, which passes the
 * object's properties to the matching reader; the reader walks one array property with
 * ForEachElement and stores the elements that pass its checks. The readers take their target table
 * as a parameter, so they also work on a table other than the shared ones. Loading adds to what a
 * table already holds, so a fresh load needs ClearGameUISharedTables or RegisterGameUISharedTables
 * first.
 */
#include "game/client/ui/shared/GameUIDataTables.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr std::uint32_t kTableSelector = 15;
constexpr std::uint32_t kTableDataType = 50;

constexpr std::uint32_t kListsObject = 0x1000000A;
constexpr PropertyID kListsProperty = 0x10000F0A;
constexpr PropertyID kListKey = 0x100005E6;
constexpr PropertyID kListValues = 0x10000F09;

constexpr std::uint32_t kSoundsObject = 0x10000017;
constexpr PropertyID kSoundsProperty = 0x10002760;
constexpr PropertyID kSoundKey = 0x1000276D;
constexpr PropertyID kSoundValue = 0x10000246;

constexpr std::uint32_t kEnumObject = 0x10000011;
constexpr PropertyID kEnumProperty = 0x10000073;
constexpr PropertyID kEnumKey = 0x10000244;
constexpr PropertyID kEnumValue = 0x10000425;

KeyedDataIdListTable g_lists;
KeyedSoundTable g_sounds;
EnumDataIdTable g_enumIds;

// Keys may be stored under either of two property types; both are then read as the same 32-bit
// word.
bool IsEnum(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

bool ReadEnumMember(const PropertyCollection& element, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!element.Get(id, value) || !IsEnum(value)) return false;
    out = value.GetWord32();
    return true;
}

// The type is tested before the value is read, so a number stored under another property type
// counts as missing.
bool ReadUIntMember(const PropertyCollection& element, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    return element.Get(id, value) && value.GetType() == PropertyType::UInt32 && value.GetUInt(out);
}

// Calls read(element) for every nested collection of the array property.
template <class F> void ForEachElement(const PropertyCollection& source, PropertyID id, F&& read)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!source.Get(id, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = element.GetSubCollection();
        if (members != nullptr) read(*members);
    }
}

// An absent object and one that is not a DBProperties both end in a null cast and give false. True
// means the source was found, even if the reader accepted none of its elements.
template <class Reader, class Table> bool LoadFrom(std::uint32_t key, Reader read, Table& table)
{
    DBObjectRef object(key, kTableSelector);
    auto* properties = dynamic_cast<DBProperties*>(object.Get());
    if (properties == nullptr) return false;
    read(*properties, table);
    return true;
}

} // namespace

bool KeyedDataIdListTable::Insert(std::uint32_t key, std::vector<DID> list)
{
    if (m_lists.Contains(key)) return false;
    auto* node = new (std::nothrow) HashMapNode<std::uint32_t, std::vector<DID>>(key, std::move(list));
    if (node == nullptr) return false;
    m_lists.InsertNodeFixed(node);
    return true;
}

// The result is a copied id, so it stays usable after the table is cleared.
DID KeyedDataIdListTable::Lookup(std::uint32_t key, std::uint32_t index) const
{
    const auto* node = m_lists.FindNode(key);
    if (node == nullptr || index >= node->value.size()) return InvalidDID;
    return node->value[index];
}

bool KeyedSoundTable::Set(std::uint64_t key, DID sound)
{
    return m_sounds.Set(key, sound);
}

// On a miss, out keeps the caller's value, so a default can be set beforehand.
bool KeyedSoundTable::Lookup(std::uint64_t key, DID& out) const
{
    const auto* node = m_sounds.FindNode(key);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

bool EnumDataIdTable::Insert(std::uint32_t key, DID value)
{
    if (m_values.Contains(key)) return false;
    auto* node = new (std::nothrow) HashMapNode<std::uint32_t, DID>(key, value);
    if (node == nullptr) return false;
    m_values.InsertNodeFixed(node);
    return true;
}

bool EnumDataIdTable::Lookup(std::uint32_t key, DID& out) const
{
    const auto* node = m_values.FindNode(key);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

KeyedDataIdListTable& GetKeyedDataIdListTable() { return g_lists; }
KeyedSoundTable& GetKeyedSoundTable() { return g_sounds; }
EnumDataIdTable& GetEnumDataIdTable() { return g_enumIds; }

void ReadKeyedDataIdLists(const PropertyCollection& source, KeyedDataIdListTable& table)
{
    // Key 0 is refused here. A repeated key is parsed in full, then dropped by Insert.
    ForEachElement(source, kListsProperty, [&](const PropertyCollection& element) {
        std::uint32_t key = 0;
        if (!ReadEnumMember(element, kListKey, key) || key == 0) return;
        PropertyValue values;
        std::uint32_t count = 0;
        if (!element.Get(kListValues, values) || values.GetType() != PropertyType::Array || !values.GetArraySize(count))
            return;
        std::vector<DID> list;
        list.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            std::uint32_t did = InvalidDID;
            // An unreadable entry becomes InvalidDID instead of being skipped, because callers
            // look entries up by position. With three entries and a bad second one, the list still
            // has size 3 and index 2 still finds the third.
            if (!values.GetArrayElement(i, entry) || entry.GetType() != PropertyType::UInt32 || !entry.GetUInt(did))
                did = InvalidDID;
            list.push_back(did);
        }
        table.Insert(key, std::move(list));
    });
}

void ReadKeyedSounds(const PropertyCollection& source, KeyedSoundTable& table)
{
    ForEachElement(source, kSoundsProperty, [&](const PropertyCollection& element) {
        PropertyValue keyValue;
        std::uint64_t key = 0;
        std::uint32_t sound = InvalidDID;
        if (!element.Get(kSoundKey, keyValue) || keyValue.GetType() != PropertyType::Bitfield64 ||
            !keyValue.GetBitfield64(key) || key == 0)
            return;
        // An invalid sound is dropped before Set, so it can't overwrite a good one stored earlier
        // under the same key.
        if (!ReadUIntMember(element, kSoundValue, sound) || sound == InvalidDID) return;
        table.Set(key, sound);
    });
}

void ReadEnumDataIds(const PropertyCollection& source, EnumDataIdTable& table)
{
    ForEachElement(source, kEnumProperty, [&](const PropertyCollection& element) {
        std::uint32_t key = 0, value = InvalidDID;
        // Unlike the other two readers, this one accepts key 0.
        if (!ReadEnumMember(element, kEnumKey, key)) return;
        if (!ReadUIntMember(element, kEnumValue, value) || value == InvalidDID) return;
        table.Insert(key, value);
    });
}

bool LoadKeyedDataIdLists()
{
    return LoadFrom(kListsObject, &ReadKeyedDataIdLists, g_lists);
}

bool LoadKeyedSounds()
{
    return LoadFrom(kSoundsObject, &ReadKeyedSounds, g_sounds);
}

bool LoadEnumDataIds()
{
    return LoadFrom(kEnumObject, &ReadEnumDataIds, g_enumIds);
}

void RegisterGameUISharedTables()
{
    ClearGameUISharedTables();
}

// Each loader runs whatever the others returned: if just the sounds object is absent, the other
// two tables still load and the result is 2.
std::uint32_t LoadGameUISharedTables()
{
    std::uint32_t loaded = 0;
    loaded += LoadKeyedDataIdLists() ? 1 : 0;
    loaded += LoadKeyedSounds() ? 1 : 0;
    loaded += LoadEnumDataIds() ? 1 : 0;
    return loaded;
}

void ClearGameUISharedTables()
{
    g_lists.Clear();
    g_sounds.Clear();
    g_enumIds.Clear();
}

// InvalidDID can mean an unknown key, an index past the end or an entry that could not be read;
// the caller can't tell these apart.
DID LookupKeyedDataId(std::uint32_t key, std::uint32_t index)
{
    return g_lists.Lookup(key, index);
}

bool LookupEnumDataId(std::uint32_t key, DID& out)
{
    return g_enumIds.Lookup(key, out);
}
