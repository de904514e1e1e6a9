// The fixed-step update clock and the shared component objects.
#include "engine/shared/entity/UpdateClock.h"

#include <gtest/gtest.h>

#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;

// Runs UpdateClock on hand-set time and then checks the table of shared component objects.
// ManualClock returns now as the time, so a test sets now, calls Advance and looks at the updates
// each FakeComponent recorded. Skip stores the time the clock drops in place of ticking it. The
// first constructor argument is the step in seconds, the second the longest lag, and the third
// picks fixed steps or one update for the elapsed time.
class ManualClock final : public UpdateClock {
public:
    using UpdateClock::UpdateClock;
    double GetTime() override { return now; }
    void Skip(float seconds) override { skipped.push_back(seconds); }
    double now = 0.0;
    std::vector<float> skipped;
};

// Holds one reference to its fake and releases it at the end of the test, so tests must not
// release the fake themselves.
struct Component {
    Component() : fake(new FakeComponent(5)) {}
    ~Component() { fake->Release(); }
    FakeComponent* fake;
};

TEST(UpdateClock, fixedStepTicksWholeStepsAndInterpolates)
{
    ManualClock clock(0.001f, 1.0f, true);
    Component client;
    clock.AddClient(client.fake);
    // 3.5 steps have passed: three are ticked and the remaining half step becomes the
    // interpolation, 0.5. GetNextTickTime stands at 0.003, the end of the last whole step.
    clock.now = 0.0035;
    clock.Advance();
    EXPECT_EQ(client.fake->updates.size(), 3u);
    EXPECT_NEAR(clock.GetInterpolation(), 0.5f, 0.01f);
    EXPECT_NEAR(clock.GetNextTickTime(), 0.003, 1e-6);
    EXPECT_EQ(clock.GetLastAdvanceTime(), 0.0035);
}

TEST(UpdateClock, beyondTheMaximumLag)
{
    ManualClock catchUp(0.001f, 1.0f, false);
    ManualClock fixed(0.001f, 1.0f, true);
    Component a, b;
    catchUp.AddClient(a.fake);
    fixed.AddClient(b.fake);
    // A lag of 2.0 is over the maximum of 1.0. The variable clock hands over the whole 2.0 in one
    // update, while the fixed clock updates nobody, passes 2.0 to Skip and moves its tick time up
    // to now.
    catchUp.now = fixed.now = 2.0;
    catchUp.Advance();
    fixed.Advance();
    EXPECT_EQ(a.fake->updates, std::vector<float>{2.0f});
    EXPECT_TRUE(b.fake->updates.empty());
    EXPECT_EQ(fixed.skipped, std::vector<float>{2.0f});
    EXPECT_EQ(fixed.GetNextTickTime(), 2.0);
}

TEST(UpdateClock, aClockThatWentBackResynchronises)
{
    ManualClock clock(0.001f, 1.0f, true);
    Component client;
    clock.AddClient(client.fake);
    clock.now = 1.0;
    clock.Advance();
    // Time falls behind the tick time of about 1.0. The clock takes 0.5 as its new base at once,
    // as waiting would leave it idle until time reached 1.0 again.
    clock.now = 0.5;
    clock.Advance();
    EXPECT_EQ(clock.GetNextTickTime(), 0.5);
    EXPECT_EQ(clock.GetInterpolation(), 0.0f);
}

TEST(UpdateClock, clientsJoinAndLeaveAfterTheTick)
{
    ManualClock clock(0.01f, 1.0f, false);
    Component first, second, joiner;
    clock.AddClient(first.fake);
    clock.AddClient(second.fake);
    // Adding a client twice has no effect, so the count stays at 2.
    clock.AddClient(second.fake);
    EXPECT_EQ(clock.GetClientCount(), 2u);
    // Whichever is reached first removes the other and adds the joiner.
    auto act = [&](FakeComponent& self, float) {
        // The test does not assume which client comes first. A removed client is skipped in the
        // same tick, giving one update in total, but the joiner waits for the next one.
        clock.RemoveClient(&self == first.fake ? second.fake : first.fake);
        clock.AddClient(joiner.fake);
    };
    first.fake->onUpdate = act;
    second.fake->onUpdate = act;
    clock.now = 0.02;
    clock.Advance();
    EXPECT_EQ(first.fake->updates.size() + second.fake->updates.size(), 1u);
    EXPECT_TRUE(joiner.fake->updates.empty());
    EXPECT_EQ(clock.GetClientCount(), 2u);
    // With the handlers left on, the next tick would remove and add clients again.
    first.fake->onUpdate = nullptr;
    second.fake->onUpdate = nullptr;
    clock.now = 0.04;
    clock.Advance();
    EXPECT_EQ(joiner.fake->updates.size(), 1u);
}

TEST(UpdateClock, theReferenceCountedForm)
{
    // Create takes ticks per second, unlike the constructor, which takes the step: 1000 gives
    // 0.001.
    UpdateClock* clock = UpdateClock::Create(1000.0f, 1.0f);
    EXPECT_FLOAT_EQ(clock->GetStep(), 0.001f);
    void* out = nullptr;
    EXPECT_EQ(clock->QueryInterface(UpdateClock::InterfaceId, &out), S_OK);
    EXPECT_EQ(clock->Release(), 1u);
    EXPECT_EQ(clock->Release(), 0u);
}

TEST(SharedComponentObjects, oneObjectPerKey)
{
    SharedComponentObjects::ResetForTesting();
    Component a, b;
    const SharedComponentObjects::Key key{8, 42};
    EXPECT_EQ(SharedComponentObjects::Register(key, a.fake), S_OK);
    EXPECT_EQ(SharedComponentObjects::Register(key, b.fake), E_FAIL);
    EXPECT_EQ(SharedComponentObjects::Find(key), a.fake);
    IUnknown* held = nullptr;
    EXPECT_EQ(SharedComponentObjects::Acquire(key, &held), S_OK);
    // One reference is the test's and one came from Acquire, so Register took none and the owner
    // must keep the object alive while it is registered.
    EXPECT_EQ(a.fake->GetRefCount(), 2);
    held->Release();
    // Naming the wrong object fails, yet the entry is gone afterwards: Find returns null and the
    // right object then gets S_FALSE.
    EXPECT_EQ(SharedComponentObjects::Unregister(key, b.fake), E_FAIL);
    EXPECT_EQ(SharedComponentObjects::Find(key), nullptr);
    EXPECT_EQ(SharedComponentObjects::Unregister(key, a.fake), S_FALSE);
    EXPECT_EQ(SharedComponentObjects::Acquire(key, &held), E_FAIL);
}

} // namespace
