#include "game/client/program/ProgramGamePlayServices.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"

ProgramGamePlayServices::ProgramGamePlayServices()
{
    SetGamePlayUIServices(this);
}

ProgramGamePlayServices::~ProgramGamePlayServices()
{
    if (&GetGamePlayUIServices() == this) SetGamePlayUIServices(nullptr);
}

bool ProgramGamePlayServices::HasElementManager()
{
    return GetUIElementManager() != nullptr;
}

void ProgramGamePlayServices::TellManagerState(bool shown)
{
    SetUIVisible(shown);
}

void ProgramGamePlayServices::RequestFlowPanel(std::uint32_t panel)
{
    RequestUIScreen(panel);
}
