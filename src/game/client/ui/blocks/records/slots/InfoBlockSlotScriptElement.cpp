/*
 * Activation asks the shared services which object to run and hands that object back to them; the
 * slot's own record plays no part in it. A class query tries this id first, then the base slot's.
 */
#include "game/client/ui/blocks/records/slots/InfoBlockSlotScriptElement.h"

#include "core/log/LogSystem.h"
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
    // A missing or hidden button stops activation however it was started, before an object is
    // asked for.
    if (button == nullptr || !button->IsVisible() || !services.ActionsAllowed()) return;
    const std::uint32_t object = services.ActivationObject();
    // Zero means there is no object to run.
    if (object == 0) return;
    services.RunActivationObject(object);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "InfoBlockSlotScriptElement 0x%08X: hands the scripts' object 0x%08X to their activation\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(object));
}
