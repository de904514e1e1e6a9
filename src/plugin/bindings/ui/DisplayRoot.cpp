/*
 * Looks the UI root up through the element manager at each call, ignoring the state.
 */
#include "plugin/bindings/ui/DisplayRoot.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"

UIElement* GetDisplayRoot(const ScriptState*)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->GetRootElement() : nullptr;
}
