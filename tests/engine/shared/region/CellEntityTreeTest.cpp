/*
 * Builds cell entity trees by hand, writes them to bytes, reads them back and compares structure,
 * visiting order and collected entities. Nodes are linked through raw first, second and parent
 * pointers, and releasing the tree frees them. The last case uses a chain deep enough to rule out
 * one stack frame per level.
 */
#include "engine/shared/region/CellEntityTree.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DataIDSet.h"

namespace {

using namespace regiontest;

// Makes a detached node whose payload points back at it. The word also goes into the PDID, so word
// 4 gives 0x70000004 and both the walk and the collected entities can be traced to their node.
CellEntityNode* NodeWith(std::uint32_t word)
{
    auto* node = new CellEntityNode();
    node->payload = std::make_unique<CellEntityPayload>();
    node->payload->node = node;
    node->payload->word = word;
    node->payload->entity.desc.PDID = 0x70000000 + word;
    return node;
}

TEST(CellEntityTree, anEmptyTreeIsOneByteAfterTheHeader)
{
    auto* tree = new CellEntityTree();
    tree->SetDID(0x0E100001);
    EXPECT_BYTES_EQ(HexBytes("0100100E 00"), Write(*tree));
    tree->Release();
}

TEST(CellEntityTree, flagsNameThePartsAndTheWalkTakesTheSecondSubtreeFirst)
{
    auto* tree = new CellEntityTree();
    tree->root = NodeWith(1);
    tree->root->first = NodeWith(2);
    // Linking a child does not set its parent, so each link made by hand needs both assignments.
    tree->root->first->parent = tree->root;
    auto* onlySecond = new CellEntityNode(); // no payload, only a second child
    onlySecond->parent = tree->root;
    onlySecond->second = NodeWith(4);
    onlySecond->second->parent = onlySecond;
    tree->root->second = onlySecond;
    const Bytes bytes = Write(*tree);
    auto* back = new CellEntityTree();
    ASSERT_TRUE(Read(bytes, *back));
    std::vector<std::uint32_t> order;
    back->Walk([&order](const CellEntityPayload& p) { order.push_back(p.word); });
    // The root comes first, then its second subtree, where the node without a payload is passed
    // over and 4 is reported, and last the first child, 2.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 4, 2}));
    ASSERT_NE(back->root->second, nullptr);
    EXPECT_EQ(back->root->second->payload, nullptr);
    EXPECT_EQ(back->root->second->first, nullptr);
    EXPECT_EQ(back->root->second->parent, back->root);
    EXPECT_EQ(back->root->first->payload->node, back->root->first);
    EXPECT_BYTES_EQ(bytes, Write(*back));
    std::vector<LocatedEntityDesc> entities;
    back->CollectEntities(entities);
    ASSERT_EQ(entities.size(), 3u);
    // Entities are collected in walk order, so word 2 is last here as well.
    EXPECT_EQ(entities[2].desc.PDID, 0x70000002u);
    DataIDSet set;
    back->CollectDependencies(set);
    // The payload's PDID is reported as a dependency, even from a node under a parent without a
    // payload.
    EXPECT_TRUE(set.Contains(DataID(0x70000004, 0)));
    tree->Release();
    back->Release();
}

TEST(CellEntityTree, aVeryDeepTreeIsReadAndFreedWithoutRecursion)
{
    auto* tree = new CellEntityTree();
    tree->root = new CellEntityNode();
    CellEntityNode* tail = tree->root;
    // At 200000 levels, a recursive write, read, walk or release would be likely to run out of
    // stack.
    for (int i = 0; i < 200000; ++i) {
        tail->first = new CellEntityNode();
        tail->first->parent = tail;
        tail = tail->first;
    }
    // Only the deepest node has a payload, so the walk finds 9 only if it gets to the very end of
    // the chain.
    tail->payload = std::make_unique<CellEntityPayload>();
    tail->payload->word = 9;
    const Bytes bytes = Write(*tree);
    tree->Release();
    auto* back = new CellEntityTree();
    ASSERT_TRUE(Read(bytes, *back));
    std::uint32_t found = 0;
    back->Walk([&found](const CellEntityPayload& p) { found = p.word; });
    EXPECT_EQ(found, 9u);
    back->Release();
    // Cut short: the read fails and what was built is freed.
    auto* cut = new CellEntityTree();
    EXPECT_FALSE(Read(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)), *cut));
    cut->Release();
}

} // namespace
