/*
 * Answers a class query for its own id itself and passes other ids to the base slot.
 */
#include "game/client/ui/blocks/records/slots/InfoBlockSlotPlainElement.h"

UIElement* InfoBlockSlotPlainElement::IsA(std::uint32_t id)
{
    if (id == kPlainClassId) return this;
    return InfoBlockSlotElement::IsA(id);
}
