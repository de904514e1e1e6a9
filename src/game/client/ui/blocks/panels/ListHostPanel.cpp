/*
 * Finds the hosted list box again on each child update and clears it on request.
 */
#include "game/client/ui/blocks/panels/ListHostPanel.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

ListHostPanel::~ListHostPanel() = default;

void ListHostPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // A child of another class casts to null, so ClearList then does nothing.
    m_hostedList = dynamic_cast<UIElement_ListBox*>(FindChildElementOfType7(this, kListId));
}

void ListHostPanel::ClearList()
{
    if (m_hostedList != nullptr) m_hostedList->ClearItems();
}
