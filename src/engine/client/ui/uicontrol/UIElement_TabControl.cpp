/*
 * Keeps two maps between tab button ids and page ids and switches pages by them. RebuildTabs
 * refills the maps when the entries property is applied and picks the starting tab, while
 * HandleMessage turns clicks on descendants into SelectTabByButton, which ends in SelectTab. These
 * paths share the current page and button ids, where 0 stands for no selection. Elements are
 * looked up by id on each switch, so no pointer to a button or page is kept.
 */
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyCollection.h"

UIElement* UIElement_TabControl::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new UIElement_TabControl(layout, desc);
}

UIElement_TabControl::~UIElement_TabControl()
{
    Clear();
}

UIElement* UIElement_TabControl::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool UIElement_TabControl::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

void UIElement_TabControl::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == tabprop::kEntries) RebuildTabs();
}

void UIElement_TabControl::Clear()
{
    m_pagesByButton.clear();
    m_buttonsByPage.clear();
    m_currentPage = 0;
    m_currentButton = 0;
}

namespace {

bool ReadEnumField(const PropertyCollection& fields, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    return fields.Get(id, value) && value.GetEnum(out);
}

} // namespace

void UIElement_TabControl::RebuildTabs()
{
    Clear();
    UIElementID startPage = 0, startButton = 0;
    PropertyValue entries;
    std::uint32_t count = 0;
    if (GetProperty(tabprop::kEntries, entries)) entries.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!entries.GetArrayElement(i, entry) || entry.GetPropertyID() != tabprop::kEntry) continue;
        const PropertyCollection* fields = entry.GetSubCollection();
        std::uint32_t button = 0, page = 0;
        if (fields == nullptr || !ReadEnumField(*fields, tabprop::kButton, button) ||
            !ReadEnumField(*fields, tabprop::kPage, page))
            continue;
        // emplace never overwrites, so the first entry for a button or page wins. With entries
        // 1-10 and 2-10, button 2 maps to page 10, but page 10 still maps back to button 1.
        const bool first = m_pagesByButton.emplace(button, page).second;
        const bool second = m_buttonsByPage.emplace(page, button).second;
        if (!first || !second || button == page) continue;
        PropertyValue selected;
        bool atStart = false;
        if (fields->Get(tabprop::kSelectedAtStart, selected) && selected.GetBool(atStart) && atStart) {
            // A later entry marked this way replaces an earlier one.
            startPage = page;
            startButton = button;
        }
        UIElement* element = FindDescendant(button);
        // A pair whose button is not there ends the rebuild; nothing is selected then.
        if (element == nullptr) return;
        element->SetMouseEnabled(true);
    }
    // With no entry marked, both ids are still 0 and equal what Clear set, so SelectTab returns at
    // once and sends no message.
    SelectTab(startPage, startButton);
}

void UIElement_TabControl::SelectTab(UIElementID page, UIElementID button)
{
    if (page == m_currentPage || button == m_currentButton) return;
    m_currentPage = page;
    m_currentButton = button;
    for (const auto& [buttonId, pageId] : m_pagesByButton) {
        const bool current = buttonId == m_currentButton && pageId == m_currentPage;
        if (UIElement* pageElement = FindDescendant(pageId)) pageElement->SetVisible(current);
        // A disabled button keeps its state, though its page is still shown or hidden with the
        // rest.
        UIElement* buttonElement = FindDescendant(buttonId);
        if (buttonElement != nullptr && buttonElement->GetState() != kDisabledState)
            buttonElement->SetState(current ? kSelectedState : kNormalState);
    }
    // Sent last, so a receiver already finds the new ids, visibility and button states in place.
    SendMessage(kMsgTabChanged, 0, 0);
}

bool UIElement_TabControl::SelectTabByButton(UIElementID button)
{
    const auto page = m_pagesByButton.find(button);
    if (page == m_pagesByButton.end()) return false;
    // The pair must match both ways. For entries 1-10 and 2-10, button 2 leads to page 10, which
    // leads back to button 1, so button 2 is refused.
    const auto back = m_buttonsByPage.find(page->second);
    if (back == m_buttonsByPage.end() || back->second != button) return false;
    SelectTab(page->second, button);
    return true;
}

bool UIElement_TabControl::GetTabButton(UIElementID page, UIElementID& button) const
{
    const auto found = m_buttonsByPage.find(page);
    if (found == m_buttonsByPage.end()) return false;
    button = found->second;
    return true;
}

int UIElement_TabControl::HandleMessage(UIMessage& message)
{
    // A click on a descendant that is no tab button finds no pair and changes nothing; the base
    // gets the message either way.
    if ((message.type == uimsg::kClick || message.type == uimsg::kActivated) && message.target != nullptr &&
        message.target->IsDescendantOf(this))
        SelectTabByButton(message.targetId);
    return UIElement::HandleMessage(message);
}
