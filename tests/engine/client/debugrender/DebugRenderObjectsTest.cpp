// The debug shape queue: lifetimes over frame time, removal by GUID with its 20-second
// suppressions, the draw switches, clearing and the swap-with-last removal.
#include "engine/client/debugrender/DebugRenderObjects.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"

namespace debug_render_objects_test {

// A shape with the shared lifetime rule: lifetime -1 is drawn once.
class FakeShape final : public IDebugRenderObject {
public:
    explicit FakeShape(float life = -1.0f) : lifetime(life) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++refs; }
    // Does not delete at zero, because the shapes live on the test's stack. refs starts at 1 for
    // the test itself, so a queued shape reads 2 and one the queue has let go reads 1.
    std::uint32_t Release() override { return --refs; } // owned by the test
    const GUID* GetClassID() override { return &classId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }
    bool Start(std::uint32_t, std::uint32_t) override
    {
        // Exactly -1.0f marks a shape without a lifetime; other values count from the frame time
        // at Start, so a life of 5 started at 100 gives expiry 105.
        expiry = lifetime == -1.0f ? -1.0 : FrameTimeSeconds.load() + lifetime;
        return accept;
    }
    void Draw() override { ++draws; }
    // The comparison is strict: with expiry 105 the shape is still alive at 105.0. A shape marked
    // -1 is expired at its first check, so it gets its one draw only because drawing comes before
    // the check.
    bool IsExpired() override { return expiry == -1.0 || FrameTimeSeconds.load() > expiry; }

    float lifetime;
    double expiry = -1.0;
    bool accept = true;
    int draws = 0;
    std::uint32_t refs = 1;
    GUID classId{};
};

GUID Id(std::uint32_t n)
{
    return MakeGuid(n, 1, 2, 3, 4);
}

std::vector<std::string> g_console;
void RegisterBool(bool*, const RefString& name, const RefString&)
{
    g_console.push_back(std::string("var ") + name.CStr());
}
void UnregisterVariable(const RefString& name)
{
    g_console.push_back(std::string("-var ") + name.CStr());
}
ConsoleCommandHandler g_clear = nullptr;
void RegisterCommand(ConsoleCommandHandler handler, const RefString& name, const RefString&, const RefString&)
{
    g_console.push_back(std::string("cmd ") + name.CStr());
    g_clear = handler;
}
void UnregisterCommand(const RefString& name)
{
    g_console.push_back(std::string("-cmd ") + name.CStr());
}

class DebugRenderObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        g_console.clear();
        FrameTimeSeconds = 100.0;
        ASSERT_TRUE(RegisterDebugRenderObjects({&RegisterBool, &UnregisterVariable, &RegisterCommand, &UnregisterCommand}));
        queue = GetDebugRenderObjects();
        ASSERT_NE(queue, nullptr);
    }
    void TearDown() override
    {
        queue->Release();
        ServiceRegistry::ResetForTesting();
        FrameTimeSeconds = 0.0;
    }
    void FrameAt(double t)
    {
        // The clock moves first, because the shapes compare their expiry with it during the
        // update.
        FrameTimeSeconds = t;
        UpdateDebugRenderObjects();
    }
    DebugRenderObjects* queue = nullptr;
};

TEST_F(DebugRenderObjectsTest, aShapeWithoutLifetimeIsDrawnInExactlyOneUpdate)
{
    FakeShape shape;
    const GUID id = Id(1);
    EXPECT_EQ(queue->AddObject(&shape, &id), id);
    EXPECT_EQ(shape.refs, 2u);
    FrameAt(100.0);
    FrameAt(100.1);
    EXPECT_EQ(shape.draws, 1);
    EXPECT_EQ(queue->GetCount(), 0u);
    EXPECT_EQ(shape.refs, 1u);
}

TEST_F(DebugRenderObjectsTest, aShapeLivesThroughItsLifetimeAndGoesAfterItsLastDraw)
{
    FakeShape shape(5.0f);
    queue->AddObject(&shape, nullptr);
    for (double t : {100.0, 102.0, 105.0})
        FrameAt(t);
    EXPECT_EQ(shape.draws, 3);
    EXPECT_EQ(queue->GetCount(), 1u);
    // 105.01 is past the expiry of 105, yet the shape gets a fourth draw: the update draws an
    // entry first and then drops it if it has expired.
    FrameAt(105.01);
    EXPECT_EQ(shape.draws, 4);
    EXPECT_EQ(queue->GetCount(), 0u);
}

TEST_F(DebugRenderObjectsTest, aRemovalBeforeItsShapeCancelsOneAddWithinTwentySeconds)
{
    FakeShape first(10.0f), second(10.0f);
    const GUID id = Id(7);
    queue->RemoveByGUID(id);
    EXPECT_TRUE(queue->IsSuppressed(id));
    // The removal at 100 suppresses the GUID until 120, so at 110 the first add is swallowed and
    // uses the suppression up; the second add under the same GUID is queued.
    FrameAt(110.0);
    queue->AddObject(&first, &id);
    EXPECT_EQ(queue->GetCount(), 0u);
    EXPECT_FALSE(queue->IsSuppressed(id));
    queue->AddObject(&second, &id);
    EXPECT_EQ(queue->GetCount(), 1u);
    EXPECT_EQ(first.refs, 1u);
    // The queue holds a pointer to a stack shape that ends with this body, before TearDown runs,
    // so it must be emptied here.
    queue->Clear();
}

