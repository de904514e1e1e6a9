/*
 * Holds back the base class's Attach until the player entity exists and the ready query agrees, or
 * until a one-time game notice arrives.
 */
#include "game/client/state/entities/LocalPlayerReadyBinding.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

bool AskReadyScript()
{
    return InvokeScript_0125_0056();
}

LocalPlayerReadyBinding::ReadyQuery g_ready = &AskReadyScript;

} // namespace

void LocalPlayerReadyBinding::SetReadyQuery(ReadyQuery query)
{
    g_ready = query != nullptr ? query : &AskReadyScript;
}

void LocalPlayerReadyBinding::Bind(EntityWatcherBase* watcher)
{
    SetWatcher(watcher);
    WorldEntity* player = GetPlayerHost().LocalPlayer();
    if (player != nullptr && g_ready()) {
        Attach(player);
        return;
    }
    m_waitingForReady = ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
}

void LocalPlayerReadyBinding::RecvNotice_10000169()
{
    ECM_Game02::Unsubscribe(ECM_Game02::kId_10000169, this);
    m_waitingForReady = false;
    // The notice itself counts as readiness, so the query is not asked again. Without a player
    // nothing attaches, and the subscription is already gone.
    if (WorldEntity* player = GetPlayerHost().LocalPlayer()) Attach(player);
}
