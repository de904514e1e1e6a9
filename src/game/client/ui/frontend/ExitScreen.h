// The exit screen (0x1000000F) ends the client: the first input command (update kind 6) or the
// end message of its root sets the quit flag. It never asks for another screen.
#pragma once

#include "game/client/ui/frontend/FrontEndScreen.h"

class ExitScreen final : public FrontEndScreen {
public:
    static constexpr std::uint32_t kScreen = 0x1000000F, kLayoutKey = 0x10000078;
    static constexpr UIElementID kRoot = 0x10000D31;
    static constexpr std::uint32_t kInputKind = 6, kEndMessage = 0x1000000D;

    ExitScreen();
    ~ExitScreen() override;

    static UIMainFramework* Create();
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    int HandleMessage(UIMessage& message) override;

private:
    UIElement* m_root = nullptr;
};
