// The game script functions the target action buttons and the flag toggle panels run on the
// local player's behalf. The default calls the generated stubs by call id; tests install their
// own. Their status is not reported to the player. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class WorldEntity;

class PanelActionScripts {
public:
    virtual ~PanelActionScripts() = default;
    // An action on an object; the calls that take one more integer get `extra`.
    virtual void RunTargetAction(std::uint32_t callId, const WorldEntity* player, InstanceID target,
                                 std::int32_t extra);
    // A request to set one of the player's flags to `value`.
    virtual void RequestFlag(std::uint32_t callId, const WorldEntity* player, bool value);
};

void SetPanelActionScripts(PanelActionScripts* scripts);
PanelActionScripts& GetPanelActionScripts();
