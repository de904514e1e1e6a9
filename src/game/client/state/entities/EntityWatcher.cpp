/*
 * Ties a watcher to the local player's entity through a replaceable host. Bind attaches at once
 * when the player exists and otherwise waits for the login notice, whose handler drops its
 * subscription before attaching. Attach informs the watcher first and then asks for the player's
 * removal notice, which ends the binding.
 */
#include "game/client/state/entities/EntityWatcher.h"

#include "engine/shared/entity/EntityLookup.h"

namespace {

class EntityPlayerHost final : public LocalPlayerBinding::PlayerHost {
public:
    WorldEntity* LocalPlayer() override { return GetLocalPlayerEntity(); }
    void WatchRemoval(WorldEntity* player, ECM_Physics* listener) override
    {
        // The notice system names an entity by the address of its WorldEntity.
        ECM_Physics::SubscribeToSource(reinterpret_cast<Entity*>(player), ECM_Physics::kId_0000001F, listener);
    }
};

EntityPlayerHost g_entityHost;
LocalPlayerBinding::PlayerHost* g_host = &g_entityHost;

} // namespace

void LocalPlayerBinding::SetPlayerHost(PlayerHost* host)
{
    g_host = host != nullptr ? host : &g_entityHost;
}

LocalPlayerBinding::PlayerHost& LocalPlayerBinding::GetPlayerHost()
{
    return *g_host;
}

bool LocalPlayerBinding::IsBuiltInPlayerHost()
{
    return g_host == &g_entityHost;
}

void LocalPlayerBinding::Unbind()
{
    EntityWatcherBase* watcher = m_watcher;
    // Cleared before the callback, so a removal notice that comes later finds no watcher and
    // cannot detach it a second time.
    m_watcher = nullptr;
    if (watcher == nullptr) return;
    if (WorldEntity* player = g_host->LocalPlayer()) watcher->OnEntityDetached(player);
}

void LocalPlayerBinding::Bind(EntityWatcherBase* watcher)
{
    m_watcher = watcher;
    if (WorldEntity* player = g_host->LocalPlayer()) {
        Attach(player);
        return;
    }
    m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void LocalPlayerBinding::Attach(WorldEntity* player)
{
    if (m_watcher != nullptr) m_watcher->OnEntityAttached(player);
    g_host->WatchRemoval(player, this);
}

void LocalPlayerBinding::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
    if (WorldEntity* player = g_host->LocalPlayer()) Attach(player);
}

void LocalPlayerBinding::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    EntityWatcherBase* watcher = m_watcher;
    if (watcher == nullptr) return;
    // Cleared first here too: a handler that binds again from OnEntityDetached keeps its new
    // watcher, which a later reset would wipe out.
    m_watcher = nullptr;
    watcher->OnEntityDetached(reinterpret_cast<WorldEntity*>(source));
}
