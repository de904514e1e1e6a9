// The aim markers' ballistics against hand-computed landings over a height field, the spread of
// each projectile, and the marker set following the launcher's ammunition.
#include "game/client/ui/controlled/ProjectileAimMarkers.h"

#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

namespace aim_markers_test {

// Ground at a fixed height everywhere, or a step: `high` north of y = `edge`.
class HeightField final : public LandingProbe {
public:
    // Reports ground everywhere and just notes the range, so a missing landing in these tests
    // comes from comparing the arc with the ground and not from the probe.
    bool GroundHeight(const Vec3& at, float range, float& ground) override
    {
        ++probes;
        lastRange = range;
        ground = at.y >= edge ? high : low;
        return true;
    }
    // The far edge leaves ordinary points on the low side. Tests with very long flights set both
    // heights, so it does not matter which side a point falls on.
    float low = 0.0f, high = 0.0f, edge = 1e9f;
    int probes = 0;
    float lastRange = 0.0f;
};

// Without a rotation the arcs run along +y, which the hand-computed landings rely on.
Frame At(float x, float y, float z)
{
    return Frame(Vec3(x, y, z), Quaternion());
}

TEST(AimSpread, theFactorsRunZeroMinusOnePlusOneAndIndexFiveGivesMinusThree)
{
    // The size is (i + 1) / 2 in whole numbers, negative for odd indices and positive for even
    // ones: index 5 gives -3, index 6 gives 3.
    const std::int32_t expected[] = {0, -1, 1, -2, 2, -3, 3};
    for (std::uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(aim::SpreadFactor(i), expected[i]) << i;
}

TEST(AimSpeed, powerWithTheAmmunitionBonusIsClampedToOne)
{
    LaunchAim launch;
    launch.power = 0.9f;
    launch.speedAtZero = 10.0f;
    launch.speedAtOne = 50.0f;
    AmmunitionRecord ammo;
    ammo.powerBonus = 0.3f;
    // 0.9 + 0.3 is 1.2, cut to 1, which is the full 50. Uncut, the line from 10 to 50 would give
    // 58.
    EXPECT_NEAR(aim::LaunchSpeed(launch, ammo, 0), 50.0, 1e-4);
    launch.power = -2.0f;
    ammo.powerBonus = 0.0f;
    EXPECT_NEAR(aim::LaunchSpeed(launch, ammo, 0), 10.0, 1e-4) << "clamped to 0";
    // Index 2 has factor 1, so the spread takes the clamped power from 0 to -0.5 and the speed to
    // 10 - 20 = -10, which becomes 0. The spread comes after the clamp: if it were clamped too,
    // the speed would stay at 10.
    ammo.powerSpread = -0.5f;
    EXPECT_NEAR(aim::LaunchSpeed(launch, ammo, 2), 0.0, 1e-4) << "a negative speed becomes 0";
}

// The last two numbers count only when a landing is expected; the launch stands at the origin, so
// they are measured from there.
struct Landing {
    const char* name;
    std::int32_t elevation;
    float speed, ground;
    bool found;
    float y, z;
};

class AimLanding : public ::testing::TestWithParam<Landing> {};

TEST_P(AimLanding, thePredictedPointMatchesTheHandComputedLanding)
{
    const Landing& c = GetParam();
    LaunchAim launch;
    launch.elevation = c.elevation;
    launch.power = 1.0f;
    // The same speed at both ends takes power out of the calculation, so the case's speed is the
    // launch speed.
    launch.speedAtZero = c.speed;
    launch.speedAtOne = c.speed;
    launch.offset = Vec3(0.0f, 0.0f, 20.0f);
    HeightField ground;
    ground.low = ground.high = c.ground;
    Vec3 out;
    std::uint32_t probes = 0;
    EXPECT_EQ(aim::PredictLanding(At(0, 0, 0), launch, AmmunitionRecord(), 0, ground, out, &probes), c.found) << c.name;
    EXPECT_LE(probes, 602u) << "at most 601 probes a marker";
    // This needs at least one probe in every case, and the case without a landing meets it too: it
    // probes before it gives up.
    EXPECT_FLOAT_EQ(ground.lastRange, 100.0f);
    // Without a landing there is no point to compare.
    if (!c.found) return;
    EXPECT_NEAR(out.y, c.y, 0.05f) << c.name;
    EXPECT_NEAR(out.z, c.z, 0.05f) << c.name;
}

// Launch point (0, 0, 20). 45 degrees at 9.8 m/s: T = 1.41421 s, the arc at T is back at 20 m
// and 9.8 m ahead; ground at 0 lets the forward search go on, in steps of 0.1 s from T, to the
// last point above it: y = 6.92965 t, z = 20 + 6.92965 t - 4.9 t^2 >= 0 up to t = T + 1.4
// (y 19.5015, z 0.6945). Elevation 0
// at 10 m/s: T = 0, the walk starts at the launch point (z 20 - 4.9 t^2 >= 0 up to t = 2.0: y 20,
// z 0.4). Speed 0: every point is the launch point, landing there over ground at or below it.
// Ground above the launch point: nothing lands.
INSTANTIATE_TEST_SUITE_P(
    Arcs, AimLanding,
    ::testing::Values(Landing{"high arc", 45, 9.8f, 0.0f, true, 19.5015f, 0.6945f},
                      Landing{"flat", 0, 10.0f, 0.0f, true, 20.0f, 0.4f},
                      Landing{"speed zero", 30, 0.0f, 20.0f, true, 0.0f, 20.0f},
                      Landing{"ground above", 30, 0.0f, 25.0f, false, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<Landing>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts letters, digits and underscores in parameter names, so "high arc" has
        // to become "high_arc".
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(AimLanding, aFlightLongerThanSixtySecondsSearchesBackwardFromSixtyOnly)
{
    LaunchAim launch;
    launch.elevation = 90;
    // Straight up at this speed the arc is back at launch height after 2,000,000 / 9.8, about
    // 204,000 s, so the search starts at its limit of 60 s.
    launch.speedAtZero = launch.speedAtOne = 1e6f;
    launch.power = 1.0f;
    HeightField ground;
    // After 60 s the arc is about 6e7 m up, still far below this ground, so no step succeeds and
    // the search runs to its end.
    ground.low = ground.high = 1e12f; // never below the arc
    Vec3 out;
    std::uint32_t probes = 0;
    EXPECT_FALSE(aim::PredictLanding(At(0, 0, 0), launch, AmmunitionRecord(), 0, ground, out, &probes));
    // 600 steps plus the starting point, both ends included.
    EXPECT_EQ(probes, 601u) << "60 s down to 0 in steps of 0.1 s";
    launch.speedAtZero = launch.speedAtOne = std::numeric_limits<float>::infinity();
    // Cleared so that the 601 of the previous search cannot stay behind when the prediction
    // returns early.
    probes = 0;
    EXPECT_FALSE(aim::PredictLanding(At(0, 0, 0), launch, AmmunitionRecord(), 0, ground, out, &probes));
    EXPECT_EQ(probes, 0u) << "an infinite speed lands nowhere at once";
    // The largest float speed: the arc's far points do not fit a float, and none of them is
    // probed or given as the landing.
    launch.elevation = 45;
    // At 45 degrees the distance ahead is about 0.707 times the speed times t, which passes the
    // largest float once t is over about 1.41 s. Most steps from 60 s down are therefore out of
    // range and must be skipped without a probe.
    launch.speedAtZero = launch.speedAtOne = std::numeric_limits<float>::max();
    ground.low = ground.high = 0.0f;
    probes = 0;
    // Either result is accepted; what counts is that a landing, if one is given, has finite
    // coordinates.
    if (aim::PredictLanding(At(0, 0, 0), launch, AmmunitionRecord(), 0, ground, out, &probes)) {
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
    }
    EXPECT_LT(probes, 601u) << "points past a float's range were probed";
}

TEST(AimOrigin, theHeadingSpreadTurnsTheLaunchFrameByTheStepTimesTheFactor)
{
    LaunchAim launch;
    AmmunitionRecord ammo;
    ammo.headingSpread = 10.0f;
    const Frame base = At(5, 5, 0);
    EXPECT_NEAR(aim::LaunchOrigin(base, launch, ammo, 0).GetHeading().GetDegrees(), base.GetHeading().GetDegrees(), 1e-3);
    EXPECT_NEAR(aim::LaunchOrigin(base, launch, ammo, 2).GetHeading().GetDegrees(), 10.0f, 1e-3);
    // Index 1 has factor -1, and a heading of -10 degrees is given as 350.
    EXPECT_NEAR(aim::LaunchOrigin(base, launch, ammo, 1).GetHeading().GetDegrees(), 350.0f, 1e-3);
    // The base stands at z 0, so the 20 is the default launch offset.
    EXPECT_NEAR(aim::LaunchOrigin(base, launch, ammo, 0).origin.z, 20.0f, 1e-4) << "the offset is added";
}

class FakeLauncher final : public LauncherSource {
public:
    bool IsLive(InstanceID id) override { return id == kLauncher; }
    bool GetFrame(InstanceID, Frame& out) override
    {
        out = frame;
        return true;
    }
    LaunchAim GetAim(InstanceID) override { return aim; }
    // Looking up an unknown id adds a default record to the map, so a test can name an ammunition
    // without filling in its record.
    AmmunitionRecord GetAmmunition(std::uint32_t id) override { return ammo[id]; }
    static constexpr InstanceID kLauncher = 0x0300000000000007ull;
    // Changing these members tells the markers nothing. A test has to call one of their update
    // methods afterwards for the new values to be read.
    Frame frame = At(0, 0, 0);
    LaunchAim aim;
    std::map<std::uint32_t, AmmunitionRecord> ammo;
};

// Only alive follows the removal of a marker; the other containers are a log and keep the entries
// of entities that are gone.
class FakeMarkers final : public MarkerWorld {
public:
    InstanceID CreateMarker(std::uint32_t data) override
    {
        if (failCreation) return kInvalidEntityInstanceID;
        // Ids count up and are not used again, so a replaced marker cannot be mistaken for the new
        // one in the log.
        const InstanceID id = ++next;
        alive[id] = data;
        return id;
    }
    std::uint32_t MarkerData(InstanceID id) override { return alive.count(id) ? alive[id] : 0; }
    void RemoveMarker(InstanceID id) override { alive.erase(id); }
    bool HasPhysicsShape(InstanceID) override { return physics; }
    void PlaceMarker(InstanceID id, const Vec3& at, std::uint32_t flags) override { placed[id] = {at, flags}; }
    void TakeOutOfWorld(InstanceID id) override { ++outOfWorld[id]; }
    void StartEffect(InstanceID id, std::uint32_t key, float) override { effects.emplace_back(id, key); }
    void StopEffect(InstanceID id, std::uint32_t key) override { stopped.emplace_back(id, key); }
    InstanceID next = 0x0900000000000000ull;
    std::map<InstanceID, std::uint32_t> alive;
    std::map<InstanceID, std::pair<Vec3, std::uint32_t>> placed;
    std::map<InstanceID, int> outOfWorld;
    std::vector<std::pair<InstanceID, std::uint32_t>> effects, stopped;
    bool physics = true, failCreation = false;
};

TEST(AimMarkerSet, aLauncherWithoutAmmunitionHasNoMarkersAndChangingTheAmmunitionRebuildsTheSet)
{
    FakeLauncher launcher;
    FakeMarkers world;
    HeightField ground;
    ProjectileAimMarkers markers(launcher, world, ground);
    // Another id than the one launcher that is live: the bind is refused and the set stays
    // unbound.
    markers.Bind(0x0300000000000008ull);
    EXPECT_EQ(markers.GetLauncher(), kInvalidEntityInstanceID) << "not a live launcher";
    markers.Bind(FakeLauncher::kLauncher);
    EXPECT_TRUE(markers.GetMarkers().empty());
    launcher.ammo[0x51].count = 3;
    launcher.ammo[0x51].markerData = 0x61;
    launcher.aim.ammunition = 0x51;
    launcher.aim.speedAtZero = launcher.aim.speedAtOne = 10.0f;
    // The new record and aim are filled in first, because this call is what reads them and builds
    // the set.
    markers.OnPropertyChanged(FakeLauncher::kLauncher, LaunchAim::kAmmunition);
    ASSERT_EQ(markers.GetMarkers().size(), 3u);
    EXPECT_EQ(world.alive.size(), 3u) << "each marker made its entity";
    EXPECT_EQ(world.placed.size(), 3u);
    EXPECT_EQ(world.effects.size(), 3u) << "the running effects";
    launcher.ammo[0x52].count = 1;
    launcher.aim.ammunition = 0x52;
    // One living entity afterwards shows that the three old ones were removed and not just dropped
    // from the set.
    markers.OnPropertyChanged(FakeLauncher::kLauncher, LaunchAim::kAmmunition);
    EXPECT_EQ(markers.GetMarkers().size(), 1u);
    EXPECT_EQ(world.alive.size(), 1u) << "the old markers' entities went";
    // The markers move to the retired set, where their entities live on with the end effect until
    // DropRetired is called for them.
    markers.RetireMarkers();
    EXPECT_TRUE(markers.GetMarkers().empty());
    EXPECT_EQ(markers.GetRetired().size(), 1u);
    EXPECT_EQ(world.stopped.size(), 1u) << "the running effect stops and the end effect starts";
    // The retired set holds one marker, so 0 is its one valid index. 5 and the largest 32-bit
    // index must both be ignored.
    markers.DropRetired(5);
    markers.DropRetired(0xFFFFFFFFu);
    EXPECT_EQ(world.alive.size(), 1u) << "an index outside the retired set";
    markers.DropRetired(0);
    EXPECT_TRUE(world.alive.empty());
    markers.Unbind();
    EXPECT_EQ(markers.GetLauncher(), kInvalidEntityInstanceID);
}

TEST(AimMarkerSet, aMarkerWithPhysicsLeavesTheWorldWithoutALandingAndAFailedCreationIsRetried)
{
    FakeLauncher launcher;
    FakeMarkers world;
    HeightField ground;
    // Ground far above the arc, so there is no landing point until the heights are lowered near
    // the end.
    ground.low = ground.high = 1e9f;
    launcher.ammo[0x51].count = 1;
    launcher.aim.ammunition = 0x51;
    ProjectileAimMarkers markers(launcher, world, ground);
    world.failCreation = true;
    markers.Bind(FakeLauncher::kLauncher);
    ASSERT_EQ(markers.GetMarkers().size(), 1u);
    // A marker whose entity could not be made keeps its slot in the set, with an invalid id that
    // later updates try to replace.
    EXPECT_EQ(markers.GetMarkers()[0]->GetEntity(), kInvalidEntityInstanceID);
    world.failCreation = false;
    markers.OnLauncherMoved(FakeLauncher::kLauncher);
    const InstanceID entity = markers.GetMarkers()[0]->GetEntity();
    ASSERT_NE(entity, kInvalidEntityInstanceID) << "the next update made it";
    EXPECT_EQ(world.outOfWorld[entity], 1) << "no landing point";
    // Without a landing and without a physics shape there is nothing to place.
    world.physics = false;
    markers.UpdateAll();
    EXPECT_EQ(world.placed.count(entity), 0u) << "without physics it stays where it was";
    ground.low = ground.high = 0.0f;
    markers.UpdateAll();
    ASSERT_EQ(world.placed.count(entity), 1u);
    EXPECT_EQ(world.placed[entity].second, 2u) << "placement flags 2 without a physics shape";
}

// The server's aim values and the launcher's place are outside input: one that is not a number
// leaves every marker where the last good round put it (none leaves the world for it), and the
// next good value places them again.
TEST(AimMarkerSet, aNonFiniteLauncherValueLeavesEveryMarkerWhereItStood)
{
    // Being constexpr, both can be used in the lambdas below without a capture, which those need
    // to convert to plain function pointers.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    struct Case {
        // Doubles as the text that UnusableAimValue must return for the case, so rewording a name
        // here breaks the comparison.
        const char* what;
        void (*spoil)(FakeLauncher&);
    };
    const Case cases[] = {
        {"power", [](FakeLauncher& l) { l.aim.power = kNaN; }},
        {"speed at power 0", [](FakeLauncher& l) { l.aim.speedAtZero = -kInf; }},
        {"speed at power 1", [](FakeLauncher& l) { l.aim.speedAtOne = kInf; }},
        {"launch point offset", [](FakeLauncher& l) { l.aim.offset.y = kNaN; }},
        {"position", [](FakeLauncher& l) { l.frame.origin.x = kInf; }},
        {"facing", [](FakeLauncher& l) { l.frame.rotation.z = kNaN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New objects for each case, so a spoiled value cannot carry over to the next one.
        FakeLauncher launcher;
        FakeMarkers world;
        HeightField ground;
        launcher.ammo[0x51].count = 2;
        launcher.aim.ammunition = 0x51;
        ProjectileAimMarkers markers(launcher, world, ground);
        markers.Bind(FakeLauncher::kLauncher);
        ASSERT_EQ(world.placed.size(), 2u);
        // A copy, since the map itself goes on changing with later placements.
        const auto before = world.placed;
        const LaunchAim good = launcher.aim;
        const Frame goodFrame = launcher.frame;
        c.spoil(launcher);
        EXPECT_STREQ(aim::UnusableAimValue(launcher.frame, launcher.aim), c.what);
        // Both ways of hearing about a change are tried with the bad value in place, by movement
        // and by property.
        markers.OnLauncherMoved(FakeLauncher::kLauncher);
        markers.OnPropertyChanged(FakeLauncher::kLauncher, LaunchAim::kPower);
        EXPECT_TRUE(world.outOfWorld.empty()) << "a marker left the world";
        for (const auto& [id, place] : world.placed) {
            // The positions must match exactly. The lookup throws for an id that was not there
            // before, so a marker remade with a new entity would fail here as well.
            EXPECT_EQ(place.first, before.at(id).first) << "a marker moved";
        }
        EXPECT_EQ(markers.GetMarkers().size(), 2u);
        launcher.aim = good;
        launcher.frame = goodFrame;
        // Shifted by 4 so that a new placement can be told from the old one, which would have the
        // same x otherwise.
        launcher.frame.origin.x = 4.0f;
        markers.OnLauncherMoved(FakeLauncher::kLauncher);
        // Both maps are ordered by entity id and hold the same ids, so their first entries belong
        // to the same marker.
        EXPECT_NEAR(world.placed.begin()->second.first.x, before.begin()->second.first.x + 4.0f, 1e-3)
            << "a good value places them again";
    }
    // Null means that no value is unusable; a default aim and a plain frame already meet that.
    EXPECT_EQ(aim::UnusableAimValue(At(0, 0, 0), LaunchAim{}), nullptr);
}

} // namespace aim_markers_test
