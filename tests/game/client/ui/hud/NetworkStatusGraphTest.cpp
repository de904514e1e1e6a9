// The network status graph: its state at and around the thresholds, the state switch only on a
// change, the text's values (latency 0 without samples, rates 0 without a duration), the reports
// of a live connection object, the visibility that follows the player's option, and the dormant
// graph's ring and bars.
#include "../blocks/stats/StatViewsFixture.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/ui/hud/NetworkStatusGraph.h"

namespace statviews_test {

// Counts the state switches the graph makes on itself, then passes them on so the real state still
// changes. This works because the graph's own calls go through the virtual SetState.
class CountingGraph final : public NetworkStatusGraph {
public:
    using NetworkStatusGraph::NetworkStatusGraph;
    int setStates = 0;
    void SetState(StateID state) override
    {
        ++setStates;
        NetworkStatusGraph::SetState(state);
    }
};

class NetworkStatusGraphTest : public StatViews {
protected:
    void SetUp() override
    {
        StatViews::SetUp();
        Define({{NetworkStatusGraph::kShownProperty, PropertyType::Bool},
                {NetworkStatusGraph::kMarginProperty, PropertyType::Int}});
    }
    // Builds a graph outside any element world: it has no parent, the caller owns it, and
    // Initialize is called by hand. The default width of 40 gives a ring of 40 columns when no
    // margin is set.
    std::unique_ptr<CountingGraph> Make(std::int32_t width = 40)
    {
        ElementDesc desc = MakeDesc(0x7E00, NetworkStatusGraph::kClassId, 0, 0, width, 20);
        for (StateID state : {NetworkStatusGraph::kGood, NetworkStatusGraph::kWarning, NetworkStatusGraph::kBad}) {
            StateDesc s;
            s.stateId = state;
            desc.AddState(s);
        }
        auto graph = std::make_unique<CountingGraph>(nullptr, desc);
        graph->Initialize();
        return graph;
    }
    // The graph works out the latency as sum divided by count, so 1200 over 2 samples is 600 ms.
    // The rest of the report keeps its default values.
    static ConnectionStats Report(float quality, double latencySum, std::uint16_t count)
    {
        ConnectionStats report;
        report.quality = quality;
        report.latencySum = latencySum;
        report.latencyCount = count;
        return report;
    }
};

TEST_F(NetworkStatusGraphTest, theStateFollowsTheThresholdsExactly)
{
    struct Case {
        float quality;
        double latencySum;
        std::uint16_t count;
        StateID expected;
    };
    // A limit still belongs to the better state: 10 is good and 10.01 a warning, 30 a warning and
    // 30.01 bad. In the last case the bad quality decides, whatever the latency adds.
    const Case cases[] = {
        {0.0f, 0.0, 0, NetworkStatusGraph::kGood},
        {10.0f, 0.0, 0, NetworkStatusGraph::kGood},
        {10.01f, 0.0, 0, NetworkStatusGraph::kWarning},
        {30.0f, 0.0, 0, NetworkStatusGraph::kWarning},
        {30.01f, 0.0, 0, NetworkStatusGraph::kBad},
        {0.0f, 1200.0, 2, NetworkStatusGraph::kGood},    // 600 ms exactly
        {0.0f, 1202.0, 2, NetworkStatusGraph::kWarning}, // 601 ms
        {0.0f, 90000.0, 0, NetworkStatusGraph::kGood},   // no samples: latency 0
        {31.0f, 5000.0, 2, NetworkStatusGraph::kBad},
    };
    for (const Case& c : cases) {
        // A new graph per case, so that no state is left over from the case before.
        auto graph = Make();
        graph->OnStatistics(Report(c.quality, c.latencySum, c.count));
        EXPECT_EQ(graph->GetState(), c.expected) << c.quality << " " << c.latencySum << "/" << c.count;
    }
}

TEST_F(NetworkStatusGraphTest, aReportThatLeavesTheStateAloneDoesNotSetIt)
{
    auto graph = Make();
    // Building the graph may already have set a state, so the count starts afresh here.
    graph->setStates = 0;
    graph->OnStatistics(Report(1.0f, 0.0, 0));
    graph->OnStatistics(Report(2.0f, 10.0, 1));
    // The first good report sets the state once, as a new graph is not yet in it; the second, also
    // good, sets nothing.
    EXPECT_EQ(graph->setStates, 1);
    graph->OnStatistics(Report(20.0f, 0.0, 0));
    graph->OnStatistics(Report(40.0f, 0.0, 0));
    graph->OnStatistics(Report(40.0f, 0.0, 0));
    // One switch to good, one to warning at 20 and one to bad at 40. The repeated 40 adds none.
    EXPECT_EQ(graph->setStates, 3);
    EXPECT_EQ(graph->GetStateChanges(), 3u);
}

TEST_F(NetworkStatusGraphTest, theTextCarriesLatencyLossAndRates)
{
    auto graph = Make();
    ConnectionStats report = Report(0.0f, 90.0, 3);
    report.ratio = 0.25;
    report.firstCounter = 4000;
    // The largest 32-bit value shows how the counter is read: as a signed number it would be -1
    // and the rate negative.
    report.secondCounter = 0xFFFFFFFFu;
    report.duration = 2.0f;
    graph->OnStatistics(report);
    const StringInfo& text = graph->GetText();
    EXPECT_EQ(text.GetToken(), NetworkStatusGraph::kTextToken);
    // Here the variables just have to be present; the numbers of the two rates are checked through
    // the ring below.
    for (std::uint32_t variable : {NetworkStatusGraph::kLatencyVariable, NetworkStatusGraph::kLossVariable,
                                   NetworkStatusGraph::kFirstRateVariable, NetworkStatusGraph::kSecondRateVariable})
        EXPECT_NE(text.FindVariable(variable), nullptr) << std::hex << variable;
    // The rates go to the ring truncated; the unsigned counter is read as unsigned.
    ASSERT_EQ(graph->GetRing().size(), 40u);
    // 4000 over 2 seconds is 2000. The second counter gives 2147483647.5, whose fraction is
    // dropped.
    EXPECT_EQ(graph->GetRing()[0].first, 2000u);
    EXPECT_EQ(graph->GetRing()[0].second, 2147483647u);
    // Without a duration there is nothing to divide by. The report still takes the next column,
    // with both rates 0.
    report.duration = 0.0f;
    graph->OnStatistics(report);
    EXPECT_EQ(graph->GetRing()[1].first, 0u);
    EXPECT_EQ(graph->GetRing()[1].second, 0u);
}

TEST_F(NetworkStatusGraphTest, theGraphRegistersWithTheCurrentConnectionAndHearsItsReports)
{
    {
        // Made while no connection exists, and gone again before one is created.
        auto alone = Make();
        EXPECT_FALSE(alone->IsRegistered());
    }
    // The connection has to exist before the graph is made, because the graph registers itself
    // while being set up.
    ClientNetService connection(false);
    auto graph = Make();
    EXPECT_TRUE(graph->IsRegistered());
    StatsBlock block;
    // 12 lies between the limits 10 and 30, so the warning shows that this field of the block
    // arrives as the report's quality.
    block.lastSample.sinceLastReceive = 12.0f;
    // Called through the listener interface, which is the type the connection's reports are
    // addressed to.
    static_cast<NetStatusListener*>(graph.get())->OnNetStatistics(block);
    EXPECT_EQ(graph->GetState(), NetworkStatusGraph::kWarning);
    // Going, the graph leaves the connection's list (the sanitizer run sees a stale entry).
    graph.reset();
}

TEST_F(NetworkStatusGraphTest, theVisibilityFollowsThePlayersOptionOnTheOptionsNotice)
{
    WorldEntity* player = entities.Make(0x0200000000000071ull);
    entities.SetLocalPlayer(player);
    auto graph = Make();
    // The player does not have the option set yet, and a missing option counts as off.
    EXPECT_FALSE(graph->IsVisible());
    // A player who left the option on sees the graph once bound, before any options notice.
    gameuitest::GameUIEntityWorld::SetBool(player, NetworkStatusGraph::kShownProperty, true);
    // A second, short-lived graph shows that the option is read at set-up; the first graph is
    // still waiting for its notice.
    EXPECT_TRUE(Make()->IsVisible());
    gameuitest::GameUIEntityWorld::SetBool(player, NetworkStatusGraph::kShownProperty, true);
    // The option is written before the notice goes out, since the graph reads it when the notice
    // arrives.
    ECM_Game02::SendNoticeToSource_100000B8(AsNoticeEntity(player));
    EXPECT_TRUE(graph->IsVisible());
    gameuitest::GameUIEntityWorld::SetBool(player, NetworkStatusGraph::kShownProperty, false);
    ECM_Game02::SendNoticeToSource_100000B8(AsNoticeEntity(player));
    EXPECT_FALSE(graph->IsVisible());
}

TEST_F(NetworkStatusGraphTest, theBarLengthHalvesItsValueAndBlendsOnePixelBelowTheCap)
{
    struct Case {
        std::uint32_t value;
        std::int32_t height;
        std::int32_t length;
        bool blended;
        float weight;
    };
    // The lengths fit a whole division by 8 followed by counting halvings. 24 becomes 3, which
    // lies halfway between 2 and 4: length 1, weight 0.5. 15 becomes 1, so its weight is 0 and not
    // 0.875. Below 8 there is no bar, hence -1. 4096 would reach length 9 but is cut to 2 in a
    // height of 6, and a cut bar is not blended.
    const Case cases[] = {
        {7, 20, -1, false, 0.0f}, {8, 20, 0, true, 0.0f},  {15, 20, 0, true, 0.0f},
        {16, 20, 1, true, 0.0f},  {24, 20, 1, true, 0.5f}, {32, 20, 2, true, 0.0f},
        {48, 20, 2, true, 0.5f},  {4096, 6, 2, false, 0.0f}, {4096, 1, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        const NetworkStatusGraph::Bar bar = NetworkStatusGraph::BarFor(c.value, c.height);
        EXPECT_EQ(bar.length, c.length) << c.value << " in " << c.height;
        EXPECT_EQ(bar.blended, c.blended) << c.value << " in " << c.height;
        // The weight has a meaning just for a blended bar, so it is not compared otherwise.
        if (c.blended) {
            EXPECT_FLOAT_EQ(bar.weight, c.weight) << c.value;
        }
    }
}

TEST_F(NetworkStatusGraphTest, theRingTakesOneColumnAReportAndIsDrawnOnlyWhenSwitchedOn)
{
    auto graph = Make(12);
    // The margin counts on both sides: 12 - 2 * 2 leaves 8 columns. It is set before the first
    // sample, which gives the ring its size.
    graph->SetIntProperty(NetworkStatusGraph::kMarginProperty, 2);
    graph->AddSample(100, 200);
    ASSERT_EQ(graph->GetRing().size(), 8u);
    EXPECT_EQ(graph->GetRingHead(), 1u);
    EXPECT_TRUE(graph->GetSurfacePixels().empty());
    // The head goes from 1 through 8 further columns of a ring of 8 and so comes round to 1 again.
    for (int i = 0; i < 8; ++i) graph->AddSample(1, 2);
    EXPECT_EQ(graph->GetRingHead(), 1u);
    // 12 - 2 * 6 leaves no column, so the sample is dropped and the ring keeps its old size.
    graph->SetIntProperty(NetworkStatusGraph::kMarginProperty, 6);
    graph->AddSample(1, 2);
    EXPECT_EQ(graph->GetRing().size(), 8u) << "a width below 1 records nothing";
}

} // namespace statviews_test
