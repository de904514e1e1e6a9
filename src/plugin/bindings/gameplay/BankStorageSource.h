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
// The storage notices carry the container as a GameStorageContainer, the contents as a
// std::vector<GameStorageItemRecord> and an item as a GameStorageItemRecord (the game layer's
// records, GamePluginQueries.h). RegisterBankStorageSources makes both sources and the storage
// event names; UnregisterBankStorageSources destroys them, before the notice system goes at exit.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"

class RefString;

class BankStorageListener {
public:
    virtual void OnStorageCapacityChanged() {}
    virtual void OnStorageContentsReset() {}
    virtual void OnStorageItemAdded(std::uint32_t index) { (void)index; }
    // The source is being destroyed: forget it (the listener itself stays).
    virtual void OnStorageSourceGone() {}

protected:
    ~BankStorageListener() = default;
};

class BankStorageSource final : public ECM_Session, public ECM_Game25, public ECM_Game24, public ECM_Physics {
public:
    static constexpr std::uint32_t kContainerKind = 2;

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
    // The two storage notices this source keeps its records by.
    void RecvNotice_100003C6(NoticeObject* container, NoticeObjectList* contents, std::uint32_t, std::uint32_t capacity,
                             NoticeObject* last) override;
    void RecvNotice_100003BC(NoticeObject* container, std::int32_t, std::int32_t capacity, NoticeObject* item) override;
    void OnContentsReset(const GameStorageContainer& container, const std::vector<GameStorageItemRecord>& contents,
                         std::uint32_t capacity);
    void OnItemAdded(const GameStorageContainer& container, std::uint32_t capacity, const GameStorageItemRecord& item);

    std::uint32_t GetKind() const noexcept { return m_kind; }
    const GameStorageContainer& GetContainer() const noexcept { return m_container; }
    std::uint32_t GetCapacity() const noexcept { return m_capacity; }
    const std::vector<GameStorageItemRecord>& GetRecords() const noexcept { return m_records; }
    std::size_t GetItemCount() const noexcept { return m_items.size(); }
    bool HasItem(InstanceID id) const { return m_items.count(id) != 0; }
    // Whether the notices of the local player's entity are subscribed.
    bool IsWatchingLocalPlayer() const noexcept { return m_playerSource != nullptr; }

private:
    void StoreCapacity(std::uint32_t capacity);
    void DropPlayerSubscriptions();

    std::uint32_t m_kind;
    GameStorageContainer m_container;
    std::uint32_t m_capacity = 0;
    std::vector<GameStorageItemRecord> m_records;
    std::vector<BankStorageListener*> m_bankObjects;
    std::unordered_map<InstanceID, std::shared_ptr<const GameStorageItemRecord>> m_items;
    // The local player's entity the player notices were taken on (compared, never dereferenced).
    Entity* m_playerSource = nullptr;
    bool m_globalSubscribed = false;
};

// Both sources and the storage event names ("IsAvailableChanged", "CountChanged",
// "CapacityChanged"); a second call does nothing. Unregister destroys them (the storage objects
// registered with them are not touched).
void RegisterBankStorageSources();
void UnregisterBankStorageSources();
// Null outside the registration.
BankStorageSource* GetVaultSource();
BankStorageSource* GetSharedStorageSource();
enum class BankStorageEvent { IsAvailableChanged, CountChanged, CapacityChanged };
// The empty text outside the registration.
const RefString& GetBankStorageEventName(BankStorageEvent event);
