/*
 * Matches a list box's items to a chat window's tabs and sizes the strip to them. ShowTabs does
 * the full pass, reusing, making, ordering and dropping items, and finishes with ShowMarks, which
 * can also run alone when only highlights or logging change. The link between the two is m_items,
 * which ItemOfTab searches and OnItemLost prunes. FitTabs measures the items present, so it has to
 * follow ShowTabs for new tabs to count.
 */
#include "game/client/ui/chat/ChatTabStrip.h"

#include <algorithm>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/chat/ChatTabMenu.h"
#include "game/client/ui/chat/ChatTabSet.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

void ChatTabStrip::ShowTabs(const chatui::ChatTabSet& tabs, const TabMaker& make)
{
    // Items that left by other means (cleared, destroyed) are forgotten first.
    std::erase_if(m_items, [this](const auto& entry) { return IndexOfItem(entry.second) < 0; });
    // Built beside m_items, because ItemOfTab still needs the old pairs during the pass and the
    // difference between the two lists shows which items to drop.
    std::vector<std::pair<const chatui::ChatTabState*, UIElement*>> shown;
    for (std::size_t i = 0; i < tabs.Count(); ++i) {
        const chatui::ChatTabState* tab = tabs.TabAt(i);
        UIElement* item = ItemOfTab(tab);
        if (item == nullptr && make) item = make(*tab);
        if (item == nullptr) continue;
        // Counts items placed, not tabs. If tab 0 got no item, tab 1's item stands at place 0 but
        // still carries index 1.
        const auto place = static_cast<std::int32_t>(shown.size());
        if (IndexOfItem(item) != place) {
            RemoveItem(item);
            InsertItemAt(item, place);
        }
        // The name is set before the fit, since FitCaption measures the text the item holds.
        if (UIElement_Text* text = AsTextElement(item)) {
            text->SetLiteralText(chatui::ToRefText(tab->NameText()));
            FitCaption(*text);
        }
        item->SetIntProperty(kTabIndex, static_cast<std::int32_t>(i));
        item->SetBoolProperty(kIsTellsTab, tab->tells);
        item->SetBoolProperty(kIsNotTellsTab, !tab->tells);
        // Dragging the first tab drags what holds it (the window); any other chat tab is
        // dragged itself.
        item->SetFlags1(UIElement::kF1Draggable, i != 0 && !tab->tells);
        shown.emplace_back(tab, item);
    }
    // What no tab owns any more goes; a gone tab's item is destroyed with the next frame.
    for (const auto& owned : m_items) {
        UIElement* item = owned.second;
        if (std::none_of(shown.begin(), shown.end(), [item](const auto& kept) { return kept.second == item; }))
            RemoveAndDestroyItem(item);
    }
    m_items = std::move(shown);
    // Comes after m_items is replaced, because ItemOfTab searches that list and a newly made item
    // is found only there.
    SetCurrentItem(ItemOfTab(tabs.Active()), false);
    ShowMarks(tabs);
}

void ChatTabStrip::ShowMarks(const chatui::ChatTabSet& tabs)
{
    for (std::size_t i = 0; i < tabs.Count(); ++i) {
        const chatui::ChatTabState* tab = tabs.TabAt(i);
        UIElement* item = ItemOfTab(tab);
        if (item == nullptr) continue;
        const auto show = [item](PropertyID which, bool visible) {
            // An item without the property, or with id 0, has no such child and is left as it is.
            std::uint32_t id = 0;
            if (item->GetEnumProperty(which, id) && id != 0)
                if (UIElement* child = item->FindDescendant(id)) child->SetVisible(visible);
        };
        // The active tab is excluded here as well, so its mark stays hidden even if its flag is
        // set.
        show(kHighlightElement, tab->highlighted && tab != tabs.Active());
        show(kLogIndicatorElement, tab->log != nullptr && tab->log->IsLogging());
    }
}

