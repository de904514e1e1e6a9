/*
 * Checks the culling system around the visibility library: its single instance, its console
 * options, the debug flags it passes on and the commands the library sends back. Commands go to
 * VisibilityCommander::OnCommand as plain numbers, and the commander answers them by calling the
 * installed CullRenderPort or the device queries held by CullServices. The tests replace both with
 * recording or scripted versions and compare the calls in order. Port and query factory are
 * process-wide, so a test that installs one has to take it out again.
 */
#include <vector>

#include "CullTestSupport.h"
#include "core/console/Console.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/scene/SceneTestObject.h"

namespace {

using platform::viskit::Library;

class CullSystemTest : public CullSystemFixture {};

TEST_F(CullSystemTest, aSecondSystemIsRefusedAndTheFirstKeepsRunning)
{
    // Starts as a non-null dummy, so the null check below proves that a refused Create clears the
    // output.
    CullSystem* second = reinterpret_cast<CullSystem*>(1);
    EXPECT_EQ(CullSystem::Create(second), E_FAIL);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(CullSystem::Get(), system);
    EXPECT_TRUE(Library::isInitialized());
    EXPECT_TRUE(IsCullLibraryStarted());
}

TEST_F(CullSystemTest, registersItsOptionsAndDropsThemOnRelease)
{
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindVariable("CullSystem.DrawDebugGraphics", entry));
    EXPECT_TRUE(Console::FindVariable("CullSystem.DrawDPVSStencilBuffer", entry));
    EXPECT_TRUE(Console::FindVariable("CullSystem.MaxCoverageBufferSize", entry));
    system->Release();
    // The fixture's pointer is cleared so that nothing uses the released system. With it gone, the
    // options and the library have to be gone too.
    system = nullptr;
    EXPECT_FALSE(Console::FindVariable("CullSystem.DrawDebugGraphics", entry));
    EXPECT_FALSE(Library::isInitialized());
}

// Switch settings and the two flag words the library should then hold, one per flag group.
struct DebugCase {
    bool debugGraphics;
    bool occluders;
    int dpvsSwitch; // -1: none
    std::uint32_t group0;
    std::uint32_t group1;
};

void PrintTo(const DebugCase& c, std::ostream* out)
{
    *out << "debug " << c.debugGraphics << ", occluders " << c.occluders << ", switch " << c.dpvsSwitch;
}

class CullDebugFlags : public CullSystemFixture, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(CullDebugFlags, reachTheLibraryByGroup)
{
    const DebugCase& c = GetParam();
    system->Options().drawDebugGraphics = c.debugGraphics;
    system->Options().drawOccluders = c.occluders;
    // -1 leaves the switches off; other values are an index into drawDPVS.
    if (c.dpvsSwitch >= 0) system->Options().drawDPVS[c.dpvsSwitch] = true;
    // A null camera is enough here, as the flags are passed on regardless.
    system->ResolveVisibility(nullptr, false, 1);
    EXPECT_EQ(Library::getFlags(0), c.group0);
    EXPECT_EQ(Library::getFlags(1), c.group1);
    EXPECT_EQ(system->resolutionMode, 1);
}

// Occluder drawing alone gives 0x810 and does not depend on debug graphics. A switch's number is
// not its bit: 1 gives 0x1000, 12 gives 0x800, and 16 lands in the second group. Flags combine by
// OR, so occluders with switch 0 give 0x810 | 0x1 = 0x811.
INSTANTIATE_TEST_SUITE_P(Table, CullDebugFlags,
                         ::testing::Values(DebugCase{false, true, -1, 0x810, 0}, // occluders without debug graphics
                                           DebugCase{false, false, 1, 0, 0},     // switches need debug graphics
                                           DebugCase{true, false, 1, 0x1000, 0}, DebugCase{true, false, 12, 0x800, 0},
                                           DebugCase{true, false, 16, 0, 0x8},
                                           DebugCase{true, true, 0, 0x811, 0}));

TEST_F(CullSystemTest, unchangedDebugFlagsAreNotSentAgain)
{
    system->Options().drawOccluders = true;
    system->ResolveVisibility(nullptr, false, 0);
    Library::clearFlags(0, 0xFFFFFFFFu); // what the library holds now differs from the cache
    // The options have not changed, so nothing is sent and the library stays at 0. Had the flags
    // been sent again, 0x810 would be back.
    system->ResolveVisibility(nullptr, false, 0);
    EXPECT_EQ(Library::getFlags(0), 0u);
    // Now the wanted flags do change. The occluder bits go and switch 0 adds 0x1, which differs
    // from the last set sent, so the library is updated.
    system->Options().drawOccluders = false;
    system->Options().drawDebugGraphics = true;
    system->Options().drawDPVS[0] = true;
    system->ResolveVisibility(nullptr, false, 0);
    EXPECT_EQ(Library::getFlags(0), 0x1u);
}

