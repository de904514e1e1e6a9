/*
 * Fills the game UI's global lookup tables from data objects, a layout element and the local
 * player. Each Load function finds its source and passes it to a Read function, which skips
 * incomplete or mistyped entries and stores the rest; the Lookup and Get functions then answer
 * from the tables. LoadGameUISharedTables covers the shared tables, while the style records come
 * from the player and are loaded and cleared on their own. Loading does not empty the tables
 * first, apart from the linked maps, so a fresh load needs ClearGameUISharedTables before it.
 */
#include "game/client/ui/blocks/services/GameUIDataTables.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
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

constexpr PropertyID kLinkedProperty = 0x10004066;
constexpr PropertyID kLinkedKey = 0x10004068;
constexpr PropertyID kLinkedA = 0x10004069;
constexpr PropertyID kLinkedB = 0x1000406A;
constexpr PropertyID kLinkedC = 0x1000406C;

constexpr DID kColourLayout = 0x1000005F;
constexpr std::uint32_t kColourElement = 0x10000D0D;
constexpr PropertyID kStateColours = 1541;
constexpr PropertyID kStateColour = 1768;

constexpr PropertyID kStyleList = 0x1000276B;
constexpr PropertyID kStyleKey = 0x10002766;
constexpr PropertyID kStyleValue = 0x10002764;
constexpr PropertyID kStyleColour = 0x10002767;

KeyedDataIdListTable g_lists;
LinkedKeyMap g_linkedA, g_linkedB, g_linkedC;
StateColorTable g_stateColours;
StyleRecordTable g_styles;
KeyedSoundTable g_sounds;
EnumDataIdTable g_enumIds;

// Both types are accepted wherever an enumeration is expected, since either may carry the key.
bool IsEnum(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

bool ReadEnumMember(const PropertyCollection& element, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    // On failure out is left alone, so a default set by the caller survives; ReadStyleRecords
    // relies on this.
    if (!element.Get(id, value) || !IsEnum(value)) return false;
    out = value.GetWord32();
    return true;
}

bool ReadUIntMember(const PropertyCollection& element, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    return element.Get(id, value) && value.GetType() == PropertyType::UInt32 && value.GetUInt(out);
}

// Calls read(element) for every nested collection of the array property.
template <class F> void ForEachElement(const PropertyCollection& source, PropertyID id, F&& read)
{
    // The collection passed to read belongs to an element that lives for one pass of the loop, so
    // read must take what it needs and not keep the reference.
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

// Calls read(element) for every nested collection of an array value.
template <class F> void ForEachListElement(const PropertyValue& list, F&& read)
{
    std::uint32_t count = 0;
    // Differs from ForEachElement in taking an array value already in hand, for callers that must
    // check the list before they walk it.
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = element.GetSubCollection();
        if (members != nullptr) read(*members);
    }
}

template <class Reader, class Table> bool LoadFrom(std::uint32_t key, Reader read, Table& table)
{
    // The result tells whether the object was found and is a DBProperties, not whether any entry
    // was usable: an object without the expected array still gives true and leaves the table as it
    // was.
    DBObjectRef object(key, kTableSelector);
    auto* properties = dynamic_cast<DBProperties*>(object.Get());
    if (properties == nullptr) return false;
    read(*properties, table);
    return true;
}

} // namespace

bool KeyedDataIdListTable::Insert(std::uint32_t key, std::vector<DID> list)
{
    // The first list of a key wins; a later one is dropped and false returned, as it is when the
    // node cannot be allocated.
    if (m_lists.Contains(key)) return false;
    auto* node = new (std::nothrow) HashMapNode<std::uint32_t, std::vector<DID>>(key, std::move(list));
    if (node == nullptr) return false;
    m_lists.InsertNodeFixed(node);
    return true;
}

DID KeyedDataIdListTable::Lookup(std::uint32_t key, std::uint32_t index) const
{
    const auto* node = m_lists.FindNode(key);
    // An unknown key and an index past the end give the same InvalidDID, which is also what a
    // placeholder entry holds, so callers that must tell these apart need Find.
    if (node == nullptr || index >= node->value.size()) return InvalidDID;
    return node->value[index];
}

const std::vector<DID>* KeyedDataIdListTable::Find(std::uint32_t key) const
{
    const auto* node = m_lists.FindNode(key);
    // The pointer leads into the table's own node, so it must not be kept across a Clear.
    return node != nullptr ? &node->value : nullptr;
}

