// Companion motion: the hold-point keeper, the trail walker with its gaits and ground, the
// direct and smoothed placements and the animation blend they derive, over a recording world.
#include "game/client/state/companions/CompanionMotion.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace companion_motion_test {

// Two distinct ids are enough: the fake keys its positions, hold offsets and properties by them.
constexpr InstanceID kCompanionOwner = 0x0200000000000001ull;
constexpr InstanceID kPet = 0x0100000000000002ull;

// Positions share one cell and face heading 0, which is +y, so offsets can be compared directly
// and expected headings worked out by hand.
Position CompanionAt(float x, float y, float z = 0.0f)
{
    Position p;
    EXPECT_TRUE(p.SetOutside(1, 10, 20, 0));
    p.SetOffset(Vec3{x, y, z});
    return p;
}

// A scripted world for the motions. Tests fill the maps and flags as input; what the motions write
// goes into the same maps or into the last-value fields, where later steps and the checks read it.
struct MotionWorld final : CompanionMotionWorld {
    bool GetPosition(InstanceID entity, Position& out) override
    {
        const auto found = positions.find(entity);
        if (found == positions.end()) return false;
        out = found->second;
        return true;
    }
    // The offset is in the entity's own axes and is rotated by the frame of the given position, so
    // turning an entity swings its hold point round it. An entity without an offset holds at its
    // origin.
    bool HoldLocationAt(InstanceID entity, std::uint32_t, const Position& at, Position& out) override
    {
        if (noHold) return false;
        out = at;
        out.frame.origin += at.frame.LocalToGlobalVector(holdOffset[entity]);
        return true;
    }
    // Gives the same offset without rotation, relative to the entity itself. The noHold switch
    // affects only HoldLocationAt.
    bool HoldTransform(InstanceID entity, std::uint32_t, Frame& out) override
    {
        out = Frame{};
        out.origin = holdOffset[entity];
        return true;
    }
    // Reads the map that SetBool and SetUInt write, so a value set in one step is seen by the
    // next. The fallback is used only where nothing was stored.
    std::uint32_t ReadUInt(InstanceID entity, PropertyID id, std::uint32_t fallback) override
    {
        const auto found = uints.find({entity, id});
        return found == uints.end() ? fallback : found->second;
    }
    float ReadFloat(InstanceID entity, PropertyID id, float fallback) override
    {
        const auto found = floats.find({entity, id});
        return found == floats.end() ? fallback : found->second;
    }
    // Looked up by property alone: the settings id is ignored, so the 5 the tests pass to
    // TrailFollowMotion has no meaning here.
    float SettingsFloat(std::uint32_t, PropertyID id, float fallback) override
    {
        const auto found = settings.find(id);
        return found == settings.end() ? fallback : found->second;
    }
    std::vector<CompanionGait> Gaits(std::uint32_t) override { return gaits; }
    Vec3 Velocity(InstanceID) override { return ownerVelocity; }
    float Radius(InstanceID) override { return 0.5f; }
    float Height(InstanceID) override { return 1.0f; }
    // No geometry is tested: a sweep is blocked only if one of its ends equals a wall position
    // exactly. Blocked sweeps are counted too, so a count of zero means no path was tried.
    bool SweepClear(InstanceID, const Position& from, const Position& to, float lift) override
    {
        ++sweeps;
        lastLift = lift;
        for (const Position& wall : walls)
            if (wall == from || wall == to) return false;
        return true;
    }
    bool GroundPlane(const Position&, Plane&) override { return false; }
    // Succeeds without moving the position, so any height a test sees was added by the motion
    // itself.
    bool PlaceOnGround(Position&, float range) override
    {
        groundRange = range;
        return true;
    }
    bool SupportFlags(InstanceID, bool& first, bool& second) override
    {
        first = support.first;
        second = support.second;
        return true;
    }
    // Stored as 0 or 1 beside the unsigned values, which lets Get read both kinds.
    void SetBool(InstanceID entity, PropertyID id, bool value) override { uints[{entity, id}] = value ? 1 : 0; }
    void SetUInt(InstanceID entity, PropertyID id, std::uint32_t value) override { uints[{entity, id}] = value; }
    // Keeps the last value for each property and ignores the entity. Tests clear the map between
    // steps to see what a single call blended.
    void BlendFloat(InstanceID, PropertyID id, float value, float seconds) override
    {
        blends[id] = value;
        blendSeconds = seconds;
    }
    // The entity really moves in the map, so the next call starts from the new place. The flags
    // are those of the latest placement only.
    void SetPosition(InstanceID entity, const Position& position, std::uint32_t set, std::uint32_t clear,
                     float) override
    {
        positions[entity] = position;
        setFlags = set;
        clearFlags = clear;
        ++placements;
    }
    void SetPreviousPosition(InstanceID, const Position& position) override { previous = position; }
    // Reads the companion's value; a property never written comes back as 0.
    std::uint32_t Get(PropertyID id) { return uints[std::make_pair(kPet, id)]; }

