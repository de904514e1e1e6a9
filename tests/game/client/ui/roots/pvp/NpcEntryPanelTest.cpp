// The entry list panel: an entry can be acquired when the player's points reach its cost and the
// scripts' extra check passes (or is skipped); it meets the requirement when the player's count
// reaches its level and the player's script allows it; one acquisition waits for its answer; the
// object's notice opens the window with the object's entries.
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/roots/pvp/NpcEntryPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "shell/client/TriggerScheduler.h"
#include "support/gameui/GameUITestKit.h"

namespace npcentry_test {

using P = NpcEntryPanel;

// Serves two layouts under one key: the window with its list and buttons, and a single entry
// element. Any other id gives null.
class EntryHost final : public UIMainFramework {
public:
    explicit EntryHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey) return nullptr;
        // Entries are built apart from the window, one element per request.
        if (id == P::kEntry) return m_world.Build(uitest::MakeDesc(id, P::kEntryClass, 0, 0, 100, 20));
        if (id != P::kWindow) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 200);
        root.AddChild(uitest::MakeDesc(P::kList, P::kListClass, 0, 20, 300, 140));
        root.AddChild(uitest::MakeDesc(P::kAcquireButton, P::kButtonClass, 0, 170, 60, 20));
        root.AddChild(uitest::MakeDesc(P::kClose, P::kButtonClass, 260, 0, 20, 20));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Stands in for the scripts while it lives. Its answers are plain fields that a test sets
// beforehand, and its counters and lists show what the panel asked.
struct EntryScripts final : NpcEntryScripts {
    EntryScripts() { NpcEntryScripts::Set(this); }
    ~EntryScripts() override { NpcEntryScripts::Set(nullptr); }
    // Counts every call, so that a skipped check can be told from one that passed.
    bool ExtraCheckFails() override
    {
        ++extraChecks;
        return extraFails;
    }
    bool PlayerAllows(const WorldEntity*) override { return allows; }
    // Accepts every acquisition, so whatever TryAcquire refuses below was refused by the panel
    // itself.
    bool Acquire(InstanceID source, std::int32_t entry) override
    {
        acquired.push_back({source, entry});
        return true;
    }
    std::vector<std::uint32_t> Entries(InstanceID source) override
    {
        asked.push_back(source);
        return entries;
    }
    void LoggedOn() override { ++logons; }
    std::int32_t Count() override { return count; }
    void Declined(std::int32_t entry) override { declined.push_back(entry); }
    bool extraFails = false, allows = true;
    int extraChecks = 0, logons = 0;
    std::int32_t count = 5;
    std::vector<std::pair<InstanceID, std::int32_t>> acquired;
    std::vector<InstanceID> asked;
    std::vector<std::uint32_t> entries;
    std::vector<std::int32_t> declined;
};

// Makes a local player that can hold points before any panel exists, since the panel compares
// those points with an entry's cost.
class NpcEntries : public ::testing::Test {
protected:
    NpcEntries()
    {
        // The definitions are shared through MasterProperty::Get(), so this one may be there
        // already from an earlier test; it is added only when absent.
        if (MasterProperty::Get()->FindDefinition(P::kPoints) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(P::kPoints, PropertyType::Int));
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
    }
    static constexpr InstanceID kPlayer = 0x02000000000000A1ull, kObject = 0x05000000000000C1ull;
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    EntryHost host{ui.World()};
    EntryScripts scripts;
    WorldEntity* player = nullptr;
};

} // namespace npcentry_test

using namespace npcentry_test;

TEST_F(NpcEntries, pointsReachingTheCostAndTheExtraCheckDecideWhetherAnEntryCanBeAcquired)
{
    P panel(&host);
    struct Case {
        std::int32_t points, cost;
        bool noExtraCheck, extraFails, can;
        std::uint32_t reason;
    };
    // Traced by row: 10 points reach a cost of 10 exactly; 9 do not; 10 cover a cost of 4 but the
    // extra check fails; the last row fails it too, yet may be acquired because its entry skips
    // the check.
    const Case cases[] = {{10, 10, false, false, true, P::kReasonDefault},
                          {9, 10, false, false, false, P::kReasonPoints},
                          {10, 4, false, true, false, P::kReasonExtra},
                          {10, 4, true, true, true, P::kReasonDefault}};
    for (const Case& c : cases) {
        gameuitest::GameUIEntityWorld::SetInt(player, P::kPoints, c.points);
        scripts.extraFails = c.extraFails;
        // Set back for each case, because the skip check below expects exactly zero calls.
        scripts.extraChecks = 0;
        // The leading 0 is the entry's level, which plays no part in whether it can be acquired.
        const P::Entry entry{0, c.cost, c.noExtraCheck};
        StringInfo reason;
        EXPECT_EQ(panel.CanAcquire(&entry, reason), c.can) << c.points << " " << c.cost;
        // The reason is filled in on success as well, with the default token.
        EXPECT_EQ(reason.GetToken(), c.reason) << c.points << " " << c.cost;
        if (c.noExtraCheck) {
            EXPECT_EQ(scripts.extraChecks, 0) << "the extra check is skipped";
        }
    }
    StringInfo reason;
    // A null entry is refused rather than read.
    EXPECT_FALSE(panel.CanAcquire(nullptr, reason)) << "no entry of the class";
}

