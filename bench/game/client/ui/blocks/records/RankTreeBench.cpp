// A rank tree of 60 nodes in six groups, each node needing three earlier nodes: listing what
// every node still misses (requirement texts, arrows, node states) beside refreshing the nodes'
// records and counts without those texts.
#include <benchmark/benchmark.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/records/ranks/RankNodeElement.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/blocks/records/ranks/RankTreeServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "support/gameui/GameUITestKit.h"

namespace rank_tree_bench {

// BenchTreeServices makes the node records and BenchNodeRecords answers single queries from the
// same vector, so panel and nodes work on one set of data. RankTreeWorld defines the properties,
// describes a panel with its slot list and child nodes, and builds everything in one call. The
// slot list ties each record key to an element id, so records, slots and elements must be numbered
// alike. Each benchmark checks the number of nodes and then times one refresh method.
constexpr int kNodes = 60;
constexpr PropertyID kEarned = 0x10006210, kUsed = 0x10006211, kSlotEntry = 0x10006212;
constexpr std::uint32_t kTree = 0x33, kDisplayKey = 0x44;
constexpr UIElementID kPanelId = 0x7900;

class BenchTreeServices final : public RankTreeServices {
public:
    BenchTreeServices()
    {
        for (int i = 0; i < kNodes; ++i) {
            RankNodeRecord node;
            // Keys start at 1, because QueryRecord below treats 0 as no record.
            node.slotKey = node.key = 1 + i;
            // Alternates 0 and 1, so half of the nodes have a rank.
            node.rank = i % 2;
            node.maximumRank = 3;
            // For i = 37 this gives group 3, group threshold 3 (7 / 2) and tree threshold 9 (37 /
            // 4). Over the whole tree the groups run from 0 to 5, the group thresholds from 0 to 4
            // and the tree thresholds from 0 to 14.
            node.groupKey = i / 10;
            node.groupThreshold = (i % 10) / 2;
            node.treeThreshold = i / 4;
            for (int rank = 1; rank <= 3; ++rank) node.costs.emplace_back(rank, 1);
            // Goes back two, four and six nodes: i = 10, key 11, needs keys 9, 7 and 5. The test
            // drops steps before the first node, so i = 0 and 1 need nothing and the full three
            // start at i = 6. As the steps are even, a node and those it needs have the same rank:
            // 0 for even i, 1 for odd i.
            for (int back = 1; back <= 3; ++back)
                if (i - back * 2 >= 0) node.prerequisites.push_back({static_cast<std::uint32_t>(1 + i - back * 2), 1});
            nodes.push_back(node);
        }
        // Registers only when all nodes are filled in, so no caller can see half a tree.
        SetRankTreeServices(this);
    }
    ~BenchTreeServices() override { SetRankTreeServices(nullptr); }
    // Returns a copy of all nodes and ignores both arguments.
    std::vector<RankNodeRecord> TreeNodes(std::uint32_t, std::uint32_t) override { return nodes; }
    std::vector<RankNodeRecord> nodes;
};

// The record query each node asks again on a refresh, answered from the same nodes.
class BenchNodeRecords final : public InfoBlockServices {
public:
    // Keeps a reference to the vector, which must therefore outlive this object.
    explicit BenchNodeRecords(const std::vector<RankNodeRecord>& nodes) : m_nodes(nodes) { SetInfoBlockServices(this); }
    ~BenchNodeRecords() override { SetInfoBlockServices(nullptr); }
    bool QueryRecord(DID id, std::uint32_t, std::uint32_t, std::int32_t, InfoBlockRecord& out) override
    {
        // Keys are index + 1, so valid ids are 1 to 60. Without the test for 0, the subtraction
        // below would index outside the vector.
        if (id == 0 || id > m_nodes.size()) return false;
        const RankNodeRecord& node = m_nodes[id - 1];
        out.id = node.key;
        out.currentRank = node.rank;
        out.minimumRank = node.minimumRank;
        out.maximumRank = node.maximumRank;
        return true;
    }

private:
    const std::vector<RankNodeRecord>& m_nodes;
};

// The id is stored in the value itself, so callers that also pass a member id to SetMember give
// the same one twice.
PropertyValue Enum(PropertyID id, std::uint32_t value)
{
    PropertyValue out(id);
    out.SetEnum(value);
    return out;
}

struct RankTreeWorld {
    RankTreeWorld()
    {
        MasterProperty* table = MasterProperty::Get();
        // Skips ids that are already defined, because the table is still filled when a second
        // world is made in the same run.
        auto define = [table](PropertyID id, PropertyType type) {
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        };
        for (PropertyID id : {RankTreePanel::kTreeId, RankTreePanel::kDisplayKey, RankTreePanel::kEarnedProperty,
                              RankTreePanel::kUsedProperty, RankTreePanel::kSlotKey, RankTreePanel::kSlotElement})
            define(id, PropertyType::Enum);
        define(RankTreePanel::kSlotList, PropertyType::Array);
        // The struct id for the entries of the slot list; each entry holds a slot key and an
        // element id.
        define(kSlotEntry, PropertyType::Struct);
        for (PropertyID id : {RankTreePanel::kSpent, RankNodeElement::kSpentOnNode, RankNodeElement::kRankValue,
                              RankNodeElement::kQueryRank, RankNodeElement::kArrowSlack, kEarned, kUsed})
            define(id, PropertyType::Int);
        define(RankNodeElement::kRequirementText, PropertyType::StringInfo);
        RegisterGameUIFactories(&ui.World().Manager());
        WorldEntity* player = entities.Make(0x0100000000000009ull);
        entities.SetLocalPlayer(player);
        gameuitest::GameUIEntityWorld::SetInt(player, kEarned, 40);

        ElementDesc desc = uitest::MakeDesc(kPanelId, RankTreePanel::kClassId, 0, 0, 800, 800);
        for (PropertyValue value : {Enum(RankTreePanel::kTreeId, kTree), Enum(RankTreePanel::kDisplayKey, kDisplayKey),
                                    Enum(RankTreePanel::kEarnedProperty, kEarned), Enum(RankTreePanel::kUsedProperty, kUsed)})
            desc.properties.Set(value);
        PropertyValue list(RankTreePanel::kSlotList);
        ElementDesc container = uitest::MakeDesc(RankTreePanel::kNodeContainer, 14, 0, 0, 800, 800);
        for (int i = 0; i < kNodes; ++i) {
            PropertyValue entry(kSlotEntry);
            entry.MakePayloadUnique()->SetMember(RankTreePanel::kSlotKey, Enum(RankTreePanel::kSlotKey, 1 + i));
            // Gives ids 0x7910 to 0x794B. The node element below uses the same expression; if the
            // two drift apart, the entry names an element that does not exist.
            entry.MakePayloadUnique()->SetMember(RankTreePanel::kSlotElement,
                                                 Enum(RankTreePanel::kSlotElement, kPanelId + 0x10 + i));
            list.Append(entry);
            // Ten nodes to a row, 40 apart and 20 wide, so each group fills one row. Some needed
            // nodes lie in the row above: i = 12 needs i = 10 in its own row, and i = 8 and 6 in
            // the previous one.
            ElementDesc node = uitest::MakeDesc(kPanelId + 0x10 + i, RankNodeElement::kClassId, 40 * (i % 10),
                                                40 * (i / 10), 20, 20);
            // The arrows have the same ids in every node and are told apart by their parent. Left
            // and vertical arrows start at -20, outside the node's own box.
            node.AddChild(uitest::MakeDesc(RankNodeElement::kLeftArrow, 14, -20, 5, 20, 4));
            node.AddChild(uitest::MakeDesc(RankNodeElement::kRightArrow, 14, 20, 5, 20, 4));
            node.AddChild(uitest::MakeDesc(RankNodeElement::kVerticalArrow, 14, 8, -20, 4, 20));
            container.AddChild(node);
        }
        // Set only after the loop, when the list holds all its entries; the container likewise
        // joins the panel with its nodes already in it.
        desc.properties.Set(list);
        desc.AddChild(container);
        // Both service objects are members, so they were registered before this constructor body
        // began and can answer while the panel is built.
        panel = dynamic_cast<RankTreePanel*>(ui.World().Build(desc));
    }
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    BenchTreeServices services;
    // Declared after services, whose vector it refers to, so it is created later and destroyed
    // earlier.
    BenchNodeRecords records{services.nodes};
    RankTreePanel* panel = nullptr;
};

void RankTreeRefreshRequirements60(benchmark::State& state)
{
    RankTreeWorld world;
    // A tree with fewer nodes would give a time that looks good but means nothing, and front() in
    // the loop needs at least one node.
    if (world.panel == nullptr || world.panel->GetNodes().size() != kNodes) {
        state.SkipWithError("the tree was not built");
        return;
    }
    for (auto _ : state) {
        world.panel->RefreshRequirements();
        benchmark::DoNotOptimize(world.panel->GetNodes().front()->GetRequirementLines().size());
    }
}

void RankTreeRefreshNodeRecords60(benchmark::State& state)
{
    RankTreeWorld world;
    if (world.panel == nullptr || world.panel->GetNodes().size() != kNodes) {
        state.SkipWithError("the tree was not built");
        return;
    }
    // The same world and the same check as above, so the two times can be compared directly.
    for (auto _ : state) {
        world.panel->RefreshNodeRecords();
        benchmark::DoNotOptimize(world.panel->GetRankCount());
    }
}

BENCHMARK(RankTreeRefreshRequirements60);
BENCHMARK(RankTreeRefreshNodeRecords60);

} // namespace rank_tree_bench
