// ItemSlotElement: the square that shows one item, a live item instance (by InstanceID) or a data
// object that describes one (by DataID), with its icon layers, quantity, name and detail labels,
// a cooldown sweep, a charge bar and a row of overlay children. Panels of many kinds embed it and
// bind it with SetItemId, SetDataId or SetFromValue; a layout may bind it from a value bag of its
// own (property 0x100010EF, taken once its children exist).
//
// It keeps itself current through seventeen listener interfaces over the one shared Listener
// base (kItemSlotInterfaces lists them with the notices each handles): the local player's and
// the shown item's notices and property changes. An item whose entity is not in the world yet
// leaves the slot pending until client notice 0x1C names it; client notice 0x1F from the item
// clears the slot. Every child is optional. Failed script calls read as false or no cooldown.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

// One listener interface of the slot: its name, the notice family it is, the notices it handles.
struct ItemSlotInterface {
    const char* name;
    const char* family;
    std::array<std::uint32_t, 7> notices; // zero-ended
};
inline constexpr std::uint32_t kItemSlotInterfaceCount = 17;
extern const std::array<ItemSlotInterface, kItemSlotInterfaceCount> kItemSlotInterfaces;

// Told after overlay refreshes and when the shown item comes or goes.
class ItemSlotOwnerCallback {
public:
    virtual void OnSlotOverlaysUpdated(UIElement* slot) = 0;
    virtual void OnSlotItemGone(std::uint32_t argument, UIElement* slot) = 0;
    virtual void OnSlotItemArrived(UIElement* slot, WorldEntity* entity) = 0;

protected:
    ~ItemSlotOwnerCallback() = default;
};

// The four modifier queries of the window device, in the device's order; the third selects the
// alternate action. Tests install their own.
using ItemSlotModifierQuery = std::array<bool, 4> (*)();
ItemSlotModifierQuery SetItemSlotModifierQuery(ItemSlotModifierQuery query);
// The data object that describes an item entity (its cooldown key and icon description): by
// default the DataID the entity was created from; tests install their own (null restores it).
using ItemDescriptionLookup = DID (*)(WorldEntity* entity);
ItemDescriptionLookup SetItemDescriptionLookup(ItemDescriptionLookup lookup);
// The player properties the item's script names for a slot to watch (one list for an item
// instance, one for a data object); until the scripts are wired the lists are empty.
using ItemWatchedPropertySource = void (*)(InstanceID item, DID data, std::vector<PropertyID>& out);
ItemWatchedPropertySource SetItemWatchedPropertySource(ItemWatchedPropertySource source);
// False while the lists are the built-in empty ones.
bool HasItemWatchedPropertySource();

class UIElement_ListBox;

class ItemSlotView;

