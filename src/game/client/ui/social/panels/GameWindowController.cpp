#include "game/client/ui/social/panels/GameWindowController.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/shared/element/ElementHelpers.h"
#include "game/client/ui/shared/element/GameUIPropertyIds.h"

GameWindowController::GameWindowController(UIMessageHandlerBase* host, UIElementID windowElementId,
                                           std::uint32_t layoutKey)
    : GameUIPanel(host, layoutKey, windowElementId, kCloseButton), m_windowElementId(windowElementId),
      m_layoutKey(layoutKey)
{
    UIElement* window = GetElement();
    if (window == nullptr) return;
    // A window without its caption gets an empty title.
    StringInfo title;
    window->GetStringInfoProperty(gameuiprop::kCaptionText, title);
    SetChildText(window, kTitleElement, title);
}
