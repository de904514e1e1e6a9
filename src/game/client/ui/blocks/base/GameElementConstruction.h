// The construction steps every game element body shares. A registered class is a thin class over
// a body (RegisteredGameUIClass over the implementation GameUIClasses.tsv names); the body builds
// its framework base, its members, then runs its steps: notice subscriptions, binding the local
// player or waiting for LoginFinished, observing itself. The shared Listener virtual base is built
// first and destroyed last, so no notice reaches a half-built or destroyed element.
#pragma once

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class UIElement;
class WorldEntity;

// The local player when one exists (the caller binds to it at once); otherwise null after the
// session interface was subscribed to LoginFinished, whose handler binds later.
WorldEntity* BindLocalPlayerOrWait(ECM_Session& session);
// The usual binding: the physics interface hears notice 0x1F of the player.
bool SubscribeToPlayerPresence(ECM_Physics& physics, WorldEntity* player);
// The element's own element events reach its observer operations.
void ObserveSelf(UIElement& element);
