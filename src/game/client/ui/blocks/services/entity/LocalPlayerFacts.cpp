/*
 * Answers account and player gates from one installed facts pointer, a game script and the local
 * player entity. Tests that read the facts check the pointer and the client state first, so they
 * are false without either.
 */
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

const LocalPlayerFacts* g_facts = nullptr;

} // namespace

void SetLocalPlayerFacts(const LocalPlayerFacts* facts)
{
    g_facts = facts;
}

const LocalPlayerFacts* GetLocalPlayerFacts()
{
    return g_facts;
}

const HostAccountView* GetHostAccountView()
{
    return g_facts != nullptr && g_facts->HasClientState() && g_facts->IsClientStateActive() ? g_facts : nullptr;
}

// An inactive client state with non-zero flags still counts here, unlike in GetHostAccountView.
bool HostHasAccountFlags(const void*)
{
    return g_facts != nullptr && g_facts->HasClientState() && g_facts->GetAccountFlags469() != 0;
}

bool IsHostFeatureOpen(const void* panel)
{
    return InvokeScript_01B8_0038() || HostHasAccountFlags(panel);
}

bool LocalPlayerGate195C()
{
    // An existing player decides alone; the account flags are not a second chance for a player who
    // fails this test.
    if (WorldEntity* player = GetLocalPlayerEntity())
        return InstanceIDHasFlag1(player->instanceID) && !ReadEntityBool(player, 0x1000195C, false);
    return g_facts != nullptr && g_facts->HasClientState() && g_facts->IsClientStateActive() &&
           g_facts->GetAccountFlags469() != 0;
}

bool UseGameClockTimestamps()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InstanceIDHasFlag1(player->instanceID) && !ReadEntityBool(player, 0x1000195C, false);
}
