/*
 * Decides whether an entity query keeps an object, asking a process-wide test that can be
 * installed or replaced at run time.
 */
#include "game/client/targeting/EntityQueryFilter.h"

#include "core/object/ClassFactory.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

EntityQueryFilter::PanelEntityTest g_panelTest = nullptr;

} // namespace

void EntityQueryFilter::SetPanelEntityTest(PanelEntityTest test)
{
    g_panelTest = test;
}

EntityQueryFilter::PanelEntityTest EntityQueryFilter::GetPanelEntityTest() noexcept
{
    return g_panelTest;
}

bool EntityQueryFilter::IsEntityAccepted(const WorldObjectRef& object) const
{
    if (object.instanceID == kInvalidEntityInstanceID) return true;
    WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return true;
    const std::uint32_t state = entity->stateFlags;
    // A state of 0x40 is accepted here, while 0x48 or 0x00 goes on to the panel's test.
    if ((state & 0x40u) != 0 && (state & 0x08u) == 0) return true;
    // Without an installed test the entity is kept.
    return g_panelTest == nullptr || !g_panelTest(entity);
}

void RegisterEntityQueryFilterFactory()
{
    RegisterClassFactoryOnce<EntityQueryFilter>(EntityQueryFilter::ClassId);
}
