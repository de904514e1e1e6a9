/*
 * Turns the script's info blocks into node records for the rank tree panel and gives access to the
 * service object that supplies them. A replacement service can be installed; without one, a
 * default instance in this unit answers.
 */
#include "game/client/ui/blocks/records/ranks/RankTreeServices.h"

#include <algorithm>

#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/records/slots/InfoBlockRecord.h"

namespace {
RankTreeServices g_defaultRankTreeServices;
RankTreeServices* g_rankTreeServices = nullptr;
} // namespace

RankNodeRecord ReadRankNode(const GameInfoBlock& block)
{
    const InfoBlockRecord record = ReadInfoBlock(block);
    RankNodeRecord out;
    out.slotKey = record.secondNumber;
    out.key = record.id;
    out.rank = record.currentRank;
    out.minimumRank = record.minimumRank;
    out.maximumRank = record.maximumRank;
    out.groupKey = record.groupNumber;
    out.groupThreshold = static_cast<std::int32_t>(block.words2[3]);
    out.treeThreshold = static_cast<std::int32_t>(block.words2[4]);
    for (const auto& entry : block.numberMap)
        out.costs.emplace_back(static_cast<std::int32_t>(entry.key), static_cast<std::int32_t>(entry.value));
    // The map's order is its buckets'; a sorted table reads the same from run to run.
    std::sort(out.costs.begin(), out.costs.end());
    out.name = record.name;
    return out;
}

std::vector<RankNodeRecord> RankTreeServices::TreeNodes(std::uint32_t treeId, std::uint32_t displayKey)
{
    Buffer<GameInfoBlock> blocks;
    // A failed script call gives an empty list, which leaves the panel without nodes.
    if (!InvokeScript_0125_004A(static_cast<std::int32_t>(treeId), static_cast<std::int32_t>(displayKey), blocks))
        return {};
    std::vector<RankNodeRecord> nodes;
    for (const GameInfoBlock& block : blocks) nodes.push_back(ReadRankNode(block));
    return nodes;
}

// The default of 0 means no cap, since AvailablePoints applies only a positive one.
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

// The pointer is stored without taking ownership, so the object must outlive its use here. Passing
// null brings the default service back.
void SetRankTreeServices(RankTreeServices* services)
{
    g_rankTreeServices = services;
}
