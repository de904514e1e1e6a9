#include "game/client/ui/blocks/records/slots/InfoBlockSlotScriptElement.h"

#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"

UIElement* InfoBlockSlotScriptElement::IsA(std::uint32_t id)
{
    if (id == kScriptClassId) return this;
    return InfoBlockSlotElement::IsA(id);
}

void InfoBlockSlotScriptElement::Activate()
{
    UIElement* button = GetButton();
    InfoBlockServices& services = GetInfoBlockServices();
    if (button == nullptr || !button->IsVisible() || !services.ActionsAllowed()) return;
    if (const std::uint32_t object = services.ActivationObject(); object != 0) services.RunActivationObject(object);
}