class ItemSlotElement : public UIElement_Button,
                        public ECM_Session,
                        public ECM_Physics,
                        public ECM_Game66,
                        public ECM_Game04,
                        public ECM_Game05,
                        public ECM_Game02,
                        public ECM_Game34,
                        public ECM_Game36,
                        public ECM_Game11,
                        public ECM_Game86,
                        public ECM_Game14,
                        public ECM_Game13,
                        public ECM_Game60,
                        public ECM_Game52,
                        public ECM_Game65,
                        public PropertyObserver,
                        public ECM_Game15 {
public:
    static constexpr std::uint32_t kClassId = 0x10000081;
    // The list search's view of a row: the row's item slot, null for other rows. The view stays
    // valid until the next call.
    static ItemSlotView* FindItemSlotView(UIElement* row);

    ItemSlotElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ItemSlotElement() override;

    // The amount the item lists for a stat; false when it lists none.
    bool FindStat(std::uint32_t stat, std::uint32_t& amount) const;

    // --- Element operations -----------------------------------------------------------------
    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    bool SetHovered(bool hovered) override;
    bool OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action) override;
    bool ComputeMouseEnabled() const override;

    // --- Binding ------------------------------------------------------------------------------
    InstanceID GetItemId() const { return m_itemId; }
    void SetItemId(InstanceID id);
    virtual void SetDataId(DID did);
    virtual void SetFromValue(const PropertyValue& value);
    void ClearSlot();
    DID GetDataId() const { return m_dataId; }
    DID GetDescriptionId() const { return m_descriptionId; }
    bool IsEmpty() const { return m_itemId == kInvalidEntityInstanceID && m_dataId == InvalidDID; }
    bool IsPending() const { return m_pending != 0; }
    bool IsWatching(PropertyID id) const { return m_watchedProperties.Contains(id); }

    // --- What it shows ----------------------------------------------------------------------------
    StringInfo GetItemName() const;
    void SetQuantity(std::int32_t quantity);
    // Properties the game gives the shown item here (a trade's result, say): kept on the element
    // under their own id, so the slot's value reads find them.
    void SetItemProperties(const PropertyValue& properties);
    const PropertyValue& GetItemProperties() const { return m_itemProperties; }
    std::int32_t GetQuantity() const { return m_quantity; }
    void SetCooldownWatch(bool on);
    void SetOverlayFlagA(bool on);
    void SetOverlayFlagB(bool on);
    void SetOverlayFlagC(bool on);
    bool GetOverlayFlagA() const { return m_flagA != 0; }
    bool GetOverlayFlagB() const { return m_flagB != 0; }
    bool GetOverlayFlagC() const { return m_flagC != 0; }
    void SetOverlaySuppressFlag(bool on);
    bool GetOverlaySuppressFlag() const { return m_suppressLock != 0; }
    void SetBackgroundFlag(bool on);
    bool GetBackgroundFlag() const { return m_background != 0; }
    bool GetCooldownWatch() const { return m_watch != 0; }
    void SetTargetWatch(bool ignoreTarget);
    void SetHideCharges(bool on);
    void SetTooltipText(const StringInfo& text);
    void SetPlainIcon(bool on);
    void SetPassive(bool on) { m_passive = on; }
    bool IsPassive() const { return m_passive != 0; }
    void SetEnabled(bool on) { m_enabled = on; }
    void SetRequirementShown(bool on) { m_requirementShown = on; }
    void SetIconStateValue(std::uint32_t value) { m_iconStateValue = value; }
    void SetOwnerCallback(ItemSlotOwnerCallback* callback) { m_ownerCallback = callback; }
    void SetBoundToId(InstanceID id) { m_boundToId = id; }
    // A slot of a container view: the view's text, the container-slot mark, the container (the id
    // the slot is bound to) and the view that owns it.
    void SetContainerSlot(const StringInfo& text, InstanceID container, UIElement* owner);
    bool IsContainerSlot() const { return m_containerSlot; }
    const StringInfo& GetContainerText() const { return m_containerText; }
    UIElement* GetContainerOwner() const { return m_containerOwner; }
    InstanceID GetBoundToId() const { return m_boundToId; }
    void SetUserValue(std::uint32_t value) { m_userValue = value; }
    std::uint32_t GetUserValue() const { return m_userValue; }
    bool IsUnusable() const { return m_unusable != 0; }
    DID GetCooldownDataId() const { return m_cooldownData; }
    bool HasCooldownData() const { return m_cooldownData != InvalidDID; }
    void DropNewItemOverlay() { m_newItemOverlay = nullptr; }

    // What the slot's owner keeps on it for its own later reads: a script's answer about the item
    // (its extra value), a value the owner weighs the item by (its size in a container, its price
    // on a returns list) with two further numbers, the flag that shows that value, and a category.
    void SetExtraValue(const PropertyValue& value) { m_extraValue = value; }
    const PropertyValue& GetExtraValue() const { return m_extraValue; }
    void SetSlotValue(std::uint32_t value) { m_slotValue = value; }
    std::uint32_t GetSlotValue() const { return m_slotValue; }
    void SetSlotNumbers(std::uint32_t first, std::uint32_t second) { m_slotNumbers = {first, second}; }
    std::array<std::uint32_t, 2> GetSlotNumbers() const { return m_slotNumbers; }
    void SetValueShown(bool on) { m_valueShown = on; }
    bool IsValueShown() const { return m_valueShown; }
    void SetCategory(std::uint32_t category) { m_category = category; }
    std::uint32_t GetCategory() const { return m_category; }

    // The slot's own action for an action code (kActionUse or kActionUseAlt: use the item;
    // kActionSecond: the second action on the player's target).
    static constexpr std::uint32_t kActionUse = 51, kActionUseAlt = 76, kActionSecond = 86;
    void RunAction(std::uint32_t code);
    // The slot's link command: the game's link notice for the slot's item (the chat window puts
    // the item's link into its input line). The key map binds it to a pointer button.
    static constexpr std::uint32_t kLinkCommand = 0x10000160;

    void Refresh();
    void UpdateOverlays();
    void UpdateEquipOverlays();
    void UpdateEquipState();
    bool AcceptsRequirement(DID id);
    bool IsTimedItem() const;
    // The count child 0x1000285E: its text and its integer 0x10003CD6 (0 when absent or negative).
    void SetCountText(std::int32_t count);
    std::int32_t GetCountText() const;
    // The entry of the element's value array 0x100012C5 with that property id.
    bool GetValueEntry(PropertyID id, PropertyValue& out) const;
    void SetValueText(const RefString& text);
    // The item's container (script 0x0ADD0003), or for a data object the value array's 0x10000AC1.
    InstanceID GetContainerId() const;
    virtual void UpdateUsability();
    virtual void FireItemNotice();
    // start -1.0 hides the sweep; a non-positive duration changes nothing.
    void ApplyCooldownSweep(double start, float duration);
    // What a cooldown notice for the slot did to its sweep, for the log.
    void LogCooldownHeard(const char* keyKind, std::uint32_t key, float duration) const;
    void UpdateChargeBar();
    // The bar made anew from the slot layout under the holder child 0x10001B91.
    void RebuildChargeBar();

    // The children the child update found (null when the layout lacks them).
    UIElement* GetIcon() const { return m_icon; }
    UIElement_Text* GetQuantityLabel() const { return m_quantityLabel; }
    UIElement* GetCooldownSweep() const { return m_cooldownSweep; }
    UIElement_Text* GetNameLabel() const { return m_nameLabel; }

    // --- Notices ------------------------------------------------------------------------------------
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t argument) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_10000084(std::int32_t a, std::int32_t b, std::int32_t c) override;
    void RecvNotice_1000014B() override;
    void RecvNotice_100001B8(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000021(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_100000A0(Entity* source, bool value) override;
    void RecvNotice_1000047F(NoticeObject* filter) override;
    void RecvNotice_1000009A(std::int32_t did) override;
    void RecvNotice_10000149(NoticeObject*) override;
    void RecvNotice_10000148(std::int32_t did) override;
    void RecvNotice_10000180(Entity*, NoticeObject*) override;
    void RecvNotice_10000206(Entity*, NoticeObject*) override;
    void RecvNotice_100000C8(std::int32_t) override;
    void RecvNotice_10000113(Entity*, std::uint64_t target) override;
    void RecvNotice_10000063(Entity*, std::int32_t key, double start, float duration) override;
    void RecvNotice_10000131(Entity*, std::int32_t key, double start, float duration) override;
    void RecvNotice_10000380() override;
    void RecvNotice_100001DB(std::int32_t) override;
    void RecvNotice_1000007B(std::int32_t, std::int32_t) override;
    void RecvNotice_100001FD(std::int32_t, std::int32_t) override;
    void RecvNotice_100003E6(Entity*) override;
    void RecvNotice_1000020D(Entity*, std::int32_t key) override;
    void RecvNotice_100001B5() override;
    void RecvNotice_100002C3(std::int32_t) override;
    void RecvNotice_100001EF(Entity*, NoticeObject*) override;
    void RecvNotice_10000135(Entity*, NoticeObject*) override;
    void RecvNotice_1000013C(Entity*, std::int32_t key) override;
    void RecvNotice_100000B5(Entity*, std::int32_t did, std::uint64_t id, std::int32_t key) override;
    void RecvNotice_10000172(Entity*, std::uint32_t, NoticeObjectList*) override;
    void RecvNotice_1000001A(std::int32_t, NoticeObject*, std::int32_t) override;
    void RecvNotice_10000286() override;
    void RecvNotice_100004E7(std::uint64_t id, NoticeObject*) override;
    void RecvNotice_1000028C(std::uint64_t id) override;
    void RecvNotice_100002C7(std::int32_t, std::uint64_t id) override;
    void RecvNotice_10000306(std::int32_t) override;
    void RecvNotice_100001F2(std::uint32_t dialog, std::uint64_t, std::uint32_t answer) override;

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

protected:
    WorldEntity* ItemEntity() const;
    // Mirrors the background flag onto the icon (its 1607), whenever the slot refreshes.
    virtual void UpdateBackground();
    void RefreshUsability();
    bool InqItemProperty(PropertyID id, PropertyValue& out) const;
    bool HasItemProperty(PropertyID id) const;

private:
    void ReadTraits(WorldEntity* entity, DID did);
    // Refills the stat map from the item's stat list (empty without one).
    void ReadStatMap(const PropertyValue* list);
    void SetStat(std::uint32_t key, std::uint32_t amount);
    void ClearTraits();
    void DropChargeBar();
    void SubscribeToPlayer();
    void UnsubscribeFromPlayer();
    void SubscribeToItem(WorldEntity* entity);
    void UnsubscribeFromItem(WorldEntity* entity);
    void SetTargetFlag(InstanceID id);
    void UpdateIcon();
    void UpdateIconState();
    void UpdateNameLabel();
    void UpdateDetailLabel();
    void UpdateQuantityLabel();
    void UpdateStateIndicator();
    void UpdateMaskFlag();
    void SetMaskFlagFrom(std::uint64_t mask);
    void UpdateFilterDim();
    void UpdateIconBinding();
    void UpdateTooltip();
    void UpdateCooldown();
    void HandlePropertyValue(const PropertyValue& value);
    void FireDragNotice();
    void AskConfirmation();
    void RunHover(bool entering);

    ItemSlotOwnerCallback* m_ownerCallback = nullptr;
    UIElement* m_icon = nullptr;
    UIElement_Text* m_quantityLabel = nullptr;
    UIElement* m_targetOverlay = nullptr;
    UIElement* m_overlayA = nullptr;
    UIElement* m_stateIndicator = nullptr;
    UIElement* m_lockOverlay = nullptr;
    UIElement* m_playerOverlay = nullptr;
    UIElement* m_unusableOverlay = nullptr;
    UIElement* m_overlayC = nullptr;
    UIElement* m_maskOverlay = nullptr;
    UIElement* m_scriptOverlay = nullptr;
    UIElement* m_chargeBar = nullptr;
    UIElement* m_cooldownSweep = nullptr;
    UIElement* m_newItemOverlay = nullptr;
    UIElement_Text* m_nameLabel = nullptr;
    UIElement_Text* m_detailLabel = nullptr;

    InstanceID m_itemId = kInvalidEntityInstanceID;
    DID m_dataId = InvalidDID;
    // The bound data object's properties, read once per binding.
    PropertyCollection m_dataProperties;
    InstanceID m_linkId = kInvalidEntityInstanceID;
    DID m_descriptionId = InvalidDID;
    InstanceID m_boundToId = kInvalidEntityInstanceID;
    std::int32_t m_quantity = 0;
    PropertyValue m_itemProperties;
    std::uint32_t m_userValue = 0;
    std::uint32_t m_cooldownGroup = 0;

    std::uint8_t m_flagA = 0, m_flagB = 0, m_target = 0, m_unusable = 0, m_flagC = 0, m_mask = 0, m_player = 0,
                 m_new = 0, m_pending = 0, m_ignoreTarget = 0, m_passive = 0, m_hideCharges = 0, m_watch = 0,
                 m_suppressLock = 0, m_background = 0, m_plainIcon = 0, m_keepQuantity = 0, m_hasCooldown = 0;
    DID m_cooldownData = InvalidDID;
    std::uint8_t m_hoverActive = 0, m_enabled = 1, m_scriptFlag = 0, m_requirementShown = 1;
    std::uint32_t m_iconStateValue = 0;
    StringInfo m_tooltipText;

    HashTable<HashSetNode<std::uint32_t>> m_lockSet{23};
    HashTable<HashSetNode<DID>> m_requirementSet{23};
    HashTable<HashSetNode<DID>> m_acceptedSet{23};
    HashTable<HashSetNode<DID>> m_effectSet{23};
    HashTable<HashSetNode<PropertyID>> m_watchedProperties{23};
    HashMap<HashMapNode<std::uint32_t, std::uint32_t>> m_statMap{23};
    DID m_statData = InvalidDID;
    std::uint32_t m_requirementClass = 0;
    DID m_spellData = InvalidDID;
    void* m_attachment = nullptr;
    std::uint32_t m_confirmation = 0;

    bool m_playerSubscribed = false;
    bool m_layoutValueTaken = false;
    bool m_containerSlot = false;
    StringInfo m_containerText;
    UIElement* m_containerOwner = nullptr;

    PropertyValue m_extraValue;
    std::uint32_t m_slotValue = 0;
    std::array<std::uint32_t, 2> m_slotNumbers{};
    bool m_valueShown = false;
    std::uint32_t m_category = 0;
};

// A passive slot of the item, watching its cooldown, made from the slot layout and appended to
// the list; null when the layout does not make an item slot.
ItemSlotElement* AddWatchedItemSlot(UIElement_ListBox* list, InstanceID item);
// The same for an element the caller already made from the slot layout: it is destroyed when it
// is no item slot or the list does not take it.
ItemSlotElement* AddWatchedItemSlot(UIElement_ListBox* list, InstanceID item, UIElement* made);
