/*
 * Keeps one process-wide pointer to the flow's services and, while it is null, hands out a
 * fallback that only counts and remembers the calls it gets.
 */
#include "game/client/ui/blocks/services/GameUIFlowServices.h"

namespace {

GameUIFlowStandIns& FlowStandIns()
{
    // Built by the first request that finds nothing installed; its counts then last across later
    // installs and removals.
    static GameUIFlowStandIns standIns;
    return standIns;
}

GameUIFlowServices* g_flowServices = nullptr;

} // namespace

void GameUIFlowStandIns::RegisterScreen(GameUIScreenOwner, std::uint32_t)
{
    ++m_screens;
}

void GameUIFlowStandIns::ApplyStartupUIData(UIElementManager&, DID data)
{
    m_startupData = data;
}

void GameUIFlowStandIns::TakeGameUIData(UIElementManager&, DBObject&)
{
    ++m_gameData;
}

void GameUIFlowStandIns::SharedTeardown()
{
    m_sharedActive = false;
    m_applicationValue = 0;
}

void SetGameUIFlowServices(GameUIFlowServices* services)
{
    g_flowServices = services;
}

GameUIFlowServices& GetGameUIFlowServices()
{
    return g_flowServices != nullptr ? *g_flowServices : FlowStandIns();
}
