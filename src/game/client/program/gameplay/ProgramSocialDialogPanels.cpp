#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"

#include "game/client/ui/gameplay/messages/gmInfoPopupHandler.h"
#include "game/client/ui/gameplay/messages/gmMessageLinesHandler.h"

std::unique_ptr<UIMessageHandler> CreateSocialDialogPanel(std::string_view name, UIMessageHandlerBase* host)
{
    if (name == "gmMessageLinesHandler") return std::make_unique<gmMessageLinesHandler>(host);
    if (name == "gmInfoPopupHandler") return std::make_unique<gmInfoPopupHandler>(host);
    return nullptr;
}