    std::map<InstanceID, Position> positions;
    std::map<InstanceID, Vec3> holdOffset;
    std::map<std::pair<InstanceID, PropertyID>, std::uint32_t> uints;
    std::map<std::pair<InstanceID, PropertyID>, float> floats;
    std::map<PropertyID, float> settings;
    std::map<PropertyID, float> blends;
    std::vector<CompanionGait> gaits;
    std::vector<Position> walls;
    // Supported on both flags by default, which together with an unset 468 flag gives motion state
    // 5.
    std::pair<bool, bool> support{true, true};
    Vec3 ownerVelocity;
    Position previous;
    bool noHold = false;
    int sweeps = 0;
    int placements = 0;
    float lastLift = 0.0f;
    float groundRange = 0.0f;
    float blendSeconds = 0.0f;
    std::uint32_t setFlags = 0;
    std::uint32_t clearFlags = 0;
};

// The trail starts empty; tests that follow one push their own points.
CompanionRecord Record()
{
    CompanionRecord record;
    record.owner = kCompanionOwner;
    record.companion = kPet;
    return record;
}

} // namespace companion_motion_test

using namespace companion_motion_test;

TEST(CompanionMotionState, followsTheTableOfItsFlags)
{
    struct Case {
        bool flag468, first, second;
        std::int32_t state;
    };
    // With the first flag false, 468 decides between 2 and 4. With it true, the second flag picks
    // the pair: 1 or 5 when set, 3 or 6 when not, the lower number going with 468.
    for (const Case c : {Case{true, false, false, 2}, Case{true, false, true, 2}, Case{false, false, true, 4},
                         Case{true, true, true, 1}, Case{false, true, true, 5}, Case{true, true, false, 3},
                         Case{false, true, false, 6}})
        EXPECT_EQ(c.state, CompanionMotionStateFor(c.flag468, c.first, c.second)) << c.flag468 << c.first << c.second;
}

TEST(CompanionGaits, theFirstGivenMinimumAtOrBelowTheSpeedWins)
{
    // The order of the list counts, not the size of the minimum. At 2.0 the entry of 4.0 fails and
    // 1.0 is the next that fits, giving 2; with the 0.0 entry in front, gait 1 would win at each
    // of these speeds. The result is 0 when nothing fits.
    const std::vector<CompanionGait> gaits = {{-1.0f, 9}, {4.0f, 3}, {1.0f, 2}, {0.0f, 1}};
    EXPECT_EQ(3u, ChooseCompanionGait(gaits, 6.0f));
    EXPECT_EQ(2u, ChooseCompanionGait(gaits, 2.0f));
    EXPECT_EQ(1u, ChooseCompanionGait(gaits, 0.5f)) << "-1 means no minimum and is never chosen";
    EXPECT_EQ(0u, ChooseCompanionGait({{-1.0f, 9}}, 100.0f));
    EXPECT_EQ(0u, ChooseCompanionGait({}, 1.0f));
}

