// The external link window's neighbours as the program has them: its dialogs through the dialog
// queue, the render view's full-screen state and the main window. The game scripts it asks (the
// store's web-link check, the link base and the window's page script) are not in the program,
// so links are never offered and the page is never opened; the window itself opens and closes
// on the game's notices.
#pragma once

#include <cstdint>

#include "game/client/ui/frontend/ExternalLinkWindowController.h"

class ProgramExternalLinkPorts final : public ExternalLinkPorts {
public:
    static constexpr std::uint32_t kLinkTextTable = 0x10000065;

    bool IsWebLinkAvailable() override { return false; }
    bool ShowsInformationInstead() override { return false; }
    std::uint32_t ShowDialog(std::uint32_t type, PropertyID textProperty, std::uint32_t token) override;
    RefString GetLinkBase() override { return RefString(); }
    void CallWindowScript(bool reload) override;
    bool IsFullScreen() override;
    void MinimizeWindow() override;

    std::uint32_t GetWindowScriptCalls() const { return m_windowScriptCalls; }

private:
    std::uint32_t m_windowScriptCalls = 0;
};
