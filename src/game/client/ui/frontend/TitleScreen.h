// The title screen (0x1000000E), the client's first: when its root reports that it has
// finished (message 0x10000003 from element 0x10000DCB) it asks for the logon screen.
#pragma once

#include "game/client/ui/frontend/FrontEndScreen.h"

class TitleScreen : public FrontEndScreen {
public:
    static constexpr std::uint32_t kScreen = 0x1000000E, kLayoutKey = 0x10000076, kNextScreen = 0x10000008;
    static constexpr UIElementID kRoot = 0x10000DCB;
    static constexpr std::uint32_t kFinishedMessage = 0x10000003;

    TitleScreen();
    ~TitleScreen() override;

    static UIMainFramework* Create();
    int HandleMessage(UIMessage& message) override;

    UIElement* GetRoot() const { return m_root; }

private:
    UIElement* m_root = nullptr;
};
