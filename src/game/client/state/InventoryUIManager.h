// The one game-layer owner of the player's bag windows.
//
// The local player's inventory is a run of slots numbered from 1 to the inventory size, spread
// over an ordered list of bag windows. The manager opens and closes the bags together, shows
// them merged into bag 1 or as separate windows, moves slots between bags, appends the new
// slots when the inventory grows and sorts the items over all bags. Bag 1 is never emptied:
// the merged view and the item scripts rely on it holding at least one slot. The scripts keep
// each bag's slot list across sessions; the manager hands them every change.
//
// The bag windows and slot elements are game UI objects, and the scripts, the input manager and
// the panel layout belong to other layers: all are reached through the narrow interfaces below.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PropertyValue;

// One item slot element of a bag window.
class InventorySlot {
public:
    virtual ~InventorySlot() = default;
    virtual std::uint32_t SlotNumber() const = 0;
    // Both invalid/0 when the slot shows nothing.
    virtual InstanceID Item() const = 0;
    virtual std::uint32_t ItemDataID() const = 0;
    // The rendered item name.
    virtual std::string ItemName() const = 0;
};

// One bag window.
class InventoryBag {
public:
    virtual ~InventoryBag() = default;
    virtual std::uint32_t SlotCount() const = 0;
    virtual std::uint32_t PageSize() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // The state of the bag's child element 0x10003B43 (7 open, 11 closed).
    virtual void SetChildState(std::int32_t state) = 0;
    // Its own window (true) or folded into the merged view (false).
    virtual void ShowAsOwnWindow(bool own) = 0;
    // Property 0x1000490E of the bag's container.
    virtual std::uint32_t BagId() const = 0;
    // The bag's element id, checked against the plug-ins' suppressed set.
    virtual std::uint32_t ElementId() const = 0;
    virtual void AppendNewSlots(const std::vector<std::uint32_t>& slotNumbers) = 0;
    // Hands back the removed slot elements, in the bag's order.
    virtual std::vector<InventorySlot*> RemoveSlots(const std::vector<std::uint32_t>& slotNumbers) = 0;
    virtual void AppendSlots(const std::vector<InventorySlot*>& slots) = 0;
    virtual std::vector<InventorySlot*> ListSlots() const = 0;
    virtual std::vector<std::uint32_t> SlotNumbers() const = 0;
    // Replaces the bag's slots by the stored list.
    virtual void SetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers) = 0;
};

// Everything the manager needs outside the bags.
class InventoryHost {
public:
    virtual ~InventoryHost() = default;
    // Script function 0x0AF4001E.
    virtual void StoreBagSlots(std::uint32_t bag, const std::vector<std::uint32_t>& slots) = 0;
    // 0x0AF40019 and 0x0AF4001D.
    virtual std::uint32_t StoredBagCount() = 0;
    virtual std::vector<std::uint32_t> StoredBagSlots(std::uint32_t bag) = 0;
    // 0x0AF4001C.
    virtual bool ScriptsReady() = 0;
    // 0x0AF40024, after every change of the bags' layout.
    virtual void BagsChanged() = 0;
    // Property 0x1000114B of the local player; 0 without one.
    virtual std::int32_t InventorySize() = 0;
    // The UI element manager's current panel id.
    virtual std::uint32_t CurrentPanel() = 0;
    virtual void SetCurrentPanel(std::uint32_t panel) = 0;
    // Back to the default while it still is `panel`.
    virtual void ResetCurrentPanel(std::uint32_t panel) = 0;
    // Action listener registration with the input manager, mask 1.
    virtual void SetActionListener(bool registered) = 0;
    virtual void RefreshPanelLayout() = 0;
    virtual bool ElementSuppressed(std::uint32_t elementId) = 0;
    virtual std::string PlayerDebugText() = 0;
    virtual void ReportError(const std::string& text) = 0;
    // The item key builder's key for a slot that shows an item.
    virtual std::vector<std::uint32_t> SortKey(const InventorySlot& slot) = 0;
    // The inventory component's ownership test, the item's container 0x1000056D and script
    // functions 0x01CE000B (own inventory) / 0x01CE000A (elsewhere).
    virtual InstanceID LocalPlayer() = 0;
    virtual bool HoldsItem(InstanceID item) = 0;
    virtual InstanceID ItemContainer(InstanceID item) = 0;
    virtual void UseItemScript(InstanceID item, bool inOwnInventory) = 0;
};

class InventoryUIManager final : public ECM_Game05, public ECM_Game06 {
public:
    static constexpr std::int32_t kCloseAction = 76;
    static constexpr std::int32_t kOpenState = 7;
    static constexpr std::int32_t kClosedState = 11;
    static constexpr std::uint32_t kInventorySizeProperty = 0x1000114B;
    // More slots than this from the server is taken as a fault.
    static constexpr std::int32_t kMaxSlots = 10000;

    // Installed as the instance only when there is none yet.
    InventoryUIManager(InventoryHost& host, std::uint32_t panelDataID);
    ~InventoryUIManager() override;
    InventoryUIManager(const InventoryUIManager&) = delete;
    InventoryUIManager& operator=(const InventoryUIManager&) = delete;

    static InventoryUIManager* Get() noexcept;
    static bool IsOpen() noexcept;

