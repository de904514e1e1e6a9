// The companion manager's bookkeeping over a recording world: records and companions follow
// the owners' settings, the hide flag, the trail, the world hold and the owners' removal.
#include "game/client/state/companions/CompanionManager.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/notice/GlobalNoticeSource.h"

namespace {

// Adds nothing to its base. The fixture keeps one as a member, so a GlobalNoticeSource exists for
// the whole of each fixture test, including those that send notices.
class CompanionGlobalSource final : public GlobalNoticeSource {};

// Two results differ only in x, so the distance between them is the difference of their arguments.
// The check is EXPECT because ASSERT needs a function returning void.
Position TrailAt(float x)
{
    Position position;
    EXPECT_TRUE(position.SetOutside(1, 10, 20, 0));
    position.SetOffset(Vec3{x, 5.0f, 0.0f});
    return position;
}

// The motion the fake world hands out. Its target is the newest trail point and it always
// succeeds, so a test can tell from the world's lists whether the manager placed a companion
// directly or applied a computed position.
class RecordingMotion final : public CompanionMotion {
public:
    explicit RecordingMotion(std::vector<InstanceID>* placed) : m_placed(placed) {}
    bool ComputePosition(float, CompanionRecord& record, InstanceID, Position& target) override
    {
        target = record.trail.Newest().position;
        return true;
    }
    void PlaceDirect(CompanionRecord&, InstanceID companion, const Position&) override
    {
        m_placed->push_back(companion);
    }

private:
    // Borrowed from the world that made the motion, so that world must outlive it.
    std::vector<InstanceID>* m_placed;
};

// Stands in for the game behind the manager. Tests set the plain fields as input, the manager
// calls the overrides, and the lists keep the ids in call order for the checks.
class FakeCompanionWorld final : public CompanionWorld {
public:
    bool EntityExists(InstanceID id) override { return entities.count(id) != 0; }
    InstanceID LocalPlayer() override { return player; }
    // An owner without an entry gives false and leaves the output untouched, which is how an
    // entity without companion settings looks to the manager.
    bool ReadSettings(InstanceID owner, std::uint32_t& out) override
    {
        const auto found = settings.find(owner);
        if (found == settings.end()) return false;
        out = found->second;
        return true;
    }
    const StringInfo* ReadCompanionName(InstanceID) override { return nullptr; }
    bool HidesOtherCompanions(InstanceID) override { return hideOthers; }
    std::uint32_t CompanionDescription(std::uint32_t) override { return description; }
    std::uint32_t MotionMode(std::uint32_t) override { return 2; }
    // Ids run 100, 101 and so on, and a failed creation uses none up. The companion joins the
    // entities, so EntityExists and KnownEntities report it until it is destroyed.
    InstanceID CreateCompanion(InstanceID, std::uint32_t, std::uint32_t) override
    {
        if (failCreation) return kInvalidEntityInstanceID;
        const InstanceID id = nextCompanion++;
        entities.insert(id);
        created.push_back(id);
        return id;
    }
    void DestroyCompanion(InstanceID companion) override
    {
        entities.erase(companion);
        destroyed.push_back(companion);
    }
    void SetCompanionName(InstanceID, const StringInfo&) override {}
    void RunCompanionScript(InstanceID companion, std::int32_t key) override { scripts.push_back({companion, key}); }
    // Each motion gets the address of the same list, so direct placements of different companions
    // end up in one log.
    std::unique_ptr<CompanionMotion> MakeMotion(std::uint32_t, std::uint32_t, InstanceID) override
    {
        return std::make_unique<RecordingMotion>(&placedDirect);
    }
    // Each owner reports the same point. A test moves an owner by writing ownerAt before it calls
    // the manager.
    bool SampleOwner(InstanceID, TrailPoint& out) override
    {
        out.position = ownerAt;
        out.state = 1;
        return true;
    }
    void PlaceCompanion(InstanceID companion, const Position&) override { placed.push_back(companion); }
    void ApplyCompanionPosition(InstanceID companion, const Position&) override { applied.push_back(companion); }
    void StopCompanion(InstanceID companion) override { stopped.push_back(companion); }
    bool OwnerPosition(InstanceID, Position& out) override
    {
        out = ownerAt;
        return true;
    }
    void AttachOwner(InstanceID owner, CompanionManager*, bool) override { attached.insert(owner); }
    // The owner is erased first, then the manager may be released from inside its own call to the
    // world. That reproduces an owner whose detaching drops the last use of the manager.
    void DetachOwner(InstanceID owner, CompanionManager*) override
    {
        attached.erase(owner);
        if (releaseOnDetach) CompanionManager::ReleaseGlobal();
    }
    void DetachOwnerMovement(InstanceID, CompanionManager*) override {}
    // The pointer's value is the id and is never dereferenced here, so tests pass a cast integer
    // such as 1 without building an entity.
    InstanceID IdOfSource(Entity* source) override { return reinterpret_cast<InstanceID>(source); }
    bool IsWorldHeld() override { return held; }
    // Counts up here and down on unregistering, so it is a balance: 1 means registered once, 0
    // means each registration was undone.
    void RegisterForUpdates(CompanionManager*) override { ++registrations; }
    void UnregisterFromUpdates(CompanionManager*) override { --registrations; }
    // Ending the watch clears the field only for the id being watched; a late call for another id
    // leaves the current watch alone.
    void WatchHideFlag(InstanceID id, CompanionManager*, bool watch) override
    {
        if (watch)
            watchedPlayer = id;
        else if (watchedPlayer == id)
            watchedPlayer = kInvalidEntityInstanceID;
    }
    // Returns a copy, so the caller can walk it while creating or destroying companions changes
    // the set.
    std::vector<InstanceID> KnownEntities() override { return {entities.begin(), entities.end()}; }
    InstanceID watchedPlayer = kInvalidEntityInstanceID;

