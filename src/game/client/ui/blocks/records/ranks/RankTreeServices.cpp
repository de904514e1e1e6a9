#include "game/client/ui/blocks/records/ranks/RankTreeServices.h"

namespace {
RankTreeServices g_defaultRankTreeServices;
RankTreeServices* g_rankTreeServices = nullptr;
} // namespace

std::vector<RankNodeRecord> RankTreeServices::TreeNodes(std::uint32_t, std::uint32_t)
{
    return {};
}

std::int32_t RankTreeServices::PointCap(std::uint32_t)
{
    return 0;
}

bool RankTreeServices::ShowsRequirements()
{
    return true;
}

RankTreeServices& GetRankTreeServices()
{
    return g_rankTreeServices != nullptr ? *g_rankTreeServices : g_defaultRankTreeServices;
}

void SetRankTreeServices(RankTreeServices* services)
{
    g_rankTreeServices = services;
}
