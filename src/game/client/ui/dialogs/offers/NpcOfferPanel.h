// The NPC offer panel: the in-game panel in which the player acquires what a non-player character
// offers. Its eight tree lists (four record lists filled from the scripts' offer lists, four
// category lists for the NPC's category context) sit behind eight tab buttons; it evaluates the
// selected entry against the local player's values, explains why an entry cannot be acquired and
// hands acquisitions to the game scripts. The rules below (order, filters, availability,
// evaluation, the acquisition script) read only the properties the entry builders store on an
// entry, so the lists can sort and filter without the panel. Comparators are strict weak orders:
// values compare with <, texts without regard to case, and a null element sorts first. Main thread
// only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/dialogs/offers/OfferList.h"

class OfferList;
class StringInfo;
class UIElement_TreeView;
class WorldEntity;

// What the evaluation reads of the player and the panel.
struct OfferPlayerValues {
    bool hasPlayer = true;
    bool balanceReadable = true;
    std::int32_t level = 1;     // int 0x10001011
    std::int32_t alternate = 0; // int 0x1000497b
    std::int32_t balance = 0;   // int 0x10000578
    std::int32_t secondBalance = 0;
    bool playerFlag0 = false; // the player's InstanceID has the kind-2 flag 0
    bool categoryMode = false;
};


// The game scripts behind the panel; the default calls them by id, tests install their own.
class NpcOfferScripts {
public:
    virtual ~NpcOfferScripts() = default;
    virtual std::vector<OfferRecord> MainRecords();                                   // 0x0185000B
    virtual std::vector<OfferRecord> ThirdRecords();                                  // 0x0185000D
    virtual std::vector<OfferRecord> WatchedThirdRecords();                           // 0x0185000E
    virtual std::vector<OfferRecord> FourthRecords();                                 // 0x0185000F
    virtual std::vector<OfferRecord> CategoryRecords(std::uint32_t context);          // 0x018500B5
    virtual bool FourthRecord(std::uint32_t id, OfferRecord& out);                    // 0x0185008A
    virtual bool WatchedThirdRecord(std::uint32_t id, OfferRecord& out);              // 0x0185008B
    virtual bool CategoryRecord(std::uint32_t id, OfferRecord& out);                  // 0x018500AB
    virtual bool WatchedProperty(std::uint32_t id, PropertyID& out);                  // 0x01250022
    virtual void EntryCount(std::uint32_t id, std::int32_t& count, std::int32_t& limit); // 0x01250023
    virtual bool EntryDependingOn(WorldEntity* player, PropertyID id, std::uint32_t& out); // 0x0125000A
    virtual std::uint32_t UnlockedLevel(std::uint32_t id);                            // 0x0125000B
    virtual bool ThirdListWatched(std::uint32_t id);                                  // 0x01250006
    virtual bool MainPrerequisite(std::uint32_t id);                                  // 0x0185008D
    virtual bool ThirdPrerequisite(std::uint32_t id);                                 // 0x018500A0
    virtual bool SecondTabShown();                                                    // 0x08E00008
    virtual bool MarksSlot(std::uint32_t id);                                         // 0x08E0000C
    virtual bool CategoryLocked(std::uint32_t item);                                  // 0x0125003B
    virtual std::int32_t ItemCount(std::uint32_t item);                               // 0x092E0007
    virtual bool LinkShown();                                                         // 0x09E7000C
    virtual std::int32_t CategoryCount(std::int32_t& reason, std::int32_t& link);     // 0x09D30016
    virtual bool ReasonText(std::uint32_t reason, StringInfo& out);                   // 0x010C000F
    virtual void ReportReason(std::uint32_t reason);                                  // 0x010C0001
    virtual bool Acquire(std::uint32_t script, InstanceID npc, std::uint32_t id);     // 0x0185000C/10/AC
    virtual void SetOption(WorldEntity* player, const PropertyValue& value);          // 0x0176000C

    static NpcOfferScripts& Get();
    // Null restores the default.
    static void Set(NpcOfferScripts* scripts);
};

