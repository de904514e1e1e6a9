// The item natives: ItemInfo (an item definition's values, read from its property collection at
// every call), Item (an entity script object for an item entity, holding its ItemInfo while
// feature 213 is enabled) and BankItem (an item of a storage, with a property collection of its
// own). A definition that is not loaded, a missing property or one of another value type gives
// each method's default; nothing here reports an error. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"
#include "plugin/runtime/LuaObject.h"

inline constexpr std::uint32_t kItemInfoFeature = 213;
inline constexpr std::uint32_t kItemFeature = 130;

namespace item_properties {
inline constexpr PropertyID kCategory = 0x10000A01, kQuality = 0x100002A7, kDurability = 0x1000066A,
                            kMaxQuantity = 0x1000082D, kMagic = 0x10000BA2, kUnique = 0x1000114D,
                            kUnderlayImage = 0x10000685, kBackgroundImage = 0x10000F9F, kShadowImage = 0x10001070,
                            kIconImage = 0x10000E9C, kWearState = 0x10000919, kQuantity = 0x10000E7B;
// The map of quality images (selector of the data-id maps).
inline constexpr std::uint32_t kQualityImageSelector = 15;
// A bank item's quantity and chest, in its storage record.
inline constexpr PropertyID kBankQuantity = 0x10002D93, kBankChest = 0x10003AB7;
} // namespace item_properties

// The image key of a quality: 1 to 4 their own, anything else (5 included) the common one.
std::uint32_t QualityImageKey(std::uint32_t quality);

class ItemInfoNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kItemInfo;

    // Made from one DataID: an item definition (data type 69) pairs with the property
    // collection of the same index (type 50), and a collection whose definition exists pairs
    // with it; any other DataID leaves both invalid. Every method reads the collection.
    explicit ItemInfoNative(DID item);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kItemInfo; }
    DID GetDefinition() const noexcept { return m_definition; }
    DID GetPropertyCollection() const noexcept { return m_collection; }

    std::uint32_t GetCategory() const;
    std::uint32_t GetQuality() const;
    std::uint32_t GetDurability() const;
    std::int32_t GetMaxQuantity() const;
    std::int32_t GetMaxStackSize() const { return GetMaxQuantity(); }
    // The game's texts for the type: empty while the game does not answer.
    RefWString GetName() const;
    RefWString GetNameWithQuantity(std::uint32_t quantity) const;
    RefWString GetDescription() const;
    bool IsMagic() const;
    bool IsUnique() const;
    // The image DataIDs reach scripts as signed numbers (a DataID past the top bit is negative),
    // unlike the unsigned image getters of Item.
    std::int32_t GetQualityImageID() const;
    std::int32_t GetUnderlayImageID() const;
    std::int32_t GetBackgroundImageID() const;
    std::int32_t GetShadowImageID() const;
    std::int32_t GetIconImageID() const;

private:
    ~ItemInfoNative() override = default;
    DID m_definition = InvalidDID;
    DID m_collection = InvalidDID;
};

class ItemNative : public ScriptEntity {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kItem;

    ItemNative(InstanceID id, DID definition);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kItem; }

    ItemInfoNative* GetItemInfo() const noexcept { return m_info; }
    // The quality image of the entity's quality (0 while unbound or without the entity).
    std::int32_t GetQualityImageID();

protected:
    ~ItemNative() override;

private:
    ItemInfoNative* m_info = nullptr;
};

class BankItemNative final : public ItemNative {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kBankItem;

    // A stored item is no world entity: the handle is an unbound Item for the definition, and
    // keeps the stored item's id (storedItem) beside the bank's record of it. owner: the name of
    // the character the item is bound to (empty: none).
    BankItemNative(InstanceID storedItem, DID definition, const PropertyCollection& properties, RefWString owner = {});
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kBankItem; }
    const PropertyCollection& GetProperties() const noexcept { return m_properties; }
    InstanceID GetStoredItemID() const noexcept { return m_storedItem; }

    // The wear state of the item's own collection; 0 when it has none.
    std::int32_t GetWearState() const;
    // Script methods: the quantity and chest of its storage record.
    std::int32_t GetQuantity() const noexcept { return m_quantity; }
    std::int32_t GetChest() const noexcept { return m_chest; }
    const RefWString& GetBoundOwner() const noexcept { return m_owner; }
    // The storage's update: "QuantityChanged" and "ChestChanged" for what changed.
    void Update(std::int32_t quantity, std::int32_t chest);

private:
    ~BankItemNative() override = default;
    InstanceID m_storedItem;
    PropertyCollection m_properties;
    std::int32_t m_quantity = 0;
    std::int32_t m_chest = 0;
    RefWString m_owner;
};
