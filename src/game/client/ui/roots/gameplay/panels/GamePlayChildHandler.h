// One of the in-game root's child handlers: the element it was made with follows its state.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"

class GamePlayChildHandler final : public UIMessageHandler {
public:
    GamePlayChildHandler(UIMessageHandlerBase* host, std::uint32_t layoutKey, UIElementID id);
    ~GamePlayChildHandler() override;
    void SetState(bool shown) override;
    UIElement* GetElement() const { return m_element; }
    // Flips the visibility of one element of its tree.
    void FlipChild(UIElementID id);

private:
    UIElement* m_element = nullptr;
};
