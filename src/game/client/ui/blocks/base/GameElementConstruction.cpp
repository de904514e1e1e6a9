/*
 * Ties an element to the local player's entity, or to the login notice while there is none, and
 * lets it observe itself.
 */
#include "game/client/ui/blocks/base/GameElementConstruction.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"

WorldEntity* BindLocalPlayerOrWait(ECM_Session& session)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) return player;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &session);
    return nullptr;
}

bool SubscribeToPlayerPresence(ECM_Physics& physics, WorldEntity* player)
{
    if (player == nullptr) return false;
    // Passes on the subscription's own answer, so a present player alone does not guarantee true.
    return ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, &physics);
}

void ObserveSelf(UIElement& element)
{
    element.AddObserver(&element);
}
