/*
 * Gathers the child elements the panel works with, follows the local player's properties and
 * passes script values on to the selector and the linked list. UpdateChildren finds the children
 * and sees that a present player is attached; AttachPanel then reads the selection source, adds
 * the listeners, refreshes and collects the tabs. From there property changes arrive in React,
 * which refreshes the values, switches the option buttons or refreshes the pages. The source read
 * at attach is the shared key for the options, the list value, the panel value and the final
 * confirmation.
 */
#include "game/client/ui/records/collections/ThresholdRewardPanel.h"

#include "engine/client/ui/uiframework/UIMainFramework.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/records/ranks/RankTreePage.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/records/collections/ThreeChoiceSelector.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace collections {

ThresholdRewardPanel::ThresholdRewardPanel(LayoutDesc* layout, const ElementDesc& desc) : PagedEntryPanel(layout, desc) {}

ThresholdRewardPanel::~ThresholdRewardPanel() = default;

void ThresholdRewardPanel::UpdateChildren()
{
    PagedEntryPanel::UpdateChildren();
    if (UIElement* hidden = FindDescendant(kHidden)) hidden->SetVisible(false);
    // The buttons are gathered afresh on each run, so none is entered twice and no pointer from an
    // earlier run stays in the list.
    m_optionButtons.clear();
    for (UIElementID id : {kOptionA, kOptionB, kOptionC})
        if (UIElement* found = FindDescendant(id); found != nullptr && found->IsA(9) != nullptr) m_optionButtons.push_back(found);
    UIElement* selector = FindDescendant(kSelector);
    // An element of another class under this id leaves m_selector null; Refresh then skips the
    // selector and still serves the list.
    UIElement* typed = selector != nullptr ? selector->IsA(kSelectorClass) : nullptr;
    m_selector = typed != nullptr ? dynamic_cast<ThreeChoiceSelector*>(typed) : nullptr;
    // The rank tree below the panel is a page of it; the page has no key of its own.
    if (m_treePage == nullptr) {
        UIElement* found = FindDescendant(kRankTree);
        UIElement* tree = found != nullptr ? found->IsA(kRankTreeClass) : nullptr;
        if (auto* panel = tree != nullptr ? dynamic_cast<RankTreePanel*>(tree) : nullptr) {
            // m_treePage owns the page while AddPage gets only the raw pointer. The null check
            // keeps a later run from adding a second page, and a run that finds no tree leaves it
            // null so the next one tries again.
            m_treePage = std::make_unique<RankTreePage>(*panel);
            AddPage(0, m_treePage.get());
        }
    }
    UIElement* scroll = FindDescendant(kScroll);
    if (scroll != nullptr && scroll->IsA(17) != nullptr) scroll->SetFloatProperty(kScrollFill, 0.0f);
    // If binding leads to OnEntityAttached, m_attached is already set and the step below does not
    // attach the same player twice.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
    // The base binds the player as it is made, before this panel's own part can hear it.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && !m_attached) AttachPanel(player);
}

ThresholdRewardList* ThresholdRewardPanel::GetLinkedList() const
{
    UIElement* found = FindDescendant(kLinkedList);
    UIElement* typed = found != nullptr ? found->IsA(kListClass) : nullptr;
    return typed != nullptr ? dynamic_cast<ThresholdRewardList*>(typed) : nullptr;
}

void ThresholdRewardPanel::OnEntityAttached(WorldEntity* player)
{
    PagedEntryPanel::OnEntityAttached(player);
    AttachPanel(player);
}

void ThresholdRewardPanel::OnEntityDetached(WorldEntity* player)
{
    // Cleared so that the next UpdateChildren that finds a player attaches the panel again.
    m_attached = false;
    PagedEntryPanel::OnEntityDetached(player);
}

void ThresholdRewardPanel::AttachPanel(WorldEntity* player)
{
    if (player == nullptr) return;
    m_attached = true;
    // Must be read before Refresh, which asks the scripts for options and value by this source.
    m_source = GetThresholdRewardScripts().SelectionSource();
    for (PropertyID id : {kRefreshA, kOptionsOpen, kOtherA, kOtherB, kOtherC, kOtherD, kRefreshB})
        EntityProperties::AddListener(player, id, this, false);
    Refresh();
    CollectTabs();
}

