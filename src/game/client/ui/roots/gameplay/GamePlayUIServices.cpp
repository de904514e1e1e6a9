#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"

#include <string_view>

#include "game/client/ui/blocks/services/entity/PanelAvailability.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayStandInPanel.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"
// The services make the root's handlers by name, and the handlers read the services back.
#include "game/client/ui/roots/gameplay/commands/gmActionCommandHandler.h"
#include "game/client/ui/roots/gameplay/commands/gmShortcutKeyMap.h"
#include "game/client/ui/roots/gameplay/theater/gmTheaterSceneHandler.h"
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"

namespace {
GamePlayUIServices g_standIns;
GamePlayUIServices* g_services = &g_standIns;
} // namespace

std::unique_ptr<UIMessageHandler> GamePlayUIServices::CreatePanel(const GamePlayPanelRow& row,
                                                                  UIMessageHandlerBase* host)
{
    // The rows whose classes live beside the root; every other row waits for its owner.
    const std::string_view name = row.className != nullptr ? row.className : "";
    if (name == "gmActionCommandHandler") return std::make_unique<gmActionCommandHandler>(host);
    if (name == "gmShortcutKeyMap") return std::make_unique<gmShortcutKeyMap>(host);
    if (name == "gmWorldViewHandler") return std::make_unique<gmWorldViewHandler>(host);
    return std::make_unique<GamePlayStandInPanel>(host, row.order);
}

bool GamePlayUIServices::IsCommandAvailable(std::uint32_t command) { return CanOpenPanelNow(command); }

bool GamePlayUIServices::IsGroundTargeting()
{
    return gmWorldViewHandler::IsGroundTargeting(gmWorldViewHandler::GetInstance());
}

std::unique_ptr<GamePlayTheater> GamePlayUIServices::CreateTheater(UIMessageHandlerBase* host, DID scene)
{
    TheaterSceneDesc desc;
    // The description is filled by this call, so the handler is made only after it succeeds.
    if (!GetTheaterSceneServices().LoadSceneDescription(scene, desc)) return nullptr;
    return std::make_unique<gmTheaterSceneHandler>(host, desc);
}

void SetGamePlayUIServices(GamePlayUIServices* services)
{
    g_services = services != nullptr ? services : &g_standIns;
}

GamePlayUIServices& GetGamePlayUIServices()
{
    return *g_services;
}

void OfferPlayersLayout(GamePlayUIServices& services)
{
    if (!services.HasLocalPlayer()) return;
    bool fromPlayer = false;
    // The call tells whether the property could be read, fromPlayer what it holds. A missing
    // property therefore takes the empty-record path, just as false does.
    if (services.GetPlayerBool(kLayoutFromPlayerProperty, fromPlayer) && fromPlayer) {
        services.OfferPlayerData();
        return;
    }
    services.OfferEmptyRecord();
    // Must follow the offer, whose answer is deliberately not consulted.
    services.ApplyOfferedRecord();
}
