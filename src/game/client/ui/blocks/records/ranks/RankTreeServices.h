// What a rank tree asks of the game scripts and game data: the nodes of a tree, the tree's point
// maximum, whether requirement texts are shown, a node's base rank. Behind one narrow seam so
// tests drive the tree with programmed answers. The nodes come from script 0x0125004A, the one
// call that answers (tree key, display key) with a list of info blocks; nothing names a call for
// the point maximum or the requirement rule, so those defaults answer none and true. Main thread
// only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/records/ranks/RankNodeElement.h"

// One node of a tree as the node query gives it.
struct RankNodeRecord {
    std::uint32_t slotKey = 0;
    std::uint32_t key = 0;
    std::int32_t rank = 0, minimumRank = 0, maximumRank = 0, baseRank = 0;
    std::uint32_t groupKey = 0;
    std::int32_t groupThreshold = 0, treeThreshold = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> costs; // rank, points
    std::vector<RankNodeElement::Link> prerequisites, dependents;
    StringInfo name;
};

class GameInfoBlock;

// A node record from one block of the node query. The block's fields the info-block slots read
// keep their meaning (id, name, current, minimum and maximum rank, the group number); the fields
// they leave free carry the node's own: the second number its slot key, the fourth and fifth of
// the five words its group and tree thresholds, the number map its cost table (rank to points).
// The block names no prerequisite or dependent ranks, so those stay empty.
RankNodeRecord ReadRankNode(const GameInfoBlock& block);

class RankTreeServices {
public:
    virtual ~RankTreeServices() = default;
    virtual std::vector<RankNodeRecord> TreeNodes(std::uint32_t treeId, std::uint32_t displayKey);
    // The tree's point maximum; 0 for no cap.
    virtual std::int32_t PointCap(std::uint32_t treeId);
    virtual bool ShowsRequirements();
};

RankTreeServices& GetRankTreeServices();
// null restores the default.
void SetRankTreeServices(RankTreeServices* services);
