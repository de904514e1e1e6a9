// LocalPlayerReadyBinding: a LocalPlayerBinding that attaches its watcher only once a game
// script reports the player ready (script 0x01250056 at Bind, else the game notice
// 0x10000169), and detaches it as the base does when the player entity goes (0x1F) or on
// Unbind. Main thread only.
#pragma once

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"

class LocalPlayerReadyBinding final : public LocalPlayerBinding, public ECM_Game02 {
public:
    // Whether the player counts as ready now; game script 0x01250056 unless a test installs
    // another (null restores it).
    using ReadyQuery = bool (*)();
    static void SetReadyQuery(ReadyQuery query);

    LocalPlayerReadyBinding() = default;
    ~LocalPlayerReadyBinding() override = default;

    // Attaches at once when the player exists and is ready, else when the ready notice comes.
    void Bind(EntityWatcherBase* watcher);
    bool IsWaitingForReady() const noexcept { return m_waitingForReady; }

    void RecvNotice_10000169() override;

private:
    bool m_waitingForReady = false;
};
