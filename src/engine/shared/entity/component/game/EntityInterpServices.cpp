/*
 * Answers the interpreter's questions about live entities, which cross this interface as untyped
 * WorldEntity pointers. Null or zero input gets a neutral answer instead of a lookup, so callers
 * need not check first.
 */
#include "engine/shared/entity/component/game/EntityInterpServices.h"

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/InterpEngineServices.h"

void* EntityInterpServices::GetEntityByInstanceID(std::uint64_t instanceId)
{
    return instanceId != 0 ? GetLiveEntityByInstanceID(instanceId) : nullptr;
}

ScriptHandle EntityInterpServices::GetScriptHandle(void* entity)
{
    return entity != nullptr ? GetEntityScriptHandle(static_cast<const WorldEntity*>(entity)) : kNullScriptHandle;
}

std::uint64_t EntityInterpServices::GetInstanceID(void* entity)
{
    return entity != nullptr ? static_cast<const WorldEntity*>(entity)->instanceID : 0;
}

std::uint32_t EntityInterpServices::GetScriptDataDID(void* entity)
{
    if (entity == nullptr) return InvalidDID;
    const DID did = static_cast<const WorldEntity*>(entity)->GetDataID();
    // The data id counts as script data only if its type says so; other ids become InvalidDID.
    return DataTypeRegistry::GetTypeOfDID(did) == kScriptDataType ? did : InvalidDID;
}

void InstallEntityInterpServices()
{
    // Static, because the interpreter is given a pointer and goes on using it.
    static EntityInterpServices services;
    InterpSetEngineServices(&services);
}
