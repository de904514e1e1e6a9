// How a script progress panel follows the local player: it hears the player's presence and two
// of the player's properties, and refreshes its text, bar and label, then selects in its list
// the item the game scripts name. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class ECM_Physics;
class PropertyObserver;
class UIElement;
class UIElement_ListBox;
class WorldEntity;

// The panel as its listeners and refresh steps see it.
class ScriptProgressPanelHost {
public:
    virtual ~ScriptProgressPanelHost() = default;
    virtual ECM_Physics& PlayerNotices() = 0;
    virtual PropertyObserver& PropertyListener() = 0;
    // The panel's own text step.
    virtual void RefreshText() = 0;
    virtual UIElement* Bar() = 0;
    virtual UIElement* Label() = 0;
    // Null when the panel has no list.
    virtual UIElement_ListBox* List() = 0;
};

struct ScriptProgressPanelListeners {
    static constexpr PropertyID kTextProperty = 0x10000578, kBarProperty = 0x10000AD6;
    static constexpr PropertyID kLabelText = 0x100011AD;
    static constexpr std::uint32_t kLabelTable = 0x10000065, kLabelToken = 0xE609D69;
};

namespace ScriptProgressPanel {

// Without a local player nothing is subscribed, and the label is left as it is; the text and
// the bar are refreshed and the list selected in every case. False without a player.
bool SubscribePlayerListeners(ScriptProgressPanelHost& panel);
// The player is going: the panel stops hearing it and its two properties.
void DropPlayerListeners(ScriptProgressPanelHost& panel, WorldEntity* player);
// The label names the player's kind when the player's id carries a flag of its kind.
void UpdateLabel(UIElement* label, const WorldEntity* player);
// The list's item whose element id the scripts give is selected (notifying); nothing for an
// invalid id or an id the list does not hold.
bool SelectScriptItem(UIElement_ListBox* list);

} // namespace ScriptProgressPanel
