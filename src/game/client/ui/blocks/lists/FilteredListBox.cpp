/*
 * Hides the list items whose text does not match the text of an observed element. UpdateChildren
 * finds that source and WatchFilterSource takes over its current text. After that its character
 * and input messages lead to SetFilter, which folds a changed text once and has ApplyFilter test
 * every item. Items added later are tested singly in HandleMessage.
 */
#include "game/client/ui/blocks/lists/FilteredListBox.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

FilteredListBox::FilteredListBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // HandleMessage depends on the message this flag asks for; without it new items would not be
    // filtered on arrival.
    SetListFlags(kNotifyAddedBit, true);
    SetBoolProperty(listprop::kVisibleOnly, true);
}

FilteredListBox::~FilteredListBox()
{
    if (UIElement_Text* source = GetFilterSource()) source->RemoveObserver(this);
}

// The stored pointer may outlive its element, so it is only compared with the observed elements
// here and handed out once found among them.
UIElement_Text* FilteredListBox::GetFilterSource() const
{
    if (m_filterSource == nullptr) return nullptr;
    const auto& observed = GetObservedElements();
    return std::find(observed.begin(), observed.end(), m_filterSource) != observed.end() ? m_filterSource : nullptr;
}

void FilteredListBox::SetFilter(const RefWString& filter)
{
    if (filter.CStr() != m_filterText.CStr()) {
        m_filterText = filter;
        m_foldedFilter = FoldForListSearch(m_filterText);
    }
    // Runs for an unchanged filter too, so items whose own text has changed since are judged
    // again.
    ApplyFilter();
}

void FilteredListBox::ApplyFilter()
{
    const bool empty = IsFilterEmpty();
    for (std::int32_t i = 0, n = GetItemCount(); i < n; ++i)
        if (UIElement* item = GetItem(i)) item->SetVisible(empty || ElementMatchesFoldedFilter(item, m_foldedFilter));
}

bool FilteredListBox::ItemMatches(UIElement* item) const
{
    return IsFilterEmpty() || ElementMatchesFoldedFilter(item, m_foldedFilter);
}

void FilteredListBox::WatchFilterSource(UIElement_Text* source)
{
    // Null keeps the earlier source and its filter in force.
    if (source == nullptr) return;
    if (UIElement_Text* previous = GetFilterSource()) previous->RemoveObserver(this);
    m_filterSource = source;
    source->AddObserver(this);
    SetFilter(source->GetText());
}

void FilteredListBox::UpdateChildren()
{
    UIElement_ListBox::UpdateChildren();
    WatchFilterSource(AsTextElement(ResolveElementReference(this, kSourceAncestor, kSourceDescendant)));
}

void FilteredListBox::ApplyProperty(const PropertyValue& value)
{
    UIElement_ListBox::ApplyProperty(value);
}

int FilteredListBox::HandleMessage(UIMessage& message)
{
    if (message.type == listmsg::kItemAdded) {
        auto* item = reinterpret_cast<UIElement*>(message.param1);
        // A matching item keeps the visibility it came with; only a mismatch is acted on.
        if (item != nullptr && !ItemMatches(item)) item->SetVisible(false);
    } else if (message.type == UIElement_Text::kMsgCharacter || message.type == UIElement_Text::kMsgInputAction) {
        UIElement_Text* source = GetFilterSource();
        if (source != nullptr && message.target == source) SetFilter(source->GetText());
    }
    return UIElement_ListBox::HandleMessage(message);
}
