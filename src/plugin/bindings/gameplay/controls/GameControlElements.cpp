#include "plugin/bindings/gameplay/controls/GameControlElements.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"

namespace {

UIElement* FromMappedLayout(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id)
{
    return manager.CreateElementFromMappedLayout(nullptr, layoutKey, id);
}

GameControlElementMaker g_maker = &FromMappedLayout;

} // namespace

GameControlElementMaker SetGameControlElementMaker(GameControlElementMaker maker)
{
    const GameControlElementMaker previous = g_maker;
    g_maker = maker != nullptr ? maker : &FromMappedLayout;
    return previous;
}

UIElement* MakeGameControlElement(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id)
{
    return g_maker(manager, layoutKey, id);
}
