/*
 * Answers script questions about items from property collections, with a default where a value
 * cannot be read. ItemInfoNative works out its definition and collection once, in the constructor;
 * its getters then pass the collection to the small readers at the top, or to the game queries for
 * texts. ItemNative adds an entity binding and holds one ItemInfoNative until it is destroyed.
 * BankItemNative builds on that without an entity and reads a storage record of its own.
 */
#include "plugin/bindings/gameplay/items/ItemNatives.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/DBProperties.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/properties/PropertyAccessorBindings.h"

namespace ip = item_properties;

namespace {

// The definition's collection, loaded for one call; every reader leaves the default when it is
// not there.
template <class T, class Read> T ReadDefinition(DID definition, T fallback, Read read)
{
    // T is deduced from the fallback alone, so the fallback's type must fit the out parameter of
    // the lambda passed as read.
    T out = fallback;
    if (definition == InvalidDID) return out;
    const DBPropertiesRef collection(definition);
    if (collection) read(collection, out);
    return out;
}

std::uint32_t EnumOf(DID definition, PropertyID id, std::uint32_t fallback)
{
    return ReadDefinition(definition, fallback, [id](const DBPropertiesRef& c, std::uint32_t& out) { c.InqEnum(id, out); });
}

std::uint32_t UIntOf(DID definition, PropertyID id)
{
    return ReadDefinition(definition, std::uint32_t{InvalidDID},
                          [id](const DBPropertiesRef& c, std::uint32_t& out) { c.InqUInt(id, out); });
}

bool BoolOf(DID definition, PropertyID id)
{
    return ReadDefinition(definition, false, [id](const DBPropertiesRef& c, bool& out) { c.InqBool(id, out); });
}

std::int32_t QualityImage(std::uint32_t quality)
{
    DID image = InvalidDID;
    return static_cast<std::int32_t>(LookupMappedDID(image, QualityImageKey(quality), ip::kQualityImageSelector));
}

std::int32_t ImageOf(DID definition, PropertyID id)
{
    return static_cast<std::int32_t>(UIntOf(definition, id));
}

} // namespace

std::uint32_t QualityImageKey(std::uint32_t quality)
{
    switch (quality) {
    case 1: return 0x10000016;
    case 2: return 0x10000014;
    case 3: return 0x1000001D;
    case 4: return 0x10000002;
    default: return 0x1000001E;
    }
}

ItemInfoNative::ItemInfoNative(DID item)
{
    constexpr std::uint32_t kDefinitionType = 69, kCollectionType = 50;
    constexpr DID kPairOffset = 0x01000000, kBit24 = 0x01000000;
    const DID firstDefinition = DataTypeRegistry::GetBaseDID(kDefinitionType);
    const DID firstCollection = DataTypeRegistry::GetBaseDID(kCollectionType);
    const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(item);
    if (type == kDefinitionType) {
        m_definition = item;
        // The low 28 bits of the definition are added to the first collection together with the
        // offset: low bits 0x123 give firstCollection + 0x01000123.
        m_collection = firstCollection + (item & 0x0FFFFFFFu) + kPairOffset;
    } else if (type == kCollectionType) {
        const std::uint32_t index = item & 0x07FFFFFFu;
        // The counterpart is checked before either field is set, so a collection without one
        // leaves both invalid. Index 0x01000123 tests firstDefinition + 0x123.
        if (DataTypeRegistry::GetTypeOfDID(firstDefinition + index - kPairOffset) == kDefinitionType) {
            m_collection = item;
            // With bit 24 set, clearing it equals subtracting the offset, so this is the DataID
            // just tested. With bit 24 clear only the collection is kept, which is enough for the
            // getters.
            m_definition = (index & kBit24) != 0 ? firstDefinition + (index & ~kBit24) : InvalidDID;
        }
    }
}

std::uint32_t ItemInfoNative::GetCategory() const { return EnumOf(m_collection, ip::kCategory, 0); }
std::uint32_t ItemInfoNative::GetQuality() const { return EnumOf(m_collection, ip::kQuality, 0); }
std::uint32_t ItemInfoNative::GetDurability() const { return EnumOf(m_collection, ip::kDurability, 0); }

std::int32_t ItemInfoNative::GetMaxQuantity() const
{
    return ReadDefinition(m_collection, std::int32_t{1},
                          [](const DBPropertiesRef& c, std::int32_t& out) { c.InqInt(ip::kMaxQuantity, out); });
}

