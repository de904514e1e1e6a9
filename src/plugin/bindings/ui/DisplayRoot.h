// The element that hosts what a plug-in state shows. Every state's top-level windows are root
// elements of the client's one element manager, so the host is that manager's UI root for every
// state; null while there is no manager. Main thread only.
#pragma once

class ScriptState;
class UIElement;

UIElement* GetDisplayRoot(const ScriptState* state);
