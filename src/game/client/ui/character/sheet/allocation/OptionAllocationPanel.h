// OptionAllocationPanel (0x10000213): a paged entry panel that shows a set of options, one row per
// option key with a stat element and a fill meter, a panel meter, a row of option buttons and the
// dialogs its base runs. The values come from the watched object (the panel's sub-panel that
// counts and holds the option values) and from the game scripts. Without a watched object the
// meters, rows and values do nothing; a meter of height 0 is left as it is. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/controls/paged/PagedEntryPanel.h"
#include "game/client/ui/blocks/records/ranks/OptionAllocationSource.h"
#include "game/client/ui/blocks/records/ranks/OptionAllocationStat.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"

class PropertyCollection;
class UIMessageHandler;
class UIElement_Text;

// A rank tree as its sub-panel spends and refunds through this panel: the panel is the tree's
// points display, and the tree's changes reach the meters and rows as the watched object's do.
class OptionAllocationPanel : public PagedEntryPanel, public RankPointsDisplay {
public:
    static constexpr std::uint32_t kClassId = 0x10000213;
    static constexpr PropertyID kWatchedA = 0x10005B67, kWatchedB = 0x10005B85, kWatchedC = 0x10005B74;
    static constexpr PropertyID kAccountA = 470, kAccountB = 0x10004A69;
    static constexpr std::int32_t kModeValue = 4;
    static constexpr std::uint32_t kStyle = 29;
    static constexpr UIElementID kPanelMeter = 0x10003908, kSubPanel = 0x100038E1, kNotice = 0x10003A3A;
    static constexpr UIElementID kFirstButton = 0x100038E2, kSecondButton = 0x100038E3, kOptionButton = 0x100038E4;
    static constexpr UIElementID kTextButton = 0x10003912, kRowStat = 0x10003910, kRowMeter = 0x1000390F,
                                 kOptionText = 0x10003911;
    static constexpr std::uint32_t kSubPanelClass = 0x100001D6, kStatClass = 0x10000207;
    static constexpr PropertyID kMeterBase = 0x10005BB2, kMeterStep = 0x10005BB4, kMeterFill = 32;
    static constexpr PropertyID kRowPairs = 0x10005B9A, kNamePairs = 0x10005D77, kPairElement = 0x10005B9B,
                                kPairKey = 0x10005B9C;
    static constexpr PropertyID kStatCaption = 0x10005D24, kStatEnabled = 0x10005D59, kNameValue = 0x10005D80;
    static constexpr std::uint32_t kTextTable = 0x100000AC, kNumberedToken = 202145045, kNumberVariable = 21405;
    static constexpr std::uint32_t kFirstToken = 262204775, kOptionToken = 257503031, kOptionVariable = 295902,
                                   kThirdToken = 250133447;
    static constexpr std::uint32_t kCaptionTable = 0x10000053, kCaptionToken = 78129688,
                                   kCaptionVariable = 74867320, kKeyNames = 0x10000138;
    static constexpr std::uint32_t kPressed = 53;

    // The social sub-panel whose tab shows this page hands itself over as the page's owner.
    void SetOwner(UIMessageHandler* owner) { m_owner = owner; }
    UIMessageHandler* GetOwner() const { return m_owner; }

    OptionAllocationPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~OptionAllocationPanel() override;

    UIElement* IsA(std::uint32_t id) override;
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnEntityAttached(WorldEntity* entity) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }

    // What the base asks of this class.
    bool PerformSecondAction() override;
    StringInfo GetFirstDialogText() override;
    StringInfo GetSecondDialogText(std::int32_t value) override;
    StringInfo GetEntryTooltip(std::uint32_t index) override;
    std::int32_t GetRequiredValue(std::int32_t value) override;
    bool HasRequirement() override;
    void OnSelectionRefreshed() override;
    void ApplyFilterText(const RefWString& text) override;
    StringInfo GetOptionDialogText(std::int32_t option);
    StringInfo GetOptionName(std::uint32_t index);

    // The watched object's notices.
    void OnWatchedObjectChanged();
    void OnOptionValue(std::uint32_t key);
    void OnEnable(bool enabled);

    // The rank tree's points display.
    void Update() override { OnWatchedObjectChanged(); }
    void Reset(bool) override { UpdateEntryReason(); }
    void SetRankCount(std::uint32_t, std::int32_t) override { OnWatchedObjectChanged(); }
    void GroupChanged(std::uint32_t, std::uint32_t group) override { OnOptionValue(group); }
    void TreeGone(RankTreePanel* tree) override
    {
        if (tree == m_rankTree) m_rankTree = nullptr;
    }
    RankTreePanel* GetRankTree() const { return m_rankTree; }

    void SetWatchedObject(OptionAllocationSource* source) { m_watched = source; }
    OptionAllocationSource* GetWatchedObject() const { return m_watched; }
    UIElement* FindRow(std::uint32_t key) const;
    UIElement* FindNameElement(std::uint32_t key) const;
    std::uint32_t GetRowCount() const { return m_rows.Count(); }
    std::int32_t GetPanelMeterValue() const { return m_panelMeterValue; }

    // The stat element of a row; by default the child's own.
    using StatResolver = OptionAllocationStat* (*)(UIElement* child);
    static void SetStatResolver(StatResolver resolver);

private:
    UIMessageHandler* m_owner = nullptr;
    void SetUp(WorldEntity* entity);
    void UpdatePanelMeter();
    void UpdateRowMeter(std::uint32_t key, std::int32_t value);
    void BuildRows();
    void BuildNameElements();
    OptionAllocationStat* RowStat(UIElement* row) const;
    UIElement* RowStatElement(UIElement* row) const;

    UIElement* m_panelMeter = nullptr;
    std::int32_t m_panelMeterValue = 0;
    HashTable<HashMapNode<std::uint32_t, UIElement*>> m_rows{23};
    HashTable<HashMapNode<std::uint32_t, UIElement*>> m_names{23};
    OptionAllocationSource* m_watched = nullptr;
    RankTreePanel* m_rankTree = nullptr;
    UIElement* m_buttons[3] = {nullptr, nullptr, nullptr};
    bool m_childrenReady = false;
};

// The meter fill of a row or the panel: (base plus step times the count) over the meter's height,
// the panel's base and step counting as 0 when negative; false for a height of 0.
bool AllocationMeterFill(std::int32_t base, std::int32_t step, std::int32_t count, std::int32_t height,
                         bool negativeAsZero, float& out);
