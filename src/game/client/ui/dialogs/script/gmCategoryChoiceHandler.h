// gmCategoryChoiceHandler: the scripts' list of records for a world object, each record followed
// by the player's own objects that belong to it, from which the player confirms one record.
// Notice 0x10000257 opens it for (object, list) and watches the object's range; notice
// 0x10000270 brings the list's records. The search text keeps the records whose names hold
// every word typed; with the option box checked only records the player knows stay. Collapsed
// records hide their object rows even when those would match. Main thread only.
#pragma once

#include <set>
#include <vector>

#include "game/client/ui/dialogs/script/CategorisedListRows.h"
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class UIElement_ListBox;

class gmCategoryChoiceHandler : public ScriptPanelHandler, public ECM_Game51 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000085;
    static constexpr UIElementID kRoot = 0x10001191, kList = 0x10001196, kRecordRow = 0x1000119A,
                                 kRecordName = 0x1000119B, kExpandToggle = 0x10003F85, kInspectButton = 0x100013DA,
                                 kObjectRow = 0x10003F81, kObjectIcon = 0x100013A0, kObjectName = 0x10003F77,
                                 kObjectCategory = 0x10003F83,
                                 kTitle = 0x10003FA4, kSearch = 0x1000130B, kOptionBox = 0x100013D8,
                                 kConfirmButton = 0x10001198, kCloseA = 0x10001199, kCloseB = 0x1000119D,
                                 kExpandAll = 0x10003F87, kCollapseAll = 0x10003F88;
    static constexpr UIElementID kIcons[3] = {0x10003F7D, 0x10003F7E, 0x10003F7F};
    static constexpr PropertyID kSingleA = 0x1000641A, kSingleB = 0x10001AE5, kObjectSet = 0x100063E4,
                                kKnownLists = 0x10001B6C, kKnownIds = 0x10001B6D, kKnownFilter = 0x10001CBA,
                                kListRecords = 0x100018E8, kRecordNameProperty = 0x100018A7,
                                kTitleRecord = 0x100018AC, kChecked = 1066;
    static constexpr StateID kUsable = 11, kUnusable = 18, kExpanded = 9, kCollapsed = 6;
    static constexpr std::uint32_t kTextChanged = 0x10000013, kSelectionChanged = 60, kKey = 50;

    explicit gmCategoryChoiceHandler(UIMessageHandlerBase* host);
    ~gmCategoryChoiceHandler() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_10000257(std::uint64_t object, std::int32_t list) override;
    void RecvNotice_10000270(std::int32_t list, NoticeObject* data) override;

    // The records the notice brings (also how tests feed the list).
    void TakeData(std::uint32_t list, const std::vector<std::uint32_t>& records);
    void SetSearch(const RefWString& text);
    void SetKnownOnly(bool on);
    void Confirm();
    void ToggleExpanded(std::int32_t headRow);
    void SelectRow(std::int32_t row);

    const CategorisedListRows& Rows() const { return m_rows; }
    UIElement_ListBox* GetList() const { return m_list; }
    std::uint32_t GetListId() const { return m_listId; }

    // How a row element is made from the panel's layout (tests replace it).
    using RowMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID row);
    static void SetRowMaker(RowMaker maker);

protected:
    void OnClose() override;
    void OnPlayerProperty(const PropertyValue& before, const PropertyValue& after) override;

private:
    void Rebuild();
    void CollectKnown(const PropertyValue& value);
    void Filter();
    void UpdateButtons();
    void UpdateInspect(const CategorisedListRows::Row& row);
    std::vector<InstanceID> CandidateObjects() const;

    UIElement_ListBox* m_list = nullptr;
    InstanceID m_object = kInvalidEntityInstanceID;
    std::uint32_t m_listId = 0;
    std::vector<std::uint32_t> m_records;
    InstanceID m_singles[2] = {kInvalidEntityInstanceID, kInvalidEntityInstanceID};
    std::vector<InstanceID> m_objectSet;
    std::set<std::uint32_t> m_known;
    CategorisedListRows m_rows;
    RefWString m_search;
    bool m_knownOnly = false;
    std::int32_t m_selected = -1;
};
