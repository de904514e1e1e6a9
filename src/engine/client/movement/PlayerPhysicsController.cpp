/*
 * Keeps two views of a player's movement properties, the typed parameter record and the full set
 * as received, and replaces them together or not at all.
 */
#include "engine/client/movement/PlayerPhysicsController.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"

namespace {

// Every property id the player parameters bind, in field order.
template <class F> bool ForEachParameterId(F&& visit)
{
    // The first false from the visitor ends the walk, so later ids are not visited.
    for (PropertyID id : {PropertyID{575}, PropertyID{890}, PropertyID{740}})
        if (!visit(id)) return false;
    for (std::uint32_t id : GenericPlayerPhysicsMovementProperties::kFloatPropertyIds)
        if (!visit(PropertyID{id})) return false;
    for (PropertyID id : {PropertyID{823}, PropertyID{741}})
        if (!visit(id)) return false;
    return true;
}

} // namespace

PlayerPhysicsController::PlayerPhysicsController()
    : m_parameters(std::make_unique<GenericPlayerPhysicsMovementProperties>())
{
}

HRESULT PlayerPhysicsController::SetMovementProperties(const PropertyCollection& properties)
{
    auto fresh = std::make_unique<GenericPlayerPhysicsMovementProperties>();
    const bool applied = ForEachParameterId([&](PropertyID id) {
        const PropertyValue* value = properties.Find(id);
        // An id absent from the set counts as success and leaves the fresh record's default in
        // place; only a refused value stops the walk.
        return value == nullptr || fresh->ApplyProperty(*value);
    });
    if (!applied) return E_INVALIDARG;
    // Reached only when no id was refused, so a failed call has touched nothing but the local
    // record.
    m_parameters = std::move(fresh);
    m_properties = properties;
    return S_OK;
}

void RegisterPlayerPhysicsController()
{
    RegisterClassFactoryOnce<PlayerPhysicsController>(PlayerPhysicsController::ClassId);
    SerializableClassRegistry::RegisterFor(MovementController::InterfaceId, PlayerPhysicsController::ClassId);
    ControllerTypeClasses::Register(PlayerPhysicsController::kControllerType, PlayerPhysicsController::ClassId);
}
