// RecordFinderPanel (0x100001C8): the records the local player's record notice (0x10000440)
// delivers, grouped under category and sub-category headers in a tree list, searchable by name
// and header texts. The row of the record to keep (a gameplay panel names it, else the current
// row) is selected again after every fill; without one the first record row (index 2) becomes
// current. Players above level 99 get an extra row above the list. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/ModeMenuContent.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/requests/finder/GameRecord.h"
#include "game/client/ui/requests/finder/RecordListGrouping.h"

class PrivateEncounterInfo;
class UIElement_Menu;
class UIElement_ListBox;
class UIElement_Text;
class GroupedRecordList;

// The panel's settings: which record is featured (by the world's featured index, 1-based) and
// which group key a record is filed under. Records without a group key get rows of their own.
class PanelSettingsRecord {
public:
    std::vector<std::uint32_t> featured;
    std::map<std::uint32_t, std::uint32_t> groupKeys;
    // Per group key: menu B's allowed values, and the record each value stands for.
    std::map<std::uint32_t, std::map<std::uint32_t, std::uint32_t>> groupRecords;

    std::uint32_t FeaturedRecord(std::int32_t index) const;
    bool GroupKeyOf(std::uint32_t record, std::uint32_t& key) const;
    std::uint32_t RecordForGroup(std::uint32_t groupKey, std::uint32_t menuValue) const;
};

// The value option menu B selects among the shown values: the preferred one, else the smallest
// above it, else the largest below it; false when none is shown.
bool ChooseMenuBValue(const std::vector<std::uint32_t>& shown, std::uint32_t preferred, std::uint32_t& out);

