// GameUIPanelElementServices: what game panels ask of the game UI, over the UI element
// manager: an element's opening script (game script 0x01260001 with the element's own
// enumerated property 0x10004FC3), children found anywhere below a panel's element, the
// activation of a child's top-level window, and a path selected in every tab control (element
// class 8) above an element. Installed by the game UI flow's shared set-up. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/base/GameUIPanel.h"

class GameUIPanelElementServices final : public GameUIPanelServices {
public:
    static constexpr PropertyID kOpenedScriptProperty = 0x10004FC3;

    void RunElementOpenedScript(UIElement* element) override;
    UIElement* FindChildElement(UIElement* root, UIElementID id) override;
    void ActivateTopLevel(UIElement* element) override;
    void SelectElementPath(UIElementID id) override;

    // Opening scripts handed to the game scripts, and how many of them answered true.
    std::uint32_t GetOpenedScriptCalls() const noexcept { return m_openedScripts; }
    std::uint32_t GetOpenedScriptsAnswered() const noexcept { return m_openedScriptsAnswered; }

private:
    std::uint32_t m_openedScripts = 0;
    std::uint32_t m_openedScriptsAnswered = 0;
};