TEST(HoldPointMotion, aGapBelowTheToleranceLeavesTheCompanionAndALargerOneTurnsAndMoves)
{
    MotionWorld world;
    // Set before the motion is built, because the distance is read in the constructor.
    world.floats[std::make_pair(kPet, HoldPointMotion::kDistance)] = 2.0f;
    world.holdOffset[kPet] = Vec3{1.0f, 0.0f, 0.0f}; // the companion holds on its right
    HoldPointMotion motion(world, kPet);
    EXPECT_FLOAT_EQ(2.0f, motion.distance);
    CompanionRecord record = Record();
    world.positions[kPet] = CompanionAt(0.0f, 0.0f);

    // The owner has no hold offset, so its hold is its origin. The wanted gap is the distance of 2
    // plus the companion's hold length of 1; 0.019 beyond that is tolerated, while 0.05 in the
    // next step is not.
    world.positions[kCompanionOwner] = CompanionAt(0.0f, 3.019f); // u = 3.019 - (2 + 1)
    Position target;
    ASSERT_TRUE(motion.ComputePosition(0.1f, record, kPet, target));
    EXPECT_TRUE(target == world.positions[kPet]) << "untouched";

    world.positions[kCompanionOwner] = CompanionAt(0.0f, 3.05f);
    ASSERT_TRUE(motion.ComputePosition(0.1f, record, kPet, target));
    EXPECT_NEAR(0.05f, target.GetOffset().y, 1e-4f) << "moved by u towards the owner";
    // The companion faces +y with its hold at +x. A quarter turn to the left, from 0 to 270,
    // brings the hold to +y, where the owner is.
    EXPECT_NEAR(270.0f, target.frame.GetHeading().GetDegrees(), 0.01f) << "turned left to bring the hold round";

    world.noHold = true;
    EXPECT_FALSE(motion.ComputePosition(0.1f, record, kPet, target)) << "no hold location, no step";
}

TEST(HoldPointMotion, placesTheCompanionItsDistanceFromTheOwnersHold)
{
    MotionWorld world;
    world.floats[std::make_pair(kPet, HoldPointMotion::kDistance)] = 2.0f;
    world.holdOffset[kCompanionOwner] = Vec3{0.0f, 1.0f, 0.0f};
    HoldPointMotion motion(world, kPet);
    CompanionRecord record = Record();
    // The owner's hold lies at (5, 5) + (0, 1) = (5, 6), and the distance of 2 is taken off along
    // x, giving (3, 6).
    motion.PlaceDirect(record, kPet, CompanionAt(5.0f, 5.0f));
    ASSERT_EQ(1, world.placements);
    EXPECT_NEAR(3.0f, world.positions[kPet].GetOffset().x, 1e-4f);
    EXPECT_NEAR(6.0f, world.positions[kPet].GetOffset().y, 1e-4f);
    EXPECT_EQ(0x2u, world.setFlags);
    EXPECT_EQ(0x5u, world.clearFlags);
    EXPECT_EQ(5u, world.Get(kCompanionMotionState)) << "supported on both flags, 468 unset";
}

