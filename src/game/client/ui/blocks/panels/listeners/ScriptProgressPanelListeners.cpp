/*
 * Ties a panel to the local player and brings its text, bar, label and list selection up to date
 * in one pass. The panel is reached only through its host interface, which supplies the listener
 * objects and the elements to fill. The same listener objects must be handed out when subscribing
 * and when dropping, since removal names them again.
 */
#include "game/client/ui/blocks/panels/listeners/ScriptProgressPanelListeners.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/panels/ScriptProgressBar.h"

namespace ScriptProgressPanel {

bool SubscribePlayerListeners(ScriptProgressPanelHost& panel)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr) {
        SubscribeToPlayerPresence(panel.PlayerNotices(), player);
        EntityProperties::AddListener(player, ScriptProgressPanelListeners::kTextProperty, &panel.PropertyListener(), true);
        EntityProperties::AddListener(player, ScriptProgressPanelListeners::kBarProperty, &panel.PropertyListener(), true);
    }
    // The refreshes run even without a player, so the panel does not wait for a first notice to
    // show its present state.
    panel.RefreshText();
    UpdateBar(panel.Bar());
    UpdateLabel(panel.Label(), player);
    SelectScriptItem(panel.List());
    return player != nullptr;
}

// Counterpart of SubscribePlayerListeners: a property added there needs its removal here too, or
// the player would go on calling the panel's listener.
void DropPlayerListeners(ScriptProgressPanelHost& panel, WorldEntity* player)
{
    if (player == nullptr) return;
    ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, &panel.PlayerNotices());
    EntityProperties::RemoveListener(player, ScriptProgressPanelListeners::kTextProperty, &panel.PropertyListener());
    EntityProperties::RemoveListener(player, ScriptProgressPanelListeners::kBarProperty, &panel.PropertyListener());
}

void UpdateLabel(UIElement* label, const WorldEntity* player)
{
    // The label keeps its former text when there is no player or the player's id carries no flag.
    if (label == nullptr || player == nullptr || !InstanceIDHasAnyFlag(player->instanceID)) return;
    StringInfo text;
    text.SetTokenAndTable(ScriptProgressPanelListeners::kLabelToken, ScriptProgressPanelListeners::kLabelTable);
    label->SetStringInfoProperty(ScriptProgressPanelListeners::kLabelText, text);
}

bool SelectScriptItem(UIElement_ListBox* list)
{
    if (list == nullptr) return false;
    const std::uint32_t id = InvokeScript_0125_0048();
    // Zero means the scripts name no item, so the current selection stays and an element with id 0
    // is never matched.
    if (id == 0) return false;
    for (std::int32_t index = 0; index < list->GetItemCount(); ++index) {
        UIElement* item = list->GetItem(index);
        if (item != nullptr && item->GetElementID() == id) {
            // The first match ends the search; if two items shared the id, the lower index would
            // be selected.
            list->SetCurrentItem(item, true);
            return true;
        }
    }
    return false;
}

} // namespace ScriptProgressPanel
