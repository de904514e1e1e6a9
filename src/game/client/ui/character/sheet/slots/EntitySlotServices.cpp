#include "game/client/ui/character/sheet/slots/EntitySlotServices.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

EntitySlotServices g_defaultSlotServices;
EntitySlotServices* g_slotServices = &g_defaultSlotServices;

} // namespace

bool EntitySlotServices::IsSlotDataReady()
{
    return InvokeScript_084A_0085();
}

InstanceID EntitySlotServices::EntityInSlot(const WorldEntity* player, std::int32_t slot)
{
    return InvokeEntityScript_084A_0024(player, slot);
}

bool EntitySlotServices::EntityValue(InstanceID entity, PropertyValue& out)
{
    return InvokeScript_084A_00B6(entity, out);
}

void EntitySlotServices::FireSlotEvent(const PropertyCollection& event)
{
    PropertyCollection values = event;
    ECM_Game19::SendNotice_10000303(&values);
}

EntitySlotStateView* EntitySlotServices::ViewOf(UIElement* child)
{
    return dynamic_cast<EntitySlotStateView*>(child);
}

void SetEntitySlotServices(EntitySlotServices* services)
{
    g_slotServices = services != nullptr ? services : &g_defaultSlotServices;
}

EntitySlotServices& GetEntitySlotServices()
{
    return *g_slotServices;
}
