// gmRecordCatalogHandler: the scripts' catalogue of groups and entries for a world object, with
// a category menu, a search text, a detail view and action buttons. Notice 0x10000259 opens it
// for (object, catalogue) and watches the object's range; notice 0x1000025A brings the groups.
// A group row shows when its name holds every word of the search and it holds an entry of a
// selected category; a group's entry rows show while it is expanded and their category is
// selected. The menu's "all" entry selects no category when any is selected, else every one.
// Main thread only.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/dialogs/script/CategorisedListRows.h"
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class UIElement_ListBox;

class gmRecordCatalogHandler : public ScriptPanelHandler, public ECM_Game51, public ECM_Session, public ECM_Game04 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000086;
    static constexpr UIElementID kRoot = 0x100011A5, kList = 0x100011B4, kGroupRow = 0x100011B7, kGroupName = 0x100011B8,
                                 kEntryRow = 0x100011B5, kEntryName = 0x10003F8E, kMenuLabel = 0x100013B6,
                                 kSearch = 0x10001337, kGroupTitle = 0x100011BC, kDetailArea = 0x10003F8D,
                                 kNoDetail = 0x10003FA0, kDetailView = 0x10004026, kCloseButton = 0x100011AA, kActionA = 0x100011AE,
                                 kActionFirst = 0x10003FE3, kActionSecond = 0x10004029, kTakeButton = 0x100011B3,
                                 kRefreshButton = 0x100011BB, kFirstOff = 0x10003FE5, kSecondOff = 0x1000402E;
    static constexpr std::uint32_t kMenuChosen = 28, kTextChanged = 0x10000013, kKey = 50;
    static constexpr std::uint32_t kAllEntry = 0; // the menu's "all" entry
    static constexpr std::uint32_t kLabelTable = 0x10000071, kAllToken = 0x23901AC, kSomeToken = 0x397FE15,
                                   kNoneToken = 0x3914E65;
    static constexpr StateID kUsable = 11, kUnusable = 18, kExpanded = 9, kCollapsed = 6;
    static constexpr UIElementID kCounts = 0x100013FE, kCategoryMenu = 0x100013B5, kCheckMark = 2;
    static constexpr std::uint32_t kAllToken2 = 0x7E4A5BC;
    static constexpr PropertyID kCategoryProperty = 0x10001B56;
    static constexpr std::uint32_t kCountsToken = 0x7DFF723, kCountA = 0x50AA9C, kCountB = 0x5662B, kRefreshKind = 7;
    static constexpr PropertyID kRemainingTime = 0x10001B7E;

    // Group row parts: the inner list of category headers, each with its category, count, icon
    // and count text.
    static constexpr UIElementID kHeaderList = 0x10001385, kHeader = 0x10001386, kHeaderIcon = 0x10001387,
                                 kHeaderText = 0x10001388;
    static constexpr PropertyID kCountProperty = 0x10001B57, kGroupProperty = 0x10001931,
                                kEntryProperty = 0x10001926;
    static constexpr std::uint32_t kHeaderCountVariable = 0x484A34;
    // Entry row parts: the cost (a number, or a record view), the category name, a second record
    // view and the category icon.
    static constexpr UIElementID kCostBox = 0x10003FB4, kCostText = 0x10003FAF, kCostView = 0x10003F8F,
                                 kCategoryName = 0x10003F92, kExtraView = 0x1000134E, kEntryIcon = 0x10003F91;

    // The data notice 0x1000025A carries: the title (StringInfo) and the groups (an array of
    // bags, each with its id, name and an array of entry bags, each with its id, category, name,
    // cost word and third word). The ids take the types the rows give them (0x10001931 and
    // 0x10001926 are the rows' UInt32 record ids), so the two arrays take ids of their own: a
    // property keeps one type in the master table, and an array under a record id could not be
    // stored or sent.
    static constexpr PropertyID kDataTitle = kGroupTitle, kDataGroups = kList, kDataEntries = kEntryRow,
                                kDataGroupId = kGroupProperty, kDataEntryId = kEntryProperty, kDataName = kEntryName,
                                kDataCategory = kCategoryProperty, kDataCost = kCostText, kDataExtra = kExtraView;

    struct Entry {
        std::uint32_t id = 0, category = 0;
        StringInfo name;
        std::uint32_t cost = 0, extra = 0;
    };
    struct Group {
        std::uint32_t id = 0;
        StringInfo name;
        std::vector<Entry> entries;
    };

    explicit gmRecordCatalogHandler(UIMessageHandlerBase* host);
    ~gmRecordCatalogHandler() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_10000259(std::uint64_t object, std::int32_t id) override;
    void RecvNotice_1000025A(std::int32_t id, NoticeObject* data) override;
    void RecvNotice_10000273(std::int32_t group, NoticeObject* record) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // After notices: refresh at the element manager's next kind-7 pass, unless the player's
    // remaining time (0x10001B7E) is above the threshold and the scripts defer it.
    void RequestRefresh();
    bool IsRefreshPending() const { return m_pending; }
    bool IsRefreshRegistered() const { return m_registered; }
    int GetRefreshes() const { return m_refreshes; }
    std::uint32_t GetCountsToken() const { return m_countsToken; }
    // The player's remaining time (tests replace it).
    double (*remainingTime)() = nullptr;

    void TakeData(std::uint32_t id, const StringInfo& name, const std::vector<Group>& groups);
    void TakeGroup(std::uint32_t group, const std::vector<Entry>& entries);
    void SetSearch(const RefWString& text);
    void ChooseMenuEntry(std::uint32_t category);
    // A double click on a row: an entry shows its detail, a group opens or closes.
    void Activate(std::int32_t row);

    const CategorisedListRows& Rows() const { return m_rows; }
    const std::set<std::uint32_t>& GetSelected() const { return m_selected; }
    const std::map<std::uint32_t, std::uint32_t>& GetCategoryCounts() const { return m_counts; }
    std::uint32_t GetMenuLabelToken() const { return m_labelToken; }
    std::int32_t GetDetailRow() const { return m_detail; }
    // The category menu's entries after the "all" entry, in map order.
    std::size_t GetMenuEntryCount() const { return m_menuEntries.size(); }

    // The token of the headers' count text in table 0x10000071, fixed by the game UI at start-up.
    std::uint32_t headerToken = 0;
    // The image of a category, asked of the scripts once and kept.
    std::uint32_t CategoryImage(std::uint32_t category);

    using RowMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID row);
    static void SetRowMaker(RowMaker maker);

