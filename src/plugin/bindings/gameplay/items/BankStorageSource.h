// BankStorageSource: one of the two process-wide mirrors of the local player's account storages
// (VaultSource behind every Vault object, SharedStorageSource behind every SharedStorage object).
// A source keeps the storage container it watches, that container's item records in order and
// its items by InstanceID, and tells the storage objects registered with it (not owned) when the
// capacity changes, the contents are reset and an item is added (its 0-based index).
//
// Each session start (session notice 0xF) resolves the container again through the game layer,
// subscribes the storage notices (the global ones always, the local player's when there is one)
// and rebuilds the items from the current container when it is ready. A contents reset or an
// item added for another container changes nothing; an item already listed is not added twice.
//
// The storage is available while it is open: the storage-opened notice (0x100003C5) names the
// object it was opened through, whose use range is watched from then on; the out-of-range notice
// (0x100001A0) closes it, but only when it names that object (every range watch raises it with
// its own target, and another panel's target leaving range must not close the storage). A
// capacity notice (0x100003B9) and an item-removed notice (0x100003BD) for the container update
// the capacity and the records as the others do. The source keeps the names of the storage's
// eleven chests: a contents reset passes its last word, the chest names, on to the chest-name
// handler, and 0x1000044D {container, chest, name} renames one; a name that differs only in
// letter case is no change. Each session start also refills the names of the account's
// characters by id, which the storage objects give their items as bound owners.
//
// The storage notices are read as the game scripts raise them (StorageNoticeRecords.h, the one
// reader the bank panels use too): a notice is for the watched container when its EntityTarget
// names the container's InstanceID; its ItemSlotRecords become GameStorageItemRecords (the item
// the record's owner, the definition its data property, the properties copied) and its chest
// names come keyed by chest. RegisterBankStorageSources makes both sources and the storage
// event names; UnregisterBankStorageSources destroys them, before the notice system goes at exit.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"

class RefString;
class ItemSlotRecord;
class EnumNameOverrides;

// The property of a storage notice's item record that holds the item's definition.
inline constexpr PropertyID kStorageItemDefinition = 0x10001CBF;
GameStorageItemRecord ReadStorageItemRecord(const ItemSlotRecord& record);
// Names keyed beyond the last chest are dropped.
GameStorageChestNames ReadStorageChestNames(const EnumNameOverrides& names);

class BankStorageListener {
public:
    virtual void OnStorageCapacityChanged() {}
    virtual void OnStorageContentsReset() {}
    virtual void OnStorageItemAdded(std::uint32_t index) { (void)index; }
    virtual void OnStorageItemRemoved(std::uint32_t index) { (void)index; }
    // The storage was opened or closed (BankStorageSource::IsAvailable).
    virtual void OnStorageAvailabilityChanged() {}
    virtual void OnStorageChestNameChanged(std::uint32_t chest) { (void)chest; }
    // The record at index has a new quantity and chest (handed along: the record keeps them only
    // where the property table types them).
    virtual void OnStorageItemUpdated(std::uint32_t index, std::int32_t quantity, std::int32_t chest)
    {
        (void)index, (void)quantity, (void)chest;
    }
    // The source is being destroyed: forget it (the listener itself stays).
    virtual void OnStorageSourceGone() {}

protected:
    ~BankStorageListener() = default;
};

// The owner of a source's use-range watch.
class BankStorageRangeWatch final : public TriggerClient {
public:
    BankStorageRangeWatch() = default;
};