TEST_F(NpcEntries, theCountAndThePlayersScriptDecideTheRequirementAndOneAcquisitionWaitsForItsAnswer)
{
    P panel(&host);
    // The panel takes the player's count from the scripts at login: 5 here, which the levels below
    // are compared with.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(scripts.logons, 1);
    EXPECT_EQ(panel.GetCount(), 5);
    gameuitest::GameUIEntityWorld::SetInt(player, P::kPoints, 100);
    StringInfo reason;
    // Level 6 is above the count of 5, while level 5 equals it and so is reached. Both cost 1 and
    // skip the extra check, so neither points nor that check can interfere.
    const P::Entry high{6, 1, true}, reached{5, 1, true};
    EXPECT_FALSE(panel.MeetsRequirement(&high, reason));
    EXPECT_EQ(reason.GetToken(), P::kReasonLevel);
    // The level is reached here, so the refusal can only come from the player's script, and the
    // reason token changes with it.
    scripts.allows = false;
    EXPECT_FALSE(panel.MeetsRequirement(&reached, reason));
    EXPECT_EQ(reason.GetToken(), P::kReasonRefused);
    scripts.allows = true;
    EXPECT_TRUE(panel.MeetsRequirement(&reached, reason));

    EXPECT_TRUE(panel.TryAcquire(&reached, 0x77));
    EXPECT_TRUE(panel.IsPending());
    // Refused before the scripts are asked, as the single recorded acquisition confirms.
    EXPECT_FALSE(panel.TryAcquire(&reached, 0x77)) << "a second acquisition while one is pending";
    EXPECT_EQ(scripts.acquired.size(), 1u);
    // The answer to the acquisition ends the wait, and the next attempt goes through.
    ECM_Game75::SendNotice_100001E8(true);
    EXPECT_FALSE(panel.IsPending());
    EXPECT_TRUE(panel.TryAcquire(&reached, 0x78));
    EXPECT_EQ(scripts.acquired.size(), 2u);
}

TEST_F(NpcEntries, theObjectsNoticeOpensTheWindowWithItsEntriesAndTheCloseButtonClosesIt)
{
    P panel(&host);
    ASSERT_NE(panel.GetWindow(), nullptr);
    EXPECT_FALSE(panel.GetWindow()->IsVisible());
    UIElement* button = panel.GetWindow()->FindDescendant(P::kAcquireButton);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(IsElementDisabled(button)) << "nothing is selected";

    scripts.entries = {0x45000001, 0x45000002};
    // The object's id becomes the panel's source, and the entries are asked for with that id.
    ECM_Game75::SendNotice_10000060(kObject);
    EXPECT_TRUE(panel.IsActive());
    EXPECT_EQ(panel.GetSource(), kObject);
    EXPECT_EQ(scripts.asked, (std::vector<InstanceID>{kObject}));
    // The same object again reopens the window without asking for its entries again.
    ECM_Game75::SendNotice_10000060(kObject);
    EXPECT_EQ(scripts.asked.size(), 1u);
    EXPECT_TRUE(panel.IsActive());

    UIMessage close;
    close.type = 53;
    close.targetId = P::kClose;
    panel.HandleMessage(close);
    EXPECT_FALSE(panel.IsActive());
    EXPECT_FALSE(panel.GetWindow()->IsVisible());
    // Opened again by hand so that the close notice is tested on an open window.
    panel.SetState(true);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(P::kWindow), 0);
    EXPECT_FALSE(panel.IsActive());
}

