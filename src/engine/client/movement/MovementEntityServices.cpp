/*
 * Forwards the movement components' entity access to the entity layer, behind an interface that
 * can be replaced at run time. Callers fetch the current provider through
 * GetMovementEntityServices, which prefers an installed one over the built-in default. In the
 * default, property reads and root motion report false for a null entity and writes do nothing,
 * while the entity time and script word calls pass the pointer on unchecked. GetInterpolationDelay
 * uses the current provider too, so a replacement also decides its result.
 */
#include "engine/client/movement/MovementEntityServices.h"

#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

class EntityLayerServices final : public MovementEntityServices {
public:
    // Succeeds only if the property is found and its value can be given as a bool.
    bool GetBool(WorldEntity* entity, std::uint32_t id, bool& out) override
    {
        PropertyValue value;
        return entity != nullptr && EntityProperties::Inq(entity, id, value) && value.GetBool(out);
    }
    bool GetFloat(WorldEntity* entity, std::uint32_t id, float& out) override
    {
        return entity != nullptr && GetFloatProperty(entity, id, out);
    }
    bool GetEnum(WorldEntity* entity, std::uint32_t id, std::uint32_t& out) override
    {
        return entity != nullptr && GetIntPropertyEnum(entity, id, out);
    }
    void SetBool(WorldEntity* entity, std::uint32_t id, bool value) override
    {
        if (entity != nullptr) SetBoolProperty(entity, id, value, 0);
    }
    void SetEnum(WorldEntity* entity, std::uint32_t id, std::uint32_t value) override
    {
        if (entity != nullptr) EntityProperties::SetEnum(entity, id, value, 0);
    }
    void SetFloat(WorldEntity* entity, std::uint32_t id, float value) override
    {
        if (entity != nullptr) EntityProperties::SetFloat(entity, id, value, 0);
    }
    void Blend(WorldEntity* entity, std::uint32_t id, float target, float seconds) override
    {
        if (entity != nullptr) BlendEntityFloatProperty(entity, id, target, seconds);
    }
    void SetValue(WorldEntity* entity, const PropertyValue& value) override
    {
        if (entity != nullptr) EntityProperties::Set(entity, value, 0);
    }
    void RunScript(WorldEntity* entity, std::uint32_t key) override
    {
        if (entity != nullptr) RunEntityScript(entity, key, ScriptRunParams());
    }
    // The leading :: is needed: without it the name would find this member and call itself without
    // end.
    double GetEntityTime(WorldEntity* entity) override { return ::GetEntityTime(entity); }
    bool ExtractRootMotion(WorldEntity* entity, float dt, Frame& out) override
    {
        // The cast gives null for an empty slot as well as for a component of another class, and
        // both count as no motion.
        auto* animation =
            entity != nullptr
                ? dynamic_cast<CAnimationComponent*>(entity->GetComponent(CAnimationComponent::kComponentType))
                : nullptr;
        return animation != nullptr && animation->ExtractMotion(dt, out);
    }
    WorldEntity* GetLocalPlayer() override { return GetLocalPlayerEntity(); }
    std::uint32_t GetScriptWord(WorldEntity* entity) override
    {
        // The cast keeps the bit pattern, so a sequence of -1 is reported as 0xFFFFFFFF.
        return static_cast<std::uint32_t>(PeekEntityScriptSequence(entity));
    }
};

EntityLayerServices g_entityLayer;
// Not owned: an installed object must stay alive until it is replaced or null is set.
MovementEntityServices* g_services = nullptr;

} // namespace

MovementEntityServices& GetMovementEntityServices()
{
    return g_services != nullptr ? *g_services : g_entityLayer;
}

void SetMovementEntityServices(MovementEntityServices* services) noexcept
{
    g_services = services;
}

MovementEntityServices& GetEntityLayerMovementServices() noexcept
{
    return g_entityLayer;
}

// The fixed delay is 2.5 / 9, about 0.278 seconds. It serves entities of other kinds, a null
// entity, and kind 2 entities whose property 896 cannot be read.
float GetInterpolationDelay(WorldEntity* entity)
{
    if (entity != nullptr && IsKind2InstanceID(entity->instanceID)) {
        MovementEntityServices& services = GetMovementEntityServices();
        WorldEntity* player = services.GetLocalPlayer();
        float delay = 0.0f;
        // The property is read from the player, not from the entity asked about; the entity stands
        // in only when there is no player.
        if (services.GetFloat(player != nullptr ? player : entity, 896, delay)) return delay;
    }
    return 2.5f * kMovementStepSeconds;
}
