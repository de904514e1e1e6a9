/*
 * Observes render options from construction on and sets its enabled state after the base class has
 * done its own part of binding or change handling.
 */
#include "game/client/ui/options/widgets/gmDirect3D11DropDown.h"

#include "game/client/ui/options/widgets/gmOptionCheckBox.h"

gmDirect3D11DropDown::gmDirect3D11DropDown(UIMessageHandlerBase* host) : gmOptionDropDown(host, kPlainRowId)
{
    StartObserving();
}

bool gmDirect3D11DropDown::BindToPreference(const RefString& name)
{
    // A failed binding leaves the enabled state as it was.
    if (!gmOptionDropDown::BindToPreference(name)) return false;
    SetEnabled(OptionsServices::Get().GetGraphicsCoreType() == kDirect3D11CoreType);
    return true;
}

void gmDirect3D11DropDown::OnRenderOptionChanged(const RefString& name)
{
    gmOptionDropDown::OnRenderOptionChanged(name);
    if (name.Equals(RefString("Render.GraphicsCore"), false)) SetEnabled(ReadGraphicsCoreChoice() == kDirect3D11Choice);
}
