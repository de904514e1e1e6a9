/*
 * Connects the camera mode handler to the camera set, the input manager and the UI input router,
 * looking each one up on every call and keeping no pointer between calls. The object installs
 * itself as the global controls when built and withdraws when destroyed. With no camera set or
 * router present, the methods that need them answer false or null, or do nothing.
 */
#include "game/client/program/world/ProgramCameraModeControls.h"

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

ProgramCameraModeControls::ProgramCameraModeControls()
{
    SetCameraModeControls(this);
}

ProgramCameraModeControls::~ProgramCameraModeControls()
{
    // Withdraws only while still installed, so an instance that has since taken its place is left
    // alone.
    if (&GetCameraModeControls() == this) SetCameraModeControls(nullptr);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Camera mode: the steering mode was switched %llu times\n",
                     static_cast<unsigned long long>(m_steeringChanges));
}

bool ProgramCameraModeControls::HasActiveController()
{
    const CameraSet* set = CameraSet::Get();
    return set != nullptr && set->GetActiveController() != nullptr;
}

bool ProgramCameraModeControls::IsActiveInSteeringMode()
{
    const CameraSet* set = CameraSet::Get();
    const CameraController* active = set != nullptr ? set->GetActiveController() : nullptr;
    return active != nullptr && active->IsMouseLookActive();
}

void ProgramCameraModeControls::SetSteeringMode(bool on)
{
    CameraSet* set = CameraSet::Get();
    if (set == nullptr) return;
    // Counts calls that found a camera set, including repeats of the same state.
    ++m_steeringChanges;
    if (on)
        set->BeginMouseLook();
    else
        set->EndMouseLook();
}

void ProgramCameraModeControls::SetSecondarySwitch(bool on)
{
    if (CameraSet* set = CameraSet::Get()) set->SetMouseLookHeld(on);
}

void ProgramCameraModeControls::TellInputManager(bool on)
{
    CInputManager& input = CInputManager::Get();
    // A repeated call with the same value stops here, so the mode is set only on a change.
    if (input.IsMouseLookMode() != on) input.SetMouseLookMode(on);
}

UIElement* ProgramCameraModeControls::FocusedElement()
{
    const UIInputRouter* router = GetUIInputRouter();
    return router != nullptr ? router->GetFocusElement() : nullptr;
}
