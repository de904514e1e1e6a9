#include "plugin/bindings/gameplay/GamePluginQueries.h"

namespace {

GamePluginQueries g_defaultQueries;
GamePluginQueries* g_queries = nullptr;

} // namespace

bool GamePluginQueries::QueryBackpackItem(WorldEntity*, std::uint32_t, InstanceID&, DID&)
{
    return false;
}

bool GamePluginQueries::QueryStorageContainer(std::uint32_t, GameStorageContainer&)
{
    return false;
}

bool GamePluginQueries::QueryStorageItems(std::vector<GameStorageItemRecord>&)
{
    return false;
}

GamePluginQueries& GetGamePluginQueries()
{
    return g_queries != nullptr ? *g_queries : g_defaultQueries;
}

GamePluginQueries* SetGamePluginQueries(GamePluginQueries* queries)
{
    GamePluginQueries* previous = g_queries;
    g_queries = queries;
    return previous;
}
