/*
 * Starts and stops what the game UI's panels share: data tables, tracked entities, the sound
 * category callback and the console options. Start-up also counts what it got for the caller's
 * log. The console is given only the addresses of the option flags, so a flag can still be read
 * after its option is unregistered.
 */
#include "game/client/ui/blocks/services/GameUIStartup.h"

#include "core/console/Console.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/sound/SoundManager.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

bool g_avatarCompositing = false;

// The default case takes every index from 2 up, so a fourth row in kGameUIOptions would share the
// third option's flag unless it gets a case here.
bool* OptionFlag(std::uint32_t index)
{
    switch (index) {
    case 0: return &g_avatarCompositing;
    case 1: return RadarMovementSmoothingFlag();
    default: return PVMPPerformanceOverrideFlag();
    }
}

} // namespace

bool StartGameUI(GameUIStartCounts* counts)
{
    const std::uint32_t tables = LoadGameUISharedTables();
    SetGameUIMode(1);
    TrackedEntityRegistry::Create();
    // The sounds of the entities the interface tracks play in the category of their own.
    sound::SoundManager* sounds = sound::SoundManager::Get();
    if (sounds != nullptr) sounds->SetCategoryCallback(&TrackedSoundCategory);
    EntityNoticeFanout::Get().Attach();
    std::uint32_t options = 0;
    for (std::uint32_t i = 0; i < kGameUIOptionCount; ++i) {
        // The default has to be written before registration; written afterwards it would overwrite
        // a saved value.
        bool* flag = OptionFlag(i);
        *flag = true;
        // A value waiting from the preferences file wins over the default, and the option is
        // saved again like one the player set.
        Console::RegisterPreference(flag, RefString(kGameUIOptions[i].name), RefString(kGameUIOptions[i].help),
                                    i == 0 ? &OnRenderOptionChanged : nullptr);
        // An option counts only if the console finds it by name as a bound variable, so options is
        // 3 when all of them registered.
        ConsoleEntry* entry = nullptr;
        const bool bound = Console::FindVariable(RefString(kGameUIOptions[i].name), entry) && entry != nullptr &&
                           entry->AsBoundVariable() != nullptr;
        options += bound ? 1 : 0;
    }
    if (counts != nullptr) *counts = GameUIStartCounts{options, tables, sounds != nullptr};
    return true;
}

bool StopGameUI()
{
    ClearGameUISharedTables();
    // Unhooked before the registry is destroyed, so the sound manager does not call back for
    // tracked entities that are gone.
    if (sound::SoundManager* sounds = sound::SoundManager::Get()) sounds->SetCategoryCallback(nullptr);
    TrackedEntityRegistry::Destroy();
    for (const GameUIOptionRow& row : kGameUIOptions)
        Console::UnregisterVariable(RefString(row.name));
    return true;
}

bool IsAvatarTextureCompositingOn()
{
    return g_avatarCompositing;
}
