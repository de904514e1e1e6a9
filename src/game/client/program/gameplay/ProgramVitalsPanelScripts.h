// The vitals panels' scripts in the program: the plug-ins' switch of the built-in panels joins
// the game scripts' answers. The display state of a name keeps its default: the name rules of
// the item views are not in the client.
#pragma once

#include "game/client/ui/vitals/VitalsPanelScripts.h"

class ProgramVitalsPanelScripts final : public VitalsPanelScripts {
public:
    bool BuiltInUIShown(std::uint32_t panel) override;
};
