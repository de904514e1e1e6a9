/*
 * Tests how an imposter group splits placements into members, lays out their cards and reacts to
 * properties, scripts, terrain and scene membership. The fixture installs a manager with fake
 * ports, and the group finds it on its own. Rebuild fills members with cards in cardSets[0];
 * AddPlacement fills spareMembers with cards in cardSets[1], and a member's card list holds
 * indices into its set. Members with a key can then be picked from, taken from or emptied. The
 * last test goes through a scene to follow the resources that groups share.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ImposterDoubles.h"
#include "core/console/Console.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/manager/ImposterGroupSceneObject.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"
#include "engine/shared/random/Random.h"

namespace {

// Gives each test a fresh manager and one group without an entity.
class ImposterGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ImposterManager::Create(manager), 0);
        manager->SetRenderPort(&render);
        manager->SetEntityService(&service);
        // The group is not handed a manager, so this one is installed before the group is created.
        ImposterManager::Install(manager);
        group = ImposterGroupSceneObject::Create(nullptr, 0);
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override
    {
        // The group goes first because its members may still hold data that belongs to the
        // manager. The terrain source and its state are global and are cleared so that they don't
        // reach the next test.
        delete group;
        delete manager;
        SetImposterTerrainSource(nullptr);
        ReleaseImposterTerrainState();
    }

    // The points lie one unit apart along x, so the x of a card tells which point it came from: a
    // count of 3 gives x = 0, 1 and 2.
    static ImposterPlacement Placement(std::uint32_t id, std::uint32_t count)
    {
        ImposterPlacement placement;
        placement.source.id = id;
        for (std::uint32_t i = 0; i < count; ++i)
            placement.positions.push_back(Vec3{static_cast<float>(i), 0.0f, 0.0f});
        return placement;
    }

    FakeImposterRender render;
    FakeEntityService service;
    ImposterManager* manager = nullptr;
    ImposterGroupSceneObject* group = nullptr;
};

TEST_F(ImposterGroupTest, createSetsTheGroupFlags)
{
    EXPECT_EQ(group->kind, SceneObject::KindImposterGroup);
    EXPECT_EQ(group->flags & (0x800u | 0x4000u), 0x800u | 0x4000u);
    // Set 1, the cards of the spare members, carries the flag; set 0, the cards of the regular
    // members, does not.
    EXPECT_TRUE(group->cardSets[1].flag);
    EXPECT_FALSE(group->cardSets[0].flag);
    EXPECT_FLOAT_EQ(group->GetLocalBounds().max.x, 2.5f);
}

TEST_F(ImposterGroupTest, labelsAreThoseOfTheGroupsEntityOrNone)
{
    RefString text;
    std::uint32_t colour = 0;
    // The fixture's group was created without a component, so there is no entity to take a label
    // from.
    EXPECT_FALSE(group->GetKindName(0, text, colour));
    FakeRenderComponent component;
    component.fileName = "fence_post.mdl";
    ImposterGroupSceneObject* owned = ImposterGroupSceneObject::Create(&component, 0);
    ASSERT_NE(owned, nullptr);
    ASSERT_TRUE(owned->GetKindName(1, text, colour));
    EXPECT_STREQ(text.CStr(), "fence_post.mdl");
    // Deleted while the component it was created with is still alive.
    delete owned;
}

TEST_F(ImposterGroupTest, threePositionsWithTwoMembersAlternateCards)
{
    // Points are dealt out in turn: point i goes to member i % 2. So member 0 gets cards 0 and 2,
    // member 1 gets card 1, and the set holds 3 cards in all.
    group->memberLimit = 2;
    group->Rebuild({Placement(0x30001, 3)}, 1);
    ASSERT_EQ(group->members.size(), 2u);
    ASSERT_EQ(group->members[0].cards.Count(), 2u);
    EXPECT_EQ(group->members[0].cards[0], 0u);
    EXPECT_EQ(group->members[0].cards[1], 2u);
    ASSERT_EQ(group->members[1].cards.Count(), 1u);
    EXPECT_EQ(group->members[1].cards[0], 1u);
    EXPECT_EQ(group->cardSets[0].cards.size(), 3u);
    EXPECT_EQ(group->chosenLevel, 1);
    // The level given to Rebuild decides the manager's batch list as well as the level of the
    // member's data.
    EXPECT_EQ(manager->batches[1].size(), 1u);
    EXPECT_EQ(group->members[0].data->level, 1);
}

TEST_F(ImposterGroupTest, rebuildAtLevelFiveChoosesItself)
{
    // Level 5 is outside the range 0..3, so the group picks a level itself, exactly as it does for
    // -1.
    group->Rebuild({Placement(0x30002, 2)}, 5);
    const std::int32_t chosenAtFive = group->chosenLevel;
    group->Rebuild({Placement(0x30002, 2)}, -1);
    EXPECT_EQ(group->chosenLevel, chosenAtFive);
    EXPECT_GE(chosenAtFive, 0);
    EXPECT_LE(chosenAtFive, 3);
}

TEST_F(ImposterGroupTest, firstPrepareWithoutCardsRebuildsFromTheOrigin)
{
    // With no cards at all, the first prepare makes one card at the origin, backed by a source
    // with the invalid id, so the group is ready instead of empty.
    group->PrepareToDraw(false);
    ASSERT_EQ(group->cardSets[0].cards.size(), 1u);
    EXPECT_FLOAT_EQ(group->cardSets[0].cards[0].position.x, 0.0f);
    ASSERT_FALSE(service.records.empty());
    EXPECT_EQ(service.records[0].dataId, kImposterInvalidDataId);
    EXPECT_TRUE(group->ready);
}

TEST_F(ImposterGroupTest, captureValueStopsStartedScriptsOnlyOnTheRise)
{
    // A member is needed first, as a group without members ignores its properties.
    group->Rebuild({Placement(0x30003, 1)}, 0);
    FakeImposterEntity scripted;
    // The second value, 9, is the key under which the script was started.
    group->startedScripts.push_back({&scripted, 9, 1});
    // Values up to a small threshold count as zero: 0.0001 is below it and changes nothing, 0.0003
    // is above it and stops the scripts.
    group->OnPropertyChanged(kImposterCaptureValueProperty, 0.0001f, 0);
    EXPECT_FALSE(group->captureValueNonZero);
    EXPECT_TRUE(scripted.stopped.empty());
    group->OnPropertyChanged(kImposterCaptureValueProperty, 0.0003f, 0);
    EXPECT_TRUE(group->captureValueNonZero);
    EXPECT_EQ(scripted.stopped.size(), 1u);
    group->OnPropertyChanged(kImposterCaptureValueProperty, 0.5f, 0);
    // The value was already non-zero, so the rise to 0.5 sends no second stop.
    EXPECT_EQ(scripted.stopped.size(), 1u);
    // The entity is a local that dies before TearDown deletes the group, so the group must not
    // keep a pointer to it.
    group->startedScripts.clear();
}

TEST_F(ImposterGroupTest, valuePropertyReachesTheInstanceRecord)
{
    group->Rebuild({Placement(0x30004, 1)}, 0);
    group->OnPropertyChanged(kImposterValueProperty, 0.0f, 17);
    // The member's data leads to its record in the manager by index, and the value must arrive
    // there.
    const std::int32_t index = group->members[0].data->instanceIndex;
    EXPECT_EQ(manager->instances[static_cast<std::size_t>(index)].value, 17u);
}

TEST_F(ImposterGroupTest, withoutMembersPropertiesChangeNothing)
{
    // The value is far above the threshold; having no members is the sole reason it is ignored.
    group->OnPropertyChanged(kImposterCaptureValueProperty, 1.0f, 0);
    EXPECT_FALSE(group->captureValueNonZero);
}

TEST_F(ImposterGroupTest, releasingMembersWithoutDataOnlyEmptiesAndStopsScripts)
{
    // Members made by resize carry no imposter data, and releasing them must cope with that.
    group->members.resize(2);
    group->spareMembers.resize(1);
    FakeImposterEntity scripted;
    group->startedScripts.push_back({&scripted, 3, 0});
    group->ReleaseImposters();
    EXPECT_TRUE(group->members.empty());
    EXPECT_TRUE(group->spareMembers.empty());
    // Each stop is sent with the key of the started script, here 3.
    EXPECT_EQ(scripted.stopped, std::vector<std::uint32_t>{3});
    // The entry survives the stop, so it is removed by hand before its entity goes out of scope.
    EXPECT_EQ(group->startedScripts.size(), 1u);
    group->startedScripts.clear();
}

TEST_F(ImposterGroupTest, pickWithALargeBudgetSelectsEverythingInOrder)
{
    group->members.resize(3);
    // Members 0 and 2 match key 5 and member 1 does not. Together the two hold 3 + 2 placed
    // entries, far below the budget of 100, so there is no need for a random choice.
    group->members[0].key = 5;
    group->members[1].key = 6;
    group->members[2].key = 5;
    for (std::uint32_t i = 0; i < 3; ++i)
        group->members[0].placed.Add(i);
    for (std::uint32_t i = 0; i < 2; ++i)
        group->members[2].placed.Add(10 + i);
    std::vector<ImposterSelection> selection;
    group->PickInstances(5, 100, selection);
    ASSERT_EQ(selection.size(), 2u);
    for (const ImposterSelection& pick : selection) {
        EXPECT_NE(pick.member, 1u);
        // A pick names places in the member's list, not the ids stored there: member 2 holds 10
        // and 11, but its picks read 0 and 1.
        for (std::uint32_t i = 0; i < pick.numbers.Count(); ++i)
            EXPECT_EQ(pick.numbers[i], i);
    }
}

TEST_F(ImposterGroupTest, takeFromAMemberWithPendingReturnsNothing)
{
    group->members.resize(1);
    group->members[0].key = 5;
    group->members[0].placed.Add(1);
    // A pending entry blocks the member: nothing is taken from it, and a rebuild is asked for
    // instead.
    group->members[0].pendingIds.Add(2);
    Buffer<std::uint32_t> out;
    // The stale 99 shows that the output is emptied even when nothing is taken.
    out.Add(99);
    group->TakeInstances(5, 10, out);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(group->rebuildRequested);
}

TEST_F(ImposterGroupTest, takeMovesPickedPlacedEntriesToPending)
{
    group->members.resize(1);
    group->members[0].key = 5;
    for (std::uint32_t i = 0; i < 4; ++i)
        group->members[0].placed.Add(20 + i);
    Buffer<std::uint32_t> out;
    // Which entries are taken depends on the random generator, so a fixed seed makes the run
    // repeatable. The checks use counts alone.
    SeedRandom(5);
    group->TakeInstances(5, 2, out);
    EXPECT_EQ(out.Count(), 2u);
    // Taking 2 of 4 leaves 2 placed, and the taken ones wait as pending instead of vanishing.
    EXPECT_EQ(group->members[0].placed.Count(), 2u);
    EXPECT_EQ(group->members[0].pendingIds.Count(), 2u);
}

TEST(ImposterMoveTail, largerCountEmptiesTheSourceAndReducesTheCount)
{
    Buffer<std::uint32_t> source, target;
    source.Add(1);
    source.Add(2);
    // More is asked for than the source holds: both entries move, and the count is lowered to 5 -
    // 2 = 3, the number still to be found elsewhere.
    std::uint32_t count = 5;
    ImposterGroupSceneObject::MoveTail(source, count, &target);
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(target.Count(), 2u);

    for (std::uint32_t i = 0; i < 4; ++i)
        source.Add(i);
    count = 1;
    // Without a target the removed entries are dropped: 4 - 1 leaves 3, and the request is used
    // up.
    ImposterGroupSceneObject::MoveTail(source, count, nullptr);
    EXPECT_EQ(source.Count(), 3u);
    EXPECT_EQ(count, 0u);
}

TEST_F(ImposterGroupTest, removeInstancesDropsEmptiedMembers)
{
    group->Rebuild({Placement(0x30005, 2)}, 0);
    // Two points give two members with one card each here, so removing one instance empties a
    // member, which must then disappear from the list.
    ASSERT_EQ(group->members.size(), 2u);
    Buffer<std::uint32_t> out;
    group->RemoveInstances(0x30005, 1, &out);
    EXPECT_EQ(out.Count(), 1u);
    EXPECT_EQ(group->members.size(), 1u);
}

TEST_F(ImposterGroupTest, addPlacementInModeOneKeepsThePendingList)
{
    ImposterPlacement placement = Placement(0x30006, 1);
    group->AddPlacement(placement, 0, 0, 1);
    ASSERT_EQ(group->spareMembers.size(), 1u);
    EXPECT_TRUE(group->spareMembers[0].pendingIds.IsEmpty());
    // The last argument is the mode. Mode 1 above left the pending list empty; mode 7 enters the
    // point there and raises the flag on the member and the second switch on its data.
    group->AddPlacement(placement, 0, 0, 7);
    ASSERT_EQ(group->spareMembers.size(), 2u);
    EXPECT_EQ(group->spareMembers[1].pendingIds.Count(), 1u);
    EXPECT_TRUE(group->spareMembers[1].flag);
    EXPECT_TRUE(group->spareMembers[1].data->secondSwitch);
}

TEST_F(ImposterGroupTest, addPlacementWithAScriptStartsIt)
{
    FakeImposterEntity entity;
    ImposterPlacement placement = Placement(0x30007, 1);
    placement.entity = &entity;
    placement.script = 44;
    // The 8 is the key of this placement; the end of the script is matched against it together
    // with the entity.
    group->AddPlacement(placement, 8, 0, 1);
    ASSERT_EQ(group->startedScripts.size(), 1u);
    EXPECT_EQ(group->startedScripts[0].running, 0u);
    EXPECT_EQ(entity.started, std::vector<std::uint32_t>{44});
    // The end of the run removes the script entry and the spare member that was added with it.
    group->OnMemberScriptEnded(&entity, 8);
    EXPECT_TRUE(group->startedScripts.empty());
    EXPECT_TRUE(group->spareMembers.empty());
}

// The group hands its own listener to the script it starts; the run's end, reported for the
// entity's world object, ends the member as OnMemberScriptEnded does.
TEST_F(ImposterGroupTest, theScriptsEndReachesTheGroupThroughItsListener)
{
    FakeImposterEntity entity;
    int worldEntity = 0;
    // The group knows the entity by its world object, and the end of a run is reported for that
    // object. Just the address is compared, so a plain int can stand in for it.
    entity.worldObject = &worldEntity;
    ImposterPlacement placement = Placement(0x30007, 1);
    placement.entity = &entity;
    placement.script = 44;
    group->AddPlacement(placement, 8, 0, 1);
    ASSERT_EQ(entity.callbacks.size(), 1u);
    ScriptRunCallbackInterface* listener = entity.callbacks[0];
    ASSERT_EQ(listener, group->ScriptCallback());

    void* asked = nullptr;
    EXPECT_EQ(listener->QueryInterface(ScriptRunCallbackInterface::InterfaceId, &asked), S_OK);
    EXPECT_EQ(asked, listener);
    EXPECT_EQ(listener->QueryInterface(IID_Base, &asked), S_OK);
    // An unknown interface must also null the output, as COM asks, so the pointer from the earlier
    // call does not linger.
    EXPECT_EQ(listener->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &asked), E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);
    // AddRef and Release both answer 1 because the listener is not counted: it is part of the
    // group and lives as long as the group does.
    EXPECT_EQ(listener->AddRef(), 1u);
    EXPECT_EQ(listener->Release(), 1u);
    EXPECT_EQ(*static_cast<ImposterGroupSceneObject::ScriptListener*>(listener)->GetClassID(),
              ImposterGroupSceneObject::ScriptListenerClassId);

    // Another key or another entity is not this run.
    auto* finishedEntity = reinterpret_cast<WorldEntity*>(&worldEntity);
    // Three reports that must be refused come first: a wrong key, a wrong entity and a null
    // entity. The entry has to outlast them, and the matching report then removes it.
    listener->OnScriptFinished(finishedEntity, 9, 0, 0);
    int other = 0;
    listener->OnScriptFinished(reinterpret_cast<WorldEntity*>(&other), 8, 0, 0);
    listener->OnScriptFinished(nullptr, 8, 0, 0);
    EXPECT_EQ(group->startedScripts.size(), 1u);
    listener->OnScriptFinished(finishedEntity, 8, 0, 0);
    EXPECT_TRUE(group->startedScripts.empty());
    EXPECT_TRUE(group->spareMembers.empty());
}

// In a scene the group's entity is told it is attached and the group follows properties 669
// and 1671 of its owner; out of the scene both are undone.
TEST(ImposterGroupAttach, attachingTellsTheEntityAndWatchesTheOwnersProperties)
{
    // Declared before the group is created, since the group keeps using it until it is deleted.
    FakeRenderComponent component;
    ImposterGroupSceneObject* group = ImposterGroupSceneObject::Create(&component, 0);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->entity, nullptr);
    Scene* scene = nullptr;
    ASSERT_GE(Scene::Create(scene), 0);
    group->AttachToScene(scene, false);
    EXPECT_TRUE(component.attached);
    // The count of two together with the two lookups shows that no other property is watched.
    ASSERT_EQ(component.watched.size(), 2u);
    EXPECT_EQ(component.watched[669], group->PropertyObserverPart());
    EXPECT_EQ(component.watched[1671], group->PropertyObserverPart());

    // Detaching must undo the watches while the component still exists; afterwards it may no
    // longer refer to the group.
    group->DetachFromScene();
    EXPECT_FALSE(component.attached);
    EXPECT_TRUE(component.watched.empty());
    delete group;
    scene->Release();
}

TEST_F(ImposterGroupTest, spareCardsArePackedMemberByMemberAsPlacementsComeAndGo)
{
    FakeImposterEntity first;
    ImposterPlacement a = Placement(0x30008, 2);
    a.entity = &first;
    a.script = 44;
    group->AddPlacement(a, 8, 0, 1);
    ImposterPlacement b = Placement(0x30009, 3);
    // Moving these points to z = 5 marks their cards, so they can be told from those of the first
    // placement at z = 0.
    for (Vec3& p : b.positions)
        p.z = 5.0f;
    group->AddPlacement(b, 0, 0, 1);
    ASSERT_EQ(group->spareMembers.size(), 2u);
    ASSERT_EQ(group->cardSets[1].cards.size(), 5u);
    // The first placement owns cards 0 and 1, so the block of the second begins at 2.
    EXPECT_EQ(group->spareMembers[1].positions[0], 2u);
    EXPECT_TRUE(group->spareMembersChanged);

    // The first placement's script ends: its member goes, and the next add packs the cards of
    // the one that stayed to the front instead of leaving the removed member's cards behind.
    group->OnMemberScriptEnded(&first, 8);
    ASSERT_EQ(group->spareMembers.size(), 1u);
    group->AddPlacement(Placement(0x3000A, 1), 0, 0, 1);
    ASSERT_EQ(group->spareMembers.size(), 2u);
    // The 3 cards that stayed and 1 new one make 4; without packing, the 2 cards of the removed
    // member would still be counted.
    ASSERT_EQ(group->cardSets[1].cards.size(), 4u);
    const ImposterMember& kept = group->spareMembers[0];
    ASSERT_EQ(kept.positions.Count(), 3u);
    for (std::uint32_t k = 0; k < 3; ++k) {
        // The block that began at 2 now begins at 0. The indices and the cards have to move
        // together, which the z and x values confirm.
        EXPECT_EQ(kept.positions[k], k);
        EXPECT_EQ(group->cardSets[1].cards[k].position.z, 5.0f);
        EXPECT_EQ(group->cardSets[1].cards[k].position.x, static_cast<float>(k));
    }
    ASSERT_EQ(group->spareMembers[1].positions.Count(), 1u);
    // The new member follows directly after the 3 kept cards.
    EXPECT_EQ(group->spareMembers[1].positions[0], 3u);
}

TEST_F(ImposterGroupTest, addedInstancePositionsGrowTheMembersOwnBlockInPlace)
{
    group->AddPlacement(Placement(0x3000B, 2), 0, 0, 1);
    group->AddPlacement(Placement(0x3000C, 1), 0, 0, 1);
    // This refers into the member list, so no placement may be added while it is in use, as
    // growing the list could move the members.
    ImposterMember& head = group->spareMembers[0];
    group->AddInstancePositions({Vec3{7.0f, 0.0f, 0.0f}}, head);
    ASSERT_EQ(head.positions.Count(), 3u);
    // The two members held cards 0..1 and 2. The new card is inserted at 2, inside the first
    // member's block, to keep that block contiguous.
    EXPECT_EQ(head.positions[2], 2u);
    EXPECT_EQ(group->cardSets[1].cards[2].position.x, 7.0f);
    // The member after it moved up by one card and kept its own card.
    ASSERT_EQ(group->spareMembers[1].positions.Count(), 1u);
    EXPECT_EQ(group->spareMembers[1].positions[0], 3u);
    // The second member's single point was x = 0, so the shifted card still has its own position.
    EXPECT_EQ(group->cardSets[1].cards[3].position.x, 0.0f);
    EXPECT_EQ(group->cardSets[1].cards.size(), 4u);
}

// Adds a height source to the group fixture and gives the group a valid outdoor position.
class ImposterTerrainTest : public ImposterGroupTest {
protected:
    void SetUp() override
    {
        ImposterGroupTest::SetUp();
        // Super-block (3, 3) stands 100 x 2000 high; (2, 3), left of it, 50 x 2000.
        SetImposterTerrainSource([](std::int32_t, std::uint16_t key, SceneHeightGrid& out) {
            // The low byte of the key is the super-block along x and the high byte the one along
            // z, so 3 * 256 + 2 is the left neighbour.
            const std::uint16_t value = key == ((3 << 8) | 3) ? 100 : (key == ((3 << 8) | 2) ? 50 : 0);
            if (value == 0) return false;
            // The grid is filled with one height, so the result does not depend on where in the
            // super-block a point falls.
            out = SceneHeightGrid(97, std::vector<std::uint16_t>(97 * 97, value));
            return true;
        });
        // Block (9, 9) is the first one of super-block (3, 3), so a point at x = -10 already
        // belongs to the neighbour on the left.
        group->position.region = 1;
        group->position.blockX = 9;
        group->position.blockY = 9;
        group->position.cell = CellOutside;
    }
};

TEST_F(ImposterTerrainTest, cardsSnapToTheirSuperBlock)
{
    // One card in the group's own super-block, one across its left edge and one across its lower
    // edge, where the source answers false.
    std::vector<ImposterCard> cards{ImposterCard{Vec3{10.0f, 0.0f, 10.0f}}, ImposterCard{Vec3{-10.0f, 0.0f, 10.0f}},
                                    ImposterCard{Vec3{10.0f, 0.0f, -10.0f}}};
    group->SnapCardsToTerrain(cards);
    EXPECT_FLOAT_EQ(cards[0].position.y, 200000.0f);
    EXPECT_FLOAT_EQ(cards[1].position.y, 100000.0f); // gx = -10: the super-block to the left
    EXPECT_FLOAT_EQ(cards[2].position.y, 0.0f);      // no terrain below: unchanged
}

TEST_F(ImposterTerrainTest, placingPointsKeepsOnlyThoseInTheHeightRange)
{
    std::vector<Vec3> out;
    EXPECT_TRUE(
        group->PlacePointsOnTerrain({Vec3{10.0f, 0.0f, 10.0f}, Vec3{-10.0f, 0.0f, 10.0f}}, out, 100000.0f, 100000.0f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].x, -10.0f);
    EXPECT_FLOAT_EQ(out[0].y, 100000.0f);
    out.clear();
    EXPECT_FALSE(group->PlacePointsOnTerrain({}, out, 0.0f, 1.0f));
}

TEST_F(ImposterTerrainTest, snappingIsOffWithoutAValidPosition)
{
    // Without a block the cards can't be matched to a super-block, so the height of 7 stays
    // although a source is set.
    group->position.blockX = kNoBlock;
    std::vector<ImposterCard> cards{ImposterCard{Vec3{10.0f, 7.0f, 10.0f}}};
    group->SnapCardsToTerrain(cards);
    EXPECT_FLOAT_EQ(cards[0].position.y, 7.0f);
}

TEST(ImposterGroupKind, firstGroupMakesTheResourcesOnce)
{
    ImposterManager* manager = nullptr;
    ASSERT_EQ(ImposterManager::Create(manager), 0);
    FakeImposterRender render;
    manager->SetRenderPort(&render);
    ImposterManager::Install(manager);
    // The scene creates the groups by kind in this test, so the kind has to be registered first.
    RegisterImposterGroupKind();
    Scene* scene = nullptr;
    ASSERT_GE(Scene::Create(scene), 0);
    // The count is global and decides which group is the first, so it starts from a known zero.
    LiveImposterGroupCount() = 0;

    ASSERT_NE(scene->CreateObject(nullptr, SceneObject::KindImposterGroup, 0, 0, 0, 0, false), nullptr);
    EXPECT_EQ(render.materialLoads, 1);
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindVariable("DynamicImposters.DebugDraw", entry));
    ASSERT_NE(scene->CreateObject(nullptr, SceneObject::KindImposterGroup, 0, 0, 0, 0, false), nullptr);
    // The second group finds the material loaded and just raises the count to 2.
    EXPECT_EQ(render.materialLoads, 1);
    EXPECT_EQ(LiveImposterGroupCount(), 2u);

    // The groups belong to the scene and go with it, so the manager they use is deleted
    // afterwards.
    scene->Release(); // removing the last group releases the terrain state and the option
    EXPECT_EQ(LiveImposterGroupCount(), 0u);
    EXPECT_FALSE(Console::FindVariable("DynamicImposters.DebugDraw", entry));
    delete manager;
}

} // namespace
