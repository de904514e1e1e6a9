/*
 * Supplies the defaults for ports that do not override them: a plain flow frame, no camera mover,
 * and a variant text whose success or failure comes straight from the script call.
 */
#include "game/client/ui/character/selection/CharacterSelectPorts.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/frontend/CharacterFlowFrame.h"
#include "game/client/ui/character/selection/PreviewView.h"

std::unique_ptr<CharacterFlowFrame> CharacterSelectPorts::CreateFlowFrame()
{
    return std::make_unique<CharacterFlowFrame>();
}

std::unique_ptr<PreviewCameraMover> CharacterSelectPorts::CreateCameraMover()
{
    return nullptr;
}

bool CharacterSelectPorts::VariantDetailText(std::int32_t value, StringInfo& out)
{
    return InvokeScript_010E_0003(value, out);
}
