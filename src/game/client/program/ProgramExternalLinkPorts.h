// The external link window's neighbours as the program has them: its dialogs through the dialog
// queue, the render view's full-screen state, the main window, the scripts' choice of the
// information dialog and the window's page script (opened and reloaded by the game scripts).
// The shared web-link check and the scripts' link base are not in the program, so links are
// never offered; the window itself opens and closes on the game's notices.
#pragma once

#include <cstdint>

#include "game/client/ui/frontend/ExternalLinkWindowController.h"

class ProgramExternalLinkPorts final : public ExternalLinkPorts {
public:
    static constexpr std::uint32_t kLinkTextTable = 0x10000065;

    bool IsWebLinkAvailable() override { return false; }
    bool ShowsInformationInstead() override;
    std::uint32_t ShowDialog(std::uint32_t type, PropertyID textProperty, std::uint32_t token) override;
    RefString GetLinkBase() override { return RefString(); }
    void CallWindowScript(bool reload) override;
    bool IsFullScreen() override;
    void MinimizeWindow() override;

    std::uint32_t GetWindowScriptCalls() const { return m_windowScriptCalls; }

private:
    std::uint32_t m_windowScriptCalls = 0;
};
