/*
 * Runs InstanceVisibilityFilter against a fake world and fake entities, and checks which entities
 * it shows and how often it adds them to or removes them from the world. A test sets the player's
 * location or the class code on the fake world, calls the filter, then reads the world's counters.
 * The counters run on through a test, so later expectations include earlier calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/render/cull/InstanceVisibilityFilter.h"

namespace {

// Region and blocks have fixed defaults, so two places made with a cell alone differ only in that
// cell.
CellLocation Place(std::uint16_t cell, std::uint8_t bx = 10)
{
    CellLocation l;
    l.region = 1;
    l.blockX = bx;
    l.blockY = 20;
    l.cell = cell;
    return l;
}

class Entity final : public FilteredEntity {
public:
    explicit Entity(CellLocation at, bool instanceFlag = false) : location(at), flag(instanceFlag) {}
    CellLocation GetLocation() const override { return location; }
    bool HasInstanceFlag() const override { return flag; }
    CellLocation location;
    bool flag;
};

class World final : public InstanceVisibilityWorld {
public:
    // Fills out even when it returns false, so a filter that ignored the result would pick up
    // region 1 from a missing player.
    bool GetPlayerLocation(CellLocation& out) override
    {
        out = player;
        return hasPlayer;
    }
    std::uint32_t GetWorldEntityClassCode() override { return classCode; }
    void AddObject(FilteredEntity&, std::uint32_t kind, std::uint32_t flags, bool) override
    {
        ++added;
        lastKind = kind;
        lastFlags = flags;
    }
    void RemoveObject(FilteredEntity&) override { ++removed; }
    CellLocation player = Place(CellOutside);
    bool hasPlayer = true;
    std::uint32_t classCode = 0;
    int added = 0, removed = 0;
    std::uint32_t lastKind = 0, lastFlags = 0;
};

TEST(InstanceVisibilityFilter, theFirstUpdateAppliesTheIndoorOutdoorRule)
{
    World world;
    InstanceVisibilityFilter filter(world);
    Entity outside(Place(CellOutside));
    Entity inside(Place(0x105));
    Entity nowhere(Place(CellInvalid));
    EXPECT_TRUE(filter.TrackEntity(&outside));
    filter.TrackEntity(&inside);
    filter.TrackEntity(&nowhere);
    filter.Update();
    EXPECT_TRUE(filter.IsShown(&outside));
    EXPECT_FALSE(filter.IsShown(&inside));
    EXPECT_FALSE(filter.IsShown(&nowhere));
    EXPECT_EQ(world.added, 1);
    EXPECT_EQ(world.lastKind, 1u);
    EXPECT_EQ(world.lastFlags, 1u);

    // Both locations valid: the cell location decides.
    world.player = Place(0x105);
    filter.Update();
    EXPECT_FALSE(filter.IsShown(&outside));
    EXPECT_TRUE(filter.IsShown(&inside));
    EXPECT_FALSE(filter.IsShown(&nowhere));

    filter.UntrackEntity(&inside);
    EXPECT_FALSE(filter.IsTracked(&inside));
    // Two removals: the outside entity when the player went indoors, and the inside one because it
    // was still shown when untracked.
    EXPECT_EQ(world.removed, 2);
}

TEST(InstanceVisibilityFilter, theInstanceFlagKeepsEntitiesOutOfTheWorldRenderUnlessTheClassCodeSaysOtherwise)
{
    World world;
    InstanceVisibilityFilter filter(world);
    Entity flagged(Place(CellOutside), true);
    filter.TrackEntity(&flagged);
    filter.ShowEntity(&flagged);
    // Shown is the filter's own state: it turns true although the world never received the entity.
    EXPECT_TRUE(filter.IsShown(&flagged));
    EXPECT_EQ(world.added, 0);
    filter.HideEntity(&flagged);
    EXPECT_EQ(world.removed, 0);

    // With this class code the flagged entity does reach the world. The repeated show adds
    // nothing, so one add pairs with one remove.
    world.classCode = 0x80000011u;
    filter.ShowEntity(&flagged);
    filter.ShowEntity(&flagged); // already shown
    filter.HideEntity(&flagged);
    EXPECT_EQ(world.added, 1);
    EXPECT_EQ(world.removed, 1);
}

TEST(InstanceVisibilityFilter, withoutAPlayerNothingChanges)
{
    World world;
    world.hasPlayer = false;
    InstanceVisibilityFilter filter(world);
    Entity outside(Place(CellOutside));
    filter.TrackEntity(&outside);
    filter.Update();
    EXPECT_FALSE(filter.IsShown(&outside));
    // The world's player location has region 1, so 0 means that it was not taken over.
    EXPECT_EQ(filter.LastLocation().region, 0);
}

} // namespace