    // Owners 1, 2 and 3 exist from the start; any other id, such as 9, is unknown until a
    // companion is created under it.
    std::set<InstanceID> entities{1, 2, 3};
    std::map<InstanceID, std::uint32_t> settings;
    InstanceID player = kInvalidEntityInstanceID;
    bool hideOthers = false;
    bool failCreation = false;
    bool held = false;
    bool releaseOnDetach = false;
    std::uint32_t description = 0x7000001;
    // Starts well above the owner ids, so a companion id cannot be mistaken for an owner in the
    // lists.
    InstanceID nextCompanion = 100;
    Position ownerAt = TrailAt(0.0f);
    int registrations = 0;
    std::vector<InstanceID> created, destroyed, placed, applied, placedDirect, stopped;
    std::vector<std::pair<InstanceID, std::int32_t>> scripts;
    std::set<InstanceID> attached;
};

class CompanionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The world is set before the manager is created, and TearDown undoes the two in reverse.
        CompanionManager::SetWorld(&m_world);
        m_manager = CompanionManager::Create();
        ASSERT_NE(m_manager, nullptr);
    }
    void TearDown() override
    {
        // Harmless when a test has already released the manager: with no global left the call just
        // returns false.
        CompanionManager::ReleaseGlobal();
        CompanionManager::SetWorld(nullptr);
    }
    CompanionGlobalSource m_global;
    FakeCompanionWorld m_world;
    // Borrowed: the reference belongs to the global. Once a test has released the global this
    // pointer must not be used, and Get() has to be asked instead.
    CompanionManager* m_manager = nullptr;
};

