#include "game/client/ui/blocks/lists/ListSearchBox.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

RefWString& SharedSearchFilter()
{
    static RefWString filter;
    return filter;
}

} // namespace

const RefWString& ListSearchBox::GetSearchFilter()
{
    return SharedSearchFilter();
}

void ListSearchBox::ResetSearchFilterForTesting()
{
    SharedSearchFilter() = RefWString();
}

void ListSearchBox::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    // What a player types into a search box is held to the characters a name may have.
    SetCharacterFilter(&NameCharFilter128);
    std::uint32_t id = 0;
    if (!GetEnumProperty(kTargetId, id) || id == 0) return;
    m_searchTarget = dynamic_cast<UIElement_TreeView*>(
        FindChildElementOfClass(FindTopLevelAncestor(), id, UIElement_TreeView::kClassNumber));
    if (m_searchTarget != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ListSearchBox: element 0x%08X filters the list 0x%08X\n",
                         GetElementID(), id);
}

int ListSearchBox::HandleMessage(UIMessage& message)
{
    // An input action (a backspace, a cut, a paste) is the edit itself, which the text element
    // makes while it handles the message: the filter is taken from the text after it, or a
    // backspace would leave the list filtered by the text before it.
    const int result = UIElement_Text::HandleMessage(message);
    if ((message.type == kMsgCharacter || message.type == kMsgInputAction) && message.target == this) ApplyFilter();
    return result;
}

void ListSearchBox::ApplyFilter()
{
    if (m_searchTarget == nullptr) return;
    SharedSearchFilter() = GetText();
    m_searchTarget->SetFilter([](const UIElement* row) { return !IsFilteredOut(row); });
    // The list only marks that it must filter again; its rows change when it lays out, which
    // nothing else asks for while the player types.
    m_searchTarget->Layout(-1, -1);
    m_searchTarget->SelectIndex(-1, false);
}

bool ListSearchBox::IsFilteredOut(const UIElement* entry)
{
    if (entry == nullptr) return true;
    const RefWString& filter = SharedSearchFilter();
    if (filter.Length() == 0) return false;
    bool never = false;
    if (entry->GetBoolProperty(kNeverFiltered, never) && never) return false;
    StringInfo label;
    if (!entry->GetStringInfoProperty(kSearchText, label)) return false;
    const RefWString text = label.GetText(false);
    return !TextMatchesFilter(&filter, &text);
}
