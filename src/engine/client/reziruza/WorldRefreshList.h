// The world manager's list of scene objects whose owners' render state changed: an object
// waits on it once (its deferred-update flag set) until the next world update, which lets each
// one derive its flags, proxies and fades anew. An object that goes away leaves the list at
// once. The world manager installs the list for the scene objects while it runs, with its
// world display switch as the active flag the frame's end reads. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/scene/SceneObject.h"

class WorldRefreshList final : public SceneWorldManagerPort {
public:
    void AddToRefreshList(SceneObject& object) override;
    void RemoveFromUpdateList(SceneObject& object) override;
    bool IsActive() const override { return m_active; }
    // Whether the world manager's view keeps the user interface off the screen: nothing of
    // the world manager asks that, so the interface is always drawn over the world view.
    bool ViewQuery() const override { return false; }

    void SetActive(bool active) { m_active = active; }
    // Every queued object, in the order queued, leaves the list and is initialised again.
    std::uint32_t RefreshQueued();
    // The queued objects leave the list unrefreshed, their marks cleared, so a later manager
    // queues them again.
    void Clear();
    std::size_t Count() const { return m_objects.size(); }
    std::uint64_t Refreshed() const { return m_refreshed; }

private:
    std::vector<SceneObject*> m_objects;
    std::vector<SceneObject*> m_taken;
    bool m_active = false;
    std::uint64_t m_refreshed = 0;
};
