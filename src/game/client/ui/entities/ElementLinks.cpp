/*
 * Helpers the entity windows share for reaching a child element, casting it and making small
 * layout changes. The lookups and casts answer null instead of failing, and PlaceAfter accepts
 * null, so their results can be chained.
 */
#include "game/client/ui/entities/ElementLinks.h"

#include "engine/shared/stringtable/StringInfo.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

UIElement* FindChildByEnumProperty(const UIElement& element, PropertyID idProperty)
{
    std::uint32_t id = 0;
    // An id of 0 counts as no child named, so no search is made for it.
    if (!element.GetEnumProperty(idProperty, id) || id == 0) return nullptr;
    return element.FindDescendant(id);
}

UIElement_Text* AsText(UIElement* element)
{
    return AsClass<UIElement_Text>(element, UIElement_Text::kClassNumber);
}

UIElement_ListBox* AsListBox(UIElement* element)
{
    return AsClass<UIElement_ListBox>(element, UIElement_ListBox::kClassNumber);
}

void PlaceAfter(UIElement* before, UIElement* after)
{
    if (before == nullptr || after == nullptr) return;
    // With before at left 10 and 30 wide, after lands at x = 42; its y is set to 0 whatever it
    // was.
    after->SetPosition(before->GetLayoutRect().left + before->GetWidth() + 2, 0);
}

void CollapseElement(UIElement& element, bool height)
{
    // Without height the current height is passed back in, so just the width changes.
    element.SetSize(0, height ? 0 : element.GetHeight());
}

StringInfo EmptyElementText()
{
    StringInfo empty;
    empty.SetLiteral(RefWString(), false);
    return empty;
}