TEST_F(DebugRenderObjectsTest, aSuppressionEndsAfterTwentySecondsOfFrames)
{
    FakeShape shape(1.0f);
    const GUID id = Id(8);
    queue->RemoveByGUID(id);
    FrameAt(119.9);
    EXPECT_TRUE(queue->IsSuppressed(id));
    // A second removal refreshes the expiry; the stale one does not end it early.
    queue->RemoveByGUID(id);
    // The first removal would run out at 120 and the second, made at 119.9, runs out at 139.9.
    // Time 121 lies between the two and 140 lies past both.
    FrameAt(121.0);
    EXPECT_TRUE(queue->IsSuppressed(id));
    FrameAt(140.0);
    EXPECT_FALSE(queue->IsSuppressed(id));
    EXPECT_EQ(queue->GetSuppressedCount(), 0u);
    queue->AddObject(&shape, &id);
    EXPECT_EQ(queue->GetCount(), 1u);
    queue->Clear();
}

TEST_F(DebugRenderObjectsTest, switchedOffClientShapesStillExpire)
{
    FakeShape shape(1.0f);
    queue->AddObject(&shape, nullptr);
    // The switch is handed out by reference, so assigning to the call's result turns it off. Just
    // the drawing stops: the shape still started at 100 and expires past 101.
    queue->DrawClientObjects() = false;
    FrameAt(100.5);
    FrameAt(101.5);
    EXPECT_EQ(shape.draws, 0);
    EXPECT_EQ(queue->GetCount(), 0u);
}

TEST_F(DebugRenderObjectsTest, clearEmptiesTheQueueAndKeepsTheSuppressions)
{
    FakeShape a(9.0f), b(9.0f);
    queue->AddObject(&a, nullptr);
    queue->AddObject(&b, nullptr);
    queue->RemoveByGUID(Id(3));
    ASSERT_NE(g_clear, nullptr);
    // Clears through the handler captured at registration, the way the console command would, and
    // not by calling the queue directly.
    EXPECT_TRUE(g_clear(ConsoleCommandArgs()));
    EXPECT_EQ(queue->GetCount(), 0u);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(b.refs, 1u);
    EXPECT_TRUE(queue->IsSuppressed(Id(3)));
}

TEST_F(DebugRenderObjectsTest, removingFromTheMiddleMovesTheLastEntryIntoItsPlace)
{
    FakeShape a(9.0f), b(9.0f), c(9.0f);
    for (FakeShape* s : {&a, &b, &c})
        queue->AddObject(s, nullptr);
    EXPECT_TRUE(queue->Remove(&a));
    EXPECT_FALSE(queue->Remove(&a));
    // {a, b, c} without a becomes {c, b}: c fills slot 0 and b keeps slot 1, so indices and
    // insertion order do not hold across a removal.
    EXPECT_EQ(queue->GetObject(0), &c);
    EXPECT_EQ(queue->GetObject(1), &b);
    EXPECT_EQ(queue->GetObject(2), nullptr);
    queue->Clear();
}

TEST_F(DebugRenderObjectsTest, refusedShapesAndShapesOfMissingEntitiesAreNotQueued)
{
    FakeShape refused(9.0f), bound(9.0f);
    refused.accept = false;
    queue->AddObject(&refused, nullptr);
    // No entity 0x1234 exists in this test, so the shape has nothing to be bound to. The reference
    // counts below show that neither refusal keeps a reference.
    queue->AddEntityObject(&bound, 0x1234, nullptr);
    EXPECT_EQ(queue->GetCount(), 0u);
    EXPECT_EQ(refused.refs, 1u);
    EXPECT_EQ(bound.refs, 1u);
}

TEST(DebugRenderObjectsConsole, registersItsControlsAndTakesThemAwayAtTheEnd)
{
    ServiceRegistry::ResetForTesting();
    g_console.clear();
    ASSERT_TRUE(RegisterDebugRenderObjects({&RegisterBool, &UnregisterVariable, &RegisterCommand, &UnregisterCommand}));
    // Resetting the registry ends the queue, which takes its controls off the console again. The
    // list is compared whole, so the order of the calls counts as well.
    ServiceRegistry::ResetForTesting();
    EXPECT_EQ(g_console, (std::vector<std::string>{
                             "var DebugRenderObjects.DrawClientObjects", "var DebugRenderObjects.DrawServerObjects",
                             "cmd DebugRenderObjects.Clear", "-var DebugRenderObjects.DrawClientObjects",
                             "-var DebugRenderObjects.DrawServerObjects", "-cmd DebugRenderObjects.Clear"}));
}

} // namespace debug_render_objects_test
