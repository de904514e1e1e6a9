// The controller the root makes for a row of its panel table whose class has not landed: hidden,
// without elements, so the registry's order, keys and commands hold while it waits.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"

class GamePlayStandInPanel final : public UIMessageHandler {
public:
    GamePlayStandInPanel(UIMessageHandlerBase* host, std::uint8_t order);
    std::uint8_t GetOrder() const { return m_order; }

private:
    std::uint8_t m_order;
};
