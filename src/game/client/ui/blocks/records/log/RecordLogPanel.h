// RecordLogPanel (0x10000035): the game records the local player holds in one category (the
// panel's property 0x100011CA): a list of entries, a filter menu, a details view for the chosen
// record and an action button whose caption and state follow it. Its mode switch's visual state
// is the mode: 7 lists completed records, 11 the others. Records reach the panel through its
// record store (filled by the record notices); each listed record gets an entry made from the
// mapped layout 0x10000013. Missing children, a missing player or record and failed scripts end
// a step silently. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/records/log/RecordStore.h"

class RecordDetailsView;
class WorldEntity;
class UIElement_ListBox;
class UIElement_Menu;

class RecordLogPanel : public UIElement,
                       public ECM_Game11,
                       public ECM_Game16,
                       public ECM_Session,
                       public ECM_Physics,
                       public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000035;
    static constexpr UIElementID kEntryList = 0x10000922, kModeSwitch = 0x1000091E, kModeSource = 0x10001086;
    static constexpr UIElementID kDetailsView = 0x10000927, kFilterMenu = 0x1000091B, kActionButton = 0x10001252;
    static constexpr UIElementID kEntryText = 0x1000092B, kEntryMarker = 0x10000929;
    static constexpr PropertyID kCategory = 0x100011CA, kFilterArray = 0x10001D22;
    static constexpr PropertyID kRecordCategory = 0x1000064C, kRecordFilter = 0x1000064D, kListable = 0x10000F77;
    static constexpr PropertyID kRecordName = 0x10001428, kRecordType = 0x10001137;
    static constexpr PropertyID kRebuildProperty = 0x10001011, kDisabled = 0x51F;
    static constexpr PropertyID kSelection = 0x10000D18;
    static constexpr StateID kCompletedMode = 7, kOpenMode = 11;
    static constexpr std::uint32_t kEntryLayoutKey = 0x10000013;
    static constexpr UIElementID kCompletedEntry = 0x10001082, kOpenEntry = 0x10000928;
    static constexpr std::uint32_t kFilterTable = 0x10000064, kNoFilterToken = 0x0D8D3FEC;
    static constexpr std::uint32_t kButtonTable = 0x1000003C;
    static constexpr std::uint32_t kIdleToken = 0x0C275572, kIdleTooltip = 0x04862D24;
    static constexpr std::uint32_t kActionToken = 0x081F3F12, kActionTooltip = 0x03468184;
    static constexpr std::uint32_t kStateStarted = 0x10000000, kStateComplete = 0x30000000;
    // The title child and its texts.
    static constexpr UIElementID kTitleChild = 0x1000091F;
    static constexpr std::uint32_t kTitleTable = 0x10000064, kTitleToken = 0x0B739712, kTitleVariable = 0x0689C009;
    static constexpr std::uint32_t kFlaggedCategory = 10, kFlaggedTitleToken = 0x0DC3D8DE, kCategoryNames = 0x10000046;
    // The entry's count text and set-up.
    static constexpr std::uint32_t kNameVariable = 0x00052615, kCountFormToken = 0x082E2552;
    static constexpr std::uint32_t kCountVariable = 0x073C6FD3, kCountToken = 0x076D8003, kCountValue = 0x00484A34;
    static constexpr PropertyID kRecordRepeatable = 0x10000C74, kEntryRecord = 0x1000157C;
    static constexpr PropertyID kEntryBag = 0x100012C5, kEntryBagName = 0x10001B59, kRecordDetail = 0x10000E6A;
    static constexpr UIElementID kEntryIcon = 0x1000092A;
    static constexpr std::uint32_t kEntryIconDrawMode = 4;
    // What choosing an entry sets on the details view.
    static constexpr PropertyID kDetailsShown = 0x1000099F, kDetailsEmpty = 0x100014AF, kDetailsChosen = 0x10000FF7;
    // The player property the details view watches, held on the panel; the details picture.
    static constexpr PropertyID kHeldWatch = 0x1000390D;
    static constexpr UIElementID kDetailsPicture = 0x10002364;
    static constexpr std::uint32_t kPictureClass = 0x10000187;
    // The detail rows of a completed record's entry.
    static constexpr UIElementID kDetailList = 0x10001083;
    static constexpr UIElementID kSlotRow = 0x100010A3, kRankRow = 0x100010A5, kNamedRow = 0x100010A4;
    static constexpr UIElementID kRowSlot = 0x10001097, kRowObject = 0x10001BAB, kRowRank = 0x10001098;
    static constexpr UIElementID kRowPicture = 0x1000109C;
    static constexpr std::uint32_t kSlotClass = 0x10000081, kObjectClass = 0x1000011A, kRankClass = 0x1000004F;
    static constexpr PropertyID kRowPictureProperty = 0x10000052;
    static constexpr std::uint32_t kNamedToken = 0x0A443294, kNamedVariable = 0x0058E905;
    static constexpr std::uint32_t kTextToken = 0x074345A4, kTextTable = 0x1000003C, kTextVariable = 0x004A2485;
    static constexpr StateID kCurrentGroupState = 11, kLaterGroupState = 0x10000154, kEarlierGroupState = 0x10000153;
    static constexpr std::uint32_t kEnabledRowBit = 0x40;

    RecordLogPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordLogPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    bool OnPlayerAttached();
    void BuildFilterMenu();
    void OnFilterChosen();
    void Rebuild();
    void SelectEntry(UIElement* entry);
    void SetSelection(DID record);
    void RefreshActionButton();
    void PressActionButton();

    // The record-store listener's operations.
    void OnRecordItemNotice(DID record, std::uint32_t kind);
    void OnRecordNotice(DID record);
    // Marks the record's row new and shows its entry's marker, until the entry is chosen.
    void MarkNew(DID record);
    void OnRecordStateChanged(DID record);
    bool RefreshRecord(DID record);
    void CompleteRecord(DID record);
    void RemoveRecord(DID record);

    // The store's change records: each array's records in the category take its kind (3, 1, 2),
    // then the list is rebuilt.
    void OnRecordChanges(const std::vector<RecordChange>& notStarted, const std::vector<RecordChange>& started,
                         const std::vector<RecordChange>& completed);
    void RefreshDetailsPicture();
    void FillDetailRows(UIElement& entry, DID record);
    static StateID RowState(std::int32_t group, std::int32_t current);
    void SetUpEntry(UIElement& entry, DID record, const StringInfo& name);
    // The panel's title for its category (category 10 of a flagged player has its own name).
    static StringInfo TitleText(std::uint32_t category, InstanceID player);
    // The entry's text: the name, or with a (count, total) pair the counted form, unless the
    // record repeats or counts to 1.
    StringInfo EntryText(DID record, const StringInfo& name) const;
    DID FindEntryIcon(const RecordRow& row) const;

    bool IsInCategory(DID record) const;
    bool IsRepeatable(DID record) const;
    bool IsListable(DID record) const;
    std::uint32_t GetFilterValueOf(DID record) const;
    bool InCompletedMode() const;

    RecordStore& Rows() { return m_rows; }
    UIElement_ListBox* GetEntryList() const { return m_entryList; }
    RecordDetailsView* GetDetailsView() const { return m_detailsView; }
    std::uint32_t GetCategory() const { return m_category; }
    std::uint32_t GetFilterValue() const { return m_filterValue; }
    const std::vector<std::uint32_t>& GetFilterValues() const { return m_filterValues; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The player's notice that one of its records changed.
    void RecvNotice_10000116(Entity*, std::int32_t record) override
    {
        LogNoticeHeard("RecordLogPanel", *this, "the player's record notice");
        OnRecordNotice(static_cast<DID>(record));
    }
    // The player's notice that one of its records moved to a kind (0 removes it).
    void RecvNotice_1000019F(Entity*, std::int32_t record, std::int32_t kind) override
    {
        OnRecordItemNotice(static_cast<DID>(record), static_cast<std::uint32_t>(kind));
    }
    // The player's records by kind (not started, started, complete): the scripts give each as a
    // text entry whose id is the record and whose value is the record's group.
    void RecvNotice_1000014A(Entity*, NoticeObjectList* notStarted, NoticeObjectList* started,
                             NoticeObjectList* completed) override;
    // A record's state changed.
    void RecvNotice_10000019(std::int32_t record) override { OnRecordStateChanged(static_cast<DID>(record)); }
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Binds the entry list, the details view (which then reads this panel's rows) and the two mode
    // tabs, stopping at the first of the list, the view and the first tab that is missing (those
    // after it keep what they held); the second tab may be absent. False when it stopped.
    bool FindChildren();
    UIElement* GetModeSwitch() const { return m_modeSwitch; }
    UIElement* GetModeSource() const { return m_modeSource; }

private:
    void ShowRow(const RecordRow& row);
    void ShowTitle(WorldEntity* player);
    void Rewatch(PropertyID id);
    void UpdateEntryText(UIElement& entry, DID record);
    UIElement_Menu* FilterMenu();
    void Unbind();

    UIElement_ListBox* m_entryList = nullptr;
    UIElement* m_modeSwitch = nullptr;
    UIElement* m_modeSource = nullptr;
    RecordStore m_rows;
    RecordDetailsView* m_detailsView = nullptr;
    std::uint32_t m_category = 0;
    std::uint32_t m_filterValue = 0;
    std::vector<std::uint32_t> m_filterValues;
    InstanceID m_playerId = kInvalidEntityInstanceID;
    bool m_stateNoticeHeard = false;
};
