/*
 * Caches the hosted list box whenever the children are updated.
 */
#include "game/client/ui/elements/panels/ListHostPanel.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/elements/ElementCasts.h"

ListHostPanel::~ListHostPanel() = default;

void ListHostPanel::UpdateChildren()
{
    // The base update runs first, so the lookup sees its result; a failed lookup resets
    // m_hostedList to null.
    UIElement_Type14::UpdateChildren();
    m_hostedList = FindDescendantAs<UIElement_ListBox>(this, kListId, UIElement_ListBox::kClassNumber);
}
