// The external link window's neighbours as the program has them: links are offered while the
// local player's gate is open (the store script, then the player's kind), the link's base address
// is the game scripts', dialogs go through the dialog queue, and the render view's full-screen
// state, the main window, the scripts' choice of the information dialog and the window's page
// script (opened and reloaded by the game scripts) are the program's.
#pragma once

#include <cstdint>

#include "game/client/ui/frontend/ExternalLinkWindowController.h"

class ProgramExternalLinkPorts final : public ExternalLinkPorts {
public:
    static constexpr std::uint32_t kLinkTextTable = 0x10000065;

    bool IsWebLinkAvailable() override;
    bool ShowsInformationInstead() override;
    std::uint32_t ShowDialog(std::uint32_t type, PropertyID textProperty, std::uint32_t token) override;
    RefString GetLinkBase() override;
    void CallWindowScript(bool reload) override;
    bool IsFullScreen() override;
    void MinimizeWindow() override;

    std::uint32_t GetWindowScriptCalls() const { return m_windowScriptCalls; }

private:
    std::uint32_t m_windowScriptCalls = 0;
};
