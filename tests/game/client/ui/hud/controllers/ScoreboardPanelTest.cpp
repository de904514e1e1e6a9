// The scoreboard: the result indicator and the action button following the state record, the
// pop-up on entering state 3 only, the change lists merged into rows with a change notice of
// exactly their value ids, the reset and close notices, the countdown, and a missing table.
#include "../../blocks/stats/StatViewsFixture.h"

#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/hud/controllers/ScoreboardPanel.h"
#include "game/client/ui/hud/controllers/ScoreboardSource.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

namespace statviews_test {
namespace scoreboard {

using P = ScoreboardPanel;

namespace {

// The panel's script hooks are plain function pointers and cannot capture a fixture, so the key
// they return and the count of actions are kept in globals, which SetUp resets.
std::uint32_t g_playerKey = 0;
int g_actions = 0;
// The entity is ignored: the tests choose the player's key directly through g_playerKey.
std::uint32_t TestPlayerKey(const WorldEntity*)
{
    return g_playerKey;
}
void TestAction()
{
    ++g_actions;
}
bool TwoColumns(std::vector<DID>& keys)
{
    keys = {0x78000301, 0x78000302};
    return true;
}
// Leaves the list untouched and reports failure, which the last test uses to get a source that is
// not ready.
bool NoColumns(std::vector<DID>&)
{
    return false;
}

// Listens to the change notice the source sends after merging a list, so a test can compare what
// was announced with what was stored.
class ChangeWatcher final : public ECM_Game91 {
public:
    ChangeWatcher() { ECM_Game91::Subscribe(ECM_Game91::kId_10000468, this); }
    // Detaches before the object goes away, so no later notice is sent to a destroyed watcher.
    ~ChangeWatcher() override { DetachAll(); }
    void RecvNotice_10000468(std::uint32_t, NoticeObject* changes) override
    {
        // The list is copied so that it can be checked after the notice has ended. Each notice
        // replaces the one before, so seen holds only the latest.
        seen = *static_cast<const StatTableChangeList*>(changes);
    }
    StatTableChangeList seen;
};

} // namespace

class ScoreboardRoot final : public UIMainFramework {
public:
    ScoreboardRoot(UIWorld& world, bool withTable) : m_world(world), m_withTable(withTable) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey || id != P::kRoot) return nullptr;
        ElementDesc root = MakeDesc(P::kRoot, 14, 0, 0, 400, 300);
        // The table is the only optional child. Without it the panel has nothing to attach a
        // source to, while its other elements stay usable.
        if (m_withTable) root.AddChild(MakeDesc(P::kTable, P::kTableClass, 0, 0, 400, 200));
        ElementDesc indicator = MakeDesc(P::kIndicator, 16, 0, 200, 40, 20);
        // Only the three result looks are added; kNoResult has no state description here.
        for (StateID id : {P::kWon, P::kLost, P::kUndecided}) {
            StateDesc s;
            s.stateId = id;
            indicator.AddState(s);
        }
        root.AddChild(indicator);
        root.AddChild(MakeDesc(P::kCountdown, P::kCountdownClass, 40, 200, 60, 20));
        root.AddChild(MakeDesc(P::kClose, 9, 380, 0, 20, 20));
        root.AddChild(MakeDesc(P::kAction, 9, 300, 260, 80, 20));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
    bool m_withTable;
};

class ScoreboardPanelTest : public StatViews {
protected:
    void SetUp() override
    {
        StatViews::SetUp();
        controltest::AddControlProperties();
        Define({{gameuiprop::kDisabled, PropertyType::Bool}, {P::kHideCountdown, PropertyType::Bool},
                {0x7E01, PropertyType::Int}, {0x7E02, PropertyType::Int}});
        g_playerKey = 0;
        g_actions = 0;
        // The address of a fixture member is stored class-wide, so TearDown has to set it back to
        // null before the fixture is destroyed.
        P::SetScripts(&scripts);
        // Set before any test constructs a panel, so that the panel's source finds its columns and
        // reports itself ready.
        ScoreboardSource::SetColumnSource(&TwoColumns);
        player = entities.Make(0x0200000000000075ull);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override
    {
        P::SetScripts(nullptr);
        ScoreboardSource::SetColumnSource(nullptr);
        StatViews::TearDown();
    }
    // word1 carries the state and word2 the key compared with the player's; the record's other
    // fields keep their defaults.
    static GameRecord3346 Record(std::uint32_t state, std::uint32_t key)
    {
        GameRecord3346 record;
        record.word1 = state;
        record.word2 = key;
        return record;
    }
    static bool ActionDisabled(P& panel) { return IsElementDisabled(panel.GetElement()->FindDescendant(P::kAction)); }
    StateID Indicator(P& panel) { return panel.GetElement()->FindDescendant(P::kIndicator)->GetState(); }

    P::Scripts scripts{&TestPlayerKey, &TestAction};
    ScoreboardRoot root{world, true};
    WorldEntity* player = nullptr;
};

TEST(ScoreboardIndicator, followsTheStateAndTheKey)
{
    struct Case {
        std::uint32_t state, key, playerKey;
        StateID look;
    };
    // Below state 3 equal keys mean nothing, so {2, 7, 7} has no result. In state 3 a key of 0 is
    // tested before equality: {3, 0, 0} is undecided although both keys are 0. Only then do equal
    // keys win and different ones lose.
    for (const Case c : {Case{0, 7, 7, P::kNoResult}, Case{2, 7, 7, P::kNoResult}, Case{3, 0, 0, P::kUndecided},
                         Case{3, 0, 5, P::kUndecided}, Case{3, 7, 7, P::kWon}, Case{3, 7, 8, P::kLost}}) {
        GameRecord3346 record;
        record.word1 = c.state;
        record.word2 = c.key;
        EXPECT_EQ(P::IndicatorState(record, c.playerKey), c.look) << c.state << " " << c.key << " " << c.playerKey;
    }
}

TEST_F(ScoreboardPanelTest, enteringTheResultStateShowsThePanelOnceAndEnablesTheAction)
{
    P panel(&root);
    ASSERT_NE(panel.GetSource(), nullptr);
    EXPECT_TRUE(panel.GetSource()->IsReady());
    EXPECT_EQ(panel.GetStateRecord().time1, -1.0);
    g_playerKey = 7;
    // State 1 comes first, so that the next record is a change into state 3. The key already
    // matches the player's, which shows that a match alone neither opens the panel nor enables the
    // action.
    panel.OnStateRecord(Record(1, 7));
    EXPECT_FALSE(panel.IsShown());
    EXPECT_TRUE(ActionDisabled(panel));
    panel.OnStateRecord(Record(3, 7));
    EXPECT_TRUE(panel.IsShown()) << "entering state 3 pops the panel up";
    EXPECT_EQ(Indicator(panel), P::kWon);
    EXPECT_FALSE(ActionDisabled(panel));
    UIMessage click;
    click.type = P::kClickMessage;
    click.targetId = P::kAction;
    click.target = panel.GetElement()->FindDescendant(P::kAction);
    panel.HandleMessage(click);
    EXPECT_EQ(g_actions, 1);
    click.targetId = P::kClose;
    click.target = panel.GetElement()->FindDescendant(P::kClose);
    panel.HandleMessage(click);
    EXPECT_FALSE(panel.IsShown());
    // The state stays 3 and only the key changes, from 7 to 8 against a player key of 7. The
    // closed panel must stay closed, yet its indicator still moves from won to lost.
    panel.OnStateRecord(Record(3, 8));
    EXPECT_FALSE(panel.IsShown()) << "a second state 3 record does not show it again";
    EXPECT_EQ(Indicator(panel), P::kLost);
    panel.OnStateRecord(Record(3, 0));
    EXPECT_EQ(Indicator(panel), P::kUndecided);
}

// Follows one change list through the whole path: the notice sent for the player's entity, the
// rows merged in the source, and the change notice that goes out to other listeners. The later
// part clears the rows in two ways.
TEST_F(ScoreboardPanelTest, changeListsFillRowsAndTheResetAndCloseNoticesClearThem)
{
    P panel(&root);
    ChangeWatcher watcher;
    NoticePropertyList changes;
    BattleStatData values;
    values.Combine(0x7E01, 1, Value(0x7E01, &PropertyValue::SetInt, 11));
    values.Combine(0x7E02, 1, Value(0x7E02, &PropertyValue::SetInt, 22));
    changes.Add(0x0200000000000099ull, values);
    ECM_Game27::SendNoticeToSource_1000045F(AsNoticeEntity(player), &changes);
    ScoreboardSource* source = panel.GetSource();
    ASSERT_EQ(source->RowCount(), 1u) << "a row not yet present is made";
    PropertyValue cell;
    std::int32_t number = 0;
    ASSERT_TRUE(source->GetValue(0x0200000000000099ull, 0x7E02, cell));
    EXPECT_TRUE(cell.GetInt(number));
    EXPECT_EQ(number, 22);
    // A neighbouring row key with a valid column must fail, so a value is not found by its column
    // alone.
    EXPECT_FALSE(source->GetValue(0x0200000000000098ull, 0x7E02, cell));
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].rowKey, 0x0200000000000099ull);
    EXPECT_EQ(watcher.seen[0].columnKeys.size(), 2u) << "exactly the value ids of the entry";