TEST(TrailFollowMotion, walksAtTheDefaultSpeedTowardsThePointThatBestKeepsTheDistance)
{
    MotionWorld world;
    world.settings[TrailFollowMotion::kFollowDistance] = 2.0f;
    world.gaits = {{-1.0f, 9}, {3.0f, 7}};
    TrailFollowMotion motion(world, 5, nullptr);
    EXPECT_FLOAT_EQ(TrailFollowMotion::kFallbackSpeed, motion.defaultSpeed) << "no speed in the record";
    CompanionRecord record = Record();
    // The first push stays the newest, so (0, 18) is the older point here. It is exactly the
    // follow distance of 2 from the owner at 20, while (0, 10) is 10 away, so the walker heads for
    // the older one.
    record.trail.PushOldest({CompanionAt(0.0f, 10.0f), 1});
    record.trail.PushOldest({CompanionAt(0.0f, 18.0f), 1});
    world.positions[kCompanionOwner] = CompanionAt(0.0f, 20.0f);
    world.positions[kPet] = CompanionAt(0.0f, 0.0f);

    Position target;
    ASSERT_TRUE(motion.ComputePosition(1.0f, record, kPet, target));
    EXPECT_NEAR(5.0f, target.GetOffset().y, 1e-4f) << "one second at 5.0 towards (0, 18)";
    EXPECT_NEAR(0.05f, target.GetOffset().z, 1e-5f) << "put on the ground and raised";
    EXPECT_FLOAT_EQ(50.0f, world.groundRange);
    EXPECT_FLOAT_EQ(0.5f, world.lastLift);
    EXPECT_EQ(1u, world.Get(kCompanionWalking));
    EXPECT_EQ(0u, world.Get(kCompanionAirborne));
    // The speed of 5.0 is above the minimum of 3.0; the entry of -1 in front of it is skipped.
    EXPECT_EQ(7u, world.Get(kCompanionGait));

    world.ownerVelocity = Vec3{0.0f, 2.0f, 0.0f};
    // ComputePosition returns a target without moving the companion, so this step starts from y =
    // 0 again and covers 2.0 in one second. As 2.0 is under the minimum of 3.0, the gait is
    // written back to 0.
    ASSERT_TRUE(motion.ComputePosition(1.0f, record, kPet, target));
    EXPECT_NEAR(2.0f, target.GetOffset().y, 1e-4f) << "the owner's own speed";
    EXPECT_EQ(0u, world.Get(kCompanionGait)) << "no gait for 2.0";
}

TEST(TrailFollowMotion, standsAndFacesTheOwnerInsideTheFollowDistance)
{
    MotionWorld world;
    world.settings[TrailFollowMotion::kFollowDistance] = 2.0f;
    TrailFollowMotion motion(world, 5, nullptr);
    CompanionRecord record = Record();
    record.trail.PushOldest({CompanionAt(3.0f, 3.0f), 1});
    // The owner is 1.5 away: under the follow distance of 2 but over the two radii, 0.5 + 0.5 = 1.
    // Only in that band does the companion stand, turning to heading 90, which is +x. At 0.9 it is
    // too close and looks for a trail point again.
    world.positions[kCompanionOwner] = CompanionAt(1.5f, 0.0f);
    world.positions[kPet] = CompanionAt(0.0f, 0.0f);
    world.uints[std::make_pair(kPet, kCompanionMotionState)] = 1;
    Position target;
    ASSERT_TRUE(motion.ComputePosition(1.0f, record, kPet, target));
    EXPECT_EQ(0, world.sweeps) << "no trail point examined";
    EXPECT_FLOAT_EQ(0.0f, target.GetOffset().x);
    EXPECT_NEAR(90.0f, target.frame.GetHeading().GetDegrees(), 0.01f);
    EXPECT_EQ(0u, world.Get(kCompanionWalking));

    world.positions[kCompanionOwner] = CompanionAt(0.9f, 0.0f); // inside the two radii: it walks
    ASSERT_TRUE(motion.ComputePosition(1.0f, record, kPet, target));
    EXPECT_GT(world.sweeps, 0);
}

