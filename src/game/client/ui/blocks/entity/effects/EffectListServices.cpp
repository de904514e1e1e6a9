/*
 * Turns the script's effect records for a live entity into the list's own records, and answers the
 * list's pinned, owner-kind and layout questions. Callers come in through GetEffectListServices,
 * which picks between one static default object and a replaceable pointer.
 */
#include "game/client/ui/blocks/entity/effects/EffectListServices.h"

#include "core/container/Buffer.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

namespace {

EffectListServices g_defaultEffectServices;
EffectListServices* g_effectServices = nullptr;

} // namespace

// Clears the output first, so a false return leaves it empty. True with an empty list means the
// script answered but held no valid record.
bool EffectListServices::FillEffects(InstanceID entity, std::vector<EffectRecord>& out)
{
    out.clear();
    WorldEntity* live = GetLiveEntityByInstanceID(entity);
    Buffer<ScriptEffectRecord> records;
    if (live == nullptr || !InvokeEntityScript_010B_0020(live, records)) return false;
    // The scripts' list holds the same records the effect notices carry; a record they mark
    // invalid names no effect.
    for (std::uint32_t i = 0; i < records.Count(); ++i)
        if (records[i].valid) out.push_back(EffectIconList::FromNoticeRecord(records[i]));
    return true;
}

bool EffectListServices::IsOwnerKind(InstanceID entity)
{
    return IsEntityAlignment3(entity);
}

bool EffectListServices::IsPinnedEffect(DID effectDataId)
{
    PropertyValue pinned;
    bool on = false;
    // An invalid id, a property that cannot be read and a value GetBool refuses all count as not
    // pinned.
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
    // Only the pointer is stored, so the object must stay alive while installed; install null
    // before destroying it.
    g_effectServices = services;
}
