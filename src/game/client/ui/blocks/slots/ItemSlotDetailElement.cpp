/*
 * Binds two more children after the base slot's update, which has already refreshed by then, and
 * past count mode 1 turns flags into the extra child's state: 0x300 gives 0x1000023E, as 0x100 is
 * tested first.
 */
#include "game/client/ui/blocks/slots/ItemSlotDetailElement.h"

#include "game/client/ui/blocks/base/ElementLookup.h"

void ItemSlotDetailElement::UpdateChildren()
{
    ItemSlotElement::UpdateChildren();
    m_recordView = FindChildElementOfClass(this, 0x100000FA, 0x10000063);
    m_extra = FindDescendant(0x10000F88);
}

void ItemSlotDetailElement::ShowMode(std::uint32_t flags)
{
    if (m_countMode <= 1 || m_extra == nullptr) return;
    const StateID state = (flags & 0x100) != 0   ? 0x1000023E
                          : (flags & 0x200) != 0 ? 0x1000023D
                          : (flags & 0x800) != 0 ? 0x1000023C
                                                 : 0x1000012D;
    m_extra->SetState(state);
}
