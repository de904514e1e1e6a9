/*
 * Finds the input router by a checked cast of the manager's windowing object, so a windowing
 * object of another type also gives null.
 */
#include "engine/client/ui/uicontrol/UIControlWindows.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

UIInputRouter* GetUIInputRouter()
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? dynamic_cast<UIInputRouter*>(&manager->GetWindowing()) : nullptr;
}

UIWindowStack* GetUIWindowStack()
{
    UIInputRouter* router = GetUIInputRouter();
    return router != nullptr ? &router->Windows() : nullptr;
}