TEST(CullPixelCount, largeCountsAreHeldAtTheLargestSigned32BitValue)
{
    EXPECT_EQ(ClampPixelCount(0), 0);
    EXPECT_EQ(ClampPixelCount(0x7FFFFFFF), 0x7FFFFFFF);
    // The first value past the limit, which would turn negative as a signed 32-bit number. The
    // next one would lose its top bits and look like a small, plausible count.
    EXPECT_EQ(ClampPixelCount(0x80000000ull), 0x7FFFFFFF);
    EXPECT_EQ(ClampPixelCount(0x123456789ull), 0x7FFFFFFF);
}

// Records what the commander asks of the device.
class RecordingPort final : public CullRenderPort {
public:
    void SetScissor(const std::int32_t* rect) override { calls.push_back(rect != nullptr ? "scissor" : "scissor off"); }
    void BeginOccluderDrawing(std::uint32_t mode, std::uint32_t) override
    {
        calls.push_back(mode == 0 ? "occluders 0" : "occluders 1");
    }
    void EndCullingDrawing() override { calls.push_back("end culling"); }
    void BeginQueryGeometryDrawing() override { calls.push_back("query geometry"); }
    // Three indices per triangle. A further draw replaces the stored indices and does not add to
    // them.
    void DrawQueryGeometry(const float*, std::uint32_t, const std::uint16_t* indices, std::uint32_t triangles) override
    {
        calls.push_back("draw query");
        drawnIndices.assign(indices, indices + triangles * 3);
    }
    // Reading is not recorded, so "transforms" in calls stands for a change of the transforms.
    void GetTransforms(Matrix4 (&out)[3]) override
    {
        for (int i = 0; i < 3; ++i) out[i] = transforms[i];
    }
    void SetTransforms(const Matrix4 (&in)[3]) override
    {
        for (int i = 0; i < 3; ++i) transforms[i] = in[i];
        calls.push_back("transforms");
    }
    void DrawLine(const float*, const float*, const float*) override { calls.push_back("line"); }
    std::vector<std::string> calls;
    std::vector<std::uint16_t> drawnIndices;
    Matrix4 transforms[3];
};

class CullCommanderTest : public CullSystemFixture {
protected:
    void SetUp() override
    {
        CullSystemFixture::SetUp();
        SetCullRenderPort(&port);
    }
    // The port is a member of this fixture and is uninstalled before the system goes down.
    void TearDown() override
    {
        SetCullRenderPort(nullptr);
        CullSystemFixture::TearDown();
    }
    RecordingPort port;
};

TEST_F(CullCommanderTest, aFlushWithEmptyListsAndDebugDrawingWithNothingTouchTheDevice)
{
    VisibilityCommander* commander = system->GetCommander();
    // Command 145 flushes the occluder lists. With both empty, not even the drawing state may be
    // set.
    commander->OnCommand(145);
    commander->DrawDebugGeometry();
    EXPECT_TRUE(port.calls.empty());
}

TEST_F(CullCommanderTest, screenLinesGiveTheSavedTransformsBack)
{
    VisibilityCommander* commander = system->GetCommander();
    // A translation that no default matrix has, so a restore that merely resets the transform
    // would be noticed.
    port.transforms[1].SetRow(3, {1, 2, 3}, 1.0f);
    const Matrix4 view = port.transforms[1];
    commander->screenLines.Add(DebugLine{});
    commander->DrawDebugGeometry();
    EXPECT_TRUE(port.transforms[1] == view);
    // The first change sets up drawing in screen space and the second puts the saved transforms
    // back, with the line between them.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"transforms", "line", "transforms"}));
    commander->screenLines.Clear();
}

// A scene object that counts its occluder drawing.
class OccluderObject final : public SceneTestObject {
public:
    bool DrawOccluder() override
    {
        ++drawn;
        return true;
    }
    int drawn = 0;
};