    // Gives the panel a state other than 0 and an enabled action first, so the reset below has
    // something to undo besides the rows.
    panel.OnStateRecord(Record(3, 0));
    ECM_Game10::SendNoticeToSource_10000210(AsNoticeEntity(player), 0);
    EXPECT_EQ(source->RowCount(), 0u);
    EXPECT_EQ(panel.GetStateRecord().word1, 0u);
    EXPECT_TRUE(ActionDisabled(panel));

    // The reset emptied the rows, so the same list is sent again, and the panel is opened, before
    // the close notice. Otherwise both checks after it would hold without the notice doing
    // anything.
    ECM_Game27::SendNoticeToSource_1000045F(AsNoticeEntity(player), &changes);
    panel.SetState(true);
    ECM_Game10::SendNoticeToSource_10000125(AsNoticeEntity(player));
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(source->RowCount(), 0u);
}

TEST_F(ScoreboardPanelTest, theCountdownIsResetAndShownForEveryEndTime)
{
    P panel(&root);
    UIElement* countdown = panel.GetElement()->FindDescendant(P::kCountdown);
    countdown->SetVisible(false);
    ECM_Game10::SendNoticeToSource_100001F6(AsNoticeEntity(player), 0.0f);
    EXPECT_TRUE(countdown->IsVisible()) << "an end time of 0 shows the countdown without starting it";
    // The first notice left the countdown visible, so it is hidden again to make the second check
    // depend on the notice of 30.0 alone.
    countdown->SetVisible(false);
    ECM_Game10::SendNoticeToSource_100001F6(AsNoticeEntity(player), 30.0f);
    EXPECT_TRUE(countdown->IsVisible());
}

TEST_F(ScoreboardPanelTest, withoutTableOrColumnsNoSourceServesTheTable)
{
    ScoreboardRoot bare{world, false};
    P without(&bare);
    EXPECT_EQ(without.GetSource(), nullptr);
    NoticePropertyList changes;
    changes.Add(1, BattleStatData());
    // There is no source to take this list. No check follows, because getting past the notice
    // without a crash is what is tested.
    ECM_Game27::SendNoticeToSource_1000045F(AsNoticeEntity(player), &changes);
    // Changed before the second panel is constructed. That panel has its table and so gets a
    // source, unlike the first one, but a source whose columns could not be read.
    ScoreboardSource::SetColumnSource(&NoColumns);
    P unready(&root);
    ASSERT_NE(unready.GetSource(), nullptr);
    EXPECT_FALSE(unready.GetSource()->IsReady()) << "a failed column script leaves the source not ready";
}

} // namespace scoreboard
} // namespace statviews_test