// Uses its own world instead of the fixture, because it has to look at the state before the first
// Create.
TEST(CompanionManagerLife, theGlobalHoldsTheOnlyReferenceAndIsReleasedOnce)
{
    FakeCompanionWorld world;
    CompanionManager::SetWorld(&world);
    EXPECT_EQ(CompanionManager::Get(), nullptr);
    EXPECT_FALSE(CompanionManager::ReleaseGlobal()) << "shutdown without a manager does nothing";

    CompanionManager* first = CompanionManager::Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CompanionManager::Get(), first);
    EXPECT_TRUE(first->GetClassID()->IsNull());
    // Release returns the count that remains: one from the global, two after AddRef, one again
    // after Release.
    first->AddRef();
    EXPECT_EQ(first->Release(), 1u) << "the global's reference is the only one";

    first->AddRef(); // watch it past its replacement
    // Create drops the global's reference to first, taking it from two to one, and the Release
    // below brings it to 0. As first is still alive here, second cannot reuse its address, so
    // comparing the pointers is meaningful.
    CompanionManager* second = CompanionManager::Create();
    EXPECT_NE(second, first);
    EXPECT_EQ(CompanionManager::Get(), second);
    EXPECT_EQ(first->Release(), 0u) << "the one held before was released";

    EXPECT_TRUE(CompanionManager::ReleaseGlobal());
    EXPECT_EQ(CompanionManager::Get(), nullptr);
    EXPECT_FALSE(CompanionManager::ReleaseGlobal());
    CompanionManager::SetWorld(nullptr);
}

TEST_F(CompanionManagerTest, SettingsChangeReplacesTheCompanionAndTheSameSettingsChangeNothing)
{
    m_manager->SetCompanionSettings(1, 0x50000001);
    ASSERT_EQ(m_world.created, (std::vector<InstanceID>{100}));
    EXPECT_EQ(m_manager->GetCompanion(1), 100u);
    EXPECT_EQ(m_world.registrations, 1);
    EXPECT_EQ(m_world.placedDirect, (std::vector<InstanceID>{100})) << "placed at the newest trail point";

    m_manager->SetCompanionSettings(1, 0x50000001);
    EXPECT_EQ(m_world.created.size(), 1u);

    // Different settings destroy companion 100 and create 101 for the same owner. The registration
    // balance stays at 1, because the owner still has a record afterwards.
    m_manager->SetCompanionSettings(1, 0x50000002);
    EXPECT_EQ(m_world.destroyed, (std::vector<InstanceID>{100}));
    EXPECT_EQ(m_manager->GetCompanion(1), 101u);
    EXPECT_EQ(m_manager->FindRecord(1)->settings, 0x50000002u);
    EXPECT_EQ(m_world.registrations, 1);
}

TEST_F(CompanionManagerTest, TheLastRecordUnregistersAndAFailedCreationLeavesNoRecord)
{
    m_manager->SetCompanionSettings(1, 0x50000001);
    m_manager->SetCompanionSettings(2, 0x50000001);
    // Two records share one registration; it lasts until the second owner is removed below.
    EXPECT_EQ(m_world.registrations, 1);
    m_manager->RemoveOwner(1);
    EXPECT_TRUE(m_manager->IsRegisteredForUpdates());
    m_manager->RemoveOwner(2);
    EXPECT_FALSE(m_manager->IsRegisteredForUpdates());
    EXPECT_EQ(m_world.registrations, 0);
    EXPECT_TRUE(m_world.attached.empty());

    m_world.failCreation = true;
    // True says the owner was accepted, not that a companion exists: creation returned the invalid
    // id, and neither a record nor a registration is left. Owner 9 gets false under the same
    // failing creation, so that refusal comes from the missing entity.
    EXPECT_TRUE(m_manager->AddOwner(3, 0x50000001));
    EXPECT_EQ(m_manager->RecordCount(), 0u);
    EXPECT_EQ(m_world.registrations, 0);
    EXPECT_FALSE(m_manager->AddOwner(9, 0x50000001)) << "no such entity";
}

TEST_F(CompanionManagerTest, ThePlayersHideFlagKeepsOtherEntitiesWithoutCompanions)
{
    m_world.player = 1;
    m_world.hideOthers = true;
    // Owner 2 is refused before anything is created: the player's companion below still gets 100,
    // the first id.
    EXPECT_FALSE(m_manager->AddOwner(2, 0x50000001));
    EXPECT_TRUE(m_manager->AddOwner(1, 0x50000001));
    EXPECT_EQ(m_manager->GetCompanion(1), 100u);
    EXPECT_EQ(m_manager->RecordCount(), 1u);
}