protected:
    void OnClose() override;

private:
    void Reload();
    void Filter();
    void UpdateLabel();
    void BuildMenu();
    void UpdateCheckMarks();
    void UpdateActions();
    void ShowDetail(std::int32_t row);
    void HideDetail();
    void FillHeaders(UIElement* row, const Group& group);
    void FillEntryRow(UIElement* row, const Group& group, const Entry& entry);
    void OpenGroup(std::size_t head);
    void CloseGroup(std::size_t head);
    const Group* FindGroup(std::uint32_t id) const;
    const CategorisedListRows::Row* SelectedEntry() const;

    UIElement_ListBox* m_list = nullptr;
    InstanceID m_object = kInvalidEntityInstanceID;
    std::uint32_t m_id = 0;
    StringInfo m_name;
    std::vector<Group> m_groups;
    std::map<std::uint32_t, std::uint32_t> m_counts; // category -> entries
    std::set<std::uint32_t> m_selected;
    CategorisedListRows m_rows;
    RefWString m_search;
    std::uint32_t m_labelToken = 0;
    std::int32_t m_detail = -1;
    double m_threshold = 0.0;
    bool m_pending = false, m_pendingAgain = false, m_registered = false;
    int m_refreshes = 0;
    std::uint32_t m_countsToken = 0;
    class UIElement_Menu* m_menu = nullptr;
    UIElement* m_allEntry = nullptr;
    std::map<UIElement*, std::uint32_t> m_menuEntries; // menu entry -> category
    std::map<std::uint32_t, std::uint32_t> m_images;      // category -> image
};
