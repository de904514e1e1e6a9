// ItemCollectionPanel (0x1000016F): the player's item collection (property 0x10002FF2, one
// nested collection an entry: a DataID and a 64-bit slot mask) as a list of ItemCollectionSlots.
// It narrows the list by slot mask, category and the words of a search text, sorts it by item
// name either way, shows the count against the collection's capacity with a fill bar, lists the
// single slots of the selected entry in a detail menu, accepts items and shortcuts dropped onto
// it and acts on the selected entry. The filter choices are written to the player's properties
// 0x10006392, 0x100030C0 and 0x10003ABD; everything that changes the collection goes through
// the scripts (ItemCollectionScripts). Entries without a DataID are skipped; a missing child
// leaves its step out. Main thread only.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class UIElement_Menu;
class UIElement_Text;
class UIElement_TreeView;

namespace collections {

class ItemCollectionSlot;

// What the panel and its slots ask of the collection scripts (package 0x0A43, and 0x010F0009).
// The defaults call them; a failed call answers nothing, 0 or false. Tests install doubles.
class ItemCollectionScripts {
public:
    virtual ~ItemCollectionScripts() = default;
    // 0x0006: the single-slot masks within the mask, with their names.
    virtual void SingleSlots(std::uint64_t mask, std::vector<std::pair<std::uint64_t, StringInfo>>& out);
    virtual std::uint32_t Category(DID entry);                          // 0x010F0009
    virtual std::uint32_t Capacity();                                   // 0x0014, 0 = none
    virtual bool SingleSlotValue(std::uint64_t mask, float& out);       // 0x000F
    virtual void Act(DID entry, InstanceID owner);                      // 0x0007
    virtual void AddItem(InstanceID item, InstanceID owner);            // 0x0009
    virtual void AddShortcut(const StringInfo& text, InstanceID item, DID data, InstanceID owner, float value,
                             bool hasValue, InstanceID source);         // 0x000B
    virtual void StartPreview();                                        // 0x000D
    virtual void EndPreview();                                          // 0x000E
    virtual void Activate(DID entry, InstanceID owner);                 // 0x0010
    virtual void Publish(float value, DID entry);                       // 0x001C
    // The slot's item name as the filters and orders read it.
    virtual RefWString ItemName(const ItemCollectionSlot& slot);
};
// Null puts the default back.
void SetItemCollectionScripts(ItemCollectionScripts* scripts);
ItemCollectionScripts& GetItemCollectionScripts();

class ItemCollectionPanel : public UIElement_Type14, public EntityWatcher, public ECM_Game103, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000016F;
    static constexpr UIElementID kList = 0x1000203C, kSlotMenu = 0x10002093, kCategoryMenu = 0x1000208D,
                                 kSearchBox = 0x100025CF, kSortMenu = 0x1000208F, kDetailMenu = 0x100020C9,
                                 kActionButton = 0x100020A3, kCountText = 0x10002043, kCapacityA = 0x10002042,
                                 kCapacityB = 0x10002041, kBar = 0x1000203F, kRow = 0x1000209D, kRowSlot = 0x100020A0;
    static constexpr PropertyID kCollection = 0x10002FF2, kWatchedA = 0x1D6, kWatchedB = 0x10004A69,
                                kMaskFilter = 0x10006392, kCategoryFilter = 0x100030C0, kSearchFilter = 0x10003ABD,
                                kEntryData = 0x10002F13, kEntryMask = 0x10006392, kItemCategory = 0x100030C0,
                                kBarFill = 0x2F3, kBarHigh = 0x100030D9, kBarMid = 0x100030D8, kNoCapacity = 0x381,
                                kPanelFlagA = 0x51D, kPanelFlagB = 0x121;
    static constexpr PropertyID kDragKind = 0x10000320, kDragStopper = 0x10000507, kShortcutItem = 0x10002DB9,
                                kDraggedItem = 0x100013BF, kShortcutData = 0x100030BB, kShortcutText = 0x10002D97,
                                kShortcutValue = 0x10000ACD, kShortcutSource = 0x100032F6;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000C3, kTextTable = 0x1000000E, kCountTable = 0x10000085,
                                   kCategoryEnum = 0x1000003A;
    static constexpr std::uint32_t kAscendingToken = 0x0D5A0E55, kDescendingToken = 0x0D6C2CE5, kAllToken = 0x0C730E0C,
                                   kCountToken = 0x0BA76089, kCountOnlyToken = 0x03BA72A1, kCountVariable = 0x08A76A74,
                                   kCapacityVariable = 0x0059485C;
    static constexpr StateID kBarLow = 0x10000243, kBarMidState = 0x10000244, kBarHighState = 0x10000245;
    static constexpr std::uint64_t kAllMask = 0x3FFFFFFFFFFFull;
    static constexpr std::uint32_t kServiceKind = 6, kServiceArgument = 0x100001CE;
    static constexpr std::uint32_t kDropMessage = 15, kChoiceMessage = 28, kTextChanged = 40, kTextCommitted = 63,
                                   kPressed = 53, kSelectionMessage = 60;

    ItemCollectionPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ItemCollectionPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void RecvNotice_10000396(std::uint64_t owner) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    void Rebuild();
    void ApplyFilters();
    // The exclusion predicate: true hides the row.
    bool Excludes(const UIElement* row) const;
    static bool AcceptsDrop(const void* dragged, const UIElement& target);

    InstanceID GetOwner() const { return m_owner; }
    std::size_t GetEntryCount() const { return m_entryCount; }
    UIElement_TreeView* GetList() const { return m_list; }
    UIElement_Menu* GetSlotMenu() const { return m_slotMenu; }
    UIElement_Menu* GetCategoryMenu() const { return m_categoryMenu; }
    UIElement_Menu* GetDetailMenu() const { return m_detailMenu; }
    UIElement_Menu* GetSortMenu() const { return m_sortMenu; }
    UIElement_Text* GetSearchBox() const { return m_searchBox; }
    // The slot of a list row (the row itself or its slot child); null for other rows.
    static ItemCollectionSlot* SlotOfRow(const UIElement* row);

private:
    using Comparator = int (*)(const UIElement*, const UIElement*);

    void UpdateCount(std::size_t entries);
    void FillMaskMenu(UIElement_Menu* menu, std::uint64_t mask);
    void FollowSlotFilter();
    void ApplyMaskToSelection(std::uint64_t mask);
    void SelectionChanged();
    void Drop(UIElement* dragged);
    ItemCollectionSlot* SelectedSlot() const;
    void WatchPlayer(WorldEntity* player);

    UIElement_TreeView* m_list = nullptr;
    UIElement_Menu* m_slotMenu = nullptr;
    UIElement_Menu* m_categoryMenu = nullptr;
    UIElement_Text* m_searchBox = nullptr;
    UIElement_Menu* m_sortMenu = nullptr;
    UIElement_Menu* m_detailMenu = nullptr;
    UIElement* m_actionButton = nullptr;
    std::vector<Comparator> m_comparators;
    InstanceID m_owner = kInvalidEntityInstanceID;
    std::size_t m_entryCount = 0;
    bool m_serviceRequested = false;
};

} // namespace collections