TEST_F(CompanionManagerTest, ThePlayersHideFlagRemovesAndBringsBackOtherCompanions)
{
    m_world.player = 1;
    m_manager->OnEntityAttached(reinterpret_cast<WorldEntity*>(std::uintptr_t{1}));
    EXPECT_EQ(m_world.watchedPlayer, 1u) << "the player's flag is watched while the player exists";
    // ConsiderEntity takes only an id, so the settings must already be in the world. They stay
    // there, which lets owner 2 get a companion again once the flag is cleared.
    m_world.settings[1] = 0x50000001;
    m_world.settings[2] = 0x50000001;
    m_manager->ConsiderEntity(1);
    m_manager->ConsiderEntity(2);
    ASSERT_EQ(m_manager->RecordCount(), 2u);

    // The new value arrives only as the argument; the world's hideOthers stays false throughout
    // this test.
    m_manager->OnHideOthersChanged(true);
    EXPECT_EQ(m_manager->RecordCount(), 1u);
    EXPECT_EQ(m_manager->GetCompanion(2), kInvalidEntityInstanceID) << "removed at once";
    EXPECT_NE(m_manager->GetCompanion(1), kInvalidEntityInstanceID) << "the player keeps its own";
    EXPECT_TRUE(m_world.attached.count(2) == 0);

    // The known entities now also include 3 and the player's companion. Neither has settings, so
    // only owner 2 gains a record and the count is 2, not more.
    m_manager->OnHideOthersChanged(false);
    EXPECT_NE(m_manager->GetCompanion(2), kInvalidEntityInstanceID) << "every other entity is considered again";
    EXPECT_EQ(m_manager->RecordCount(), 2u);

    m_manager->OnEntityDetached(reinterpret_cast<WorldEntity*>(std::uintptr_t{1}));
    EXPECT_EQ(m_world.watchedPlayer, kInvalidEntityInstanceID);
}

TEST_F(CompanionManagerTest, ThePlayersDataNoticeStopsOnlyItsOwnCompanion)
{
    m_world.player = 1;
    m_manager->SetCompanionSettings(1, 0x50000001);
    m_manager->SetCompanionSettings(2, 0x50000001);
    m_manager->OnOwnerStopped(2);
    EXPECT_TRUE(m_world.stopped.empty()) << "another owner's data changes nothing";
    // The single point is the one sampled when the companion was created; for the player's own
    // record the same notice empties the trail.
    EXPECT_EQ(m_manager->FindRecord(2)->trail.Count(), 1u);
    m_manager->OnOwnerStopped(1);
    EXPECT_EQ(m_world.stopped, (std::vector<InstanceID>{m_manager->GetCompanion(1)}));
    EXPECT_TRUE(m_manager->FindRecord(1)->trail.Empty());
}

TEST_F(CompanionManagerTest, TrailKeepsFortyPointsAndIgnoresTinyMoves)
{
    m_manager->SetCompanionSettings(1, 0x50000001);
    const CompanionRecord* record = m_manager->FindRecord(1);
    ASSERT_EQ(record->trail.Count(), 1u);

    m_world.ownerAt = TrailAt(0.005f);
    m_manager->OnOwnerMoved(1, m_world.ownerAt);
    EXPECT_EQ(record->trail.Count(), 1u) << "a move of 0.01 or less adds nothing";

    // With the first point at x = 0 this makes 46 points for 40 places. The six oldest, 0 to 5,
    // fall out, so the newest is 45 and index 39 is 45 - 39 = 6.
    for (int i = 1; i <= 45; ++i) {
        m_world.ownerAt = TrailAt(static_cast<float>(i));
        m_manager->OnOwnerMoved(1, m_world.ownerAt);
    }
    ASSERT_EQ(record->trail.Count(), CompanionTrail::kCapacity);
    EXPECT_FLOAT_EQ(record->trail.Newest().position.GetOffset().x, 45.0f);
    EXPECT_FLOAT_EQ(record->trail.At(39).position.GetOffset().x, 6.0f);
}

