/*
 * Puts the panel services to work on the live UI: scripts come from an element property,
 * activation goes to the window stack and path selection to the menu resync. Apart from the two
 * script counters it keeps no state.
 */
#include "game/client/ui/blocks/base/GameUIPanelElementServices.h"

#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"

void GameUIPanelElementServices::RunElementOpenedScript(UIElement* element)
{
    std::uint32_t script = 0;
    // An element without the property runs no script and is not counted.
    if (element == nullptr || !element->GetEnumProperty(kOpenedScriptProperty, script)) return;
    ++m_openedScripts;
    if (InvokeScript_0126_0001(static_cast<std::int32_t>(script))) ++m_openedScriptsAnswered;
}

UIElement* GameUIPanelElementServices::FindChildElement(UIElement* root, UIElementID id)
{
    return root != nullptr && id != 0 ? root->FindDescendant(id) : nullptr;
}

void GameUIPanelElementServices::ActivateTopLevel(UIElement* element)
{
    UIElement* top = element != nullptr ? element->FindTopLevelAncestor() : nullptr;
    // Without a window stack or a top-level ancestor nothing is activated.
    if (UIWindowStack* windows = GetUIWindowStack(); top != nullptr && windows != nullptr) windows->Activate(*top);
}

void GameUIPanelElementServices::SelectElementPath(UIElementID id)
{
    ResyncMenusAbove(id);
}