void ThresholdRewardPanel::CollectTabs()
{
    m_tabButtons = ThreeChoiceSelector::CollectElementIds(*this, kTabButtons, 9);
    // The casts to UIElement_Text below rely on the class number asked for here.
    m_tabCaptions = ThreeChoiceSelector::CollectElementIds(*this, kTabCaptions, UIElement_Text::kClassNumber);
    // The captions the layout gives are the stored ones; what this panel shows there later is not.
    if (m_storedCaptions.size() != m_tabCaptions.size()) {
        m_storedCaptions.clear();
        for (UIElement* caption : m_tabCaptions) m_storedCaptions.push_back(static_cast<UIElement_Text*>(caption)->GetText());
    }
    // This overwrites the texts just stored, which is why they are copied only when the number of
    // captions differs: read again, a generated caption would pass for one from the layout.
    for (std::size_t n = 0; n < m_tabCaptions.size(); ++n)
        static_cast<UIElement_Text*>(m_tabCaptions[n])->SetTextContent(GetTabCaption(n));
    for (std::size_t n = 0; n < m_tabButtons.size(); ++n) SetElementToggleState(m_tabButtons[n], n == m_currentTab);
}

StringInfo ThresholdRewardPanel::GetTabCaption(std::size_t index) const
{
    StringInfo caption;
    if (index < m_storedCaptions.size() && m_storedCaptions[index].Length() != 0) {
        caption.SetLiteral(m_storedCaptions[index], false);
        return caption;
    }
    // Reached for an empty stored text as well as for an index past the stored ones. Tabs count
    // from 0 but are numbered from 1, so index 1 without a text shows 2.
    caption.SetTokenAndTable(kTabToken, kLabelTable);
    caption.SetIntVariable(kTabVariable, static_cast<std::int64_t>(index) + 1);
    return caption;
}

int ThresholdRewardPanel::HandleMessage(UIMessage& message)
{
    // Pressing the current tab changes nothing here; pressing another toggles it on and the rest
    // off. The base gets the message in either case.
    if (message.type == kPressed && message.target != nullptr)
        for (std::size_t n = 0; n < m_tabButtons.size(); ++n)
            if (m_tabButtons[n] == message.target && n != m_currentTab) {
                m_currentTab = n;
                for (std::size_t i = 0; i < m_tabButtons.size(); ++i) SetElementToggleState(m_tabButtons[i], i == n);
                break;
            }
    return PagedEntryPanel::HandleMessage(message);
}

void ThresholdRewardPanel::Refresh()
{
    ThresholdRewardScripts& scripts = GetThresholdRewardScripts();
    const std::vector<std::uint32_t> options = scripts.Options(m_source);
    if (m_selector != nullptr) {
        m_selector->SetSelectionSource(m_source);
        m_selector->ApplyOptions(options);
    }
    const std::uint32_t value = scripts.ListValue(m_source);
    if (ThresholdRewardList* list = GetLinkedList()) list->SetCurrentValue(value);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ThresholdRewardPanel: %u options, value %u\n",
                     static_cast<unsigned>(options.size()), static_cast<unsigned>(value));
}

void ThresholdRewardPanel::EnableOptions(bool on)
{
    for (UIElement* button : m_optionButtons) SetElementDisabled(button, !on);
}

void ThresholdRewardPanel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    React(value);
    PagedEntryPanel::OnPropertyAdded(owner, value);
}

void ThresholdRewardPanel::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    React(newValue);
    PagedEntryPanel::OnPropertyChanged(owner, oldValue, newValue);
}

void ThresholdRewardPanel::React(const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    if (id == kRefreshA || id == kRefreshB) {
        Refresh();
    } else if (id == kOptionsOpen) {
        // Stays 0 if the value cannot be read as an integer, which disables the buttons. A value
        // of 2 enables them; 0 or -1 disables them.
        std::int32_t open = 0;
        newValue.GetInt(open);
        EnableOptions(open > 0);
    } else if (id == kOtherA || id == kOtherB || id == kOtherC || id == kOtherD) {
        RefreshPages();
    }
}

bool ThresholdRewardPanel::PerformSecondAction()
{
    if (!m_hasChoice) return false;
    ThresholdRewardScripts& scripts = GetThresholdRewardScripts();
    // The list value is asked for at this moment rather than remembered from the last Refresh. A
    // refused confirmation returns before anything is closed, so the choice can be tried again.
    if (!scripts.Confirm(m_source, 0, scripts.ListValue(m_source), m_choice)) return false;
    if (m_owner != nullptr)
        m_owner->SetState(false);
    else
        SetVisible(false);
    return true;
}

// The argument is ignored; the amount depends on the selection source alone.
std::int32_t ThresholdRewardPanel::GetRequiredValue(std::int32_t)
{
    return static_cast<std::int32_t>(GetThresholdRewardScripts().PanelValue(m_source));
}

StringInfo ThresholdRewardPanel::GetFirstDialogText()
{
    StringInfo text;
    text.SetTokenAndTable(kFirstLabel, kLabelTable);
    return text;
}

StringInfo ThresholdRewardPanel::GetSecondDialogText(std::int32_t value)
{
    StringInfo text;
    text.SetTokenAndTable(kIndexLabel, kLabelTable);
    text.SetVariableStringInfo(kIndexVariable, GetThresholdRewardScripts().IndexLabel(static_cast<std::uint32_t>(value)));
    return text;
}

} // namespace collections
