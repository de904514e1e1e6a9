/*
 * Sends damage reports to a real damage report component and checks which entries reach the game
 * layer, and when. The fixture gives the entity a script component holding one reaction script and
 * puts the timer queue at 1.0, so a report stamped earlier is due at once. A report without a
 * reaction shows its entries together; one with a reaction shows hit 0 and leaves the rest to the
 * running script. A recording handler keeps the shown entries in order, and a test can flip its
 * switch between two reports.
 */
#include "engine/shared/script/component/DamageReportComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/shared/entity/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

constexpr std::uint32_t kReaction = 0x70;

// Records what the component hands the game layer.
class RecordingHandler final : public DamageReportHandler {
public:
    void AddScriptProperties(WorldEntity*, const DamageEvent&, PropertyCollection&) override {}
    void ShowDamageEntry(WorldEntity*, std::uint32_t report, const DamageEntry& entry) override
    {
        shown.push_back({report, entry.orderKey});
    }
    void OnLocalReportStart(WorldEntity*, std::uint32_t) override {}
    void OnLocalReportEnd(WorldEntity*, std::uint32_t) override {}
    std::uint32_t GetVitalDamageMask(std::uint32_t) override { return 0xFFFFFFFFu; }
    bool WantsReactionScript(const DamageEvent&) override { return true; }
    // Read from the field on each call, so a test can change the answer between two reports.
    bool KeepsEarlierReactions() override { return keepEarlier; }

    struct Shown {
        std::uint32_t report;
        std::uint32_t hit;
        bool operator==(const Shown&) const = default;
    };
    // Entries in the order they were shown; the tests compare positions as well as the count.
    std::vector<Shown> shown;
    bool keepEarlier = true;
};

// A report with one entry per hit number, each of damage type 1 on vital 2.
DamageEvent Report(std::uint32_t reactionKey, std::initializer_list<std::uint32_t> hits)
{
    DamageEvent report;
    report.dataId = reactionKey;
    for (std::uint32_t hit : hits) {
        DamageEntry entry;
        // The hit number becomes the entry's order key, which the handler records as the hit.
        entry.orderKey = hit;
        entry.reportA.AddDamage(2, 1, 10.0f);
        report.AddEntry(entry);
    }
    return report;
}

// Holds the component under test, the entity it serves and the script component that plays its
// reactions.
class DamageReportComponentTest : public nodetest::NodeWorld {
protected:
    void SetUp() override
    {
        NodeWorld::SetUp();
        Define(kPropertyReportNumber, PropertyType::Int, "DamageReportNumber");
        Define(kPropertyReactionScriptKey, PropertyType::Enum, "ReactionScript");
        CreateScriptTimerQueue();
        // Reports stamped before the queue's time are due at once.
        GetScriptTimerQueue()->Advance(1.0);
        SetDamageReportHandler(&handler);
        entity.instanceID = InstanceID(0x7000);
        EntityComponent* made = nullptr;
        ASSERT_EQ(S_OK, DamageReportComponent::CreateInstance(&made));
        damage = static_cast<DamageReportComponent*>(made);
        HRESULT result = E_FAIL;
        damage->OnEntityConstruction(result, &entity, EntityConstructionRequest());
        scripts = new ScriptComponent();
        auto* table = new MergedScriptTable();
        auto* root = new ScriptTreeNode();
        root->SetDefinition(new nodetest::TestNode());
        table->SetOwnScript(kReaction, {root}, PropertyCollection());
        scripts->SetScriptTable(table);
        // The script component keeps the table, so the creation reference is given up here.
        table->Release();
        scripts->MarkConstructed(&entity);
        entity.AttachComponent(scripts);
    }
    // The scripts end while the entity and the timer queue still exist, and the handler is unset
    // before the member it points to goes away.
    void TearDown() override
    {
        entity.DetachComponent(kComponentScript);
        scripts->OnEntityDestruction(nullptr, 0);
        scripts->Release();
        damage->Release();
        SetDamageReportHandler(nullptr);
        DestroyScriptTimerQueue();
        NodeWorld::TearDown();
    }

    RecordingHandler handler;
    WorldEntity entity;
    DamageReportComponent* damage = nullptr;
    ScriptComponent* scripts = nullptr;
};