class NpcOfferPanel : public UIMessageHandler,
                      public ECM_Game18,
                      public ECM_Game06,
                      public ECM_Game13,
                      public ECM_Game02,
                      public ECM_Game14,
                      public ECM_Game07,
                      public ECM_Game47,
                      public ECM_Physics,
                      public ECM_Session,
                      public ECM_Game15,
                      public PropertyObserver,
                      public ECM_Game04,
                      public ECM_Game08 {
public:
    // The layout and the elements.
    static constexpr std::uint32_t kLayoutKey = 0x1000002A;
    static constexpr UIElementID kRoot = 0x10000594, kAcquire = 0x100005A2, kOption = 0x10001035, kFilterBox = 0x10002287;
    static constexpr UIElementID kClose = 0x10000599, kOpenAll = 0x10000F80, kCloseAll = 0x10000F81;
    static constexpr UIElementID kDisplay = 0x100005A3, kAltDisplay = 0x10002FDD, kCategoryElement = 0x10001FB1;
    static constexpr UIElementID kLinkElement = 0x100025F2, kTabGroup = 0x1000059A;
    static constexpr UIElementID kShownOnOpen = 0x100022C4, kHiddenOnOpen = 0x100022C3, kHiddenOnOpenChild = 0x100022C5;
    static constexpr UIElementID kRecordOnly = 0x10001037, kCategoryOnly = 0x10002286;
    static constexpr UIElementID kPanelItemNumber = 0x10001FB6, kPanelItemSlot = 0x10001FB5;
    static constexpr std::array<UIElementID, 8> kLists = {0x100005A7, 0x1000198D, 0x100005AB, 0x100005AF,
                                                          0x10001FA6, 0x10001FA9, 0x10001FAC, 0x10001FAF};
    static constexpr std::array<UIElementID, 8> kTabs = {0x1000059B, 0x1000198A, 0x1000059C, 0x1000059D,
                                                         0x10001F9D, 0x10001F9E, 0x10001F9F, 0x10001FA0};
    // The category of each category list (the seventh takes 11, the eighth 10).
    static constexpr std::array<std::uint32_t, 4> kListCategories = {8, 9, 11, 10};
    // Entry and header elements of the layout.
    static constexpr UIElementID kRecordEntry = 0x100005B1, kSecondEntry = 0x1000198F, kThirdEntry = 0x100005BA;
    static constexpr UIElementID kHeader = 0x100005BE, kHeaderText = 0x100005BF;
    static constexpr UIElementID kRequirementText = 0x100005B7, kCostText = 0x100005B8, kRecordView = 0x100005B5;
    static constexpr UIElementID kSecondCostDisplay = 0x10002FDE, kNumberGroup = 0x10001FB7, kNumberText = 0x10001FB8;
    static constexpr UIElementID kEntryItemSlot = 0x10001FB9, kRecordSlot = 0x100005B2, kThirdSlot = 0x100005BB;
    // The NPC's and the player's properties.
    static constexpr PropertyID kNpcCap = 0x10002B5F, kNpcCategoryContext = 0x10002E93, kNpcFilterDefault = 0x10003779;
    static constexpr PropertyID kNpcCategoryHidden = 0x10003790, kLevel = 0x10001011, kBalance = 0x10000578;
    static constexpr PropertyID kAlternateValue = 0x1000497B, kRebuildA = 0x1D6, kRebuildB = 0x10004A69;
    static constexpr PropertyID kPlayerSecondBalance = 0x100010BF, kCategory = 0x1000126B;
    static constexpr StateID kTicked = 7, kUnticked = 11;
    // Texts.
    static constexpr std::uint32_t kTextTable = 0x10000065, kAltTextTable = 0x100000A2;
    static constexpr std::uint32_t kHeaderToken = 0x076540A4, kHeaderVariable = 0x0689C009;
    static constexpr std::uint32_t kRequirementToken = 0x08D88804, kAltRequirementToken = 0x0AC38C54;
    static constexpr std::uint32_t kCostToken = 0x05173A14, kNumberVariable = 0x0050AA9C, kCostVariable = 0x0005662B;
    static constexpr std::uint32_t kUpdateKind = 7;
    // Entry properties (stored by the builders).
    static constexpr PropertyID kId = 0x10000235, kSecondCost = 0x10000234, kRequirement = 0x10000b4d;
    static constexpr PropertyID kCost = 0x10000ff2, kEnabled = 0x10000500, kAlternate = 0x10004e1d;
    static constexpr PropertyID kSecondCostItem = 0x10002eb9, kLink = 0x10003ad7, kReason = 0x10003b44;
    static constexpr PropertyID kFourthList = 0x10000b4c, kName = 0x10001603, kHeaderName = 0x100015ca;
    static constexpr PropertyID kGroupValue = 0x10002e32, kHiddenByList = 0x51f, kHideCapped = 0x100016af;
    static constexpr UIElementID kLockMark = 0x100005b9;
    static constexpr StateID kAvailableState = 11, kUnavailableState = 18;
    // Reasons.
    static constexpr std::uint32_t kNoEntry = 0x100002ac, kCostNotMet = 0x10000269, kLevelNotMet = 0x10000055;
    static constexpr std::uint32_t kSecondItemCategory = 0x100004ea, kSecondItemRecord = 0x10000116;
    static constexpr std::uint32_t kSecondFlag0 = 0x10000169, kSecondOther = 0x1000005c;
    // Acquisition scripts by list (1 to 8).
    static constexpr std::uint32_t kAcquireMain = 0x0185000C, kAcquireThird = 0x01850010, kAcquireCategory = 0x018500AC;

    static int CompareHeaders(const UIElement* a, const UIElement* b);
    static int CompareEntries(const UIElement* a, const UIElement* b);
    static int CompareByCategory(const UIElement* a, const UIElement* b);
    // True hides the element. The record filter reads the program-wide cap value and the local
    // player's bool 0x100016af (passed in); the category filter the filter flag and the scripts'
    // answer for the entry's id.
    static bool FilterRecordEntry(const UIElement* element, bool hasPlayer, std::int32_t cap, bool hideFlagged);
    static bool FilterCategoryEntry(const UIElement* element, bool filterOn, bool (*isUnlocked)(std::uint32_t id));

    // Available: the prerequisite met, the value at the requirement and the balance at the cost.
    static bool IsAvailable(bool prerequisiteMet, std::int32_t value, std::int32_t requirement, std::int32_t balance,
                            std::int32_t cost);
    // Shows the entry as available (lock mark hidden, state 11) or not (lock mark shown, 18).
    static void MarkAvailability(UIElement* entry, bool available);

    // One record list's availability refresh: every listed id's entry is judged by its record's
    // prerequisite (through `prerequisite` when the list tests them; stored as the entry's bool
    // 0x10000500 when `storesPrerequisite`), its requirement against the level (or, where the
    // entry says so and `alternateAllowed`, the alternate value) and its cost against the
    // balance. Entries are never rebuilt.
    struct ListRefresh {
        bool (*prerequisite)(std::uint32_t id) = nullptr;
        bool storesPrerequisite = false;
        bool alternateAllowed = false;
        // The entry's item slot (0x100005B2) shows the requirement while it is above the value.
        bool showsRequirement = false;
    };
    static void RefreshAvailability(const OfferList& list, const ListRefresh& how, std::int32_t level,
                                    std::int32_t alternate, std::int32_t balance);

    // 0 when the entry can be acquired, else the reason. `secondItemBalance` is the scripts'
    // count of the entry's second-cost item (used when the entry names one); `secondMet` is
    // written only when the entry and a player exist.
    static std::uint32_t EvaluateEntry(const UIElement* entry, const OfferPlayerValues& player,
                                       std::int32_t secondItemBalance, bool& secondMet);
    // The script an acquisition from the list (1 to 8) goes to; 0 for no list.
    static std::uint32_t AcquisitionScript(std::uint32_t list);

    explicit NpcOfferPanel(UIMessageHandlerBase* host);
    ~NpcOfferPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool active) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // Notices.
    void RecvNotice_10000146(std::uint64_t npc) override;
    void RecvNotice_1000004D(std::int32_t value, std::int32_t) override;
    void RecvNotice_10000172(Entity*, std::uint32_t, NoticeObjectList*) override { MergeMainLists(); }
    void RecvNotice_10000169() override;
    void RecvNotice_100001EF(Entity*, NoticeObject* record) override;
    void RecvNotice_10000135(Entity*, NoticeObject* record) override;
    void RecvNotice_100000F7(Entity*, std::int32_t) override { UpdateStatus(); }
    void RecvNotice_100002B6(std::int32_t) override { UpdateSecondTab(); }
    void RecvNotice_0000001F(Entity* entity, std::uint32_t) override;
    void RecvNotice_LoginFinished() override { OnPlayerReady(); }
    void RecvNotice_100001A0(std::uint64_t entity) override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        UpdateStatus();
    }
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override { UpdateStatus(); }
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override
    {
        UpdateStatus();
    }
    void RecvNotice_10000442(std::int32_t value, std::int32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPropertyChanged(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnPropertyChanged(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void OpenForNpc(InstanceID npc);
    void Close();
    void OnPlayerReady();
    void OnPropertyChanged(const PropertyValue& value);
    void ToggleOfferOption();
    void ReadFilterToggle();
    void UpdateSecondTab();
    void UpdateCategoryTabs();
    void UpdateStatus();
    void AcquireSelected();
    void RefreshAvailability();
    void InstallSorting();
    void ApplyFilters();

    // The lists' contents.
    void RebuildLists();
    void MergeMainLists();
    void MergeThirdList();
    void RebuildCategoryLists();
    void ClearCategoryLists();
    void AddFourthListRecord(std::uint32_t id);
    void AddThirdListRecordById(std::uint32_t id);
    void UpdateThirdListEntry(std::uint32_t id);
    void UpdateCategoryEntry(std::uint32_t id);
    void OnEntryRemovedNotice(std::uint32_t id, std::uint32_t value);
    void OnEntryAddedNotice(std::uint32_t id, std::uint32_t value);

    // The builders (null when nothing could be built).
    UIElement* BuildRecordEntry(const OfferRecord& record, bool secondList);
    UIElement* BuildThirdListEntry(const OfferRecord& record, bool watched, bool fourthList);
    UIElement* BuildCategoryEntry(const OfferRecord& record, UIElement* existing);
    UIElement* BuildHeader(const StringInfo& name);
    // The first list's top header of the plain or the alternate requirement, built on first use.
    UIElement* GetTopHeader(bool alternate);
    UIElement* BuildGroupHeader(std::uint32_t group);
    UIElement* BuildCategoryHeader(std::uint32_t value);

    UIElement* GetRoot() const { return m_root; }
    UIElement_TreeView* GetList(std::uint32_t index) const { return index < 8 ? m_lists[index] : nullptr; }
    UIElement_TreeView* GetCurrentList() const { return m_current; }
    // The list's number (1 to 8), 0 for none.
    std::uint32_t ListNumber(const UIElement_TreeView* list) const;
    UIElement* GetTab(std::uint32_t index) const { return index < 8 ? m_tabs[index] : nullptr; }
    UIElement* GetAcquireButton() const { return m_acquire; }
    UIElement* GetLinkElement() const { return m_link; }
    UIElement* GetFilterBox() const { return m_filterBox; }
    UIElement* GetOptionButton() const { return m_option; }
    InstanceID GetNpc() const { return m_npc; }
    bool IsCategoryMode() const { return m_categoryMode; }
    std::int32_t GetSecondBalance() const { return m_secondBalance; }
    const OfferList& GetRecordList(std::uint32_t index) const { return *m_recordLists[index]; }
    UIElement* FindCategoryEntry(std::uint32_t id) const;
    std::size_t GetCategoryEntryCount() const { return m_categoryEntries.size(); }
    const std::unordered_set<PropertyID>& GetThirdWatched() const { return m_thirdWatched; }
    const std::unordered_set<PropertyID>& GetCategoryWatched() const { return m_categoryWatched; }
    static bool GetFilterFlag();
    static std::int32_t GetCapValue();

    // The category list of a category (8 to 11), null for another.
    UIElement_TreeView* GetCategoryList(std::uint32_t category) const
    {
        const auto it = m_categoryLists.find(category);
        return it != m_categoryLists.end() ? it->second : nullptr;
    }

protected:
    // Entries and headers come from the panel's layout; tests make their own.
    virtual UIElement* CreateEntry(UIElementID id);

private:
    UIElement* Find(UIElementID id, std::uint32_t classNumber = 0) const;
    void Show(UIElementID id, bool shown) const;
    void MakeCurrent(UIElement_TreeView* list);
    void WatchProperty(std::uint32_t id, std::unordered_set<PropertyID>& watched);
    OfferPlayerValues PlayerValues() const;

    UIElement* m_root = nullptr;
    UIElement_TreeView* m_current = nullptr;
    UIElement* m_acquire = nullptr;
    std::array<UIElement_TreeView*, 8> m_lists{};
    std::array<UIElement*, 8> m_tabs{};
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::uint32_t m_categoryContext = 0;
    std::int32_t m_secondBalance = 0;
    std::array<std::unique_ptr<OfferList>, 4> m_recordLists;
    UIElement* m_plainTopHeader = nullptr;
    UIElement* m_alternateTopHeader = nullptr;
    std::unordered_set<PropertyID> m_thirdWatched;
    UIElement* m_option = nullptr;
    UIElement* m_filterBox = nullptr;
    std::uint32_t m_panelItem = 0;
    std::unordered_map<std::uint32_t, UIElement_TreeView*> m_categoryLists;
    bool m_categoryMode = false;
    std::unordered_map<std::uint32_t, std::unordered_map<std::uint32_t, UIElement*>> m_categoryHeaders;
    std::unordered_map<std::uint32_t, UIElement*> m_categoryEntries;
    std::unordered_set<PropertyID> m_categoryWatched;
    UIElement* m_display = nullptr;
    UIElement* m_categoryElement = nullptr;
    UIElement* m_link = nullptr;
    bool m_watchingNpc = false;
    // The use-range watch on the NPC while the panel is open for it; destroyed with the panel, it
    // cancels what is still scheduled.
    class NpcWatch final : public TriggerClient {};
    NpcWatch m_npcWatch;
    // The builder the third list uses for the record being inserted: the watched records' or not.
    bool m_buildWatched = false;
    bool m_playerReady = false;
};
