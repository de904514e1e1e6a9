/*
 * Stops the world's controllers and input through whichever controls are installed, which are
 * do-nothing defaults until Set names others.
 */
#include "game/client/ui/frontend/GameScreenHandler.h"

namespace {

GameScreenWorldControls g_defaultControls;
GameScreenWorldControls* g_installedControls = &g_defaultControls;

} // namespace

GameScreenWorldControls& GameScreenWorldControls::Get()
{
    return *g_installedControls;
}

// The pointer is kept, not owned: call Set(nullptr) before the installed controls are destroyed.
void GameScreenWorldControls::Set(GameScreenWorldControls* controls)
{
    g_installedControls = controls != nullptr ? controls : &g_defaultControls;
}

GameScreenHandler::GameScreenHandler() : UIMessageHandler(nullptr)
{
    TakeWorldOutOfPlay();
}

void GameScreenHandler::TakeWorldOutOfPlay()
{
    GameScreenWorldControls& controls = GameScreenWorldControls::Get();
    if (controls.HasControllerSet() && controls.IsFirstControllerActive()) controls.DeactivateControllers();
    // Runs even when no controller was active.
    controls.SetInputMode(kInputModeOff);
}