class BankStorageSource final : public ECM_Session,
                                public ECM_Game25,
                                public ECM_Game24,
                                public ECM_Physics,
                                public ECM_Game15 {
public:
    static constexpr std::uint32_t kContainerKind = 2;
    // The storage kinds the storage notices' targets name: the vault and the shared storage.
    static constexpr std::uint32_t kVaultKind = 1, kSharedStorageKind = 2;

    explicit BankStorageSource(std::uint32_t kind = kContainerKind) : m_kind(kind) {}
    ~BankStorageSource() override;
    BankStorageSource(const BankStorageSource&) = delete;
    BankStorageSource& operator=(const BankStorageSource&) = delete;

    void AddBankObject(BankStorageListener* object);
    void RemoveBankObject(BankStorageListener* object);
    std::size_t GetBankObjectCount() const noexcept { return m_bankObjects.size(); }

    // Session notice 0xF.
    void RecvNotice_LoginFinished() override { OnSessionNotice(); }
    void OnSessionNotice();
    // Subscribes the global storage notices (once until they are dropped).
    void ListenForStorageNotices();
    // The two storage notices this source keeps its records by (contents of a container of its
    // kind that it does not watch yet wait for that container's opening).
    void RecvNotice_100003C6(NoticeObject* container, NoticeObjectList* contents, std::uint32_t, std::uint32_t capacity,
                             NoticeObject* last) override;
    void RecvNotice_100003BC(NoticeObject* container, std::int32_t, std::int32_t capacity, NoticeObject* item) override;
    void OnContentsReset(const GameStorageContainer& container, const std::vector<GameStorageItemRecord>& contents,
                         std::uint32_t capacity);
    void OnItemAdded(const GameStorageContainer& container, std::uint32_t capacity, const GameStorageItemRecord& item);
    // 0x100003B9 {container, capacity}, 0x100003BD {container, capacity, -, item}, 0x100003C5
    // {opened through, container: a container of this source's kind becomes the watched one},
    // 0x100001A0 {out of range}.
    void RecvNotice_100003B9(NoticeObject* container, std::int32_t capacity) override;
    void RecvNotice_100003BD(NoticeObject* container, std::int32_t capacity, std::int32_t, std::uint64_t item) override;
    void RecvNotice_100003C5(std::uint64_t owner, NoticeObject* container) override;
    void RecvNotice_100001A0(std::uint64_t target) override { Reset(target); }
    void SetCapacity(const GameStorageContainer& container, std::uint32_t capacity);
    // The 0-based position of the item's record, or -1.
    std::int32_t FindEntry(InstanceID item) const;
    void OnItemRemoved(const GameStorageContainer& container, std::uint32_t capacity, InstanceID item);
    void SetOwner(InstanceID owner, const GameStorageContainer& container);
    // Closes the storage when target is the object it was opened through.
    void Reset(InstanceID target);
    bool IsAvailable() const noexcept { return m_owner != kInvalidEntityInstanceID; }
    // The local player's 0x100003BE {storage target, capacity, -, item, quantity, chest}; the
    // target names the container by its InstanceID.
    void RecvNotice_100003BE(Entity*, EntityTarget* target, std::int32_t capacity, std::int32_t, std::uint64_t item,
                             std::int32_t quantity, std::int32_t chest) override;
    // The item's position, or -1 (then nobody is told).
    std::int32_t UpdateItem(const GameStorageContainer& container, std::uint32_t capacity, InstanceID item,
                            std::int32_t quantity, std::int32_t chest);
    // 0x1000044D {container, chest, StringInfo name}.
    void RecvNotice_1000044D(NoticeObject* container, std::int32_t chest, NoticeObject* name) override;
    void SetChestName(const GameStorageContainer& container, std::uint32_t chest, const RefWString& name);
    // The chest names a contents reset carries (null: none).
    void SetChestNames(const GameStorageContainer& container, const GameStorageChestNames* names);
    // The empty text outside 0 to 10.
    const RefWString& GetChestName(std::uint32_t chest) const;
    InstanceID GetOwner() const noexcept { return m_owner; }
    // The name the item is bound to, looked up by the item's id (empty when none is listed).
    RefWString GetItemOwnerName(InstanceID item) const;
    IdStringTable& GetOwnerNames() noexcept { return m_ownerNames; }

    std::uint32_t GetKind() const noexcept { return m_kind; }
    const GameStorageContainer& GetContainer() const noexcept { return m_container; }
    std::uint32_t GetCapacity() const noexcept { return m_capacity; }
    const std::vector<GameStorageItemRecord>& GetRecords() const noexcept { return m_records; }
    std::size_t GetItemCount() const noexcept { return m_items.size(); }
    bool HasItem(InstanceID id) const { return m_items.count(id) != 0; }
    // Whether the notices of the local player's entity are subscribed.
    bool IsWatchingLocalPlayer() const noexcept { return m_playerSource != nullptr; }

private:
    // A contents notice for a container of this kind that is not watched yet.
    struct PendingContents {
        InstanceID container = kInvalidEntityInstanceID;
        std::uint32_t capacity = 0;
        std::vector<GameStorageItemRecord> records;
        std::optional<GameStorageChestNames> chestNames;
    };
    void ApplyContents(const PendingContents& contents);
    // Whether the notice's container is the one this source watches.
    bool IsWatchedContainer(NoticeObject* container) const;
    void StoreCapacity(std::uint32_t capacity);
    void DropPlayerSubscriptions();
    void TellAvailability();

    std::uint32_t m_kind;
    GameStorageContainer m_container;
    std::uint32_t m_capacity = 0;
    std::vector<GameStorageItemRecord> m_records;
    std::vector<BankStorageListener*> m_bankObjects;
    std::unordered_map<InstanceID, std::shared_ptr<const GameStorageItemRecord>> m_items;
    // The local player's entity the player notices were taken on (compared, never dereferenced).
    Entity* m_playerSource = nullptr;
    bool m_globalSubscribed = false;
    InstanceID m_owner = kInvalidEntityInstanceID;
    BankStorageRangeWatch m_rangeWatch;
    GameStorageChestNames m_chestNames;
    IdStringTable m_ownerNames;
    std::optional<PendingContents> m_pending;
};

// Both sources and the storage event names ("IsAvailableChanged", "CountChanged",
// "CapacityChanged"); a second call does nothing. Unregister destroys them (the storage objects
// registered with them are not touched).
void RegisterBankStorageSources();
void UnregisterBankStorageSources();
// Has both sources hear the global storage notices from now on and take every session's start
// (the vault's, then the shared storage's), once.
void ListenForBankStorageSessions();
// Null outside the registration.
BankStorageSource* GetVaultSource();
BankStorageSource* GetSharedStorageSource();
enum class BankStorageEvent { IsAvailableChanged, CountChanged, CapacityChanged };
// The empty text outside the registration.
const RefString& GetBankStorageEventName(BankStorageEvent event);
