// GameplaySessionHandler: the session's element of the alternate root, element 0x100003B4 of the
// layout under key 0x10000070, made and shown through the root that hosts the handler, and given
// back to it when the handler goes. Without that layout the handler holds nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"

class UIElement;

class GameplaySessionHandler final : public UIMessageHandler {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000070;
    static constexpr UIElementID kElement = 0x100003B4;

    explicit GameplaySessionHandler(UIMessageHandlerBase* host);
    ~GameplaySessionHandler() override;
    GameplaySessionHandler(const GameplaySessionHandler&) = delete;
    GameplaySessionHandler& operator=(const GameplaySessionHandler&) = delete;

    UIElement* GetElement() const { return m_element; }

private:
    UIElement* m_element = nullptr;
};
