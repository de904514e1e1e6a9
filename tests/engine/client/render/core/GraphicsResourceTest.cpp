/*
 * Drives the resource registry, its memory-freeing walks, its console dumps and the texture
 * keep-alive with fake resources on a hand-set clock. The fixture installs that clock, owns the
 * resources and captures console output. A test adds resources, moves the clock forward to make
 * them idle, runs a walk or a command, then reads the returned byte counts, the flags and the call
 * counters. The clock value is shared state, so it is set back to 1000 for each fixture. The last
 * test drops the fake clock and checks stamping from the client's frame time.
 */
#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "core/time/Clock.h"

using namespace rendertest;

namespace {

double g_graphicsNow = 1000.0;
// A plain function, so that its address can be handed to SetGraphicsResourceClockForTesting; tests
// move time by adding to the variable it returns.
double Now()
{
    return g_graphicsNow;
}

class TestResource final : public GraphicsResource {
public:
    TestResource(std::uint32_t kind, const char* text, std::uint32_t video, std::uint32_t system = 0)
        : m_kind(kind), m_text(text)
    {
        SetVideoBytes(video);
        SetSystemBytes(system);
        placement = true;
    }
    std::uint32_t GetKind() const override { return m_kind; }
    void Describe(RefString& text) const override { text = RefString(m_text); }
    // Only counts the call and answers. It leaves contentsLost alone, so a test that finds the
    // flag set knows the walk set it after a true answer.
    bool Release(bool, bool) override
    {
        ++releases;
        return releasable;
    }
    // Unlike Release, this clears contentsLost itself.
    bool Restore(std::uint32_t) override
    {
        ++restores;
        contentsLost = false;
        return true;
    }
    std::uint32_t FreeSystemCopy() override
    {
        // The size must be read before it is zeroed, since the return value is what
        // FreeSystemMemory adds up.
        const std::uint32_t bytes = GetSystemBytes();
        SetSystemBytes(0);
        return bytes;
    }
    int releases = 0;
    int restores = 0;
    bool releasable = true;

private:
    std::uint32_t m_kind;
    const char* m_text;
};

class GraphicsResourceManager : public ::testing::Test {
protected:
    GraphicsResourceManager()
    {
        ClearRenderWorld();
        // The clock goes in before any resource is made, because a resource is stamped with the
        // time at construction.
        SetGraphicsResourceClockForTesting(&Now);
        g_graphicsNow = 1000.0;
        RegisterResourceManagerCommands();
    }
    ~GraphicsResourceManager() override
    {
        // Members are destroyed only after the destructor body, so without this line the resources
        // would outlive both ClearRenderWorld and the test clock.
        m_resources.clear();
        ClearRenderWorld();
        SetGraphicsResourceClockForTesting(nullptr);
    }
    // The returned reference stays valid through later calls: when the vector grows it moves the
    // unique_ptrs, not the objects they point to.
    TestResource& Add(std::uint32_t kind, const char* text, std::uint32_t video, std::uint32_t system = 0)
    {
        m_resources.push_back(std::make_unique<TestResource>(kind, text, video, system));
        return *m_resources.back();
    }
    std::string Dump(const char* line)
    {
        // The history accumulates over commands, so its length beforehand marks where this
        // command's own output begins. That lets one test run two dumps and search each
        // separately.
        const std::size_t before = std::string(Console::GetHistory().CStr()).size();
        Console::ExecuteCommand(RefString(line));
        return std::string(Console::GetHistory().CStr()).substr(before);
    }
    std::vector<std::unique_ptr<TestResource>> m_resources;
};

// Entries 0 to 4 lose 1 and 3. The last entry, 4, moves into place 1 and the list ends at three:
// 0, 4, 2. The moved resource must learn its new index, and a removed one reads -1.
TEST_F(GraphicsResourceManager, compactionShouldMoveTheLastEntriesIntoFreedPlaces)
{
    for (int i = 0; i < 5; ++i)
        Add(1, "r", 10);
    TestResource* fourth = m_resources[4].get();
    UnregisterResource(m_resources[1].get());
    UnregisterResource(m_resources[3].get());
    CompactRegistry();
    ASSERT_EQ(GetRegisteredResources().size(), 3u);
    EXPECT_EQ(GetRegisteredResources()[1], fourth);
    EXPECT_EQ(fourth->registryIndex, 1);
    EXPECT_EQ(m_resources[1]->registryIndex, -1);
}

TEST_F(GraphicsResourceManager, aRegistryThatCannotGrowShouldKeepTheResourceOutOfEveryWalk)
{
    FailNextRegistrationForTesting();
    TestResource& lost = Add(1, "r", 10);
    // The index reads 0 although the registry is empty, so an index that is not negative does not
    // prove that a resource is registered.
    EXPECT_EQ(lost.registryIndex, 0);
    EXPECT_TRUE(GetRegisteredResources().empty());
    ReleaseAllResources(true, false);
    EXPECT_EQ(lost.releases, 0);
}

TEST_F(GraphicsResourceManager, thrashWithCountZeroShouldReachTheLimitAtTheFirstCandidate)
{
    TestResource& a = Add(1, "a", 100);
    g_graphicsNow += 100.0;
    bool limit = false;
    // The count is checked before the release: the idle candidate sets the limit flag, yet nothing
    // is freed and Release is not called.
    EXPECT_EQ(ThrashVideoMemory(10.0, 0, 1000, limit), 0u);
    EXPECT_TRUE(limit);
    EXPECT_EQ(a.releases, 0);
    EXPECT_EQ(ThrashVideoMemory(10.0, 10, 1000, limit), 100u);
    // The flag was true from the call before, so the walk has to write it even when the limit is
    // not reached.
    EXPECT_FALSE(limit);
    EXPECT_TRUE(a.contentsLost);
    // A recent one is not idle.
    TestResource& b = Add(1, "b", 100);
    // The new resource is stamped 1100, the current time, so it has been idle for 0 of the 10
    // seconds needed. The first one is already lost, and its 100 bytes are not counted again.
    EXPECT_EQ(ThrashVideoMemory(10.0, 10, 1000, limit), 0u);
    EXPECT_EQ(b.releases, 0);
}

TEST_F(GraphicsResourceManager, freeVideoMemoryShouldAimAtHalfAsMuchAgain)
{
    TestResource& a = Add(1, "a", 1000);
    TestResource& b = Add(1, "b", 400);
    TestResource& c = Add(1, "c", 400);
    // The first two give 1400 bytes, which covers the 1000 asked for but not the 1500 aimed at, so
    // the third must go as well.
    EXPECT_TRUE(FreeVideoMemory(1000)); // 1500 wanted: all three go (recent, so the second walk)
    EXPECT_TRUE(a.contentsLost && b.contentsLost);
    EXPECT_TRUE(c.contentsLost);
    TestResource& d = Add(1, "d", 100);
    // Failure does not mean that nothing happened: the 100 bytes left are too few, but they are
    // released all the same.
    EXPECT_FALSE(FreeVideoMemory(1000));
    EXPECT_TRUE(d.contentsLost);
}

TEST_F(GraphicsResourceManager, lostResourcesShouldBeRestoredWhenMarkedForIt)
{
    TestResource& a = Add(1, "a", 10);
    TestResource& b = Add(1, "b", 10);
    TestResource& stubborn = Add(1, "s", 10);
    // A refused release must leave contentsLost false, or the resource would count as lost while
    // still holding its contents.
    stubborn.releasable = false;
    a.restore = true;
    ReleaseAllResources(false, true);
    EXPECT_TRUE(a.contentsLost && b.contentsLost);
    EXPECT_FALSE(stubborn.contentsLost);
    RestoreAllResources();
    EXPECT_EQ(a.restores, 1);
    // Being lost is not enough to be restored; the restore mark is needed too, and only the first
    // resource has it.
    EXPECT_EQ(b.restores, 0);
}

TEST_F(GraphicsResourceManager, freeSystemMemoryShouldFreeIdleCopies)
{
    Add(1, "a", 0, 500);
    Add(3, "b", 0, 200);
    g_graphicsNow += 100.0;
    bool limit = false;
    // Both copies have been idle for 100 seconds against a limit of 10, so 500 + 200 bytes are
    // freed across two kinds.
    EXPECT_EQ(FreeSystemMemory(10.0, 10, 10000, limit), 700u);
    // The walk above zeroed both sizes, so the command finds nothing left and must say so.
    const std::string out = Dump("GraphicsResourceManager.FreeSystemMemory");
    EXPECT_NE(out.find("Unable to free any system memory.\n"), std::string::npos);
}

TEST_F(GraphicsResourceManager, theDumpShouldFilterSortBySizeAndCountTheRest)
{
    Add(1, "foo large", 3000);
    Add(4, "foo small", 1000);
    Add(3, "bar", 2000);
    Add(5, "query foo", 50); // a kind that is never listed
    const std::string out = Dump("DumpGraphicsResources -size foo");
    EXPECT_NE(out.find("Graphics Resources  (sorted by size)\n" + std::string(79, '=') + "\n"), std::string::npos);
    const auto small = out.find("foo small");
    const auto large = out.find("foo large");
    ASSERT_NE(small, std::string::npos);
    ASSERT_NE(large, std::string::npos);
    // The size order is ascending, 1000 before 3000.
    EXPECT_LT(small, large);
    EXPECT_EQ(out.find("bar"), std::string::npos);
    EXPECT_NE(out.find("Vb  Unknown (RELEASE build)"), std::string::npos);
    EXPECT_NE(out.find("2 resources listed, 4000 bytes (0.00 Mb)\n"), std::string::npos);
    EXPECT_NE(out.find("1 resources filtered, 2000 bytes (0.00 Mb)\n"), std::string::npos);
    // The other resources are the filtered one and the unlisted kind together, 2000 + 50 bytes.
    // The filtered line above is therefore a part of this sum, and the total is 4000 + 2050 =
    // 6050.
    EXPECT_NE(out.find("2 other resources (not listed), 2050 bytes (0.00 Mb)\n"), std::string::npos);
    EXPECT_NE(out.find("4 total resources, 6050 bytes (0.01 Mb)\n"), std::string::npos);
}

TEST_F(GraphicsResourceManager, theSystemDumpShouldShowReleasedResources)
{
    TestResource& a = Add(2, "surface", 100, 64);
    // Set by hand to look released: the plain dump then skips the resource, while the system dump
    // still lists it with its 64 bytes.
    a.contentsLost = true;
    EXPECT_EQ(Dump("DumpGraphicsResources").find("surface"), std::string::npos);
    const std::string out = Dump("DumpGraphicsResources -System");
    EXPECT_NE(out.find("Sr  "), std::string::npos);
    EXPECT_NE(out.find("64 b\n"), std::string::npos);
    EXPECT_NE(out.find("sorted by type/name"), std::string::npos);
}

TEST_F(GraphicsResourceManager, anEmptyDumpShouldPrintZeroTotals)
{
    const std::string out = Dump("DumpGraphicsResources");
    EXPECT_NE(out.find("0 resources listed, 0 bytes (0.00 Mb)\n"), std::string::npos);
    EXPECT_NE(out.find("0 total resources, 0 bytes (0.00 Mb)\n"), std::string::npos);
}

TEST_F(GraphicsResourceManager, keepAliveShouldHoldTexturesUntilIdleLongEnough)
{
    SetTextureKeepAlive(new TextureKeepAlive());
    TexturePort* texture = FakeTexture::Create();
    static_cast<FakeTexture*>(texture)->Init(16, 16, 1, 21, 0);
    TextureKeepAlive::AddUse(texture);
    TexturePort* reference = texture;
    // Takes the pointer by reference and nulls it, but the texture lives on, held by the
    // keep-alive.
    TextureKeepAlive::ReleaseReference(reference);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(FakeTexture::Live(), 1);
    g_graphicsNow += 3.0;
    // Idle for 3 of 5 seconds, so the texture stays. This purge must not restart the idle time:
    // the next one, at 6 seconds, drops it.
    TextureKeepAlive::PurgeIdle(5.0f, 1u << 20);
    EXPECT_EQ(FakeTexture::Live(), 1);
    g_graphicsNow += 3.0;
    TextureKeepAlive::PurgeIdle(5.0f, 1u << 20);
    EXPECT_EQ(FakeTexture::Live(), 0);
}

// Without a clock of its own a resource is stamped with the client clock's frame time: every
// use within a frame the same, the next frame's later, and idle as long as frames have passed.
TEST(GraphicsResourceClock, usesShouldBeStampedWithTheFrameTimeOfTheClientClock)
{
    ClearRenderWorld();
    SetGraphicsResourceClockForTesting(nullptr);
    // The frame time is a global shared with other tests, so it is saved here and put back at the
    // end.
    const double before = FrameTimeSeconds.load();
    FrameTimeSeconds.store(250.0);
    {
        // The inner block destroys the resource before the frame time is put back and the render
        // world is cleared.
        TestResource resource(1, "t", 64);
        EXPECT_EQ(resource.lastUseTime, 250.0) << "stamped as made";
        FrameTimeSeconds.store(260.5);
        resource.Touch();
        EXPECT_EQ(resource.lastUseTime, 260.5);
        resource.Touch();
        EXPECT_EQ(resource.lastUseTime, 260.5) << "the same frame, the same time";
        FrameTimeSeconds.store(261.0);
        EXPECT_EQ(GraphicsResourceClock(), 261.0);
        resource.Touch();
        EXPECT_EQ(resource.lastUseTime, 261.0);
    }
    FrameTimeSeconds.store(before);
    ClearRenderWorld();
}

} // namespace
