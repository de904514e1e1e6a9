#include "game/client/ui/roots/gameplay/camera/CameraModeControls.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"

namespace {
CameraModeControls g_standInControls;
CameraModeControls* g_controls = &g_standInControls;
} // namespace

bool CameraModeControls::HasUIManager()
{
    return GetUIElementManager() != nullptr;
}

void SetCameraModeControls(CameraModeControls* controls)
{
    g_controls = controls != nullptr ? controls : &g_standInControls;
}

CameraModeControls& GetCameraModeControls()
{
    return *g_controls;
}
