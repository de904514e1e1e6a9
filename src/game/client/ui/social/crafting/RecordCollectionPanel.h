// The content of the hosted panel window: the records the local player owns in a filterable,
// sortable record list, a preview of the selected record, a details side window, action buttons
// that hand the selection to the game scripts, two options kept as properties of the local
// player and a counter of a current value against a maximum. Made by the hosted panel window
// controller inside its window and living as long as that window. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/social/crafting/RecordCollectionList.h"

class WorldEntity;

class RecordCollectionPanel final : public UIMessageHandler,
                                    public ECM_Physics,
                                    public ECM_Session,
                                    public ECM_Game11,
                                    public ECM_Game02,
                                    public ECM_Game03,
                                    public ECM_Game15,
                                    public PropertyObserver {
public:
    static constexpr UIElementID kRecordList = 0x10000930, kPreview = 0x10000936, kSideWindow = 0x10000953,
                                 kShowAll = 0x10000940, kOptionToggle = 0x1000093C, kOptionOff = 0x1000163D,
                                 kOptionOffLabel = 0x100018AF, kOptionOn = 0x10001647, kOptionOnLabel = 0x100018C2,
                                 kButton32 = 0x10000932, kButton33 = 0x10000933, kButton34 = 0x10000934,
                                 kButton35 = 0x10000935, kCurrentButton = 0x100016BE, kSortByText = 0x10000EA4,
                                 kSortByName = 0x10000EA5, kNoticeButtonA = 0x10002661, kNoticeButtonB = 0x10002662,
                                 kScriptButton = 0x10003A75, kCounter = 0x1000093D, kFilterHost = 0x1000160B;
    static constexpr PropertyID kFilterIds = 0x10001DCA, kFilterBit = 0x10001DB9, kFilterAlignment = 0x10001DCE,
                                kChecked = 0x42A, kDisabled = 0x51F, kToggleOption = 0x10001396,
                                kPairOption = 0x10001DE1, kCurrentRecord = 0x10001E4B, kPreviewRecord = 0x10000D18,
                                kShowsTooltip = 837, kMayUse = 0x1000113C, kLocked = 0x10000820,
                                kTradable = 0x10001BF0, kWornRecord = 0x10000B92, kScriptText = 0x10005E4C,
                                kRecordStateA = 0x10000E6B, kRecordStateB = 0x10000291;
    static constexpr std::uint32_t kSideLayoutKey = 0x10000047, kTable = 0x1000003C, kCounterToken = 0xE18AE34;
    static constexpr std::uint32_t kSelected = 60, kClick = 53, kLabelClick = 30;
    static constexpr std::uint32_t kOnState = 7, kOffState = 11, kBlockedState = 18, kUncheckedState = 3;
    static constexpr std::uint32_t kKindA = 0x30000000, kKindB = 0x20000000;
    // The counter rows the root's layout lists, and the counter icon.
    static constexpr PropertyID kCounterRows = 0x10003B59, kRowKey = 0x10003B5A, kRowText = 0x10003B58,
                                kRowFull = 0x10003B5C, kRowLimit = 0x10003B5B, kCounterExpiry = 0x10003B0B,
                                kIconImage = 0x10000421, kIconFrame = 0x10000512, kIconKind = 0x1000032F;
    static constexpr std::uint32_t kIconKindValue = 0x10001D1F;

    // A counter's values as its owner keeps them.
    struct CounterValues {
        std::uint32_t current = 0, maximum = 0, firstLimit = 0, secondLimit = 0;
    };
    // Reads a counter of the entity by its property; false sends the panel to the game scripts.
    using CounterReader = bool (*)(WorldEntity* entity, PropertyID counter, CounterValues& out);
    static void SetCounterReader(CounterReader reader);
    // What the game scripts answer for a row's counter key: the property it lives in, its
    // maximum (when no reader answers) and its cap. The defaults reach the bound scripts.
    struct CounterScripts {
        bool (*property)(std::int32_t key, std::int32_t& out);
        bool (*maximum)(std::int32_t key, std::int32_t& out);
        bool (*cap)(std::int32_t key, std::int32_t& out);
    };
    static CounterScripts DefaultCounterScripts();
    // Answers the previous ones.
    static CounterScripts SetCounterScripts(const CounterScripts& scripts);

    // The record details side window's view (its class is the details component's); null
    // shows nothing.
    using DetailsShower = void (*)(UIElement* sideWindow, DID record);
    // Null puts back the default: the side window as a record popup shows the record.
    static void SetDetailsShower(DetailsShower shower);

    RecordCollectionPanel(UIMessageHandlerBase* host, UIElement* root);
    ~RecordCollectionPanel() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override { OnSessionStart(); }
    void RecvNotice_100001B5() override;
    void RecvNotice_10000058(std::int32_t record) override;
    void RecvNotice_100002E8(std::int32_t maximum) override;
    void RecvNotice_1000019F(Entity*, std::int32_t, std::int32_t) override { UpdateCounter(); }
    void RecvNotice_100000B8(Entity*) override { UpdateToggleOption(); }
    void RecvNotice_100002A9() override { UpdateToggleOption(); }
    void RecvNotice_100000E0(Entity*) override { OnPlayerStateChanged(); }
    void RecvNotice_10000072(Entity*, NoticeObject*) override { OnPlayerStateChanged(); }
    void RecvNotice_100003D9(Entity*) override { UpdateCounterRows(); }
    // The player leaves the world: the panel stops listening to it.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    // The local player's worn, current and record properties.
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value, false); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(value, true);
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnPlayerProperty(value, true); }

    RecordCollectionList* GetList() const { return m_list.get(); }
    UIElement* GetSideWindow() const { return m_sideWindow; }
    bool IsReady() const { return m_ready; }
    std::uint32_t GetMaxCount() const { return m_maxCount; }
    const std::map<UIElementID, std::uint32_t>& GetFilterToggles() const { return m_filterToggles; }
    std::size_t GetCounterRowCount() const { return m_counterRows.size(); }
    // The counter property a row follows (0 while unbound).
    PropertyID GetCounterRowProperty(std::size_t row) const;