TEST(TrailFollowMotion, withoutAReachablePointItAsksForDirectPlacementAtTheOwner)
{
    MotionWorld world;
    TrailFollowMotion motion(world, 5, nullptr);
    CompanionRecord record = Record();
    record.trail.PushOldest({CompanionAt(0.0f, 10.0f), 1});
    // The wall sits on the only trail point, so the sweep to it fails and no candidate is left.
    world.walls.push_back(CompanionAt(0.0f, 10.0f));
    world.positions[kCompanionOwner] = CompanionAt(0.0f, 20.0f);
    world.positions[kPet] = CompanionAt(0.0f, 0.0f);
    Position target;
    // False does not mean the target is empty: it holds the owner's position, which the caller
    // needs for the direct placement.
    EXPECT_FALSE(motion.ComputePosition(1.0f, record, kPet, target));
    EXPECT_TRUE(target == world.positions[kCompanionOwner]);

    // With no position for the companion there is nothing to walk from, so the owner's position is
    // returned as an ordinary result, with true.
    world.positions.erase(kPet);
    EXPECT_TRUE(motion.ComputePosition(1.0f, record, kPet, target)) << "a companion without a place goes to the owner";
    EXPECT_TRUE(target == world.positions[kCompanionOwner]);
}

TEST(CompanionPlacement, directPlacementStandsBehindTheTargetFacingIt)
{
    MotionWorld world;
    // The target faces +y, so the companion is turned to 180 and faces -y. Its back then points to
    // +y, and 4 + 1.5 = 5.5 leaves it looking at the target.
    PlaceCompanionDirect(world, kPet, CompanionAt(4.0f, 4.0f));
    const Position& placed = world.positions[kPet];
    EXPECT_NEAR(4.0f, placed.GetOffset().x, 1e-4f);
    EXPECT_NEAR(5.5f, placed.GetOffset().y, 1e-4f) << "1.5 along the turned frame's back";
    EXPECT_NEAR(180.0f, placed.frame.GetHeading().GetDegrees(), 0.01f);
    // The reverse of the hold-point placement, which sets 0x2 and clears 0x5.
    EXPECT_EQ(0x5u, world.setFlags);
    EXPECT_EQ(0x2u, world.clearFlags);
    PlaceCompanionDirect(world, kPet, Position{});
    EXPECT_EQ(1, world.placements) << "an invalid target places nothing";
}

TEST(CompanionPlacement, smoothedPlacementBlendsTheMoveUnlessItDropsTooFar)
{
    MotionWorld world;
    world.positions[kPet] = CompanionAt(0.0f, 0.0f, 0.0f);
    // The old position must be taken before the new one is written: it gives the direction of the
    // move and is stored as the previous position.
    ApplyCompanionPositionSmoothed(world, kPet, CompanionAt(0.0f, 1.0f));
    EXPECT_EQ(0x42u, world.setFlags);
    EXPECT_EQ(0x5u, world.clearFlags);
    EXPECT_FLOAT_EQ(1.0f, world.blends[669]) << "straight ahead";
    EXPECT_FLOAT_EQ(0.0f, world.blends[1136]);
    EXPECT_FLOAT_EQ(0.0f, world.blends[435]);
    EXPECT_FLOAT_EQ(kCompanionBlendSeconds, world.blendSeconds);
    EXPECT_TRUE(world.previous == CompanionAt(0.0f, 0.0f));

    world.blends.clear();
    // The companion now stands at y = 1, so this is a move of only 0.01. The turn from 0 to 30
    // degrees is judged apart from the move and still blends, here to -1.
    Position turned = CompanionAt(0.0f, 1.01f);
    turned.frame.SetHeading(Heading(30.0f));
    ApplyCompanionPositionSmoothed(world, kPet, turned);
    EXPECT_FLOAT_EQ(0.0f, world.blends[669]) << "a move below 0.02 blends to rest";
    EXPECT_FLOAT_EQ(-1.0f, world.blends[435]);

    world.blends.clear();
    // The drop of 5 exceeds the companion's height of 1.0. The map was cleared just before, so an
    // empty one proves that this call blended nothing.
    ApplyCompanionPositionSmoothed(world, kPet, CompanionAt(0.0f, 3.0f, -5.0f));
    EXPECT_TRUE(world.blends.empty()) << "a fall taller than the companion is not blended";
}
