/*
 * Draws the base percentage text first, then covers its state, text and tooltip whenever the gate
 * property does not read as true. The gate listener is added in Attach and removed when the player
 * goes or the element is destroyed.
 */
#include "game/client/ui/blocks/entity/player/PlayerStatPercentTextGated.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"

PlayerStatPercentTextGated::~PlayerStatPercentTextGated()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveListener(player, m_gate, this);
}

void PlayerStatPercentTextGated::Attach()
{
    PlayerStatPercentText::Attach();
    WorldEntity* player = GetLocalPlayerEntity();
    // The base Attach may leave the element unattached, so the gate is watched only once
    // IsAttached confirms it.
    if (player != nullptr && IsAttached()) EntityProperties::AddListener(player, m_gate, this, true);
}

void PlayerStatPercentTextGated::OnEntityRemoved(WorldEntity* entity)
{
    const bool player = entity != nullptr && IsLocalPlayer(entity);
    PlayerStatPercentText::OnEntityRemoved(entity);
    if (player) EntityProperties::RemoveListener(entity, m_gate, this);
}

void PlayerStatPercentTextGated::Refresh()
{
    PlayerStatPercentText::Refresh();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue gate;
    bool open = false;
    // A missing gate property, one that is not a bool and a false one all count as closed.
    if (EntityProperties::Inq(player, m_gate, gate) && gate.GetBool(open) && open) return;
    SetState(kGatedState);
    StringInfo text;
    text.SetTokenAndTable(kGatedTextToken, kTable);
    SetTextContent(text);
    StringInfo secondary;
    secondary.SetTokenAndTable(m_secondaryToken, kTable);
    ShowTooltip(secondary);
}