private:
    void OnSessionStart();
    void OnPlayerProperty(const PropertyValue& value, bool changedOrRemoved);
    void OnSelectionChanged();
    void OnPlayerStateChanged();
    void UpdateButton32();
    void UpdateButton33();
    void UpdateButton34();
    void UpdateButton35();
    void UpdateCurrentButton();
    void UpdatePreview();
    void UpdateSideWindow();
    void UpdateCounter();
    void UpdateCounterIcon();
    void ReadCounterRows();
    void BindCounterRows(WorldEntity* player);
    void UpdateCounterRows();
    // True when the property is a counter row's.
    bool UpdateCounterRow(WorldEntity* entity, PropertyID counter);
    void UpdateOptionTexts();
    void UpdateToggleOption();
    void ToggleOption();
    void SetPairOption(UIElementID element);
    void UpdatePairOption();
    void UpdateScriptButton();
    void ApplyShowAll();
    void SyncFilterToggles();
    void UpdateFilterVisibility();
    void AnnounceOptionChange(PropertyID option);
    DID Selection() const { return m_list != nullptr ? m_list->GetSelected() : 0; }
    UIElement* Find(UIElementID id) const;

    UIElement* m_root = nullptr;
    UIElement* m_sideWindow = nullptr;
    std::unique_ptr<RecordCollectionList> m_list;
    std::map<UIElementID, std::uint32_t> m_filterToggles;
    struct CounterRow {
        std::int32_t key = 0;
        UIElement* text = nullptr;
        UIElement* full = nullptr;
        UIElement* limit = nullptr;
    };
    std::vector<CounterRow> m_counterRows;
    std::map<PropertyID, std::size_t> m_counterKeys;
    bool m_ready = false;
    std::uint32_t m_maxCount = 0;
    std::uint32_t m_alignment = 0;
    // By id: the player may leave the world before the panel.
    std::uint64_t m_watchedPlayer = 0;
};
