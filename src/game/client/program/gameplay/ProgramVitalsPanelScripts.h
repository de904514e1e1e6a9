// The vitals panels' scripts in the program: the plug-ins' switch of the built-in panels joins
// the game scripts' answers and the name colour rules of the default.
#pragma once

#include "game/client/ui/vitals/VitalsPanelScripts.h"

class ProgramVitalsPanelScripts final : public VitalsPanelScripts {
public:
    bool BuiltInUIShown(std::uint32_t panel) override;
};
