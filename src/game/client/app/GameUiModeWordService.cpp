/*
 * Answers the script natives' questions about entities and the mode word by passing them to the
 * entity and game UI functions, and keeps no state of its own.
 */
#include "game/client/app/GameUiModeWordService.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

std::uint32_t GameUiModeWordService::GetObjectStatusCode(void* entity)
{
    return GetEntityNameColorCode(static_cast<WorldEntity*>(entity));
}

bool GameUiModeWordService::ObjectCheck(void* entity)
{
    // Null is tested first, so LocalPlayerCheck is false when there is no local player entity.
    return entity != nullptr && InstanceIDHasFlag1(static_cast<const WorldEntity*>(entity)->instanceID);
}

bool GameUiModeWordService::LocalPlayerCheck()
{
    return ObjectCheck(GetLocalPlayerEntity());
}

std::uint32_t GameUiModeWordService::ReportedModeWord()
{
    return static_cast<std::uint32_t>(GetGameUIMode());
}

std::uint32_t GameUiModeWordService::ModeWord()
{
    return static_cast<std::uint32_t>(GetGameUIMode());
}

void GameUiModeWordService::SetModeWord(std::uint32_t word)
{
    SetGameUIMode(static_cast<std::int32_t>(word));
}

void InstallGameUiModeWordService()
{
    // Static, so the pointer handed over stays valid after this function returns.
    static GameUiModeWordService service;
    SetGameUiService(&service);
}
