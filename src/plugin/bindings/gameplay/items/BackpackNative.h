// BackpackNative: the native of the script class Backpack, the items in the local player's bags
// by slot (1 to the size; an empty slot holds nothing). Item moves arrive as global inventory
// notices and are not told to the script at once: each becomes a change record in a queue, and
// the first record after an empty queue asks the UI element manager for one update of kind 7,
// which applies the queued changes in order to the slots and raises "ItemAdded" {Item, Index},
// "ItemRemoved" {Item = nil, Index} and "ItemMoved" {OldIndex, NewIndex, Item}, all 1-based.
//
// A slot code is {container: top four bits, 0x40000000 the backpack; position: low 28 bits}.
// A change of the local player's size property resizes the slots and raises "SizeChanged".
// Positions outside the slot array are empty slots: nothing is added there, and an item moved
// there leaves the backpack. Items the backpack does not show are dropped without a trace.
// Events are raised only while the script object lives; the slots change in any case. Each held
// item carries one reference and one pin. The size listener on the local player's entity is
// paired with a removal listener on that entity's 0x1F (it goes away): once it went, nothing is
// removed from it at destruction.
//
// Scripts move items the way a drag does: PerformItemDrop places an Item, PerformShortcutDrop a
// Shortcut (an item, a decoration or a bank item) at a position, handing the move to the game's
// item scripts (GamePluginQueries), through the split prompt when asked. Misuse raises a script
// error with a fixed message while the script object lives; without one the drop just stops. An
// open split prompt is the pending request: the next drop and the destruction withdraw it
// (0x100000B3), its answer (0x100001F2) completes the move. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class ItemNative;
class ShortcutNative;
class WorldEntity;

inline constexpr PropertyID kBackpackSizeProperty = 0x1000114B;
inline constexpr std::uint32_t kBackpackFeature = 128;

// The shortcut types the drops handle, and the properties a drag source gives the shortcut.
inline constexpr std::uint32_t kShortcutItem = 2, kShortcutDecoration = 8, kShortcutBankItem = 10;
inline constexpr PropertyID kShortcutDecorationProperty = 0x10001B58;
inline constexpr PropertyID kShortcutBankItemProperty = 0x10002DB9;
inline constexpr PropertyID kShortcutStorageKindProperty = 0x10002D97;
inline constexpr PropertyID kShortcutStorageProperty = 0x100055F3;
inline constexpr PropertyID kShortcutContainerProperty = 0x10002E21;
inline constexpr PropertyID kShortcutChestProperty = 0x10003AB9;

class BackpackNative final : public LuaObject,
                             public ECM_Game04,
                             public ECM_Game15,
                             public ECM_Physics,
                             public PropertyObserver,
                             public UIElementObserver {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kBackpack;

    enum ChangeKind : std::uint32_t { kAdded = 1, kRemoved = 2, kMoved = 3 };
    struct Change {
        std::uint32_t kind;
        std::uint32_t first;
        std::uint32_t second;
        friend bool operator==(const Change&, const Change&) = default;
    };

    BackpackNative();
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kBackpack; }

    // Script methods.
    std::int32_t GetSize() const noexcept { return static_cast<std::int32_t>(m_items.size()); }
    // Nil outside 1 to the size, or for an empty slot.
    ItemNative* GetItem(std::int32_t index) const;

    void PerformItemDrop(ItemNative* item, std::int32_t position, bool split);
    void PerformShortcutDrop(ShortcutNative* shortcut, std::int32_t position, bool split);
    std::uint32_t GetPendingSplit() const noexcept { return m_splitRequest; }
    std::uint32_t GetDropSlot() const noexcept { return m_dropSlot; }
    // The split prompt's answer (ECM_Game15, global): for the pending request, the item moves to
    // the last drop's slot with the quantity chosen; other requests are not ours.
    void RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity) override;
    // The bank-item prompt's answer: for the pending take, the stored item comes out of its
    // storage into the last drop's slot (the player's entity needed; without it the request stays).
    void RecvNotice_100003D4(std::uint32_t request, std::uint64_t item, std::uint32_t quantity, NoticeObject*,
                             std::uint64_t) override;
    bool IsBankItemSplitPending() const noexcept { return m_splitRequest != 0 && m_splitBankItem; }

    // The slot operations (slots from 1).
    void SetSize(std::uint32_t size);
    void AddItemAt(std::uint32_t slot);
    void RemoveItemAt(std::uint32_t slot);
    void MoveItem(std::uint32_t from, std::uint32_t to);

    void QueueChange(const Change& change);
    // Applies the queued changes in order and withdraws the update request.
    void Update();
    const std::deque<Change>& GetQueuedChanges() const noexcept { return m_changes; }
    bool IsPending(InstanceID item) const { return m_pendingItems.count(item) != 0; }
    bool IsUpdateRequested() const noexcept { return m_updateRequested; }

    // The three inventory notices (ECM_Game04, global).
    void RecvNotice_100003B5(std::uint64_t item, std::uint32_t oldSlot, std::uint32_t newSlot) override;
    void RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_10000021(std::uint64_t item, std::uint32_t, std::uint32_t slot, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void OnItemMoved(InstanceID item, std::uint32_t oldSlot, std::uint32_t newSlot);
    void OnItemRemoved(InstanceID item);
    void OnItemCreated(InstanceID item, std::uint32_t slot);

    // ECM_Physics 0x1F of the local player's entity: it goes, and its subscriptions with it.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    bool IsWatchingLocalPlayer() const noexcept { return m_subscribed; }

    // The size property of the local player.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

private:
    ~BackpackNative() override;
    void RaiseSlotEvent(const RefString& name, std::uint32_t index, ItemNative* item) const;
    void ReadSize();
    // The size property of the local player changed: the slots follow, then "SizeChanged".
    void OnSizePropertyChanged();
    // Checks the position and the player, then takes the target item and the slot word; false
    // when the drop stops (the error raised where there is a script object).
    bool PrepareDrop(std::int32_t position, WorldEntity*& player, InstanceID& target);
    void MoveItem(ItemNative& item, InstanceID target, WorldEntity* player, bool split);
    // Withdraws the open prompt's request (notice 0x100000B3), if any.
    void WithdrawSplit();

    std::vector<ItemNative*> m_items;
    bool m_subscribed = false;
    // The local player's entity the size listener was taken on (compared, never dereferenced).
    WorldEntity* m_sizeSource = nullptr;
    InstanceID m_sizeSourceId = kInvalidEntityInstanceID;
    // The open split prompt's request (0: none), and the last drop's slot word.
    std::uint32_t m_splitRequest = 0;
    std::uint32_t m_dropSlot = 0;
    // Whether the open prompt is a bank item's, and that item's container and storage.
    bool m_splitBankItem = false;
    InstanceID m_bankContainer = kInvalidEntityInstanceID;
    std::uint32_t m_bankStorageKind = 0;
    InstanceID m_bankStorage = kInvalidEntityInstanceID;
    std::deque<Change> m_changes;
    std::unordered_set<InstanceID> m_pendingItems;
    bool m_updateRequested = false;
};