int ChatTabStrip::HandleMessage(UIMessage& message)
{
    // A press on a tab element (a button that takes the pointer itself) reaches the strip in
    // that element's coordinates, where the list box would find the wrong item: the pressed
    // element is the item.
    if (message.type == uimsg::kInputDown && message.param1 == uiaction::kSelect && message.target != this)
        for (UIElement* element = message.target; element != nullptr && element != this; element = element->GetParent())
            if (IndexOfItem(element) >= 0) {
                // The walk up from the pressed element stops at the first one that is an item, so
                // a press on a button's child counts for the button. If it reaches the strip
                // without a match, the list box handles the message.
                SetCurrentItem(element, true);
                return kUIHandled;
            }
    return UIElement_ListBox::HandleMessage(message);
}

bool ChatTabStrip::FitCaption(UIElement_Text& item)
{
    std::int32_t width = 0, height = 0;
    StringInfo name;
    name.SetRawLiteral(item.GetText());
    // A failed measurement counts as fitting, which removes the short caption.
    const bool tooWide = item.MeasureText(name, width, height, 0) && width > item.GetWidth();
    StringInfo shown;
    const bool shortNow = item.GetStringInfoProperty(textprop::kSuffix, shown) && !shown.IsEmpty();
    // The suffix is written only when it has to change. A text 90 wide in an item 80 wide gains it
    // once, and further calls leave it alone.
    if (tooWide == shortNow) return tooWide;
    // Stays empty when the name fits, and writing it then clears the old suffix.
    StringInfo caption;
    if (tooWide) caption.SetTokenAndTable(chatui::kShortCaptionToken, chatui::kShortCaptionTable);
    item.SetStringInfoProperty(textprop::kSuffix, caption);
    return tooWide;
}

UIElement* ChatTabStrip::ItemOfTab(const chatui::ChatTabState* tab) const
{
    if (tab == nullptr) return nullptr;
    for (const auto& [shownTab, item] : m_items)
        if (shownTab == tab) return item;
    return nullptr;
}

std::int32_t ChatTabStrip::FitTabs()
{
    constexpr std::int32_t kNoMinimumAvailable = 512;
    std::vector<int> widths;
    for (std::int32_t i = 0; i < GetItemCount(); ++i) widths.push_back(ItemWidth(GetItem(i)));
    std::int32_t minimum = 0, gap = 0;
    const bool hasMinimum = GetIntProperty(uiprop::kMinWidth, minimum);
    GetIntProperty(listprop::kGap, gap);
    const std::int32_t parentWidth = GetParent() != nullptr ? GetParent()->GetWidth() : 0;
    // Without a minimum, a parent 400 wide gives 512 and one 800 wide gives 800; with a minimum of
    // 300, the 400 stands.
    const std::int32_t available = std::max(parentWidth, hasMinimum ? minimum : kNoMinimumAvailable);
    // The gap starts the hidden width, so a larger gap can bring one more tab into view.
    const chatui::ChatTabStripFit fit = chatui::FitChatTabStrip(widths, available, gap, minimum);
    // As many columns as shown tabs keeps those in a single row.
    SetIntProperty(listprop::kColumns, fit.shownTabs);
    SetSize(fit.width, GetHeight());
    m_shownTabs = fit.shownTabs;
    return fit.shownTabs;
}

// Gives the position in the tab set that ShowTabs last wrote, which can differ from the item's
// place in the strip.
std::int32_t ChatTabStrip::TabIndexOf(UIElement* item)
{
    std::int32_t index = -1;
    return item != nullptr && item->GetIntProperty(kTabIndex, index) ? index : -1;
}

void ChatTabStrip::OnItemLost(UIElement* item)
{
    // Forgetting the pair keeps ItemOfTab from returning a lost element; the next ShowTabs then
    // asks for a new item if the tab still exists.
    std::erase_if(m_items, [item](const auto& entry) { return entry.second == item; });
}
