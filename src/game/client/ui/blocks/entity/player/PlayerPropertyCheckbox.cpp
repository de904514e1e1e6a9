/*
 * Ties a checkbox's tick to a player property that its layout names. UpdateChildren binds the
 * entity watcher, whose attach and detach callbacks add and remove the property listener. Property
 * callbacks copy the player's value into the tick, while an activation goes the other way and
 * sends the tick as a change request.
 */
#include "game/client/ui/blocks/entity/player/PlayerPropertyCheckbox.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"

PlayerPropertyCheckbox::~PlayerPropertyCheckbox()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

bool PlayerPropertyCheckbox::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    // The declaration is the left operand, so it runs even when the base call returned false.
    return DeclareElementProperties(out, {kBoundProperty}) && base;
}

PropertyID PlayerPropertyCheckbox::BoundProperty() const
{
    std::uint32_t id = 0;
    // The id is read from the element on each call and not cached; 0 stands for unbound.
    return GetEnumProperty(kBoundProperty, id) ? id : 0;
}

void PlayerPropertyCheckbox::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    BindWatcher();
}

void PlayerPropertyCheckbox::OnEntityAttached(WorldEntity* player)
{
    const PropertyID id = BoundProperty();
    if (id != 0 && player != nullptr) EntityProperties::AddListener(player, id, this, true);
}

void PlayerPropertyCheckbox::OnEntityDetached(WorldEntity* player)
{
    // Removing all listeners needs no id, so it works even if the bound property has changed since
    // attaching.
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
}

void PlayerPropertyCheckbox::ShowPlayerValue(WorldEntity* player)
{
    const PropertyID id = BoundProperty();
    bool on = false;
    if (id == 0 || player == nullptr) return;
    // The result of the query is not checked, which is why the tick value starts as false.
    EntityProperties::InqBoolWithClassFallback(player, id, on);
    SetBoolProperty(buttonprop::kChecked, on);
}

void PlayerPropertyCheckbox::OnPropertyAdded(void* owner, const PropertyValue&)
{
    ShowPlayerValue(static_cast<WorldEntity*>(owner));
}

void PlayerPropertyCheckbox::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue&)
{
    ShowPlayerValue(static_cast<WorldEntity*>(owner));
}

int PlayerPropertyCheckbox::HandleMessage(UIMessage& message)
{
    if (message.type == kActivate) {
        // An activation aimed at another element stops here: no request is sent and the base
        // button does not see it.
        if (message.target != this) return kUINotHandled;
        bool ticked = false;
        // The tick is read before the base handler gets the message, and a missing one counts as
        // unticked.
        if (!GetBoolProperty(buttonprop::kChecked, ticked)) ticked = false;
        PropertyValue request(BoundProperty());
        if (request.GetType() == PropertyType::Bool) request.SetBool(ticked);
        if (WorldEntity* player = GetLocalPlayerEntity()) RequestEntityPropertyChange(player, request);
    }
    return UIElement_Button::HandleMessage(message);
}