class RecordFinderPanel : public UIElement_Type14,
                          public ECM_Session,
                          public ECM_Physics,
                          public ECM_Game45,
                          public ECM_Game03,
                          public ECM_Game11,
                          public PropertyObserver,
                          public ModeMenuContent {
public:
    static constexpr std::uint32_t kClassId = 0x100001C8;
    static constexpr UIElementID kRecordList = 0x10002F54, kListBox = 0x10003DDD, kExtraRow = 0x10003DD4,
                                 kSearchEntry = 0x10002F72, kLevelEntry = 0x10002F60, kGroupButton = 0x10003DD2,
                                 kRequestButton = 0x10002F57, kLevelConfirm = 0x10003DF4;
    static constexpr PropertyID kLevelBelowCap = 0x100063CA, kLevelAtCap = 0x100063C9, kFixedLevel = 0x10005C3A,
                                kMinimumLevel = 0x10002FFB, kMaximumLevel = 0x10002FFC, kUsesPlayerLevel = 0x10003730,
                                kLevelRules = 0x1000120F, kRulesMinimum = 0x100000C4, kRowReason = 0x10004807;
    static constexpr std::uint32_t kStatusTable = 0x10000090, kNoRecordText = 0x7F08470, kAvailableText = 0x28AC480,
                                   kUnknownReasonText = 0x42040B0, kLevelRangeReason = 0x100004C2;
    static constexpr std::uint32_t kLevelNotice = 0x100004D4;
    static constexpr UIElementID kMenuA = 0x10002F5E, kMenuB = 0x10002F5C;
    static constexpr std::uint32_t kMenuAEnumeration = 0x100000BC, kMenuBEnumeration = 0x100000BD;
    static constexpr PropertyID kMenuAValue = 0x10004809, kMenuBValue = 0x1000480A, kAllowedA = 0x10003088,
                                kAllowedB = 0x10003087, kVariants = 0x10003FAA, kVariantKey = 0x10002BE3,
                                kVariantValue = 0x10003089;
    // The configuration object (DID map 10) names each menu's option in a bag, under the menu's key.
    static constexpr std::uint32_t kConfigKey = 0x100000F6, kConfigMap = 10;
    static constexpr PropertyID kOptionBag = 0x10002BD0, kOptionKeyA = 0x10002BD2, kOptionKeyB = 0x10002BD1;
    static constexpr std::uint32_t kMenuChanged = 28;
    static constexpr PropertyID kNoticeLevelRecord = 0x10005E35, kNoticePlayer = 0x10005E36;
    static constexpr PropertyID kPlayerLevel = 0x10001011, kWatchedPlayerValue = 0x10003DCA;
    static constexpr std::int32_t kExtraRowAbove = 99;
    static constexpr std::int32_t kFallbackIndex = 2;
    static constexpr std::uint32_t kTextChanged = 40, kTextEdited = 63, kCurrentChanged = 60, kClicked = 53,
                                   kActivated = 29;

    RecordFinderPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordFinderPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnChildResized(UIElement& child) override;
    void OnShownOnScreenChanged(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000440(Entity* source, NoticeRecordList* records) override;
    void RecvNotice_10000072(Entity*, NoticeObject*) override { UpdateStatusLine(); }
    void RecvNotice_100000E0(Entity*) override
    {
        LogNoticeHeard("RecordFinderPanel", *this, "the player's records changed");
        UpdateStatusLine();
    }
    void RecvNotice_100001F9(Entity*, std::uint64_t) override { UpdateStatusLine(); }
    void RecvNotice_100003A7(Entity*, std::int32_t, std::int32_t) override { UpdateStatusLine(); }
    void RecvNotice_100004F7(std::int32_t) override { ValidateLevelEntry(); }
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnValue(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnValue(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void SetSelectedRecord(std::uint32_t record) { m_keep = record; }
    std::uint32_t GetSelectedRecord() const { return m_keep; }
    // The mode menu panel hands on the record a notice asked it to show.
    void ReceiveModeValue(std::int32_t record) override { SetSelectedRecord(static_cast<std::uint32_t>(record)); }
    void PopulateRecords(const std::vector<GameRecord>& records);
    void ApplySearchFilter(const RefWString& text);
    void SelectCurrentGroup();
    void RefreshExtraRow();
    void PlaceExtraRow();
    // The current row's record id, the invalid id for none.
    std::uint32_t GetSelectedRecordId() const;

    // The request: the level typed (digits only; 0 when empty), the record's level record for a
    // level, whether the level can be sent, the request for the selected record and why it
    // cannot go (0: it can).
    std::uint32_t GetTypedLevel() const;
    static std::uint32_t ChooseLevelProperty(std::uint32_t record, std::uint32_t level);
    void ValidateLevelEntry();
    bool BuildRequest(PrivateEncounterInfo& out) const;
    std::uint32_t CheckAvailable() const;
    void UpdateStatusLine();
    void SendRequest();
    void SendLevelNotice();
    void ShowLevelRange();
    // The option menus: filled from their enumerations, narrowed to the record's allowed values.
    void FillOptionMenu(bool menuA);
    void RefreshOptionMenuA();
    void RefreshOptionMenuB();
    void ApplyMenuBChoice();
    // The values the current row's record locks for menu A or B (empty when the configuration
    // names no option for the menu or the record's option state has no entry for it).
    std::vector<std::uint32_t> LockedMenuValues(bool menuA) const;
    static bool FindVariantRecord(std::uint32_t record, std::uint32_t menuValue, std::uint32_t& out);

    PanelSettingsRecord& Settings() { return m_settings; }
    GroupedRecordList* GetRecordList() const { return m_list; }
    std::int32_t FeaturedIndex() const;
    std::uint32_t FeaturedRecord() const { return m_settings.FeaturedRecord(FeaturedIndex()); }

    // The list's hide test: hidden unless the search string is empty, the row has no search
    // text, or every word of the string is in the row's search text.
    static bool RecordRowFilter(const UIElement* row);
    static void SetSharedFilter(const RefWString& text);

private:
    void Attach();
    void Detach();
    std::int32_t PlayerLevel() const;
    std::uint32_t MenuValue(bool menuA) const;
    void OnRecordSelected();
    void OnValue(const PropertyValue& value);
    bool m_globalSubscribed = false;
    bool m_worldWatched = false;
    UIElement_Text* SearchEntry() const;

    GroupedRecordList* m_list = nullptr;
    UIElement_ListBox* m_listBox = nullptr;
    UIElement* m_extraRow = nullptr;
    std::uint32_t m_keep = 0;
    std::unique_ptr<RecordListGrouping> m_grouping;
    PanelSettingsRecord m_settings;
    std::uint64_t m_player = 0;
};
