// BankRepositoryPanel (0x10000161): the contents of one storage container (character, account or
// housing repository) as group sections of item rows, in one of two display modes (rows with the
// item's name, or icon-only rows; the mode is kept in the console variable of the panel's kind
// and saved with the preferences). It counts used against available slots with a fill meter,
// filters the rows by category, search text and owner, sorts them three ways, shows the groups
// as tabs, renames groups, moves and withdraws items and takes items dropped on it.
//
// The contents come only from the storage notices of its container (others are ignored); every
// change the player asks for goes to the storage scripts, and the rows change when the notices
// report the result. Until the contents arrive the panel is not ready: it shows its busy
// element and refuses drops. The world around it is reached through BankRepositoryServices.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/items/storage/BankItemSlot.h"
#include "game/client/ui/items/storage/BankRepositoryServices.h"
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"

class UIMessageHandlerBase;

class BankGroupSection;
class ItemSlotRecord;
class UIElement_Menu;
class UIElement_Text;
class UIElement_TreeView;

class BankRepositoryPanel : public UIElement_Type14,
                            public ECM_Game25,
                            public ECM_Game24,
                            public ECM_Session,
                            public ECM_Game15,
                            public ECM_Client {
public:
    static constexpr std::uint32_t kClassId = 0x10000161;
    static constexpr std::uint32_t kAllGroups = 9999;
    static constexpr std::uint32_t kLayoutKey = 0x100000BE;
    static constexpr std::uint32_t kTextRowLayout = 0x10002648, kIconRowLayout = 0x10002649,
                                   kSectionLayout = 0x100025E5;
    static constexpr UIElementID kGroupList = 0x10001EDE, kCategoryMenu = 0x10001F2F, kSortMenu = 0x10001F6C,
                                 kSearchBox = 0x100025BC, kEmptyNotice = 0x100025C7, kModeSelector = 0x1000264E,
                                 kTextMode = 0x1000264F, kIconMode = 0x10002650, kBusy = 0x10002687,
                                 kGroupDrop = 0x1000279C, kTabStrip = 0x1000268B, kUsedText = 0x10001F7C,
                                 kFillMeter = 0x10001F6D, kNoCapacityA = 0x10001F7B, kNoCapacityB = 0x10001F7A,
                                 kResetFilters = 0x100026B0, kSlotChild = 0x10001EE1;
    static constexpr PropertyID kKindProperty = 0x10002D97, kOwnershipToggleProperty = 0x100032F7,
                                kTabRecords = 0x10003B48, kTabId = 0x10003B47, kTabGroup = 0x10003AB9,
                                kCategoryValue = 0x10000065, kNoCapacityFlag = 897, kMeterValue = 755,
                                kMeterLow = 0x10002ECB, kMeterHigh = 0x10002ECD, kRowIndent = 185,
                                kSectionMargin = 0x10003882, kColumns = 514;
    static constexpr std::uint32_t kMeterStateLow = 0x10000243, kMeterStateMid = 0x10000244,
                                   kMeterStateHigh = 0x10000245;
    // The count texts (table 0x10000065).
    static constexpr std::uint32_t kCountTable = 0x10000065, kCountToken = 194343193, kNoCapacityToken = 87665548,
                                   kUsedVariable = 145189492, kCapacityVariable = 5851228;
    // The commands of the item context menu.
    static constexpr std::uint32_t kWithdrawCommand = 0x10000093, kMoveCommand = 0x10000094,
                                   kCategoryCommand = 0x10000095, kDestroyCommand = 0x100000D3;

    BankRepositoryPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~BankRepositoryPanel() override;

    // --- element operations -------------------------------------------------------------------
    bool DescribeProperties(PropertyCollection& out) override;
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetShownOnScreen(bool shown) override;
    // The update request of kind 6 with argument 0x100001CE resets the filters while shown.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // The services the panel asks; null restores the program's. Not owned.
    void SetServices(BankRepositoryServices* services) { m_services = services; }
    // The window's handler under which the confirmation dialog opens (none: no dialog). The
    // window that holds the panel hands itself over.
    void SetDialogHost(UIMessageHandlerBase* host) { m_dialogHost = host; }
    UIMessageHandlerBase* GetDialogHost() const { return m_dialogHost; }

    // --- notices --------------------------------------------------------------------------------
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100003B9(NoticeObject* container, std::int32_t capacity) override;
    void RecvNotice_100003C6(NoticeObject* container, NoticeObjectList* contents, std::uint32_t used,
                             std::uint32_t capacity, NoticeObject* names) override;
    void RecvNotice_100003BC(NoticeObject* container, std::int32_t used, std::int32_t capacity,
                             NoticeObject* item) override;
    void RecvNotice_100003BD(NoticeObject* container, std::int32_t used, std::int32_t capacity,
                             std::uint64_t item) override;
    void RecvNotice_100003BE(Entity*, EntityTarget* container, std::int32_t used, std::int32_t capacity,
                             std::uint64_t item, std::int32_t quantity, std::int32_t group) override;
    void RecvNotice_100003C5(std::uint64_t repository, NoticeObject* container) override;
    void RecvNotice_100003C4(Entity*, EntityTarget* container, NoticeTextVariables* names) override;
    void RecvNotice_100003D4(std::uint32_t request, std::uint64_t item, std::uint32_t quantity, NoticeObject* source,
                             std::uint64_t) override;
    void RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    // The same, with the records decoded (the notices hand them on).
    void OnCapacityChanged(const EntityTarget& container, std::uint32_t capacity);
    void OnContentsReceived(const EntityTarget& container, const std::vector<BankItemFacts>& items, std::uint32_t used,
                            std::uint32_t capacity, const HashMap<HashMapNode<std::uint32_t, StringInfo>>* names);
    void OnItemAdded(const EntityTarget& container, std::uint32_t used, std::uint32_t capacity,
                     const BankItemFacts& item);
    void OnItemRemoved(const EntityTarget& container, std::uint32_t used, std::uint32_t capacity, InstanceID item);
    void OnItemChanged(const EntityTarget& container, std::uint32_t used, std::uint32_t capacity, InstanceID item,
                       std::int32_t quantity, std::uint32_t group);
    void OnRepositoryOpened(InstanceID repository, const EntityTarget& container);
    void ApplyGroupNames(const HashMap<HashMapNode<std::uint32_t, StringInfo>>& names);

    // --- interaction --------------------------------------------------------------------------------
    void Refilter();
    void ResetFilters();
    void SetDisplayMode(bool showText);
    void RunCommand(BankItemSlot* slot, std::uint32_t command, std::uintptr_t value);
    void OpenContextMenu(BankItemSlot* slot);
    // A drop into group (0: none) of the dragged element.
    void DropIntoGroup(UIElement* dragged, std::uint32_t group);
    void RenameGroup(std::uint32_t group, const RefWString& name);
    std::uint32_t SelectedTabGroup() const;
    static bool AcceptsDrop(const void* dragged, const UIElement& target);
    void GiveDropSettings(UIElement* element);

    // The three orders: negative puts the first row first; a row without slot compares as 0.
    static int CompareSortKeyThenName(const UIElement* a, const UIElement* b);
    static int CompareNameAscending(const UIElement* a, const UIElement* b);
    static int CompareNameDescending(const UIElement* a, const UIElement* b);
    // The sort-key part of the first order alone.
    static int CompareSortKeys(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
    // True hides: the row and group predicates.
    bool RowHidden(const UIElement* row) const;
    bool SectionHidden(const UIElement* section) const;

    // --- state ----------------------------------------------------------------------------------------
    std::uint32_t GetKind() const;
    static const char* VariableNameOfKind(std::uint32_t kind);
    bool IsReady() const { return m_ready; }
    bool IsRequested() const { return m_requested; }
    bool ShowsText() const { return m_showText; }
    const EntityTarget& GetContainer() const { return m_container; }
    InstanceID GetRepositoryId() const { return m_repository; }
    std::uint32_t GetItemCount() const { return m_items.Count(); }
    std::uint32_t GetSectionCount() const { return m_groups.Count(); }
    BankGroupSection* FindSection(std::uint32_t group) const;
    BankGroupSection* SectionOf(std::uint32_t group);
    BankItemSlot* FindSlot(InstanceID item) const;
    UIElement* FindAsideRow(InstanceID item) const;
    StringInfo GroupName(std::uint32_t group) const;
    const BankFilterState& GetFilter() const { return m_filter; }
    std::uint32_t GetPendingQuantityRequest() const { return m_pendingQuantity; }
    std::uint32_t GetPendingConfirmation() const { return m_pendingConfirmation; }
    std::int32_t ItemsPerRow() const;
    std::int32_t GetTextRowWidth() const { return m_textRowWidth; }
    std::int32_t GetIconRowWidth() const { return m_iconRowWidth; }
    BankRepositoryServices& Services() const;

private:
    friend class BankGroupSection;
    using NameTable = HashTable<HashMapNode<std::uint32_t, StringInfo>>;

    void MeasureRows();
    void BuildSections();
    void Clear();
    void RebuildRows(const std::vector<BankItemFacts>& items);
    UIElement* MakeRows(const BankItemFacts& item, BankItemSlot*& shownSlot);
    // Keeps the row of the other display mode: hidden, and the panel's own child, so that it
    // neither draws over nor takes the clicks of the list's rows at the panel's corner.
    void KeepAside(InstanceElementMap& aside, InstanceID item, UIElement* row);
    void PlaceRows(const BankItemFacts& item, bool select);
    void ShowCounts(std::uint32_t used, std::uint32_t capacity);
    void Relayout();
    void FillSortMenu();
    void RebuildCategoryMenu();
    void AddCategory(std::uint32_t category);
    void SelectCategory(std::uint32_t category);
    void BuildTabs();
    void SelectTab(std::uint32_t group);
    void LabelTab(std::uint32_t group, const RefWString& name);
    void ShowBusy();
    void SubscribeAll();
    void OpenConfirmation(BankItemSlot* slot);
    InstanceElementMap& AsideMap() { return m_showText ? m_textAside : m_iconAside; }
    BankItemSlot* SlotOfRow(const UIElement* row) const;
    UIElement* CurrentMenuItem(UIElement_Menu* menu) const;

    BankRepositoryServices* m_services = nullptr;
    std::int32_t m_textRowWidth = 0, m_iconRowWidth = 0, m_margin = 1;
    InstanceSlotMap m_items;
    GroupElementMap m_groups;
    InstanceElementMap m_iconAside, m_textAside;
    InstanceID m_repository = kInvalidEntityInstanceID;
    UIElement_TreeView* m_groupList = nullptr;
    UIElement_Menu* m_categoryMenu = nullptr;
    UIElement_Menu* m_sortMenu = nullptr;
    UIElement* m_ownershipToggle = nullptr;
    UIElement_Text* m_searchBox = nullptr;
    UIElement* m_emptyNotice = nullptr;
    UIElement* m_modeSelector = nullptr;
    UIElement* m_busy = nullptr;
    UIElement* m_groupDrop = nullptr;
    UIElement* m_tabStrip = nullptr;
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_tabGroups{23};
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> m_groupTabs{23};
    std::vector<int (*)(const UIElement*, const UIElement*)> m_comparators;
    EntityTarget m_container;
    NameTable m_groupNames{23};
    BankFilterState m_filter;
    bool m_showText = true;
    bool m_ready = false;
    bool m_requested = false;
    bool m_variableRegistered = false;
    std::uint32_t m_pendingQuantity = 0, m_pendingGroup = 0, m_pendingConfirmation = 0;
    InstanceID m_pendingConfirmationItem = kInvalidEntityInstanceID;
    EntityTarget m_pendingSource;
    UIMessageHandlerBase* m_dialogHost = nullptr;
    Entity* m_playerSource = nullptr;
};
