// What the camera mode handler reaches of the world manager's camera set, the input manager and
// the element that has the keyboard focus. The stand-in has no camera set.
#pragma once

class UIElement;

class CameraModeControls {
public:
    virtual ~CameraModeControls() = default;
    virtual bool HasUIManager();
    // The camera set with an active controller.
    virtual bool HasActiveController() { return false; }
    virtual bool IsActiveInSteeringMode() { return false; }
    // Every controller of the set enters or leaves the steering mode.
    virtual void SetSteeringMode(bool) {}
    virtual void SetSecondarySwitch(bool) {}
    virtual void TellInputManager(bool) {}
    virtual UIElement* FocusedElement() { return nullptr; }
};

// Null puts the stand-in back.
void SetCameraModeControls(CameraModeControls* controls);
CameraModeControls& GetCameraModeControls();