bool ItemInfoNative::IsMagic() const { return BoolOf(m_collection, ip::kMagic); }
bool ItemInfoNative::IsUnique() const { return BoolOf(m_collection, ip::kUnique); }
// The fallback is 5 here but 0 in GetQuality. Both reach the default case of QualityImageKey, so
// an unknown quality still looks up key 0x1000001E.
std::int32_t ItemInfoNative::GetQualityImageID() const { return QualityImage(EnumOf(m_collection, ip::kQuality, 5)); }
std::int32_t ItemInfoNative::GetUnderlayImageID() const { return ImageOf(m_collection, ip::kUnderlayImage); }
std::int32_t ItemInfoNative::GetBackgroundImageID() const { return ImageOf(m_collection, ip::kBackgroundImage); }
std::int32_t ItemInfoNative::GetShadowImageID() const { return ImageOf(m_collection, ip::kShadowImage); }
std::int32_t ItemInfoNative::GetIconImageID() const { return ImageOf(m_collection, ip::kIconImage); }

RefWString ItemInfoNative::GetNameWithQuantity(std::uint32_t quantity) const
{
    // The game is asked by collection, not by definition, as in the two text getters below.
    StringInfo text;
    if (!GetGamePluginQueries().QueryItemNameWithQuantity(m_collection, quantity, text)) return RefWString();
    return text.GetText();
}

RefWString ItemInfoNative::GetName() const
{
    StringInfo text;
    if (!GetGamePluginQueries().QueryItemName(m_collection, text)) return RefWString();
    return text.GetText();
}

RefWString ItemInfoNative::GetDescription() const
{
    StringInfo text;
    if (!GetGamePluginQueries().QueryItemDescription(m_collection, text)) return RefWString();
    return text.GetText();
}

ItemNative::ItemNative(InstanceID id, DID definition)
{
    SetInstanceID(id);
    // Without a definition, or with the feature off, m_info stays null, so users of GetItemInfo
    // must allow for null.
    if (definition != InvalidDID && IsPluginFeatureEnabled(kItemInfoFeature)) {
        m_info = new ItemInfoNative(definition);
        // The new object's own reference becomes the item's.
        m_info->PinScriptObject();
    }
}

ItemNative::~ItemNative()
{
    // The destructor of ItemInfoNative is private, so the info is let go through ReleaseHeld and
    // not with delete.
    ReleaseHeld(m_info);
    SetInstanceID(kInvalidEntityInstanceID);
}

std::int32_t ItemNative::GetQualityImageID()
{
    WorldEntity* entity = GetBoundEntity();
    if (entity == nullptr) return 0;
    // A quality left at 0 by the read below takes the default image key, so only a missing entity
    // returns 0 without a lookup.
    std::uint32_t quality = 0;
    GetEnumWordProperty(entity, ip::kQuality, quality);
    return QualityImage(quality);
}

namespace {

// The game data keeps a bank record's wear state and chest as enumerations; a record may also
// carry them as plain integers. Either form reads as its number; out is left alone without one.
void ReadIntOrEnumeration(const PropertyCollection& properties, PropertyID id, std::int32_t& out)
{
    PropertyValue value;
    // Returns early in two cases: nothing is stored under the id, or GetInt has already written
    // out. What remains is tried as an enumeration, so a stored word 3 reads as 3.
    if (!properties.Get(id, value) || value.GetInt(out)) return;
    std::uint32_t word = 0;
    if (value.GetEnum(word)) out = static_cast<std::int32_t>(word);
}

} // namespace

BankItemNative::BankItemNative(InstanceID storedItem, DID definition, const PropertyCollection& properties,
                               RefWString owner)
    : ItemNative(kInvalidEntityInstanceID, definition), m_storedItem(storedItem), m_properties(properties),
      m_owner(std::move(owner))
{
    // Quantity and chest are written straight to the fields, so construction raises no change
    // events. A record without them leaves the 0 set in the class.
    PropertyValue value;
    if (m_properties.Get(ip::kBankQuantity, value)) value.GetInt(m_quantity);
    ReadIntOrEnumeration(m_properties, ip::kBankChest, m_chest);
}

void BankItemNative::Update(std::int32_t quantity, std::int32_t chest)
{
    // Each value is stored before its event, so a handler that reads GetQuantity gets the new
    // number. Going from quantity 5, chest 1 to quantity 7, chest 1 fires QuantityChanged alone.
    if (quantity != m_quantity) {
        m_quantity = quantity;
        static const RefString kEvent("QuantityChanged");
        FireEvent(kEvent);
    }
    if (chest != m_chest) {
        m_chest = chest;
        static const RefString kEvent("ChestChanged");
        FireEvent(kEvent);
    }
}

std::int32_t BankItemNative::GetWearState() const
{
    // Read from the kept record at every call, whereas quantity and chest are copied out once and
    // then set by Update. Update does not touch the record, so it cannot change the wear state.
    std::int32_t state = 0;
    ReadIntOrEnumeration(m_properties, ip::kWearState, state);
    return state;
}