bool KeyedSoundTable::Set(std::uint64_t key, DID sound)
{
    return m_sounds.Set(key, sound);
}

bool KeyedSoundTable::Lookup(std::uint64_t key, DID& out) const
{
    const auto* node = m_sounds.FindNode(key);
    // A miss leaves out untouched, so the caller must test the result or set a default first.
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

bool EnumDataIdTable::Insert(std::uint32_t key, DID value)
{
    // As with the lists, the first value of a key stays and a repeated key answers false.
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

bool LinkedKeyMap::Insert(std::uint32_t key, std::uint32_t value)
{
    // The first value of a key stays until the map is cleared; ReadLinkedKeyMaps clears before it
    // inserts for that reason.
    if (m_values.Contains(key)) return false;
    auto* node = new (std::nothrow) HashMapNode<std::uint32_t, std::uint32_t>(key, value);
    if (node == nullptr) return false;
    m_values.InsertNodeFixed(node);
    return true;
}

bool LinkedKeyMap::Lookup(std::uint32_t key, std::uint32_t& out) const
{
    const auto* node = m_values.FindNode(key);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

void StateColorTable::Set(std::uint32_t stateId, const Color& colour)
{
    // Unlike the Insert tables, a known state takes the new colour, so the last one read wins and
    // loading again refreshes the entries.
    if (auto* node = m_colours.FindNode(stateId)) {
        node->value = colour;
        return;
    }
    auto* node = new (std::nothrow) HashMapNode<std::uint32_t, Color>(stateId, colour);
    if (node != nullptr) m_colours.InsertNodeFixed(node);
}

Color StateColorTable::Lookup(std::uint32_t stateId) const
{
    const auto* node = m_colours.FindNode(stateId);
    // An unknown state gives all four components 0, which a caller cannot tell from a stored
    // colour of the same value.
    return node != nullptr ? node->value : Color(0.0f, 0.0f, 0.0f, 0.0f);
}

bool StyleRecordTable::Insert(std::uint64_t key, const StyleRecord& record)
{
    return m_records.Insert(key, record);
}

bool StyleRecordTable::Lookup(std::uint64_t key, StyleRecord& out) const
{
    // Reset before the search, so a miss leaves a default record in out and not the caller's old
    // contents.
    out = StyleRecord{};
    const auto* node = m_records.FindNode(key);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

bool StateImageMap::Fill(const PropertyValue& list, PropertyID keyProperty, PropertyID valueProperty)
{
    // A value that is not an array keeps the current images. Any array, even an empty one,
    // replaces them, so after true the map holds only what this list gave.
    if (list.GetType() != PropertyType::Array) return false;
    m_images.Clear();
    ForEachListElement(list, [&](const PropertyCollection& element) {
        std::uint32_t key = 0, image = InvalidDID;
        // Both members must be present with the right type. An InvalidDID image is still stored:
        // Lookup finds it, while ApplyTo passes over it.
        if (!ReadEnumMember(element, keyProperty, key) || !ReadUIntMember(element, valueProperty, image)) return;
        // When a list names a state twice, the first image is kept.
        if (m_images.Contains(key)) return;
        auto* node = new (std::nothrow) HashMapNode<std::uint32_t, DID>(key, image);
        if (node != nullptr) m_images.InsertNodeFixed(node);
    });
    return true;
}

void StateImageMap::ApplyTo(UIElement* element) const
{
    if (element == nullptr) return;
    for (auto it = m_images.Begin(); it != m_images.End(); ++it)
        if (it->value != InvalidDID) element->SetStateImage(it->value, 4, it->key);
}

bool StateImageMap::Lookup(std::uint32_t stateId, DID& out) const
{
    const auto* node = m_images.FindNode(stateId);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

bool IdStringTable::Insert(std::uint64_t key, const RefString& value)
{
    return m_strings.Insert(key, value);
}

const RefString* IdStringTable::Find(std::uint64_t key) const
{
    const auto* node = m_strings.FindNode(key);
    return node != nullptr ? &node->value : nullptr;
}

KeyedDataIdListTable& GetKeyedDataIdListTable() { return g_lists; }
LinkedKeyMap& GetLinkedKeyMapA() { return g_linkedA; }
LinkedKeyMap& GetLinkedKeyMapB() { return g_linkedB; }
LinkedKeyMap& GetLinkedKeyMapC() { return g_linkedC; }
StateColorTable& GetStateColorTable() { return g_stateColours; }
StyleRecordTable& GetStyleRecordTable() { return g_styles; }
KeyedSoundTable& GetKeyedSoundTable() { return g_sounds; }
EnumDataIdTable& GetEnumDataIdTable() { return g_enumIds; }

void ReadKeyedDataIdLists(const PropertyCollection& source, KeyedDataIdListTable& table)
{
    ForEachElement(source, kListsProperty, [&](const PropertyCollection& element) {
        std::uint32_t key = 0;
        // Key 0 is refused here, so a lookup with 0 never finds a list read from data.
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
            // A bad entry becomes InvalidDID instead of being skipped, because callers look up by
            // position. With entries A, a string and C, index 1 gives InvalidDID and index 2 still
            // gives C; skipping would move C to index 1.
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
        // The key must be a 64-bit bitfield with at least one bit set; an entry without one is
        // left out.
        if (!element.Get(kSoundKey, keyValue) || keyValue.GetType() != PropertyType::Bitfield64 ||
            !keyValue.GetBitfield64(key) || key == 0)
            return;
        // Sounds without a valid id are not stored, so a successful read from data never yields
        // InvalidDID.
        if (!ReadUIntMember(element, kSoundValue, sound) || sound == InvalidDID) return;
        table.Set(key, sound);
    });
}

void ReadEnumDataIds(const PropertyCollection& source, EnumDataIdTable& table)
{
    ForEachElement(source, kEnumProperty, [&](const PropertyCollection& element) {
        std::uint32_t key = 0, value = InvalidDID;
        // Key 0 is allowed here, unlike in the keyed lists; only an invalid value keeps an entry
        // out.
        if (!ReadEnumMember(element, kEnumKey, key)) return;
        if (!ReadUIntMember(element, kEnumValue, value) || value == InvalidDID) return;
        table.Insert(key, value);
    });
}

void ReadLinkedKeyMaps(const PropertyCollection& source, LinkedKeyMap& a, LinkedKeyMap& b, LinkedKeyMap& c)
{
    PropertyValue list;
    std::uint32_t count = 0;
    // Checked before the maps are cleared, so a source without the array, or with an empty one,
    // leaves the earlier links in place.
    if (!source.Get(kLinkedProperty, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count) ||
        count == 0)
        return;
    a.Clear();
    b.Clear();
    c.Clear();
    ForEachListElement(list, [&](const PropertyCollection& element) {
        std::uint32_t key = 0, word = 0;
        if (!ReadEnumMember(element, kLinkedKey, key)) return;
        // Each map is paired with the member that feeds it. The members are independent: an
        // element with only the first and third adds its key to a and c and leaves b without it.
        const struct {
            PropertyID id;
            LinkedKeyMap& map;
        } targets[] = {{kLinkedA, a}, {kLinkedB, b}, {kLinkedC, c}};
        for (const auto& t : targets) {
            PropertyValue value;
            // The value is taken as a plain 32-bit word whatever its type, so types that own
            // storage are excluded.
            if (element.Get(t.id, value) && !IsOwningType(value.GetType())) {
                word = value.GetWord32();
                t.map.Insert(key, word);
            }
        }
    });
}

void ReadStateColors(const ElementDesc& desc, StateColorTable& table)
{
    for (auto it = desc.states.Begin(); it != desc.states.End(); ++it) {
        const StateDesc* state = it->value;
        PropertyValue list, first;
        std::uint32_t count = 0;
        Color colour;
        // States without a usable colour array are passed over, and a colour stored for them
        // earlier stays.
        if (state == nullptr || !state->properties.Get(kStateColours, list) || list.GetType() != PropertyType::Array ||
            !list.GetArraySize(count) || count == 0 || !list.GetArrayElement(0, first))
            continue;
        // Only the first element of the array counts, and it must itself be the colour property;
        // later elements are not looked at.
        if (first.GetPropertyID() != kStateColour || first.GetType() != PropertyType::Color || !first.GetVector4(colour))
            continue;
        table.Set(it->key, colour);
    }
}

bool ReadStyleRecords(const PropertyValue& list, StyleRecordTable& table)
{
    // The value must carry the style list's own property id; an array read from another property
    // is refused even if its elements look alike.
    if (list.GetPropertyID() != kStyleList) return false;
    ForEachListElement(list, [&](const PropertyCollection& element) {
        PropertyValue keyValue;
        std::uint64_t key = 0;
        if (!element.Get(kStyleKey, keyValue) || keyValue.GetType() != PropertyType::Bitfield64 ||
            !keyValue.GetBitfield64(key) || key == 0)
            return;
        StyleRecord record;
        // The result is ignored on purpose: value and colour are optional, and a record lacking
        // either keeps its initial member and is still stored under its key.
        ReadEnumMember(element, kStyleValue, record.value);
        PropertyValue colour;
        if (element.Get(kStyleColour, colour) && colour.GetType() == PropertyType::Color) colour.GetVector4(record.colour);
        table.Insert(key, record);
    });
    // Counts the whole table, so records from an earlier read also make this true.
    return table.Count() > 0;
}

bool LoadKeyedDataIdLists()
{
    // One object feeds four tables: the keyed lists and the three linked maps. The maps hold keys
    // into these lists, so they are read together.
    return LoadFrom(kListsObject,
                    [](const PropertyCollection& source, KeyedDataIdListTable& lists) {
                        ReadKeyedDataIdLists(source, lists);
                        ReadLinkedKeyMaps(source, g_linkedA, g_linkedB, g_linkedC);
                    },
                    g_lists);
}

bool LoadStateColors()
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return false;
    // The element is made only to reach its description, whose states hold the colours. They are
    // read before the element is handed to DestroyLater, and true means the element could be made,
    // not that it had colours.
    UIElement* element = manager->CreateElementFromLayout(nullptr, kColourLayout, kColourElement);
    if (element == nullptr) return false;
    ReadStateColors(element->GetDesc(), g_stateColours);
    manager->DestroyLater(element);
    return true;
}

bool LoadStyleRecords()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue list;
    std::uint32_t count = 0;
    // Needs the local player, so it fails before one exists; an empty list also counts as a
    // failure and leaves the table alone.
    if (player == nullptr || !EntityProperties::Inq(player, kStyleList, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count) || count == 0)
        return false;
    return ReadStyleRecords(list, g_styles);
}

void ClearStyleRecords()
{
    g_styles.Clear();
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
    // Registering only empties the tables; nothing can be looked up until LoadGameUISharedTables
    // runs.
    ClearGameUISharedTables();
}

std::uint32_t LoadGameUISharedTables()
{
    // Each source is tried even if an earlier one failed, so the result runs from 0 to 4 and a
    // lower number still leaves the other tables usable.
    std::uint32_t loaded = 0;
    loaded += LoadKeyedDataIdLists() ? 1 : 0;
    loaded += LoadStateColors() ? 1 : 0;
    loaded += LoadKeyedSounds() ? 1 : 0;
    loaded += LoadEnumDataIds() ? 1 : 0;
    return loaded;
}

void ClearGameUISharedTables()
{
    // The style records are left out, as they follow the player and have ClearStyleRecords.
    g_lists.Clear();
    g_linkedA.Clear();
    g_linkedB.Clear();
    g_linkedC.Clear();
    g_stateColours.Clear();
    g_sounds.Clear();
    g_enumIds.Clear();
}

DID LookupKeyedDataId(std::uint32_t key, std::uint32_t index)
{
    return g_lists.Lookup(key, index);
}

bool LookupEnumDataId(std::uint32_t key, DID& out)
{
    return g_enumIds.Lookup(key, out);
}

namespace {

void LookupLinked(const LinkedKeyMap& map, std::uint32_t key, DID& outA, DID& outB)
{
    std::uint32_t listKey = 0, value = 0;
    // Takes two steps: the map turns the key into a list key, and the first entry of that list is
    // the answer. If the map holds 5 to 9 and list 9 starts with D, key 5 gives outB = D. Without
    // a link outB stays as it was, but a link to an absent or empty list sets it to InvalidDID.
    if (map.Lookup(key, listKey)) outB = LookupKeyedDataId(listKey, 0);
    // The third map holds the id itself, so no list is involved; outA is set or left alone
    // independently of outB.
    if (g_linkedC.Lookup(key, value)) outA = value;
}

} // namespace

void LookupLinkedDataIdsA(std::uint32_t key, DID& outA, DID& outB)
{
    // The A and B forms differ only in the map that leads to outB; for the same key outA comes out
    // the same.
    LookupLinked(g_linkedA, key, outA, outB);
}

void LookupLinkedDataIdsB(std::uint32_t key, DID& outA, DID& outB)
{
    LookupLinked(g_linkedB, key, outA, outB);
}

Color GetStateColor(std::uint32_t stateId)
{
    return g_stateColours.Lookup(stateId);
}

bool GetStyleRecord(std::uint64_t key, StyleRecord& out)
{
    // A miss returns false and also resets out to a default record.
    return g_styles.Lookup(key, out);
}