TEST_F(CullCommanderTest, theFlushDrawsEachListInItsModeAndEmptiesIt)
{
    OccluderObject entity;
    OccluderObject flagged;
    flagged.AddFlags(SceneObject::FlagSecondOccluderMode);
    VisibilityCommander* commander = system->GetCommander();
    commander->visible.Add(&entity);
    // The flagged object goes straight into the second list, so the test covers the flush and not
    // the sorting of objects into lists.
    commander->secondVisible.Add(&flagged);
    commander->OnCommand(145);
    EXPECT_EQ(entity.drawn, 1);
    EXPECT_EQ(flagged.drawn, 1);
    // One state change per list, mode 0 first. Two objects in one list would still need a single
    // entry.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"occluders 0", "occluders 1"}));
    EXPECT_TRUE(commander->visible.IsEmpty());
}

// A device query that answers as told.
class ScriptedQuery final : public DeviceOcclusionQuery {
public:
    void SetType(std::uint32_t t) override { type = t; }
    void Begin() override {}
    void End() override {}
    // Counts the reads and returns the scripted answer: 0 for a finished result, 1 for one that is
    // not ready.
    std::int32_t GetResult(std::uint64_t& pixels, bool) override
    {
        ++reads;
        pixels = s_pixels;
        return s_answer;
    }
    // Starts at a value other than 0, so finding 0 later proves that SetType was called.
    std::uint32_t type = 99;
    int reads = 0;
    // Static because the services create the queries through a factory that takes no arguments.
    // The values stay set after a test ends.
    inline static std::uint64_t s_pixels = 0;
    inline static std::int32_t s_answer = 0;
};

DeviceOcclusionQuery* MakeScriptedQuery()
{
    return new ScriptedQuery();
}

TEST_F(CullCommanderTest, queryResultsAreClampedAndArraysGrowWithNullGaps)
{
    SetDeviceOcclusionQueryFactory(&MakeScriptedQuery);
    CullServices* services = system->GetServices();
    // Creating index 4 in an empty array grows it to five entries, and the ones before it stay
    // null.
    ASSERT_TRUE(services->createQuery(4));
    EXPECT_EQ(services->QueryCount(), 5u);
    EXPECT_EQ(services->GetQuery(2), nullptr);
    EXPECT_EQ(static_cast<ScriptedQuery*>(services->GetQuery(4))->type, 0u);

    VisibilityCommander* commander = system->GetCommander();
    auto* query = commander->getOcclusionQuery();
    // Links the library's query to the device query made above; the commander finds it by this
    // index.
    query->index = 4;
    ScriptedQuery::s_pixels = 0x1FFFFFFFFull;
    ScriptedQuery::s_answer = 0;
    // Command 130 fetches the result. The count of 0x1FFFFFFFF does not fit 32 bits and is held at
    // 0x7FFFFFFF.
    commander->OnCommand(130);
    EXPECT_TRUE(query->resultAvailable);
    EXPECT_EQ(query->pixels, 0x7FFFFFFF);

    // Never ready, and the library does not wait: read once, reported unavailable.
    ScriptedQuery::s_answer = 1;
    query->wait = false;
    auto* device = static_cast<ScriptedQuery*>(services->GetQuery(4));
    // The fetch above was counted too, so the counter starts again for the case that does not
    // wait.
    device->reads = 0;
    commander->OnCommand(130);
    EXPECT_EQ(device->reads, 1);
    EXPECT_FALSE(query->resultAvailable);

    // The device takes 16-bit indices, so the library's wider ones are narrowed: 0x10001 arrives
    // as 1.
    query->triangles = {{0x10001, 2, 3}};
    commander->OnCommand(131);
    EXPECT_EQ(port.drawnIndices, (std::vector<std::uint16_t>{1, 2, 3}));
    // Just the two calls of command 131, which also shows that fetching results does not touch the
    // port.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"query geometry", "draw query"}));
    services->releaseQuery(4);
    EXPECT_EQ(services->GetQuery(4), nullptr);
    // Brings the built-in queries back, which the next test relies on.
    SetDeviceOcclusionQueryFactory(nullptr);
}

// The built-in queries are the render device's: made whenever asked, they answer an error, not a
// count, while no device can make their handle.
TEST_F(CullCommanderTest, theBuiltInQueriesAreRenderQueriesThatFailWithoutADevice)
{
    CullServices* services = system->GetServices();
    ASSERT_TRUE(services->createQuery(0));
    DeviceOcclusionQuery* query = services->GetQuery(0);
    ASSERT_NE(query, nullptr);
    query->Begin();
    query->End();
    std::uint64_t pixels = 7;
    // A negative answer is an error, unlike the positive "not ready", so code that waits for a
    // result can stop instead of asking again.
    EXPECT_LT(query->GetResult(pixels, true), 0);
    services->releaseQuery(0);
}

} // namespace