    // The bags' panel id in the game data: property 0x10005ED7 of the object key 0x10000017
    // names in map 10; 0 while the data cache is not open or the object has none.
    static std::uint32_t ReadPanelDataID();
    // The panel id is the current panel while the bags are open; a new one takes the old one's
    // place at once when they are.
    void SetPanelDataID(std::uint32_t panelDataID);
    std::uint32_t GetPanelDataID() const noexcept { return m_panelDataID; }
    static bool IsSeparate() noexcept;

    // The sort-order list of an item category, from the table the panel settings object (key
    // 0x10000017, map 10) carries in its array 0x10005FB2: each element's enumeration 0x10003B5F is
    // a category and its array 0x10003B5E the list. Built on first use; the first element of a
    // category wins. False for a category the table lacks (out left as it was).
    static bool GetSortKey(std::uint32_t category, std::vector<std::uint32_t>& out);
    // The table taken from a value of that array (what the first use reads); a value of another
    // type makes an empty table. Tests and a data reload.
    static void FillSortOrderTable(const PropertyValue& elements);
    static void ResetSortOrderTable();

    // A bag that joins after the slots were shared out (a bag window the root makes after the
    // login) gets the slots the scripts stored for its place: back from bag 1, or new when no
    // bag holds them yet, as the distribution would have given them.
    void AddBag(InventoryBag* bag);
    // Another window takes the bag's place in the list; false when `from` is not in it.
    bool ReplaceBag(InventoryBag* from, InventoryBag* to);
    // A bag window that goes leaves the list; the slots it held go back to bag 1, unstored, so
    // the scripts' lists stay as they were for the window that comes next. Bag 1 is replaced,
    // never removed (false, as for a bag not in the list).
    bool RemoveBag(InventoryBag* bag);
    std::size_t BagCount() const noexcept { return m_bags.size(); }
    // The bag at `index` of the list (index < BagCount()).
    const InventoryBag& Bag(std::size_t index) const { return *m_bags[index]; }
    // The slots of every bag together: the part of the inventory the bags already show.
    std::uint32_t SlotCount() const;

    void Open();
    void Close();
    void Toggle();
    bool OnAction(std::int32_t action);
    void SeparateBags();
    void MergeBags();
    void ToggleSeparateBags();
    void CloseForReset(std::int32_t flag);
    void ToggleAllBags();
    bool IsBagOutsideMergedView(std::uint32_t bagId) const;
    // Plug-ins switch a bag off by its element id or by the number they know it under (the
    // first backpack 0x10000003, then one up per bag).
    static constexpr std::uint32_t kFirstPluginBackpack = 0x10000003, kPluginBackpacks = 6;
    bool IsBagSuppressed(const InventoryBag& bag) const;
    std::uint32_t SuppressedBagCount() const;
    // A plug-in switched an element off or on again: a bag switched off is hidden; one switched
    // on stays as it is until it is opened. Answers whether the element was one of the bags.
    bool OnElementEnabled(std::uint32_t element, bool enabled);
    void MoveInventorySlots(std::uint32_t from, std::uint32_t to, const std::vector<std::uint32_t>& slots);
    void MoveSlots(std::uint32_t from, std::uint32_t to, std::uint32_t page);
    void AppendSlotsToFirstBag(std::int32_t oldSize, std::int32_t newSize);
    // Property 0x1000114B of the player changed.
    void OnInventorySizeChanged(std::int32_t oldSize, std::int32_t newSize);
    void OnPlayerAttached();
    void OnPlayerDetached();
    void DistributeNewSlots();
    void UseItem(InstanceID item);
    void SortInventory();

    // <0 when a sorts before b, 0 when equal, >0 after.
    struct SortEntry {
        InventorySlot* slot = nullptr;
        std::vector<std::uint32_t> key;
        std::uint32_t slotNumber = 0;
    };
    static int CompareEntries(const SortEntry& a, const SortEntry& b);

    // ECM_Game05.
    void RecvNotice_100004D8(std::uint32_t from, std::uint32_t to, NoticeObjectList* slots) override;
    void RecvNotice_100004D7() override;
    void RecvNotice_100004DC() override;
    void RecvNotice_100004D9() override;
    // ECM_Game06.
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t flag) override;

private:
    void CloseView();
    void StoreBag(std::uint32_t bag);

    InventoryHost& m_host;
    std::vector<InventoryBag*> m_bags;
    std::uint32_t m_panelDataID;
    bool m_open = false;
    bool m_separate = false;
    bool m_distributed = false;
    bool m_waitingForScripts = false;
};

// The program's manager, created at game start-up while the game UI that owns the bags is not
// in the tree, and destroyed at game shutdown; false when there already is one, or, for the
// destroy, none.
bool CreateProgramInventoryManager();
// Which elements the program's manager takes as switched off (the plug-ins' test, which the
// program layer above hands down); none without one.
void SetProgramElementSuppressionTest(bool (*test)(std::uint32_t));
bool HasProgramElementSuppressionTest();
// The key the program's manager sorts a slot's item by (the game UI's item key builder, which
// the program layer above hands down); the item's DataID alone without one.
using InventorySortKeyBuilder = std::vector<std::uint32_t> (*)(const InventorySlot& slot);
void SetProgramSortKeyBuilder(InventorySortKeyBuilder builder);
bool HasProgramSortKeyBuilder();
bool DestroyProgramInventoryManager();
