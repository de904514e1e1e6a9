// RecordLogList (0x1000000F): the local player's game records grouped under category headers,
// ordered by level then name, each row carrying a flag word that the filter mask can hide. Rows
// and headers come from the list's template bags; the full mode lists the other kind of records.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/records/loglist/RecordLogServices.h"

// What a list given no services of its own uses: the game scripts' answers, one for the process.
RecordLogServices& GetProgramRecordLogServices();

class RecordLogList : public UIElement_TreeView,
                      public ECM_Game11,
                      public ECM_Session,
                      public ECM_Game02,
                      public ECM_Physics,
                      public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000000F;
    static constexpr std::uint32_t kRowTemplate = 0x10000FFA, kHeaderTemplate = 0x1000006D;
    static constexpr PropertyID kRowRecord = 0x10000FF9, kRowLevel = 0x10000FF8, kRowName = 0x10003B32,
                                kRowFlags = 0x100005F2, kHeaderCategory = 0x100007BE;
    static constexpr UIElementID kFilterAncestor = 0x10000930, kCountdown = 0x10000238;
    static constexpr std::uint32_t kListedKind = 0x10000000, kFullKind = 0x30000000;
    // Keys of the row template bag that name a row's children, and the title's own text.
    static constexpr PropertyID kTitleKey = 0x100007BD, kTitleCompanionKey = 0x10001DA2, kOwnTitle = 0x100011B9;
    static constexpr std::uint32_t kTitleTable = 0x10000041, kLevelLessTitle = 0x0B355705, kNamelessCategory = 0x0F59FEF6;
    static constexpr std::uint32_t kLevelVariable = 0x0050AA9C, kNameVariable = 0x0058E905;
    // The player's properties the list follows.
    static constexpr PropertyID kLayoutTrigger = 0x10001011, kOwnRecord = 0x10001E4B;
    static constexpr PropertyID kTrackedProperties[3] = {0x10000B92, 0x10000E6B, 0x10000291};
    // Keys of the row's state icons, owned markers, reward marker and reward columns (a list).
    static constexpr PropertyID kStateIconKey = 0x10000C20, kFullStateIconKey = 0x100015C4, kOwnedKeys[2] = {0x10001E62, 0x10002469},
                                kRewardMarkerKey = 0x10002036, kRewardColumnsKey = 0x10001B08;
    static constexpr std::uint32_t kRewardBit = 0x200;
    // The keys of the row's flag icons and the flag word's bit each one shows.
    struct FlagIcon {
        PropertyID key;
        std::uint32_t bit;
    };
    static constexpr FlagIcon kFlagIcons[7] = {{0x10000D19, 0x1},  {0x100010E6, 0x2},  {0x10000418, 0x4},
                                               {0x10000E0F, 0x8},  {0x10000A72, 0x40}, {0x1000006C, 0x80},
                                               {0x10000F14, 0x100}};
    static constexpr PropertyID kActionKey = 0x10001DA3, kActionTicked = 0x42A;
    static constexpr std::uint32_t kActionPressed = 53;
    static constexpr std::uint32_t kRewardResultStates[6] = {0x10000183, 0x10000187, 0x10000189,
                                                             0x1000018D, 0x1000018E, 0x10000192};

    RecordLogList(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordLogList() override;
    UIElement* IsA(std::uint32_t classNumber) override;
    void UpdateChildren() override;

    void AttachToPlayer();
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100001B5() override { Rebuild(); }
    void RecvNotice_10000169() override;
    void RecvNotice_1000019F(Entity* source, std::int32_t record, std::int32_t kind) override;
    void RecvNotice_1000020D(Entity* source, std::int32_t record) override;
    // The owned marker shown for the player's own record (the one of the two that applies).
    UIElement* OwnedMarkerOf(UIElement& row);
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    bool IsLoaded() const { return m_loaded; }
    std::uint32_t GetRebuildCount() const { return m_rebuilds; }
    const std::vector<PropertyID>& GetWatched() const { return m_watched; }

    // The services the list asks; null restores the program's. Not owned.
    void SetServices(RecordLogServices* services) { m_services = services; }

    // By level, then by name without case; -1 when either row is missing.
    static int CompareRows(const UIElement* a, const UIElement* b);
    // The headers: by their texts without case; -1 when either is no text element.
    static int CompareTexts(const UIElement* a, const UIElement* b);
    // A header the list lets go (the list's item-removed message) leaves the group map and is
    // destroyed; a press of a row's action child runs the record's action.
    int HandleMessage(UIMessage& message) override;
    // The row filter a hosting panel installs: a row whose flag word shares no bit with the mask
    // of its ancestor list is hidden. Headers carry no flag word and stay, as does a row outside
    // such a list, so the whole mask (the start) shows every row.
    static bool RowShown(const UIElement* row);
    void InstallRowFilter();

    void Rebuild();
    bool AddOrUpdateRow(DID record);
    void RemoveRow(DID record);
    DID GetSelectedRecord() const;
    void SelectRecord(DID record);
    void SetFilterBits(std::uint32_t bits, bool on);
    bool HasFilterBits(std::uint32_t bits) const { return (m_filterMask & bits) == bits; }
    std::uint32_t GetFilterMask() const { return m_filterMask; }
    void SetFullMode(bool on);
    bool IsFullMode() const { return m_fullMode; }
    std::size_t GetRowCount() const { return m_rows.size(); }
    std::size_t GetHeaderCount() const { return m_groups.size(); }
    UIElement* FindRow(DID record) const;

private:
    RecordLogServices& Services();
    UIElement* MakeHeader(std::uint32_t category);
    UIElement* MakeRow(DID record, const RecordLogFacts& facts);
    UIElement* RowPart(UIElement& row, PropertyID key) const;
    void UpdateAction(DID record, UIElement& row);
    std::vector<UIElement*> RewardColumnsOf(UIElement& row) const;
    void UpdateRowState(DID record, UIElement& row);
    bool UpdateRewardColumns(DID record, UIElement& row);
    void RecvNotice_100002A5(Entity* source, std::int32_t record) override;
    void Watch(PropertyID id);
    void StopWatching();

    RecordLogServices* m_services = nullptr;
    std::unordered_map<DID, UIElement*> m_rows;
    std::unordered_map<std::uint32_t, UIElement*> m_groups;
    std::uint32_t m_filterMask = 0xFFFFFFFFu;
    bool m_fullMode = false;
    bool m_loaded = false;
    bool m_filtered = false;
    std::uint32_t m_rebuilds = 0;
    std::uint64_t m_watchedPlayer = 0;
    std::vector<PropertyID> m_watched;
};
