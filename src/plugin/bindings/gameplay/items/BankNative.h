// BankNative: the native of the script classes Bank, Vault and SharedStorage: the items of one
// account storage, mirrored from its bank storage source (VaultSource for a Vault,
// SharedStorageSource for a SharedStorage). It registers with the source for as long as it
// lives, rebuilds its BankItem objects when the source's contents are reset ("ItemsRefreshed",
// "CountChanged") and appends one when the source adds an item at the list's end, raising
// "ItemAdded" {Index (from 1), Item} and "CountChanged" (while items are not allowed, or for an
// entry without an item, the list keeps an empty element); "ItemRemoved" and
// "ItemMoved" {OldIndex, NewIndex, Item} are raised the same way by the storage's own handlers.
// It is available while its source's storage is open ("IsAvailableChanged" when that changes);
// a capacity change brings its list in line with the source's records ("ItemRemoved" for each
// item past them, "ItemAdded" for each new one, then "CapacityChanged"), and an item the source
// drops leaves with "ItemRemoved" and "CountChanged".
// Each held item carries one reference and one pin; events only while the script object lives.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/items/BankStorageSource.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class BankItemNative;
class ShortcutNative;

inline constexpr std::uint32_t kVaultFeature = 210;
inline constexpr std::uint32_t kSharedStorageFeature = 211;

class BankNative final : public LuaObject, public BankStorageListener, public ECM_Game15 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kBank;

    // classKey: Bank, Vault or SharedStorage; source: the one it mirrors (null: none).
    BankNative(std::uint32_t classKey, BankStorageSource* source);
    std::uint32_t GetClassKey() const override { return m_classKey; }

    // Script methods.
    static constexpr const char* kInvalidChestMessage = "Invalid chest.";
    bool IsAvailable() const noexcept { return m_available; }
    // Deposits a backpack item (type 2) into a chest, or moves a stored item (type 10) to a
    // chest of this storage, through the game's bank scripts; other types do nothing. Misuse
    // raises a script error while the script object lives.
    void PerformShortcutDrop(ShortcutNative* shortcut, std::uint32_t chest, bool split);
    std::uint32_t GetPendingSplit() const noexcept { return m_splitRequest; }
    std::uint32_t GetSplitChest() const noexcept { return m_splitChest; }
    // The split prompt's answer (ECM_Game15, global): for the pending deposit, the quantity
    // chosen goes into the kept chest; other requests are not ours.
    void RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity) override;
    // The bank-item prompt's answer: for the pending transfer, the item moves from its storage
    // into the kept chest (the player's entity needed; without it the request stays).
    void RecvNotice_100003D4(std::uint32_t request, std::uint64_t item, std::uint32_t quantity, NoticeObject*,
                             std::uint64_t) override;
    bool IsTransferSplitPending() const noexcept { return m_splitRequest != 0 && m_splitTransfer; }
    // 0 while the storage is not available (the list may still hold its last items).
    std::int32_t GetCount() const noexcept { return m_available ? static_cast<std::int32_t>(m_items.size()) : 0; }
    std::int32_t GetCapacity() const;
    std::int32_t GetChestCount() const noexcept { return static_cast<std::int32_t>(kStorageChestCount); }
    // Chests 0 to 10; any other raises "Invalid chest." (the empty text without a script object).
    RefWString GetChestName(std::uint32_t chest);
    // Nil outside 1 to the count, and while the storage is not available.
    BankItemNative* GetItem(std::int32_t index) const;

    void RaiseItemAdded(std::uint32_t index, BankItemNative* item) const;
    void RaiseItemRemoved(std::uint32_t index, BankItemNative* item) const;
    void RaiseItemMoved(std::uint32_t oldIndex, std::uint32_t newIndex, BankItemNative* item) const;

    // BankStorageListener.
    void OnStorageContentsReset() override;
    void OnStorageItemAdded(std::uint32_t index) override;
    void OnStorageItemRemoved(std::uint32_t index) override;
    void OnStorageCapacityChanged() override;
    void OnStorageAvailabilityChanged() override;
    void OnStorageChestNameChanged(std::uint32_t chest) override;
    // The item takes the new quantity and chest; a chest change is "ItemMoved" {OldIndex:
    // the old chest, NewIndex: the new one, Item}.
    void OnStorageItemUpdated(std::uint32_t index, std::int32_t quantity, std::int32_t chest) override;
    void OnStorageSourceGone() override { m_source = nullptr; }

private:
    ~BankNative() override;
    void ReleaseItems();
    void Raise(const RefString& name, std::uint32_t index, std::uint32_t newIndex, BankItemNative* item) const;

    std::uint32_t m_classKey;
    BankStorageSource* m_source;
    std::vector<BankItemNative*> m_items;
    bool m_available = false;
    // The open split prompt's request (0: none) and the chest its move goes to.
    std::uint32_t m_splitRequest = 0;
    std::uint32_t m_splitChest = 0;
    // Whether it is a transfer's (a bank item's prompt), and the storage the item comes from.
    bool m_splitTransfer = false;
    std::uint32_t m_transferKind = 0;
    InstanceID m_transferStorage = kInvalidEntityInstanceID;
};
