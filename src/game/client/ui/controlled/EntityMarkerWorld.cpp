/*
 * Makes, places and removes marker entities, and runs effect scripts on them. Callers hold
 * instance IDs, not pointers, and each method looks the entity up again, since the world may have
 * removed it between calls. SetPlace must have supplied a valid place before PlaceMarker has any
 * effect.
 */
#include "game/client/ui/controlled/EntityMarkerWorld.h"

#include "core/log/LogSystem.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/property/PropertyValueOperations.h"

InstanceID EntityMarkerWorld::CreateMarker(std::uint32_t data)
{
    if (data == 0) return kInvalidEntityInstanceID;
    DBObject* description = GetDBObject(data, kDescriptionType);
    if (description == nullptr) return kInvalidEntityInstanceID;
    InterfaceHolder<EntityService> service = GetEntityService();
    WorldEntity* entity = nullptr;
    const bool made = service && service->CreateEntity(description, kCreateFlags, &entity) >= 0 && entity != nullptr;
    // The description's reference is given back whether or not the entity was made, so this has to
    // stand before the failure return.
    description->Release();
    if (!made) return kInvalidEntityInstanceID;
    ++m_live;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityMarkerWorld::CreateMarker: 0x%08X as 0x%016llX\n", data,
                     static_cast<unsigned long long>(entity->instanceID));
    return entity->instanceID;
}

// A marker that is gone answers 0. AimMarker::EnsureEntity compares this with the ammunition's
// marker data, and so replaces a marker the world has dropped.
std::uint32_t EntityMarkerWorld::MarkerData(InstanceID marker)
{
    WorldEntity* entity = GetEntityByInstanceID(marker);
    if (entity == nullptr || entity->GetCreationInfo() == nullptr) return 0;
    return entity->GetCreationInfo()->dataID;
}

void EntityMarkerWorld::RemoveMarker(InstanceID marker)
{
    WorldEntity* entity = GetEntityByInstanceID(marker);
    InterfaceHolder<EntityService> service = GetEntityService();
    if (entity == nullptr || !service) return;
    service->RemoveEntity(entity, kRemoveMode);
    // The count drops only for an entity that was still found, and the check keeps an unsigned
    // zero from wrapping to 4294967295.
    if (m_live > 0) --m_live;
}

bool EntityMarkerWorld::HasPhysicsShape(InstanceID marker)
{
    return GetEntityPhysicsFlag(GetEntityByInstanceID(marker));
}

void EntityMarkerWorld::PlaceMarker(InstanceID marker, const Vec3& at, std::uint32_t flags)
{
    WorldEntity* entity = GetEntityByInstanceID(marker);
    if (entity == nullptr || !m_place.IsLocationValid()) return;
    Position where;
    where.CopyLocation(m_place);
    where.SetOffset(at);
    // The offset may reach past the edge of the launcher's block, so the position is resolved
    // again to where it really lies. If that fails, the marker stays where it was.
    if (!where.Normalize(false)) return;
    ResolvedPosition resolved(where);
    resolved.flags = flags;
    SetEntityPosition(entity, resolved, 0);
}

void EntityMarkerWorld::TakeOutOfWorld(InstanceID marker)
{
    UnplaceEntity(GetEntityByInstanceID(marker), 0);
}

void EntityMarkerWorld::StartEffect(InstanceID marker, std::uint32_t scriptKey, float intensity)
{
    WorldEntity* entity = GetEntityByInstanceID(marker);
    if (entity == nullptr) return;
    // The script takes its strength from the run parameters, so the intensity must be in them
    // before the run. A failed run shows in the log alone; the caller is not told.
    ScriptRunParams params;
    PropertyValue wave;
    MakeConstantWaveformValue(wave, kIntensityProperty, intensity);
    params.properties.Set(wave);
    // One line a start (a marker starts its running effect once and its end effect once): a key
    // its scripts do not file shows here.
    const HRESULT run = RunEntityScript(entity, scriptKey, params);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityMarkerWorld::StartEffect: script 0x%08X on 0x%016llX %s\n",
                     scriptKey, static_cast<unsigned long long>(marker), run == S_OK ? "started" : "not run");
}

void EntityMarkerWorld::StopEffect(InstanceID marker, std::uint32_t scriptKey)
{
    if (WorldEntity* entity = GetEntityByInstanceID(marker)) StopEntityScriptsAndForgetKey(entity, scriptKey);
}
