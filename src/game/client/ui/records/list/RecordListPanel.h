// RecordListPanel (0x10000169): lets the player pick one record from the list the server sends
// (notice 0x10000388), choose two options and a level for it, see the chance line and start
// the action. Only records of the panel's own kind (its layout enum 0x1000390F) are listed; the
// option menus offer only the values the selected record allows and does not exclude; the
// level box takes digits only and saturates at 4,294,967,295. The action button shows why the
// request cannot start (the entry's blocking word, else the check script's answer); performing
// runs the perform script with the assembled request, or shows the reason. Re-armed on the
// local player: its notices and three watched properties refresh the button. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/records/list/RecordEntryData.h"

class EncounterSelection;
class PrivateEncounterInfo;
class UIElement_Menu;
class UIElement_Text;

namespace recordpanels {

class RecordList;
class RecordListEntry;

class RecordListPanel : public UIElement_Type14,
                        public ECM_Game106,
                        public ECM_Game03,
                        public PropertyObserver,
                        public EntityWatcher {
public:
    static constexpr std::uint32_t kClassId = 0x10000169;
    static constexpr PropertyID kKind = 0x1000390F, kFirstValue = 0x10002EC9, kSecondValue = 0x10002ECA,
                                kSortOrder = 0x10003DCB, kSortValue = 0x10003DCC, kSubKind = 0x10005CEA,
                                kUsesPlayerLevel = 0x10003730, kLowLevel = 0x10002FFB, kHighLevel = 0x10002FFC,
                                kAllowedFirst = 0x10003087, kAllowedSecond = 0x10003088, kDefaults = 0x10003FAA,
                                kDefaultFirst = 0x10002BE3, kDefaultSecond = 0x10003089, kSettingsSets = 0x10002BD0,
                                kFirstExclusions = 0x10002BD1, kSecondExclusions = 0x10002BD2, kMenuListFlag = 0x343;
    static constexpr PropertyID kWatched[] = {0x1D6, 0x10004A69, 0x10003DCA};
    static constexpr UIElementID kList = 0x10001FD1, kLevelBox = 0x1000201A, kSecondMenu = 0x10001FD6,
                                 kFirstMenu = 0x10001FD8, kActionButton = 0x10001FD5, kExtraButton = 0x1000206F,
                                 kChanceText = 0x100022DD, kChanceExtra = 0x100022DC, kSortContainer = 0x10002365,
                                 kSecondContainer = 0x100021D3, kSortMenu = 0x10002AF5, kExtraChild = 0x10002070;
    static constexpr std::uint32_t kFirstEnumeration = 0x100000BD, kSecondEnumeration = 0x100000BC;
    static constexpr std::uint32_t kEntryLayout = 0x100000C1;
    static constexpr UIElementID kEntryElement = 0x10001FD2;
    static constexpr std::uint32_t kSettingsKey = 0x100000F6, kSettingsSelector = 10;
    static constexpr std::uint32_t kTextTable = 0x10000081, kSortDefaultToken = 0x96FBC0F, kSortValueToken = 0x6F53C71,
                                   kReadyToken = 0xCFD2E40, kUnknownReasonToken = 0xAAA1270, kLevelTable = 0x1000004A,
                                   kLevelToken = 0xAF3E762, kLevelVariable = 0x5A6195;
    static constexpr StateID kOpen = 11, kFixed = 18, kExtraState = 7;
    static constexpr std::uint32_t kMenuChoice = 28, kLevelEdited = 40, kLevelCommitted = 63, kSelectionChanged = 60,
                                   kClickMessage = 53, kPerformRequest = 0x10000014;
    static constexpr std::uint32_t kSpecialKind = 4;

    RecordListPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordListPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_10000388(NoticeObjectList* records) override;
    void RecvNotice_10000072(Entity*, NoticeObject*) override { RefreshButton(); }
    void RecvNotice_100000E0(Entity*) override
    {
        LogNoticeHeard("RecordListPanel", *this, "the player's records changed");
        RefreshButton();
    }
    void RecvNotice_100001F9(Entity*, std::uint64_t) override { RefreshButton(); }
    void RecvNotice_100003A7(Entity*, std::int32_t, std::int32_t) override { RefreshButton(); }
    void OnPropertyAdded(void*, const PropertyValue&) override { RefreshButton(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { RefreshButton(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { RefreshButton(); }
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;

    // Rebuilds the list from record values (those of another kind are left out).
    void Rebuild(const std::vector<RecordEntryData>& records);
    // A record value as the notice carries it.
    static RecordEntryData FromSelection(const EncounterSelection& selection);

    // Assembles the request; true when it names a record.
    bool BuildRequest(PrivateEncounterInfo& request) const;
    // The level box's digits as a number (0 when empty or missing), saturated at 4,294,967,295.
    std::uint32_t LevelBoxValue() const;
    static std::uint32_t ParseLevel(const char16_t* text);
    void RefreshButton();
    void RefreshChance();
    void SelectLevel();
    void RefreshOptions();
    void SelectSecondDefault();
    // The second option the record names as default for the chosen first option.
    bool SecondDefaultValue(std::uint32_t& out) const;
    void Perform();

    DID GetSelectedRecord() const { return m_selected; }
    bool IsReady() const { return m_ready; }
    std::uint32_t MenuValue(bool first) const;

private:
    void FillMenu(UIElement_Menu* menu, std::uint32_t enumeration, PropertyID property);
    void FillSortMenu();
    void ApplySortOrder();
    void ApplyRequestToEntries();
    void OnSelectionChanged();
    // The reason the action cannot start; false when it can. hasValue: the reason is a value.
    bool FindReason(std::uint32_t& value, bool& namesRecord) const;
    RecordListEntry* SelectedEntry() const;
    void SetLevelBox(std::uint32_t level, StateID state);

    bool m_ready = false;
    RecordList* m_list = nullptr;
    UIElement_Text* m_levelBox = nullptr;
    UIElement_Menu* m_secondMenu = nullptr;
    UIElement_Menu* m_firstMenu = nullptr;
    UIElement* m_actionButton = nullptr;
    UIElement* m_extraButton = nullptr;
    UIElement* m_chanceText = nullptr;
    UIElement* m_sortContainer = nullptr;
    UIElement* m_secondContainer = nullptr;
    UIElement_Menu* m_sortMenu = nullptr;
    DID m_selected = InvalidDID;
    WorldEntity* m_player = nullptr;
    bool m_armedAtConstruction = false;
};

} // namespace recordpanels
