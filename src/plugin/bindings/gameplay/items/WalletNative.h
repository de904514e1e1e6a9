// WalletNative and WalletItemNative: the natives of the script classes Wallet (the currencies
// and tokens of the local player) and WalletItem (one of them: its key, quantity and maximum).
// The wallet holds an item only while its quantity is not 0; each held item carries one
// reference and one pin. Events: "ItemAdded" and "ItemRemoved" {Index (from 1), Item} on the
// wallet, "QuantityChanged" and "MaxQuantityChanged" on an item, raised only while the script
// object lives. A new item the list cannot take is let go and raises nothing. The wallet notice
// 0x100003C2 (key, quantity, maximum) keeps it current. WalletItem is an Entity to scripts, so
// its native is an entity object bound to no entity: the Entity methods (called through the
// Entity class table) answer their empty values, never the wallet item's own name. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

inline constexpr std::uint32_t kWalletFeature = 206;

class WalletItemNative final : public ScriptEntity {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kWalletItem;

    explicit WalletItemNative(std::uint32_t key) : m_key(key) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kWalletItem; }

    std::uint32_t GetKey() const noexcept { return m_key; }
    std::uint32_t GetQuantity() const noexcept { return m_quantity; }
    std::uint32_t GetMaxQuantity() const noexcept { return m_maxQuantity; }
    // The item's texts and pictures: its name from the game's item scripts, its description and
    // its two images from its database record; empty texts and 0 when there is nothing.
    RefWString GetItemName() const;
    RefWString GetDescription() const;
    std::uint32_t GetImage() const;
    std::uint32_t GetSmallImage() const;
    // Whether the game's scripts call it an item of the whole account (false when they do not
    // answer).
    bool IsAccountItem() const;
    // Each stores the value and raises its event when it differs.
    void SetQuantity(std::uint32_t quantity);
    void SetMaxQuantity(std::uint32_t maximum);

private:
    ~WalletItemNative() override = default;
    std::uint32_t m_key;
    std::uint32_t m_quantity = 0;
    std::uint32_t m_maxQuantity = 0;
};

class WalletNative final : public LuaObject, public ECM_Game08 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kWallet;

    WalletNative();
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kWallet; }

    // Script methods.
    std::int32_t GetSize() const noexcept { return static_cast<std::int32_t>(m_items.Count()); }
    // Nil outside 1 to the size.
    WalletItemNative* GetItem(std::int32_t index) const;

    // Lets go of every item and fills the list from the local player's wallet.
    void Rebuild();
    void OnWalletChanged(std::uint32_t key, std::uint32_t quantity, std::uint32_t maximum);
    void RecvNotice_100003C2(std::int32_t key, std::int32_t quantity, std::int32_t maximum) override;

    // Appends a pinned new item and raises "ItemAdded"; an item the list cannot take is released
    // and raises nothing (false).
    bool Append(WalletItemNative* item);

private:
    ~WalletNative() override;
    void ReleaseItems();
    void RaiseItemEvent(const RefString& name, std::uint32_t index, WalletItemNative* item) const;
    WalletItemNative* MakeItem(std::uint32_t key, std::uint32_t quantity, std::uint32_t maximum) const;

    Buffer<WalletItemNative*> m_items;
};
