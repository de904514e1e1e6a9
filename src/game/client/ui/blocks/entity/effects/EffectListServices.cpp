#include "game/client/ui/blocks/entity/effects/EffectListServices.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

namespace {

EffectListServices g_defaultEffectServices;
EffectListServices* g_effectServices = nullptr;

} // namespace

bool EffectListServices::FillEffects(InstanceID, std::vector<EffectRecord>& out)
{
    out.clear();
    return false;
}

bool EffectListServices::IsOwnerKind(InstanceID entity)
{
    return IsEntityAlignment3(entity);
}

bool EffectListServices::IsPinnedEffect(DID effectDataId)
{
    PropertyValue pinned;
    bool on = false;
    return effectDataId != InvalidDID && InqDBProperty(effectDataId, 0x10001679, pinned) && pinned.GetBool(on) && on;
}

UIElement* EffectListServices::MakeLayoutElement(std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

EffectListServices& GetEffectListServices()
{
    return g_effectServices != nullptr ? *g_effectServices : g_defaultEffectServices;
}

void SetEffectListServices(EffectListServices* services)
{
    g_effectServices = services;
}
