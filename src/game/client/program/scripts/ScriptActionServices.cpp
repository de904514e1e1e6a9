/*
 * Hands the script action nodes their animation adapter and a story hook handler, and takes both
 * away again. The handler and the installed flag are file-wide objects, so the handler outlives
 * each install and its tallies carry on into the next one. Removal does its work once per install
 * and ends by logging the totals that the nodes keep themselves.
 */
#include "game/client/program/scripts/ScriptActionServices.h"

#include <map>

#include "core/log/LogSystem.h"
#include "engine/client/entity/component/animation/ScriptAnimationAdapter.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/node/action/ScriptActionNodeTypes.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"

namespace {

// No game system of this client takes story hooks yet: each one is logged and counted by
// type, so a script's story is visible in the log.
class LoggingStoryHooks final : public StoryHookHandler {
public:
    bool HandleStoryHook(WorldEntity* entity, std::uint32_t type, const ScriptRunParams&) override
    {
        // The first hook of a type creates its entry at 0, so it reads 1 after this line.
        ++byType[type];
        // The entity is read without a test, so the caller must pass one that exists.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Story hook %u on 0x%016llX\n", type,
                         static_cast<unsigned long long>(entity->instanceID));
        return true;
    }
    std::map<std::uint32_t, unsigned long long> byType;
};

LoggingStoryHooks g_storyHooks;
bool g_installed = false;

} // namespace

void InstallScriptActionServices()
{
    SetScriptAnimations(&GetAnimationComponentScriptAnimations());
    SetStoryHookHandler(&g_storyHooks);
    g_installed = true;
}

void RemoveScriptActionServices()
{
    // A removal with no install before it, or a second one in a row, stops here, so it neither
    // clears the services nor logs the totals again.
    if (!g_installed) return;
    g_installed = false;
    SetScriptAnimations(nullptr);
    SetStoryHookHandler(nullptr);
    const ScriptActionNodeCounts& counts = GetScriptActionNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script action nodes: %u animations played (%u refused), %u story hooks (%u handled), %u "
                     "missiles fired (%u refused), %u detections found %u objects and started %u scripts\n",
                     counts.animationsPlayed, counts.animationsRefused, counts.storyHooks, counts.storyHooksHandled,
                     counts.missilesFired, counts.missilesRefused, counts.detections, counts.detected,
                     counts.detectScripts);
}
