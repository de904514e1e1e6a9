/*
 * Connects slot elements to the game scripts and the notice system. Subscribe and Unsubscribe turn
 * an event into its notice ids through NoticesOf, so both handle the same set; the slot queries
 * forward to script calls. Elements reach all this through GetEntitySlotServices, whose instance
 * can be replaced with SetEntitySlotServices.
 */
#include "game/client/ui/character/sheet/slots/EntitySlotServices.h"

#include <span>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/character/sheet/slots/EntitySlotElement.h"

namespace {

EntitySlotServices g_defaultSlotServices;
// Never null: it starts at the default instance, and the setter puts that back when given null.
EntitySlotServices* g_slotServices = &g_defaultSlotServices;

// The entity package's notices behind each of the element's events.
std::span<const std::uint32_t> NoticesOf(EntitySlotServices::Event event)
{
    using Event = EntitySlotServices::Event;
    // These arrays are static because the returned span only points at them; ordinary locals would
    // be gone by the time the caller loops over it.
    static constexpr std::uint32_t kReadiness[] = {ECM_Game52::kId_10000286};
    static constexpr std::uint32_t kSlotChange[] = {ECM_Game52::kId_100002C7};
    static constexpr std::uint32_t kEntity[] = {ECM_Game52::kId_100002E7, ECM_Game52::kId_100004E7};
    switch (event) {
    case Event::Readiness:
        return kReadiness;
    case Event::SlotChange:
        return kSlotChange;
    case Event::EntityEvents:
        return kEntity;
    }
    // A value outside the enumeration gives an empty span, so subscribing to it does nothing.
    return {};
}

} // namespace

void EntitySlotServices::Subscribe(EntitySlotElement* element, Event event)
{
    if (element == nullptr) return;
    for (const std::uint32_t id : NoticesOf(event))
        ECM_Game52::Subscribe(id, static_cast<ECM_Game52*>(element));
}

void EntitySlotServices::Unsubscribe(EntitySlotElement* element, Event event)
{
    if (element == nullptr) return;
    // The cast selects the same base part of the element that Subscribe registered; the element
    // has several bases, whose addresses can differ.
    for (const std::uint32_t id : NoticesOf(event))
        NoticeUnsubscribe(ECM_Game52::kTable, id, static_cast<ECM_Game52*>(element));
}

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
    // The notice takes a pointer to a mutable collection, so it gets a copy and the caller's event
    // stays unchanged. The copy lives only until this call returns.
    PropertyCollection values = event;
    ECM_Game19::SendNotice_10000303(&values);
}

// Gives null for a null child or one of another type, which is why callers test the result.
EntitySlotStateView* EntitySlotServices::ViewOf(UIElement* child)
{
    return dynamic_cast<EntitySlotStateView*>(child);
}

// Stores only the pointer, so the instance passed in must outlive its use here.
void SetEntitySlotServices(EntitySlotServices* services)
{
    g_slotServices = services != nullptr ? services : &g_defaultSlotServices;
}

EntitySlotServices& GetEntitySlotServices()
{
    return *g_slotServices;
}
