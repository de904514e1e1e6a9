/*
 * Shows or hides the element from two bools of the local player and forwards its button's
 * activation to one installed script. Attach listens to both bools and to the player's presence,
 * then calls Refresh, which the property callbacks call again on a change. The presence notice
 * undoes the listeners but leaves the login subscription, so a later login attaches again.
 */
#include "game/client/ui/blocks/entity/player/PlayerFlagsVisibilityElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

// Reads one bool of the player. An absent property and a value that is not a bool both give the
// fallback, so each caller decides what absence means.
bool PlayerBool(WorldEntity* player, PropertyID id, bool fallback)
{
    PropertyValue value;
    bool on = fallback;
    if (!EntityProperties::Inq(player, id, value) || !value.GetBool(on)) return fallback;
    return on;
}

} // namespace

namespace {

// One slot serves every element of this class, so installing a script replaces the one before it,
// and null turns the button's script off.
PlayerFlagsButtonScript g_flagsButtonScript = nullptr;

} // namespace

void SetPlayerFlagsButtonScript(PlayerFlagsButtonScript script)
{
    g_flagsButtonScript = script;
}

bool HasPlayerFlagsButtonScript()
{
    return g_flagsButtonScript != nullptr;
}

int PlayerFlagsVisibilityElement::HandleMessage(UIMessage& message)
{
    if (message.type == kActivate && message.target != nullptr && message.target->GetElementID() == kButton &&
        g_flagsButtonScript != nullptr)
        g_flagsButtonScript();
    // The base class gets the message in either case, also after the script has run.
    return UIElement_Type14::HandleMessage(message);
}

PlayerFlagsVisibilityElement::PlayerFlagsVisibilityElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Made in the world, it does not wait for a login that has passed.
    if (GetLocalPlayerEntity() != nullptr) Attach();
}

PlayerFlagsVisibilityElement::~PlayerFlagsVisibilityElement()
{
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        EntityProperties::RemoveListener(player, kShownFlag, this);
        EntityProperties::RemoveListener(player, kAllowedFlag, this);
    }
}

void PlayerFlagsVisibilityElement::RecvNotice_LoginFinished()
{
    Attach();
}

void PlayerFlagsVisibilityElement::Attach()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    EntityProperties::AddListener(player, kShownFlag, this, true);
    EntityProperties::AddListener(player, kAllowedFlag, this, true);
    SubscribeToPlayerPresence(*this, player);
    // The visibility is worked out here directly, so it is right even if neither property changes
    // after attaching.
    Refresh();
}

void PlayerFlagsVisibilityElement::Refresh()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // With the first flag absent the element is hidden whatever the second says. With the first
    // true, an absent second shows it and a false second hides it.
    SetVisible(PlayerBool(player, kShownFlag, false) && PlayerBool(player, kAllowedFlag, true));
}

void PlayerFlagsVisibilityElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr) return;
    // The listeners come off the entity the notice names, not off a fresh lookup of the local
    // player.
    EntityProperties::RemoveListener(entity, kShownFlag, this);
    EntityProperties::RemoveListener(entity, kAllowedFlag, this);
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}

void PlayerFlagsVisibilityElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kShownFlag || value.GetPropertyID() == kAllowedFlag) Refresh();
}

void PlayerFlagsVisibilityElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kShownFlag || newValue.GetPropertyID() == kAllowedFlag) Refresh();
}
