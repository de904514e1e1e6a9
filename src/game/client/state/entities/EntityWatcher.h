// EntityWatcher: a mix-in for objects that act when the local player's entity comes into being
// and when it goes away.
//
// The owner derives from EntityWatcher, implements the two handlers and calls Bind(this) in its
// constructor. OnEntityAttached comes with the player's entity (before Bind returns when the
// player exists already, else on the client's notice that the player was created);
// OnEntityDetached comes once with the entity whose removal notice (0x1F) arrives. After that
// the binding is silent until Bind is called again: a later player does not re-attach by
// itself. Destruction cancels every subscription.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class WorldEntity;

class EntityWatcherBase {
public:
    virtual ~EntityWatcherBase() = default;
    virtual void OnEntityAttached(WorldEntity* entity) = 0;
    virtual void OnEntityDetached(WorldEntity* entity) = 0;
};

// Binds a watcher to the local player: the session notice of the player's creation (0x0F) and
// the player entity's removal notice (0x1F).
class LocalPlayerBinding : public ECM_Session, public ECM_Physics {
public:
    // How the binding reaches the local player and its removal notice; the entity system's
    // unless a test installs another (null restores it).
    class PlayerHost {
    public:
        virtual ~PlayerHost() = default;
        virtual WorldEntity* LocalPlayer() = 0;
        virtual void WatchRemoval(WorldEntity* player, ECM_Physics* listener) = 0;
    };
    static void SetPlayerHost(PlayerHost* host);

    LocalPlayerBinding() = default;
    ~LocalPlayerBinding() override = default;
    LocalPlayerBinding(const LocalPlayerBinding&) = delete;
    LocalPlayerBinding& operator=(const LocalPlayerBinding&) = delete;

    void Bind(EntityWatcherBase* watcher);
    // Detaches the watcher from the player when one exists; the binding is unbound afterwards
    // (a creation notice still awaited then attaches nothing).
    void Unbind();
    EntityWatcherBase* GetWatcher() const noexcept { return m_watcher; }
    bool IsWaitingForPlayer() const noexcept { return m_waiting; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    // How the binding reaches the player and its removal notice (the installed host).
    static PlayerHost& GetPlayerHost();
    // Whether the built-in host (the entity service's local player) is the one installed.
    static bool IsBuiltInPlayerHost();

protected:
    void Attach(WorldEntity* player);
    void SetWatcher(EntityWatcherBase* watcher) noexcept { m_watcher = watcher; }

private:
    EntityWatcherBase* m_watcher = nullptr;
    bool m_waiting = false;
};

class EntityWatcher : public EntityWatcherBase {
public:
    EntityWatcher(const EntityWatcher&) = delete;
    EntityWatcher& operator=(const EntityWatcher&) = delete;

    // Starts (or restarts after a detach) serving this watcher.
    void BindWatcher() { m_binding.Bind(this); }
    // Detaches from the player (OnEntityDetached when one exists) and stops serving.
    void UnbindWatcher() { m_binding.Unbind(); }
    const LocalPlayerBinding& GetBinding() const noexcept { return m_binding; }

protected:
    EntityWatcher() = default;
    ~EntityWatcher() override = default;

private:
    LocalPlayerBinding m_binding;
};