TEST(CompanionTrailRing, PushesAndDropsWrapAround)
{
    CompanionTrail trail;
    EXPECT_FALSE(trail.DropOldest());
    // Each point goes behind the one before it, so index i holds state i and index 0 is the
    // newest.
    for (int i = 0; i < 40; ++i) {
        TrailPoint point;
        point.state = i;
        ASSERT_TRUE(trail.PushOldest(point));
    }
    TrailPoint extra;
    // A full ring refuses the push and displaces nothing; making room is up to the caller.
    EXPECT_FALSE(trail.PushNewest(extra));
    EXPECT_EQ(trail.Newest().state, 0);
    EXPECT_EQ(trail.At(39).state, 39);
    // Dropping one point at each end leaves states 1 to 38, so the last index is 37.
    ASSERT_TRUE(trail.DropNewest());
    ASSERT_TRUE(trail.DropOldest());
    EXPECT_EQ(trail.Newest().state, 1);
    EXPECT_EQ(trail.At(trail.Count() - 1).state, 38);
    trail.Clear();
    EXPECT_TRUE(trail.Empty());
}

TEST_F(CompanionManagerTest, PlacementsWaitWhileTheWorldIsHeld)
{
    m_manager->SetCompanionSettings(1, 0x50000001);
    m_world.held = true;
    // Both requests name the same companion and are kept as two entries; a later one does not
    // replace an earlier one.
    m_manager->PlaceCompanion(100, TrailAt(3.0f));
    m_manager->PlaceCompanion(100, TrailAt(4.0f));
    m_manager->Update(0.1f);
    EXPECT_TRUE(m_world.placed.empty());
    EXPECT_TRUE(m_world.applied.empty());
    EXPECT_EQ(m_manager->PendingPlacementCount(), 2u);

    m_world.held = false;
    // The notice alone empties the queue, before any further Update. The applied list is filled by
    // the Update after it, and its single entry shows that the held Update added nothing.
    ASSERT_TRUE(ECM_Game02::SendNotice_100000B0());
    EXPECT_EQ(m_world.placed, (std::vector<InstanceID>{100, 100}));
    EXPECT_EQ(m_manager->PendingPlacementCount(), 0u);
    m_manager->Update(0.1f);
    EXPECT_EQ(m_world.applied, (std::vector<InstanceID>{100}));
}

TEST_F(CompanionManagerTest, GameNoticesReachTheManagerOnceSubscribed)
{
    // Nothing listens yet, so the same notice leaves no record here and creates one after the
    // subscription.
    ECM_Game35::SendNotice_1000048D(1, 0x50000001);
    EXPECT_EQ(m_manager->RecordCount(), 0u);
    m_manager->SubscribeGameNotices();
    ECM_Game35::SendNotice_1000048D(1, 0x50000001);
    EXPECT_EQ(m_manager->GetCompanion(1), 100u);
    // The notice names the owner, and the manager turns that into its companion: the script runs
    // on 100, not on 1.
    ECM_Game35::SendNotice_100004E3(1, 77);
    EXPECT_EQ(m_world.scripts, (std::vector<std::pair<InstanceID, std::int32_t>>{{100, 77}}));

    m_world.settings[2] = 0x50000003;
    // This notice carries no companion settings, so they are read from the world and must be
    // stored before it is sent.
    ECM_Physics::SendNotice_0000001C(2, 0);
    EXPECT_EQ(m_manager->GetCompanion(2), 101u);
}

TEST_F(CompanionManagerTest, OwnerRemovalMayReleaseTheManagerDuringTheNotice)
{
    m_manager->SetCompanionSettings(1, 0x50000001);
    m_world.releaseOnDetach = true;
    // The handler detaches owner 1, and the world releases the global in the middle of that call.
    // The checks therefore read only Get() and the world's lists. One entry in destroyed shows
    // that removal and release together destroy the companion once.
    m_manager->RecvNotice_0000001F(reinterpret_cast<Entity*>(std::uintptr_t{1}), 0);
    EXPECT_EQ(CompanionManager::Get(), nullptr);
    EXPECT_EQ(m_world.applied, (std::vector<InstanceID>{100}));
    EXPECT_EQ(m_world.destroyed, (std::vector<InstanceID>{100}));
}

} // namespace