TEST_F(NpcEntries, walkingAwayFromTheObjectClosesTheWindowAndClosingEndsTheWatch)
{
    // Creates the scheduler for this test and destroys it at the end, even when an assertion
    // returns early. Declared outside the inner block, it outlives the panel, whose destruction
    // still has to remove a watch.
    struct SchedulerScope {
        SchedulerScope() { TriggerScheduler::Create(); }
        ~SchedulerScope() { TriggerScheduler::Destroy(); }
    } scheduler;
    {
        P panel(&host);
        ECM_Game75::SendNotice_10000060(kObject);
        ASSERT_TRUE(panel.IsActive());
        // Opening the window registers one trigger with the scheduler, which is the watch on the
        // object.
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u);
        ECM_Game75::SendNotice_10000060(kObject);
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "one watch at a time";

        ECM_Game15::SendNotice_100001A0(0x05000000000000C2ull);
        EXPECT_TRUE(panel.IsActive()) << "another object's watch does not close it";
        // The notice carries the watched object's id, and only a match with the panel's source
        // closes the window.
        ECM_Game15::SendNotice_100001A0(kObject);
        EXPECT_FALSE(panel.IsActive());
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);

        // Closed by its button, the watch goes too; so it does with the panel.
        ECM_Game75::SendNotice_10000060(kObject);
        UIMessage close;
        close.type = 53;
        close.targetId = P::kClose;
        panel.HandleMessage(close);
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
        // Opened once more and left open, so that the end of the block destroys a panel whose
        // watch is still running.
        ECM_Game75::SendNotice_10000060(kObject);
        EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u);
    }
    // The scheduler is still alive here, so a count of 0 means that the panel took its watch away
    // itself.
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u);
}

// The list orders its top rows by the entries' order key, ascending, with rows that are not
// entries after every entry; the two mode buttons switch whether choosing a row toggles it.
TEST_F(NpcEntries, theListOrdersItsRowsByTheOrderKeyWithOtherRowsLastAndTheModeButtonsSwitchToggling)
{
    // Without a definition the order key could not be relied on as an integer property of the
    // rows, and an earlier test may already have added it.
    if (MasterProperty::Get()->FindDefinition(P::kOrderKey) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(P::kOrderKey, PropertyType::Int));
    P panel(&host);
    ASSERT_NE(panel.GetWindow(), nullptr);
    auto* tree = dynamic_cast<UIElement_TreeView*>(panel.GetWindow()->FindDescendant(P::kList));
    ASSERT_NE(tree, nullptr);
    std::vector<UIElement*> rows;
    // The keys are deliberately out of order. The -1 is not a key but marks the row built as a
    // plain element, which gets no order key at all.
    for (std::int32_t key : {3, -1, 1, 2}) {
        ElementDesc desc = uitest::MakeDesc(0x10000F70u + static_cast<UIElementID>(rows.size()),
                                            key < 0 ? 14u : P::kEntryClass, 0, 0, 100, 20);
        if (key >= 0) desc.properties.SetInt(P::kOrderKey, key);
        UIElement* row = ui.World().Build(desc);
        ASSERT_NE(row, nullptr);
        rows.push_back(row);
        // Rows are appended in the order 3, plain, 1, 2, which is also their order in the vector.
        ASSERT_TRUE(tree->AppendItem(row));
    }
    // Lays the tree out before the order is read.
    tree->Layout();
    ASSERT_EQ(tree->GetItemCount(), 4);
    // Sorted, the keys are 1, 2, 3 and then the plain row, which are positions 2, 3, 0 and 1 of
    // the vector.
    EXPECT_EQ(tree->GetItem(0), rows[2]);
    EXPECT_EQ(tree->GetItem(1), rows[3]);
    EXPECT_EQ(tree->GetItem(2), rows[0]);
    EXPECT_EQ(tree->GetItem(3), rows[1]) << "a row that is not an entry goes last";
    // Entries of one requirement keep their order under the requirement's order; other rows last.
    EXPECT_EQ(P::CompareByRequirement(rows[0], rows[2]), 0);
    // The plain row is tried on both sides, because a comparison used for sorting must change sign
    // when its arguments are swapped.
    EXPECT_LT(P::CompareByRequirement(rows[0], rows[1]), 0);
    EXPECT_GT(P::CompareByRequirement(rows[1], rows[0]), 0);

    UIMessage mode;
    mode.type = 53;
    // The host builds no mode buttons, so the panel has to act on the id in the message alone.
    mode.targetId = P::kModeOff;
    panel.HandleMessage(mode);
    EXPECT_FALSE(tree->GetToggleOnSelect());
    // The same message is used again with only its id changed. Off is tried first, so the final
    // true must come from this second message.
    mode.targetId = P::kModeOn;
    panel.HandleMessage(mode);
    EXPECT_TRUE(tree->GetToggleOnSelect());
}
