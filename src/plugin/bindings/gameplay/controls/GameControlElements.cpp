/*
 * Makes the elements of game controls through one replaceable function pointer, g_maker, which
 * both public makers call. The default maker resolves a layout key to a layout and builds the
 * element from it; the root variant then also attaches the result to the manager's root.
 */
#include "plugin/bindings/gameplay/controls/GameControlElements.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"

namespace {

UIElement* FromMappedLayout(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id)
{
    // This key is resolved to a DID here; if the lookup leaves InvalidDID, the result is null and
    // no other layout is tried.
    if (layoutKey == kPluginControlLayoutKey) {
        DID layout = InvalidDID;
        LookupMappedDID(layout, layoutKey, kPluginControlLayoutMap);
        return layout != InvalidDID ? manager.CreateElementFromLayout(nullptr, layout, id) : nullptr;
    }
    return manager.CreateElementFromMappedLayout(nullptr, layoutKey, id);
}

GameControlElementMaker g_maker = &FromMappedLayout;

} // namespace

GameControlElementMaker SetGameControlElementMaker(GameControlElementMaker maker)
{
    const GameControlElementMaker previous = g_maker;
    // Keeps g_maker non-null, since the makers call it unchecked. Passing the returned pointer
    // back in restores the earlier maker.
    g_maker = maker != nullptr ? maker : &FromMappedLayout;
    return previous;
}

UIElement* MakeGameControlElement(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id)
{
    return g_maker(manager, layoutKey, id);
}

UIElement* MakeGameControlRootElement(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id)
{
    UIElement* element = g_maker(manager, layoutKey, id);
    if (element == nullptr) return nullptr;
    // What the manager does for its own top-level elements: a surface of its own, marked top-level,
    // under the root.
    element->SetSurfaceMode(true);
    element->SetFlags1(UIElement::kF1TopLevel, true);
    if (element->GetParent() != manager.GetRootElement()) element->SetParent(manager.GetRootElement());
    if (element->IsVisibleOnScreen()) element->SetShownOnScreen(true);
    return element;
}
