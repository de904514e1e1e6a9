/*
 * Looks up the slot's record view and extra child once the base slot has updated its children.
 */
#include "game/client/ui/elements/slots/ItemSlotDetailElement.h"

#include "game/client/ui/elements/base/ElementLookup.h"

void ItemSlotDetailElement::UpdateChildren()
{
    ItemSlotElement::UpdateChildren();
    m_recordView = FindChildElementOfClass(this, 0x100000FA, 0x10000063);
    m_extra = FindDescendant(0x10000F88);
}
