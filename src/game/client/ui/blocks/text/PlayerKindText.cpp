/*
 * Picks one of three layout texts from the local player's kind property. UpdateChildren and the
 * login notice both lead to ApplyKindRule, which reads the kind and lets ShowTextProperty put the
 * matching text into the element.
 */
#include "game/client/ui/blocks/text/PlayerKindText.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

PlayerKindText::~PlayerKindText() = default;

bool PlayerKindText::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Text::DescribeProperties(out);
    DeclareElementProperties(out, {kKind3Text, kKind1Text, kKind2Text});
    return base;
}

void PlayerKindText::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    // With none of the three texts given there is nothing to choose, so the player isn't looked
    // up.
    if (FindPropertyValue(kKind3Text) == nullptr && FindPropertyValue(kKind1Text) == nullptr &&
        FindPropertyValue(kKind2Text) == nullptr)
        return;
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) ApplyKindRule(player);
}

void PlayerKindText::RecvNotice_LoginFinished()
{
    ApplyKindRule(GetLocalPlayerEntity());
}

void PlayerKindText::ApplyKindRule(WorldEntity* player)
{
    PropertyValue value;
    std::uint32_t kind = 0;
    // A missing player, a missing property or a value that isn't an enum leaves the current text.
    if (player == nullptr || !EntityProperties::Inq(player, kPlayerKind, value) || !value.GetEnum(kind)) return;
    switch (kind) {
    case 3: ShowTextProperty(kKind3Text); break;
    case 1: ShowTextProperty(kKind1Text); break;
    case 2: ShowTextProperty(kKind2Text); break;
    default: break;
    }
}

void PlayerKindText::ShowTextProperty(PropertyID id)
{
    StringInfo text;
    // A kind whose text can't be read changes nothing.
    if (GetStringInfoProperty(id, text)) SetTextContent(text);
}
