/*
 * Exercises the rank tree panel and its nodes against programmed services, a simulated local
 * player and a display that notes its calls. A test fills the node records, sets the player's
 * earned and used points and builds a panel, which asks the tree services for its nodes while it
 * is set up. Raising or lowering a node then moves the panel's spent points and rank counts,
 * limited by thresholds, prerequisites, script bounds and the points left. Later property changes
 * and record notices reach the live panel through the player, so the answers to its queries have
 * to be programmed before the change is made.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>
#include <vector>
#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/records/ranks/RankNodeElement.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/blocks/records/ranks/RankTreeServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "InfoBlockTestServices.h"
#include "support/gameui/GameUITestKit.h"

namespace rank_tree_test {

// The panel learns the two point properties from its own description, so these ids only have to
// agree between Build and Points.
constexpr PropertyID kEarned = 0x10006210, kUsed = 0x10006211, kSlotEntry = 0x10006212;
constexpr std::uint32_t kTree = 0x33, kDisplayKey = 0x44;
constexpr UIElementID kPanelId = 0x7600;

void DefineTreeProperty(PropertyID id, PropertyType type)
{
    // Every fixture defines the same ids again, so an id the table already knows is skipped.
    // Without a table nothing is defined.
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

class FakeTreeServices final : public RankTreeServices {
public:
    FakeTreeServices() { SetRankTreeServices(this); }
    ~FakeTreeServices() override { SetRankTreeServices(nullptr); }
    std::vector<RankNodeRecord> TreeNodes(std::uint32_t treeId, std::uint32_t displayKey) override
    {
        // Only the two keys Build writes into the panel's description get the nodes. A panel that
        // swapped them or read the wrong property would come up with an empty tree.
        return treeId == kTree && displayKey == kDisplayKey ? nodes : std::vector<RankNodeRecord>{};
    }
    // A cap of 0 stands for no cap: the points test expects all 10 earned points to count with it.
    std::int32_t PointCap(std::uint32_t) override { return cap; }
    std::vector<RankNodeRecord> nodes;
    std::int32_t cap = 0;
};

class FakeDisplay final : public RankPointsDisplay {
public:
    void Update() override { ++updates; }
    void Reset(bool spent) override { resets.push_back(spent); }
    void SetRankCount(std::uint32_t key, std::int32_t count) override
    {
        // The check sits in the callback, so a count reported under another key fails at the call
        // itself.
        EXPECT_EQ(key, kDisplayKey);
        lastCount = count;
    }
    void GroupChanged(std::uint32_t, std::uint32_t group) override { groups.push_back(group); }
    int updates = 0;
    std::vector<bool> resets;
    // Starts at -1 so that a reported count of 0 can be told from no report.
    std::int32_t lastCount = -1;
    std::vector<std::uint32_t> groups;
};

// A node record: key, group, group and tree thresholds, one point a rank up to the maximum.
RankNodeRecord Node(std::uint32_t key, std::uint32_t group, std::int32_t groupTier, std::int32_t treeTier,
                    std::int32_t maximum = 3)
{
    RankNodeRecord node;
    // The slot key and the record key are the same by default, so node 2 goes to the slot with key
    // 2.
    node.slotKey = key;
    node.key = key;
    node.maximumRank = maximum;
    node.groupKey = group;
    node.groupThreshold = groupTier;
    node.treeThreshold = treeTier;
    // A maximum of 3 gives the costs {1, 1}, {2, 1} and {3, 1}; points spent and ranks gained are
    // therefore equal throughout these tests.
    for (std::int32_t rank = 1; rank <= maximum; ++rank) node.costs.emplace_back(rank, 1);
    return node;
}

struct RankTreeFixture : ::testing::Test {
    // The body runs after all the members are constructed, so the element manager that receives
    // the factories and the entity world that makes the player already exist.
    RankTreeFixture()
    {
        for (PropertyID id : {RankTreePanel::kTreeId, RankTreePanel::kDisplayKey, RankTreePanel::kEarnedProperty,
                              RankTreePanel::kUsedProperty, RankTreePanel::kSlotKey, RankTreePanel::kSlotElement})
            DefineTreeProperty(id, PropertyType::Enum);
        DefineTreeProperty(RankTreePanel::kSlotList, PropertyType::Array);
        DefineTreeProperty(kSlotEntry, PropertyType::Struct);
        for (PropertyID id : {RankTreePanel::kSpent, RankNodeElement::kSpentOnNode, RankNodeElement::kRankValue,
                              RankNodeElement::kQueryRank, RankNodeElement::kArrowSlack, kEarned, kUsed})
            DefineTreeProperty(id, PropertyType::Int);
        DefineTreeProperty(RankNodeElement::kRequirementText, PropertyType::StringInfo);
        controltest::AddControlProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        // Installed before any panel is built, because the panel takes its points from the local
        // player.
        player = entities.Make(0x0100000000000021ull);
        entities.SetLocalPlayer(player);
    }

    static PropertyValue Enum(PropertyID id, std::uint32_t value)
    {
        PropertyValue out(id);
        out.SetEnum(value);
        return out;
    }

    // A panel with `slots` node slots laid out on a row (x = 40 * i), each with its three arrows.
    RankTreePanel* Build(int slots)
    {
        // Each build takes its own block of ids: the first panel is 0x7600 and the second 0x7700.
        // Nodes sit at the base plus 0x10 plus their index, so panels built in one test do not
        // collide.
        m_base = kPanelId + 0x100 * m_built++;
        ElementDesc desc = uitest::MakeDesc(m_base, RankTreePanel::kClassId, 0, 0, 400, 200);
        desc.properties.Set(Enum(RankTreePanel::kTreeId, kTree));
        desc.properties.Set(Enum(RankTreePanel::kDisplayKey, kDisplayKey));
        desc.properties.Set(Enum(RankTreePanel::kEarnedProperty, kEarned));
        desc.properties.Set(Enum(RankTreePanel::kUsedProperty, kUsed));
        PropertyValue list(RankTreePanel::kSlotList);
        ElementDesc container = uitest::MakeDesc(RankTreePanel::kNodeContainer, 14, 0, 0, 400, 200);
        for (int i = 0; i < slots; ++i) {
            PropertyValue entry(kSlotEntry);
            // Slot keys start at 1 while the index starts at 0: in the first panel, key 1 leads to
            // element 0x7610 and key 2 to 0x7611.
            entry.MakePayloadUnique()->SetMember(RankTreePanel::kSlotKey, Enum(RankTreePanel::kSlotKey, 1 + i));
            entry.MakePayloadUnique()->SetMember(RankTreePanel::kSlotElement,
                                                 Enum(RankTreePanel::kSlotElement, m_base + 0x10 + i));
            list.Append(entry);
            // The fourth node is placed 60 lower than the rest, at (120, 60), which gives the
            // arrow test a prerequisite on another row.
            ElementDesc node = uitest::MakeDesc(m_base + 0x10 + i, RankNodeElement::kClassId, 40 * i, i == 3 ? 60 : 0, 20, 20);
            uitest::AddStates(node, {7, 11, 18, 19, RankNodeElement::kAffordable});
            // Nodes are 20 wide and 40 apart, so a left arrow at x = -20 with a width of 20
            // exactly fills the gap to the neighbour.
            const std::tuple<UIElementID, std::int32_t, std::int32_t, std::int32_t, std::int32_t> arrows[] = {
                {RankNodeElement::kLeftArrow, -20, 5, 20, 4},
                {RankNodeElement::kRightArrow, 20, 5, 20, 4},
                {RankNodeElement::kVerticalArrow, 8, -20, 4, 20}};
            for (const auto& [id, x, y, width, height] : arrows) {
                ElementDesc arrow = uitest::MakeDesc(id, 14, x, y, width, height);
                // The arrow test expects 0x10000149 while the prerequisite is missing and
                // 0x100002DB once it is met.
                uitest::AddStates(arrow, {0x100002DB, 0x10000149});
                node.AddChild(arrow);
            }
            container.AddChild(node);
        }
        desc.properties.Set(list);
        desc.AddChild(container);
        // The view-only test reads the visibility of this child.
        desc.AddChild(uitest::MakeDesc(RankTreePanel::kSpendControls, 14, 0, 190, 100, 10));
        auto* panel = dynamic_cast<RankTreePanel*>(ui.World().Build(desc));
        // The display is attached after the build, so the panel sets itself up without one. A test
        // that wants no display has to detach it again.
        if (panel != nullptr) panel->SetPointsDisplay(&display);
        return panel;
    }
    // The index is that of the slot, starting at 0, so NodeAt(panel, 0) is the node with slot key
    // 1. The search goes by the panel's own id and works for any panel of the test, not just the
    // last one built.
    RankNodeElement* NodeAt(RankTreePanel& panel, int index)
    {
        return dynamic_cast<RankNodeElement*>(panel.FindDescendant(panel.GetElementID() + 0x10 + index));
    }
    // The record query answers every node's record as the tree's nodes now stand; a node asks it
    // again itself when the tree refreshes.
    void AnswerRequeries()
    {
        for (const RankNodeRecord& node : services.nodes) {
            // Indexing creates the record on first use and overwrites it afterwards, so the helper
            // can be called again after the nodes change.
            InfoBlockRecord& record = scripts.records[node.key];
            record.id = node.key;
            record.currentRank = node.rank;
            record.minimumRank = node.minimumRank;
            record.maximumRank = node.maximumRank;
        }
    }
    // Counts everything since the list was last cleared. Tests clear scripts.queries just before
    // the step they measure, because building and raising ranks may query too.
    std::size_t Requeries() const { return scripts.queries.size(); }
    void Points(std::int32_t earned, std::int32_t used)
    {
        // A failed assertion here leaves only this helper, and the calling test goes on. The tests
        // call it before building the panel under test, which then starts with these values.
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kEarned, earned));
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kUsed, used));
    }

    // Declared first and therefore destroyed last, after the entities and elements.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeTreeServices services;
    infoblocktest::ProgrammedInfoBlockServices scripts;
    FakeDisplay display;
    WorldEntity* player = nullptr;
    UIElementID m_base = 0;
    int m_built = 0;
};

} // namespace rank_tree_test

using namespace rank_tree_test;

TEST_F(RankTreeFixture, theTreeAndNodeClassesAreBuiltAndAnswerTheirIds)
{
    // Each class is paired with the full set of numbers it must accept. The probes below include
    // numbers outside the set, so an element that answers to too many classes fails as well.
    const std::pair<std::uint32_t, std::set<std::uint32_t>> cases[] = {
        {RankTreePanel::kClassId, {RankTreePanel::kClassId, 14}},
        {RankNodeElement::kClassId, {RankNodeElement::kClassId, RankNodeElement::kInfoBlockClass, 9, 16, 3}}};
    UIElementID next = 0x7700;
    for (const auto& [id, accepted] : cases) {
        const GameUIClassRow* row = FindGameUIClassRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->standIn);
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, id, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr);
        for (std::uint32_t probe : {0u, 3u, 9u, 14u, 16u, 0x1000004Fu, 0x100001D6u, 0x100001D7u})
            EXPECT_EQ(element->IsA(probe) == element, accepted.count(probe) != 0) << std::hex << id << " " << probe;
    }
}

TEST_F(RankTreeFixture, availablePointsAreTheEarnedOnesUpToTheCapLessTheUsedOnes)
{
    struct Case {
        std::int32_t cap, earned, used, available;
    };
    // With a cap of 5, 10 earned and 3 used points leave min(10, 5) - 3 = 2. A cap of 20 is above
    // the earned points and changes nothing, and 2 earned with 5 used gives 0 rather than -3.
    const Case cases[] = {{0, 10, 3, 7}, {5, 10, 3, 2}, {20, 10, 3, 7}, {0, 2, 5, 0}};
    for (const Case& c : cases) {
        services.cap = c.cap;
        Points(c.earned, c.used);
        // A new panel for each case, so it takes the cap and the points from the start.
        RankTreePanel* panel = Build(1);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetPointCap(), c.cap);
        EXPECT_EQ(panel->AvailablePoints(), c.available) << c.cap << " " << c.earned << " " << c.used;
    }
    // Points still hang on the old player, so the 0 comes from there being no local player to
    // read.
    entities.SetLocalPlayer(nullptr);
    RankTreePanel* panel = Build(1);
    EXPECT_EQ(panel->AvailablePoints(), 0) << "no local player";
}

TEST_F(RankTreeFixture, nodesComeFromTheTreeQueryAndTheSurplusIsNotShown)
{
    // Two slots are built, with keys 1 and 2, so the third node finds no slot and must be dropped
    // without disturbing the others.
    services.nodes = {Node(1, 7, 0, 0), Node(2, 7, 0, 0), Node(9, 7, 0, 0)};
    services.nodes[2].slotKey = 9; // no such slot
    Points(5, 0);
    RankTreePanel* panel = Build(2);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetNodes().size(), 2u);
    EXPECT_EQ(panel->FindNode(1), NodeAt(*panel, 0));
    EXPECT_EQ(panel->FindNode(9), nullptr);
    EXPECT_TRUE(NodeAt(*panel, 1)->IsVisible());
    // Five points cover the cost of 1, and nothing else holds the node back.
    EXPECT_EQ(NodeAt(*panel, 0)->GetState(), RankNodeElement::kAffordable);
}

// A node query block: the slot fields keep their meaning, the free ones carry the node's slot,
// thresholds and costs, and a mix-up of any two shows here.
TEST(RankNodeBlock, aQueryBlockGivesTheNodeItsSlotRanksThresholdsAndSortedCosts)
{
    GameInfoBlock block;
    block.dataId1 = 0x70000011;
    block.words1[0] = 1;
    block.words1[1] = 4;
    // words2 holds, in order, the rank, minimum rank, maximum rank, group threshold and tree
    // threshold. The neighbouring values differ, so a shifted index shows up in the expectations.
    block.words2[0] = 2;
    block.words2[1] = 1;
    block.words2[2] = 5;
    block.words2[3] = 3;
    block.words2[4] = 8;
    block.word4 = 6;
    // Entered in the order 3, 1, 2, so the ascending costs expected below can only come from
    // sorting by rank.
    block.numberMap.Set(3, 30);
    block.numberMap.Set(1, 10);
    block.numberMap.Set(2, 20);
    block.text1.SetLiteral(RefWString(u"Swift"), false);
    const RankNodeRecord node = ReadRankNode(block);
    EXPECT_EQ(node.slotKey, 4u);
    EXPECT_EQ(node.key, 0x70000011u);
    EXPECT_EQ(std::tuple(node.rank, node.minimumRank, node.maximumRank), std::tuple(2, 1, 5));
    EXPECT_EQ(node.groupKey, 6u);
    EXPECT_EQ(std::pair(node.groupThreshold, node.treeThreshold), std::pair(3, 8));
    const std::vector<std::pair<std::int32_t, std::int32_t>> costs = {{1, 10}, {2, 20}, {3, 30}};
    EXPECT_EQ(node.costs, costs);
    EXPECT_TRUE(node.prerequisites.empty());
    EXPECT_TRUE(node.dependents.empty());
    // The base rank stays 0 although the block gives a current rank of 2; reading the block does
    // not set it.
    EXPECT_EQ(node.baseRank, 0);
    EXPECT_TRUE(node.name.IsLiteral());
}

TEST_F(RankTreeFixture, spendingNeedsAPointsDisplayAndEnoughPoints)
{
    services.nodes = {Node(1, 7, 0, 0)};
    Points(2, 0);
    RankTreePanel* panel = Build(1);
    RankNodeElement& node = *NodeAt(*panel, 0);
    // With a zero rank, two points and no thresholds, the missing display is the only thing left
    // to refuse the rank.
    panel->SetPointsDisplay(nullptr);
    EXPECT_FALSE(node.RankUp());
    EXPECT_EQ(node.GetRank(), 0);
    panel->SetPointsDisplay(&display);
    EXPECT_TRUE(node.RankUp());
    EXPECT_TRUE(node.RankUp());
    EXPECT_EQ(panel->SpentPoints(), 2);
    EXPECT_EQ(panel->GetRankCount(), 2);
    EXPECT_EQ(panel->GroupPoints(7), 2);
    // Points and ranks agree only because each rank costs one point.
    EXPECT_EQ(panel->GroupRanks(7), 2);
    EXPECT_EQ(node.SpentPoints(), 2);
    EXPECT_EQ(display.lastCount, 2);
    // The node stands at 2 of 3 ranks, so this refusal comes from the points and not from the
    // maximum.
    EXPECT_FALSE(node.RankUp()) << "no points left";
    EXPECT_EQ(node.GetRank(), 2);

    // Taking a rank back has to undo the panel's totals as well as the group's.
    EXPECT_TRUE(node.RankDown());
    EXPECT_EQ(panel->SpentPoints(), 1);
    EXPECT_EQ(panel->GroupRanks(7), 1);
    EXPECT_TRUE(node.RankDown());
    EXPECT_FALSE(node.RankDown()) << "nothing spent on the node";
    EXPECT_EQ(node.GetRank(), 0);
}

TEST_F(RankTreeFixture, aRankAtTheMaximumIsNotRaisedAndOneAtTheMinimumNotLowered)
{
    // Rank, minimum and maximum are all 1, so the node can move neither way.
    RankNodeRecord top = Node(1, 7, 0, 0, 1);
    top.rank = 1;
    top.minimumRank = 1;
    services.nodes = {top};
    Points(5, 0);
    RankTreePanel* panel = Build(1);
    RankNodeElement& node = *NodeAt(*panel, 0);
    EXPECT_FALSE(node.RankUp());
    // Marks a point as spent on the node, so that RankDown cannot be refused for lack of one and
    // the minimum has to stop it.
    node.SetIntProperty(RankNodeElement::kSpentOnNode, 1);
    EXPECT_FALSE(node.RankDown());
    EXPECT_EQ(node.GetRank(), 1);
    // The property set above belongs to the node alone and does not enter the panel's total.
    EXPECT_EQ(panel->SpentPoints(), 0);
}

TEST_F(RankTreeFixture, aRankIsNotTakenBackWhenAHigherTierOrADependentWouldFallShort)
{
    // Node 1 is the lower tier; node 2 needs 2 ranks below it in its group (or tree), node 3
    // depends on rank 1 of node 1.
    struct Case {
        const char* what;
        std::int32_t groupTier, treeTier;
        bool dependent;
    };
    // Each case uses one kind of hold and leaves the other two off, so a check that is missing
    // cannot hide behind another.
    const Case cases[] = {{"group tier", 2, 0, false}, {"tree tier", 0, 2, false}, {"dependent", 0, 0, true}};
    for (const Case& c : cases) {
        RankNodeRecord low = Node(1, 7, 0, 0), high = Node(2, 7, c.groupTier, c.treeTier);
        // The pair is the dependent's key and the rank it needs here: node 2, once raised, needs
        // node 1 at rank 2, so going from 2 to 1 must be refused.
        if (c.dependent) low.dependents = {{2, 2}};
        services.nodes = {low, high};
        Points(10, 0);
        RankTreePanel* panel = Build(2);
        RankNodeElement& lower = *NodeAt(*panel, 0);
        RankNodeElement& higher = *NodeAt(*panel, 1);
        ASSERT_TRUE(lower.RankUp());
        ASSERT_TRUE(lower.RankUp());
        // With a threshold of 2 this rank is open only because the lower node was raised twice
        // first.
        ASSERT_TRUE(higher.RankUp()) << c.what;
        EXPECT_FALSE(panel->CanRefund(lower)) << c.what;
        EXPECT_FALSE(lower.RankDown()) << c.what;
        EXPECT_EQ(lower.GetRank(), 2);
        // The order matters: the higher node has to be back at rank 0 before the lower one is
        // free.
        EXPECT_TRUE(higher.RankDown()) << c.what;
        EXPECT_TRUE(lower.RankDown()) << c.what << ": free once the higher node is back at 0";
    }
}

TEST_F(RankTreeFixture, requirementsListWhatANodeMissesAndPointArrowsAtItsPrerequisites)
{
    // The second node needs 2 ranks in group 7, the third 1 rank anywhere in the tree, and the
    // fourth only rank 1 of the first node.
    RankNodeRecord first = Node(1, 7, 0, 0), second = Node(2, 7, 2, 0), third = Node(3, 8, 0, 1), fourth = Node(4, 8, 0, 0);
    second.prerequisites = {{1, 1}, {99, 5}}; // the second names no node and is ignored
    fourth.prerequisites = {{1, 1}};
    services.nodes = {first, second, third, fourth};
    Points(10, 0);
    RankTreePanel* panel = Build(4);
    RankNodeElement& a = *NodeAt(*panel, 0);
    RankNodeElement& b = *NodeAt(*panel, 1);
    RankNodeElement& c = *NodeAt(*panel, 2);
    RankNodeElement& d = *NodeAt(*panel, 3);
    std::vector<std::uint32_t> tokens;
    // The tokens are compared in order: the group line, then the header of the prerequisites, then
    // one line for the single prerequisite that names a node.
    for (const StringInfo& line : b.GetRequirementLines()) tokens.push_back(line.GetToken());
    EXPECT_EQ(tokens, (std::vector<std::uint32_t>{RankTreePanel::kGroupToken, RankTreePanel::kPrerequisiteHeader,
                                                  RankTreePanel::kPrerequisiteToken}));
    const auto* missing =
        dynamic_cast<const IntVariable*>(b.GetRequirementLines()[0].FindVariable(RankTreePanel::kMissingVariable));
    ASSERT_NE(missing, nullptr);
    // The threshold is 2 and group 7 has no ranks yet, so 2 are missing.
    EXPECT_EQ(missing->value, 2);
    ASSERT_EQ(c.GetRequirementLines().size(), 1u);
    EXPECT_EQ(c.GetRequirementLines()[0].GetToken(), RankTreePanel::kTreeToken);
    EXPECT_TRUE(a.GetRequirementLines().empty());
    EXPECT_EQ(b.GetState(), RankNodeElement::kUnavailable);
    EXPECT_FALSE(b.RankUp());

    // b lies right of a on the same row: its left arrow spans the gap (40 - 20 wide + 0 slack).
    UIElement* left = b.FindDescendant(RankNodeElement::kLeftArrow);
    EXPECT_TRUE(left->IsVisible());
    EXPECT_EQ(left->GetWidth(), 20);
    EXPECT_EQ(left->GetState(), StateID{0x10000149});
    EXPECT_FALSE(b.FindDescendant(RankNodeElement::kRightArrow)->IsVisible());
    // d lies lower than a: the vertical arrow.
    EXPECT_TRUE(d.FindDescendant(RankNodeElement::kVerticalArrow)->IsVisible());
    // The fourth node's top is at 60 and the first node's bottom at 20, so the arrow is stretched
    // from its built height of 20 to 40.
    EXPECT_EQ(d.FindDescendant(RankNodeElement::kVerticalArrow)->GetHeight(), 40);

    // The first rank meets the prerequisite and the tree threshold of 1; the second is needed for
    // the group threshold of 2.
    ASSERT_TRUE(a.RankUp());
    ASSERT_TRUE(a.RankUp());
    EXPECT_TRUE(b.GetRequirementLines().empty());
    EXPECT_EQ(left->GetState(), StateID{0x100002DB});
    EXPECT_EQ(b.GetState(), RankNodeElement::kAffordable);
    EXPECT_TRUE(c.GetRequirementLines().empty()) << "two ranks in the tree";

    // The second node has just become affordable, so only the view-only mode can make it
    // unavailable.
    panel->SetViewOnly(true);
    EXPECT_EQ(b.GetState(), RankNodeElement::kUnavailable);
    EXPECT_FALSE(panel->FindDescendant(RankTreePanel::kSpendControls)->IsVisible());
    panel->SetViewOnly(false);
    // The first node has no requirements and a free rank, which leaves the lock as the cause.
    panel->SetLocked(true);
    EXPECT_EQ(a.GetState(), RankNodeElement::kUnavailable);
    panel->SetLocked(false);
    EXPECT_TRUE(panel->FindDescendant(RankTreePanel::kSpendControls)->IsVisible());
}

TEST_F(RankTreeFixture, aChangeOfTheUsedPointsRequeriesEveryNodeAndGivesBackWhatTheRecordNowCounts)
{
    services.nodes = {Node(1, 7, 0, 0), Node(2, 7, 0, 0)};
    Points(5, 0);
    RankTreePanel* panel = Build(2);
    ASSERT_TRUE(NodeAt(*panel, 0)->RankUp());
    EXPECT_EQ(panel->SpentPoints(), 1);
    // Drops what the build and the raised rank asked, so the count below covers only the property
    // change.
    scripts.queries.clear();
    services.nodes[0].rank = 1; // the server took the rank
    // The answers must be in place first, because setting the property runs the queries before the
    // call returns.
    AnswerRequeries();
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kUsed, 1));
    // One query for each of the two nodes, including the one whose rank did not change.
    EXPECT_EQ(Requeries(), 2u);
    EXPECT_EQ(panel->SpentPoints(), 0) << "the spent point is the used one now";
    EXPECT_EQ(NodeAt(*panel, 0)->GetRank(), 1);
    // 5 earned less 1 used. The point must not also remain as a spent one, or it would be counted
    // twice.
    EXPECT_EQ(panel->AvailablePoints(), 4);
    EXPECT_EQ(panel->GetRankCount(), 1);
    scripts.queries.clear();
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kEarned, 6));
    EXPECT_EQ(Requeries(), 2u);
}

TEST_F(RankTreeFixture, aUsedPointsValueThatArrivesAfterTheTreeFollowsThePlayerCountsAsAChange)
{
    services.nodes = {Node(1, 7, 0, 0), Node(2, 7, 0, 0)};
    // The points are deliberately not set before this build, so the player has no used-points
    // value yet when the panel starts to follow it.
    RankTreePanel* panel = Build(2);
    ASSERT_NE(panel, nullptr);
    scripts.queries.clear();
    AnswerRequeries();
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kUsed, 1));
    EXPECT_EQ(Requeries(), 2u);
}

TEST_F(RankTreeFixture, theScriptsBoundsAndPermissionGateRanksAndAFreshRecordTakesBackWhatWasSpent)
{
    services.nodes = {Node(1, 7, 0, 0, 3)};
    Points(5, 0);
    RankTreePanel* panel = Build(1);
    RankNodeElement& node = *NodeAt(*panel, 0);
    scripts.refusedRankChanges = {1};
    EXPECT_FALSE(node.RankUp()) << "the scripts refuse";
    scripts.refusedRankChanges.clear();
    // The record allows 3 ranks, but the scripts' bounds of 0 to 1 are the tighter limit.
    scripts.bounds[1] = {0, 1};
    EXPECT_TRUE(node.RankUp());
    EXPECT_FALSE(node.RankUp()) << "the scripts' maximum is 1";
    EXPECT_EQ(panel->SpentPoints(), 1);

    // The player's block notice says the node stands at rank 0 again: the point spent comes back.
    // A notice about another record, or one without a block, leaves the node alone.
    GameInfoBlock fresh;
    // This block names record 2 and keeps a rank of 0; were it taken for node 1, the rank would
    // drop and the check below would fail.
    fresh.dataId1 = 2;
    fresh.words2[2] = 3;
    ECM_Game14::SendNoticeToSource_1000020B(AsNoticeEntity(player), &fresh);
    ECM_Game14::SendNoticeToSource_1000020B(AsNoticeEntity(player), nullptr);
    EXPECT_EQ(node.GetRank(), 1) << "another record's notice";
    EXPECT_EQ(panel->SpentPoints(), 1);
    fresh.dataId1 = 1;
    // These two values come back as the second and third parts of the last recorded query, which
    // is how the test sees that the node took over the new keys.
    fresh.dataId6 = 0x70000200;
    fresh.word4 = 4;
    ECM_Game14::SendNoticeToSource_1000020B(AsNoticeEntity(player), &fresh);
    EXPECT_EQ(node.GetRank(), 0);
    EXPECT_EQ(panel->SpentPoints(), 0);
    // Starts at -1, so a read that leaves it untouched cannot pass for 0.
    std::int32_t onNode = -1;
    EXPECT_TRUE(node.GetIntProperty(RankNodeElement::kSpentOnNode, onNode));
    EXPECT_EQ(onNode, 0);
    // The record's keys are the node's query keys from now on.
    scripts.bounds.clear();
    // Possible again because the bounds are gone and the notice's block gave a maximum of 3.
    ASSERT_TRUE(node.RankUp());
    EXPECT_EQ(std::get<1>(scripts.queries.back()), 0x70000200u);
    EXPECT_EQ(std::get<2>(scripts.queries.back()), 4u);
}

TEST_F(RankTreeFixture, theOverlayShowsTheRankOrTheFullTextAtTheMaximum)
{
    // The fixture does not define this property, and the node finds its overlay child through it.
    DefineTreeProperty(InfoBlockSlotElement::kOverlayChild, PropertyType::Enum);
    ElementDesc desc = uitest::MakeDesc(0x7780, RankNodeElement::kClassId, 0, 0, 20, 20);
    desc.properties.Set(Enum(InfoBlockSlotElement::kOverlayChild, 0x7781));
    desc.AddChild(uitest::MakeDesc(0x7781, 16, 0, 0, 20, 8));
    auto* node = dynamic_cast<RankNodeElement*>(ui.World().Build(desc));
    ASSERT_NE(node, nullptr);
    // The rank texts: "rank of points" and "points (full)". (They outlive the elements that
    // hold texts of their tables.)
    static stringtable_test::FakeServices texts;
    static LanguageGrammar english;
    stringtable_test::FillEnglish(english);
    texts.grammar = &english;
    SetStringTableServices(&texts);
    LanguageGrammar::Install(&english);
    constexpr std::uint32_t kRankTable = 0x25000012;
    texts.mapped[RankNodeElement::kRankTextTable] = kRankTable;
    StringTableEntry& partialText = texts.Table(kRankTable).AddEntry(RankNodeElement::kRankToken);
    // Pieces and variables alternate: an empty piece, the rank, " of " and the points, so rank 1
    // of 3 reads "1 of 3".
    for (const char16_t* piece : {u"", u" of "}) partialText.pieces.Add(RefWString(piece));
    for (std::uint32_t hash : {RankNodeElement::kRankVariable, RankNodeElement::kPointsVariable})
        partialText.variableHashes.Add(hash);
    StringTableEntry& fullText = texts.Table(kRankTable).AddEntry(RankNodeElement::kRankFullToken);
    // Here the points are the only variable, placed between the empty piece and " (full)", which
    // gives "3 (full)".
    for (const char16_t* piece : {u"", u" (full)"}) fullText.pieces.Add(RefWString(piece));
    fullText.variableHashes.Add(RankNodeElement::kPointsVariable);

    // The last three numbers are the rank, the minimum and the maximum.
    node->SetRecord(0x33, 1, 0, 3);
    auto* overlay = dynamic_cast<UIElement_Text*>(node->GetOverlayImage());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(std::u16string(overlay->GetText().GetView()), u"1 of 3");
    EXPECT_TRUE(overlay->GetTooltipText().IsEmpty()) << "the rank went to the overlay's tooltip";
    // The rank now equals the maximum, which switches to the other text.
    node->SetRecord(0x33, 3, 0, 3);
    EXPECT_EQ(std::u16string(overlay->GetText().GetView()), u"3 (full)");
    // The grammar and the texts are static and survive the test, so they are withdrawn here and do
    // not answer for later tests.
    LanguageGrammar::Uninstall();
    SetStringTableServices(nullptr);
}
