/*
 * Drives StreakEffect and StreakEffectManager from a clock that the tests set by hand, so that
 * segment commits, fading and expiry are exact instead of depending on real time. The usual path
 * is to create a streak, start it, then for each step move the clock, hand in the host position
 * and update. The points gathered this way are turned into vertices and passed to a draw callback,
 * where the tests inspect them. The texture tests put a fake loader behind the streaks and follow
 * a texture from request through loaded to active, with reference counts checked at the end.
 */
#include "engine/client/render/streak/StreakEffect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBObject.h"

namespace {

// Shared by the tests in this file and not reset between them, so a test that depends on time has
// to set it before Start.
double g_streakNow = 0.0;
double NowStreak()
{
    return g_streakNow;
}

// Only x varies, so the distance between two hosts is the difference of their arguments, and
// Host(0) to Host(1) is one unit of ribbon.
Position Host(float x)
{
    Position p;
    p.SetOutside(1, 10, 20, 0);
    p.frame.origin = Vec3{x, 0.0f, 0.0f};
    return p;
}

TEST(StreakEffectTest, clampsTheTrailAndItsFade)
{
    StreakParams p;
    p.trailDuration = 0.05f;
    p.fadeOutStart = 0.1f;
    p.minSegmentTime = 0.0f;
    p.minSegmentDistance = 0.0f;
    StreakEffect streak(&NowStreak, p);
    // The trail of 0.05 is raised to its minimum of 0.1.
    EXPECT_FLOAT_EQ(0.1f, streak.Params().trailDuration);
    // A fade start of 0.1 would leave no time to fade in a trail of 0.1; it comes back as 0.
    EXPECT_FLOAT_EQ(0.0f, streak.Params().fadeOutStart);
    // Zero is not kept for the two minimum segment values either. Tests further down pass 0 for
    // both and so run with 0.0025 and 0.01.
    EXPECT_FLOAT_EQ(0.0025f, streak.Params().minSegmentTime);
    EXPECT_FLOAT_EQ(0.01f, streak.Params().minSegmentDistance);
}

TEST(StreakEffectTest, samplesFadeThenExpire)
{
    // The arguments are age, trail duration and fade start. Up to the fade start a sample keeps
    // full alpha.
    EXPECT_FLOAT_EQ(1.0f, StreakEffect::SampleAlpha(0.4, 1.0f, 0.5f));
    // Age 0.75 is halfway through the fade from 0.5 to 1.0, yet the alpha is 0.25 and not 0.5, so
    // the fade is not linear.
    EXPECT_FLOAT_EQ(0.25f, StreakEffect::SampleAlpha(0.75, 1.0f, 0.5f));
    // Just past the trail the alpha is 0, and only later does it turn negative. The sign tells an
    // expired sample from one that is merely invisible.
    EXPECT_FLOAT_EQ(0.0f, StreakEffect::SampleAlpha(1.05, 1.0f, 0.5f));
    EXPECT_LT(StreakEffect::SampleAlpha(1.2, 1.0f, 0.5f), 0.0f);
}

TEST(StreakEffectTest, splineSubdivisionIsClampedToTwoAnd256Points)
{
    // The count is length times points per unit: 0.1 * 10 = 1 is raised to 2, 50 * 10 = 500 is cut
    // to 256, and 1.5 * 10 = 15 is kept.
    EXPECT_EQ(2u, StreakEffect::SubdivisionCount(0.1f, 10));
    EXPECT_EQ(256u, StreakEffect::SubdivisionCount(50.0f, 10));
    EXPECT_EQ(15u, StreakEffect::SubdivisionCount(1.5f, 10));
}

TEST(StreakEffectTest, aStillHostCommitsNothingUntilTheSegmentTimeThenTheStripIsDrawnAndFades)
{
    StreakParams p;
    p.minSegmentTime = 0.1f;
    p.trailDuration = 1.0f;
    p.fadeOutStart = 0.5f;
    StreakEffectManager manager;
    StreakEffect* streak = manager.CreateStreak(&NowStreak, p);
    g_streakNow = 10.0;
    streak->Start(g_streakNow);
    streak->SetHost(Host(0.0f), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    manager.Update();
    // Taken as a baseline after the first update, so the checks below count only the points added
    // later and do not depend on how many a start creates.
    const std::size_t first = streak->StripPoints().size();
    // The latest of these times is 0.06 after the start, still under the segment time of 0.1, and
    // the host has not moved.
    for (double t : {10.02, 10.04, 10.06}) {
        g_streakNow = t;
        manager.Update();
        EXPECT_EQ(first, streak->StripPoints().size()) << t;
    }
    // 0.12 after the start the segment time has passed, so exactly one point is added although the
    // host stands still.
    g_streakNow = 10.12;
    manager.Update();
    EXPECT_EQ(first + 1, streak->StripPoints().size());
    // Moving commits at once; the strip becomes two vertices per point in the 36-byte form.
    g_streakNow = 10.13;
    // Only 0.01 has passed since the last commit, so time alone could not add a point here; the
    // move of one unit does.
    streak->SetHost(Host(1.0f), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    manager.Update();
    std::vector<StreakVertex> vertices;
    streak->BuildVertices(vertices);
    ASSERT_EQ(2 * streak->StripPoints().size(), vertices.size());
    // Each point gives two neighbouring vertices, so size - 2 is the first vertex of the end point
    // and back() is its second.
    const StreakVertex& last = vertices[vertices.size() - 2];
    EXPECT_FLOAT_EQ(1.0f, last.x);
    EXPECT_FLOAT_EQ(1.0f, last.y) << "the end point's z is written second";
    EXPECT_EQ(0xFFFFFFFFu, last.colour);
    // v runs across the ribbon, 0 on one edge and 1 on the other, while u runs along its length.
    EXPECT_FLOAT_EQ(0.0f, last.v);
    EXPECT_FLOAT_EQ(1.0f, vertices.back().v);
    EXPECT_FLOAT_EQ(1.0f, last.u) << "one unit of ribbon";
    // Without a draw callback Render still reports the primitives.
    EXPECT_GT(manager.Render(vertices), 0u);
    // Each strip goes to the draw as one triangle strip.
    static std::size_t drawnVertices = 0;
    // The lambda has no capture and can write drawnVertices only because that variable is static.
    const std::uint32_t primitives =
        manager.Render(vertices, [](const StreakEffectManager::Strip& strip, const DBObject*) {
            drawnVertices = strip.vertexCount;
            return true;
        });
    // A triangle strip of n vertices makes n - 2 triangles.
    EXPECT_EQ(drawnVertices - 2, primitives);
    EXPECT_EQ(1u, manager.CountDrawnStrips());
    // Stopped, the samples fade and expire after the trail.
    streak->Stop(g_streakNow);
    // The stop came at 10.13, so 1.87 has passed and even the newest sample is older than the
    // trail of 1.0.
    g_streakNow = 12.0;
    manager.Update();
    EXPECT_FALSE(streak->IsEmitting());
    EXPECT_TRUE(streak->StripPoints().empty());
    // The manager gives up the streak here, so the pointer must not be used afterwards. A null
    // pointer matches no streak and yields false.
    EXPECT_TRUE(manager.DestroyStreak(streak));
    EXPECT_FALSE(manager.DestroyStreak(nullptr));
    EXPECT_EQ(0u, manager.Count());
}

// The built-in core takes the 36-byte vertex; every other core the 60-byte one with a fixed
// tangent and binormal after the same fields.
struct StreakCoreCase {
    // Handed to Render as its last argument, where it selects the vertex form.
    int coreType;
    std::uint32_t format;
    // Bytes per vertex. The larger form adds six floats to the smaller one: 36 + 6 * 4 = 60.
    std::uint32_t stride;
};
// Adds no state of its own; it exists to carry the core case into the test.
class StreakVertexFormTest : public ::testing::TestWithParam<StreakCoreCase> {};

TEST_P(StreakVertexFormTest, theStripIsHandedInTheVertexFormOfTheCore)
{
    StreakEffectManager manager;
    StreakParams p;
    // Both values are clamped to small minimums, which the steps of 0.05 in time and one unit in x
    // below exceed, so each step can commit.
    p.minSegmentTime = 0.0f;
    p.minSegmentDistance = 0.0f;
    StreakEffect* streak = manager.CreateStreak(&NowStreak, p);
    g_streakNow = 30.0;
    streak->Start(g_streakNow);
    for (float x : {0.0f, 1.0f, 2.0f}) {
        g_streakNow += 0.05;
        streak->SetHost(Host(x), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        manager.Update();
    }
    std::vector<StreakVertex> vertices;
    // Static, like the byte buffer below, so that the draw callback can fill it without a capture.
    static StreakEffectManager::Strip drawn;
    static std::vector<std::uint8_t> bytes;
    const std::uint32_t primitives = manager.Render(
        vertices,
        [](const StreakEffectManager::Strip& strip, const DBObject*) {
            drawn = strip;
            const auto* first = static_cast<const std::uint8_t*>(strip.vertices);
            // The bytes are copied during the draw, so the checks do not rely on strip.vertices
            // staying valid once Render has returned.
            bytes.assign(first, first + std::size_t{strip.vertexCount} * strip.stride);
            return true;
        },
        GetParam().coreType);
    // Guards the subtraction below and makes sure that the strip has at least two points, enough
    // for a quad.
    ASSERT_GE(vertices.size(), 4u);
    EXPECT_EQ(GetParam().format, drawn.format);
    EXPECT_EQ(GetParam().format, manager.StripFormat());
    EXPECT_EQ(GetParam().stride, drawn.stride);
    // With a single streak, the one strip holds all the vertices.
    EXPECT_EQ(vertices.size(), drawn.vertexCount);
    EXPECT_EQ(drawn.vertexCount - 2, primitives);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // The step is the stride of the drawn form, not sizeof(StreakVertex), because the larger
        // form has extra bytes after each vertex.
        const std::uint8_t* at = bytes.data() + i * drawn.stride;
        // In both forms a vertex begins with the same bytes as the StreakVertex it was built from.
        EXPECT_EQ(0, std::memcmp(at, &vertices[i], sizeof(StreakVertex))) << "vertex " << i;
        if (drawn.stride == sizeof(NormalColourFrameVertex)) {
            float frame[6];
            std::memcpy(frame, at + sizeof(StreakVertex), sizeof(frame));
            // The first three floats are the tangent (1, 0, 0), the last three the binormal (1, 0,
            // 1), the same for every vertex.
            EXPECT_EQ((std::vector<float>{1, 0, 0, 1, 0, 1}), std::vector<float>(frame, frame + 6)) << "vertex " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cores, StreakVertexFormTest,
                         ::testing::Values(StreakCoreCase{1, 0x152, 36}, StreakCoreCase{2, 0x30000152, 60},
                                           StreakCoreCase{5, 0x30000152, 60}));

TEST(StreakEffectTest, splineStreaksSubdivideBetweenTheirRawSamples)
{
    StreakParams p;
    p.useSplines = true;
    p.splineTessellation = 10;
    StreakEffect streak(&NowStreak, p);
    g_streakNow = 0.0;
    streak.Start(0.0);
    for (int i = 0; i < 4; ++i) {
        // The clock and the host move together, one unit per 0.01, so that each of the four
        // updates has a new place to sample.
        g_streakNow = 0.01 * i;
        streak.SetHost(Host(static_cast<float>(i)), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        streak.Update();
    }
    EXPECT_GE(streak.Samples().size(), 4u);
    // Four raw samples span three units, which at 10 per unit gives far more points than samples;
    // the bound is loose on purpose of the spline joints.
    EXPECT_GT(streak.StripPoints().size(), 10u) << "a unit between samples at 10 per unit";
}

// Carries just an id and a reference count, which is all that the texture tests look at.
class TestTexture final : public DBObject {
public:
    explicit TestTexture(DID did) : DBObject(did) {}
    void Serialize(Archive&) override {}
};

// Answers requests only when told to (or at once), from a table of textures by id.
class TestTextureLoader final : public StreakTextureLoader {
public:
    std::uintptr_t Request(std::uint32_t did, StreakEffect& streak) override
    {
        requested.push_back(did);
        // Counts up before use, so the first ticket is 1 and 0 is never handed out.
        const std::uintptr_t ticket = ++lastTicket;
        // The answer arrives before Request has returned, when the streak cannot yet have received
        // the ticket as a return value.
        if (answerAtOnce) streak.OnTextureLoaded(ticket);
        return ticket;
    }
    void Cancel(std::uintptr_t ticket) override { cancelled.push_back(ticket); }
    DBObject* Find(std::uint32_t did) override
    {
        for (TestTexture* t : textures)
            if (t->GetDID() == did) {
                // The caller gets a reference of its own and has to release it; the fixture checks
                // this in TearDown.
                t->AddRef();
                return t;
            }
        return nullptr;
    }
    DBObject* LoadDefault() override { return Find(kDefault); }

    static constexpr std::uint32_t kDefault = 0x05000001;
    // Holds the creation references, which the fixture adds in SetUp and releases in TearDown.
    std::vector<TestTexture*> textures;
    std::vector<std::uint32_t> requested;
    std::vector<std::uintptr_t> cancelled;
    std::uintptr_t lastTicket = 0;
    bool answerAtOnce = false;
};

class StreakTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order fixes the indices used in the test: 0 is the default, 1 is kTexture and 2 is
        // kOther.
        for (std::uint32_t did : {TestTextureLoader::kDefault, kTexture, kOther})
            loader.textures.push_back(new TestTexture(did));
        SetStreakTextureLoader(&loader);
    }
    void TearDown() override
    {
        // The loader is removed before its textures are released, so no lookup through it can
        // reach a released texture.
        SetStreakTextureLoader(nullptr);
        for (TestTexture* t : loader.textures) {
            // The remaining reference is the fixture's own. This holds only if the managers and
            // streaks of the test are gone by now.
            EXPECT_EQ(1, t->GetRefCount()) << "every reference a streak took is given back";
            t->Release();
        }
    }
    static constexpr std::uint32_t kTexture = 0x05000010, kOther = 0x05000011;
    TestTextureLoader loader;
};

TEST_F(StreakTextureTest, theLoadedTextureBecomesActiveAtTheStartAndTheDefaultServesUntilThen)
{
    std::vector<StreakVertex> vertices;
    {
        // The inner scope destroys the manager with its streaks before the last part of the test
        // begins.
        StreakEffectManager manager;
        ASSERT_EQ(loader.textures[0], manager.DefaultTexture());
        StreakParams p;
        p.texture = kTexture;
        p.minSegmentTime = 0.0f;
        p.minSegmentDistance = 0.0f;
        StreakEffect* streak = manager.CreateStreak(&NowStreak, p);
        // Creating the streak already sends the request; no start is needed.
        ASSERT_EQ(std::vector<std::uint32_t>{kTexture}, loader.requested);
        EXPECT_TRUE(streak->HasPendingTexture());
        // answered while not emitting: loaded, not yet active
        streak->OnTextureLoaded(loader.lastTicket);
        EXPECT_FALSE(streak->HasPendingTexture());
        EXPECT_EQ(loader.textures[1], streak->LoadedTexture());
        EXPECT_EQ(nullptr, streak->ActiveTexture());
        EXPECT_EQ(std::vector<std::uintptr_t>{loader.lastTicket}, loader.cancelled) << "the ticket goes back";
        g_streakNow = 20.0;
        streak->Start(g_streakNow);
        // Start promotes the loaded texture to the active one.
        EXPECT_EQ(loader.textures[1], streak->ActiveTexture());
        // a second texture while emitting with an active one is only loaded
        streak->SetTexture(kOther);
        streak->OnTextureLoaded(loader.lastTicket);
        EXPECT_EQ(loader.textures[2], streak->LoadedTexture());
        EXPECT_EQ(loader.textures[1], streak->ActiveTexture());
        // an unknown id leaves the textures in place; a stale ticket is ignored
        streak->SetTexture(0x05000099);
        // Saved before the next SetTexture replaces the pending request, so that the old ticket
        // can be answered too late.
        const std::uintptr_t stale = loader.lastTicket;
        streak->SetTexture(kTexture);
        streak->OnTextureLoaded(stale);
        EXPECT_TRUE(streak->HasPendingTexture());
        streak->SetTexture(0);
        // The four requests are kTexture, kOther, the unknown id and kTexture again.
        EXPECT_EQ(4u, loader.requested.size()) << "id 0 asks for nothing";
        // the strip is handed the active texture, or the default without one
        for (float x : {0.0f, 1.0f, 2.0f}) {
            g_streakNow += 0.05;
            streak->SetHost(Host(x), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
            manager.Update();
        }
        static const DBObject* drawnWith = nullptr;
        manager.Render(vertices, [](const StreakEffectManager::Strip&, const DBObject* t) {
            drawnWith = t;
            return true;
        });
        EXPECT_EQ(loader.textures[1], drawnWith);
        StreakParams plain = p;
        plain.texture = 0;
        StreakEffect* untextured = manager.CreateStreak(&NowStreak, plain);
        // Removes the textured streak first, so that the next Render draws only the untextured one
        // and drawnWith has a single source.
        EXPECT_TRUE(manager.DestroyStreak(streak));
        untextured->Start(g_streakNow);
        for (float x : {0.0f, 1.0f, 2.0f}) {
            g_streakNow += 0.05;
            untextured->SetHost(Host(x), 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
            manager.Update();
        }
        // Cleared so that the check cannot pass on the texture left by the earlier draw.
        drawnWith = nullptr;
        manager.Render(vertices, [](const StreakEffectManager::Strip&, const DBObject* t) {
            drawnWith = t;
            return true;
        });
        EXPECT_EQ(loader.textures[0], drawnWith);
    }
    // an answer given inside the request is not left pending
    loader.answerAtOnce = true;
    StreakParams p;
    p.texture = kTexture;
    // Constructed without a manager; the constructor sends the request and is answered while it is
    // still inside it.
    StreakEffect streak(&NowStreak, p);
    EXPECT_FALSE(streak.HasPendingTexture());
    EXPECT_EQ(loader.textures[1], streak.LoadedTexture());
}

} // namespace
