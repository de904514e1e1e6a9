#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"

#include "game/client/ui/gameplay/messages/gmInfoPopupHandler.h"
#include "game/client/ui/gameplay/messages/gmMessageLinesHandler.h"
#include "game/client/ui/gameplay/objectdialogs/gmCharacterChoiceHandler.h"
#include "game/client/ui/gameplay/objectdialogs/gmOfferListDialogHandler.h"
#include "game/client/ui/gameplay/objectdialogs/gmRecordOfferDialogHandler.h"
#include "game/client/ui/gameplay/objectdialogs/gmRequestDialogHandler.h"

std::unique_ptr<UIMessageHandler> CreateSocialDialogPanel(std::string_view name, UIMessageHandlerBase* host)
{
    if (name == "gmMessageLinesHandler") return std::make_unique<gmMessageLinesHandler>(host);
    if (name == "gmInfoPopupHandler") return std::make_unique<gmInfoPopupHandler>(host);
    if (name == "gmRequestDialogHandler") return std::make_unique<gmRequestDialogHandler>(host);
    if (name == "gmRecordOfferDialogHandler") return std::make_unique<gmRecordOfferDialogHandler>(host);
    if (name == "gmOfferListDialogHandler") return std::make_unique<gmOfferListDialogHandler>(host);
    if (name == "gmCharacterChoiceHandler") return std::make_unique<gmCharacterChoiceHandler>(host);
    return nullptr;
}
