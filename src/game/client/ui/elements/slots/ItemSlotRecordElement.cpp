/*
 * Looks up the slot's record view, caption and extra child once the base slot has updated its
 * children.
 */
#include "game/client/ui/elements/slots/ItemSlotRecordElement.h"

#include "game/client/ui/elements/base/ElementLookup.h"

void ItemSlotRecordElement::UpdateChildren()
{
    ItemSlotElement::UpdateChildren();
    m_recordView = FindChildElementOfClass(this, 0x10000100, 0x10000063);
    m_caption = FindChildElementOfType16(this, 0x100000FF);
    m_extra = FindDescendant(0x10001099);
}
