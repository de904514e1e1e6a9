// ThresholdRewardPanel (0x100001FC): the paged entry panel that hosts a ThreeChoiceSelector and a
// linked ThresholdRewardList and feeds them the local player's values: the selector's options
// and the list's current value come from the scripts of its selection source, and confirming a
// choice hands it to script 0x0E160006, closing the panel when that succeeds. The option buttons
// are enabled only while the player's 0x10005129 is positive. Its rank tree (0x100034A1) is one
// of its pages, refreshed with them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/client/ui/blocks/controls/paged/PagedEntryPanel.h"

class RankTreePage;
class UIMessageHandler;

namespace collections {

class ThreeChoiceSelector;
class ThresholdRewardList;

class ThresholdRewardPanel : public PagedEntryPanel {
public:
    static constexpr std::uint32_t kClassId = 0x100001FC, kSelectorClass = 0x10000206, kListClass = 0x10000207,
                                   kRankTreeClass = 0x100001D6;
    static constexpr UIElementID kHidden = 0x1000349F, kOptionA = 0x100034B7, kOptionB = 0x100034B9,
                                 kOptionC = 0x100034BB, kOptionD = 0x100038D5, kSelector = 0x10003714,
                                 kScroll = 0x100037A2, kLinkedList = 0x1000375E, kRankTree = 0x100034A1;
    static constexpr PropertyID kRefreshA = 0x100050D0, kOptionsOpen = 0x10005129, kOtherA = 0x100050E8,
                                kOtherB = 0x10005B74, kOtherC = 0x1D6, kOtherD = 0x10004A69, kRefreshB = 0x10003903,
                                kScrollFill = 0x2F3, kTabButtons = 0x10005B3D, kTabCaptions = 0x10005B3E;
    static constexpr std::uint32_t kLabelTable = 0x100000A5, kFirstLabel = 0x02450557, kIndexLabel = 0x011BACE7,
                                   kIndexVariable = 0x000483DE, kTabToken = 0x064AFD25, kTabVariable = 0x0000539D;
    static constexpr std::uint32_t kPressed = 53;

    ThresholdRewardPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ThresholdRewardPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;

    bool PerformSecondAction() override;
    StringInfo GetFirstDialogText() override;
    StringInfo GetSecondDialogText(std::int32_t value) override;
    // The amount the second action asks to confirm: the scripts' value for the selection.
    std::int32_t GetRequiredValue(std::int32_t value) override;

    void Refresh();
    // The caption of tab n: the text its caption element was laid out with, or token 0x064AFD25
    // numbering it.
    StringInfo GetTabCaption(std::size_t index) const;
    std::size_t GetCurrentTab() const { return m_currentTab; }
    const std::vector<UIElement*>& GetTabButtons() const { return m_tabButtons; }
    ThreeChoiceSelector* GetSelector() const { return m_selector; }
    ThresholdRewardList* GetLinkedList() const;
    std::uint32_t GetSelectionSource() const { return m_source; }
    // The choice the confirmation hands on; none while no entry is chosen.
    void SetChoice(std::uint32_t choice) { m_choice = choice, m_hasChoice = true; }
    // The controller of the window the panel stands in: a taken choice closes that window
    // rather than only the panel. Null: the panel hides itself.
    void SetOwnerController(UIMessageHandler* owner) { m_owner = owner; }
    UIMessageHandler* GetOwnerController() const { return m_owner; }

private:
    void EnableOptions(bool on);
    void AttachPanel(WorldEntity* player);
    void React(const PropertyValue& value);
    void CollectTabs();

    ThreeChoiceSelector* m_selector = nullptr;
    std::unique_ptr<RankTreePage> m_treePage;
    std::vector<UIElement*> m_optionButtons;
    std::vector<UIElement*> m_tabButtons;
    std::vector<UIElement*> m_tabCaptions;
    std::vector<RefWString> m_storedCaptions;
    std::size_t m_currentTab = 0;
    std::uint32_t m_source = 0;
    std::uint32_t m_choice = 0;
    bool m_hasChoice = false;
    bool m_attached = false;
    UIMessageHandler* m_owner = nullptr;
};

} // namespace collections
