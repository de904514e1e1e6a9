// What the camera mode handler reaches, as the program has it: the world manager's camera set and
// its active controller, whose mouse look is the steering mode, the input manager's mouse-look
// mode (the pointer hidden, each motion turning the camera) and the element with the keyboard
// focus. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/roots/gameplay/camera/CameraModeControls.h"

class ProgramCameraModeControls final : public CameraModeControls {
public:
    ProgramCameraModeControls();
    ~ProgramCameraModeControls() override;
    ProgramCameraModeControls(const ProgramCameraModeControls&) = delete;
    ProgramCameraModeControls& operator=(const ProgramCameraModeControls&) = delete;

    bool HasActiveController() override;
    bool IsActiveInSteeringMode() override;
    // Every controller of the set begins or ends its mouse look.
    void SetSteeringMode(bool on) override;
    // The set keeps the secondary switch as its held mouse look and hands it to every controller.
    void SetSecondarySwitch(bool on) override;
    void TellInputManager(bool on) override;
    UIElement* FocusedElement() override;

    std::uint64_t GetSteeringChanges() const { return m_steeringChanges; }

private:
    std::uint64_t m_steeringChanges = 0;
};