TEST_F(DamageReportComponentTest, reportWithoutReactionShowsEverythingAtOnce)
{

    // Reaction key 0 names no script, so hits 0, 1 and 2 are all shown within the call and the
    // report does not stay active.
    const std::uint32_t number = damage->ReceiveDamageReport(Report(0, {0, 1, 2}), 0.0);
    ASSERT_NE(0u, number);
    EXPECT_EQ(3u, handler.shown.size());
    EXPECT_EQ(0u, damage->ActiveCount());
}

TEST_F(DamageReportComponentTest, laterReportWaitsForTheTimerQueue)
{
    GetScriptTimerQueue()->Advance(5.0);
    const std::uint32_t number = damage->ReceiveDamageReport(Report(kReaction, {0}), 6.0);
    EXPECT_EQ(1u, damage->PendingCount()) << "due at 6, the queue is at 5";
    EXPECT_TRUE(handler.shown.empty());
    // Moving from 5 to 6.5 passes the due time of 6: the pending report is taken up, shows hit 0
    // and stays active with its script.
    GetScriptTimerQueue()->Advance(6.5);
    EXPECT_EQ(0u, damage->PendingCount());
    EXPECT_EQ((std::vector<RecordingHandler::Shown>{{number, 0}}), handler.shown);
    EXPECT_TRUE(damage->IsActive(number)) << "its reaction script runs";
}

TEST_F(DamageReportComponentTest, reactionScriptShowsHitsInStepsAndAStopHandsTheRestOver)
{
    const std::uint32_t number = damage->ReceiveDamageReport(Report(kReaction, {0, 1, 2}), 0.5);
    ASSERT_TRUE(damage->IsActive(number));
    EXPECT_EQ((std::vector<RecordingHandler::Shown>{{number, 0}}), handler.shown) << "hit 0 shows at once";
    ASSERT_EQ(1u, scripts->CountInstances(kReaction));

    // The script asks for the next hit of vital 2 (the report number rides in its run context).
    ScriptRunParams params;
    // ShowVitalHit finds the report through this property, since several reports can be active on
    // one component.
    params.properties.SetInt(kPropertyReportNumber, static_cast<std::int32_t>(number));
    ScriptRunContext::Holder context;
    ScriptRunContext::Create(context, entity.instanceID, params);
    damage->ShowVitalHit(2, *context);
    EXPECT_EQ(2u, handler.shown.size());
    EXPECT_EQ(1u, handler.shown.back().hit);

    // A newer report stops the earlier reaction, whose remaining entry is handed over.
    handler.keepEarlier = false;
    const std::uint32_t newer = damage->ReceiveDamageReport(Report(kReaction, {5}), 0.5);
    EXPECT_FALSE(damage->IsActive(number));
    ASSERT_GE(handler.shown.size(), 3u);
    // Position 2 follows the shown hits 0 and 1, so it must be the handed-over hit 2. The newer
    // report may add entries behind it, hence the check by index and not on the last one.
    EXPECT_EQ((RecordingHandler::Shown{number, 2}), handler.shown[2]);
    EXPECT_TRUE(damage->IsActive(newer));
}

TEST_F(DamageReportComponentTest, failedReactionEndsTheReport)
{
    // The table holds script 0x70 alone, so key 0x99 cannot start. Hit 0 is out by then, while hit
    // 3 is not shown and the report is closed.
    const std::uint32_t number = damage->ReceiveDamageReport(Report(0x99, {0, 3}), 0.5);
    EXPECT_FALSE(damage->IsActive(number)) << "the script component has no script 0x99";
    EXPECT_EQ(1u, handler.shown.size()) << "only hit 0 was shown before the run failed";
}

TEST(DamageReactionDelay, valuesThatAreNotFiniteCountAsNoDelay)
{
    // NaN and both infinities turn into 0.0, while finite values pass through unchanged, even
    // below zero.
    EXPECT_EQ(0.0, ReactionDelayFromProperty(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0.0, ReactionDelayFromProperty(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(0.0, ReactionDelayFromProperty(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ(0.25, ReactionDelayFromProperty(0.25f));
    EXPECT_EQ(-1.0, ReactionDelayFromProperty(-1.0f)) << "a negative delay still means: show at once";
}

} // namespace
