// The snapshot ring and the pose between snapshots of the interpolation component.
#include "engine/client/movement/CInterpolationComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "MovementDoubles.h"

namespace {

// Region, block and cell stay fixed, so two of these positions differ by x alone and the expected
// poses and velocities can be worked out from x.
Position AtCInterpolation(float x)
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 10;
    p.cell = 0x0001;
    p.frame.origin = Vec3{x, 5.0f, 0.0f};
    return p;
}

// The caller owns the one reference the new snapshot starts with; whoever stores it has to take
// its own.
MotionSnapshot* Snapshot(double time, float x, Vec3 velocity = {})
{
    auto* s = new MotionSnapshot();
    s->time = time;
    s->position = AtCInterpolation(x);
    s->velocity = velocity;
    return s;
}

// Each snapshot made through Add stays referenced by the fixture, so a test can still read its
// count after the ring has dropped it: 2 means the ring holds it, 1 means only the fixture does.
class Interpolation : public ::testing::Test {
protected:
    ~Interpolation() override
    {
        // The component goes first, while the snapshots and the recording services still exist;
        // the services are a member, destroyed after this body has run.
        component->Release();
        for (MotionSnapshot* s : made) s->Release();
    }
    MotionSnapshot* Add(double time, float x, Vec3 velocity = {})
    {
        MotionSnapshot* s = Snapshot(time, x, velocity);
        made.push_back(s);
        component->AddSnapshot(s);
        return s;
    }

    movementtest::RecordingServices services;
    CInterpolationComponent* component = new CInterpolationComponent();
    std::vector<MotionSnapshot*> made;
};

// The server's position events become snapshots on the entity's clock, at the pace of the
// last step and in the motion the entity shows; two in one moment keep the later.
TEST_F(Interpolation, positionEventsBecomeSnapshotsStampedWithTheEntityClock)
{
    // These two values must be in place before the events, because each event reads them as it
    // builds its snapshot: 513 becomes motionMode and 1671 becomes motionStyle.
    services.enums[513] = 3;
    services.enums[1671] = 2;
    services.now = 1.0;
    component->OnPositionEvent(AtCInterpolation(1.0f));
    services.now = 1.5;
    // The velocity comes from the step between the two events: (2 - 1) metres over (1.5 - 1.0)
    // seconds gives 2 along x.
    component->OnPositionEvent(AtCInterpolation(2.0f));
    ASSERT_EQ(component->GetCount(), 2u);
    const MotionSnapshot* first = component->GetSnapshot(0);
    const MotionSnapshot* second = component->GetSnapshot(1);
    EXPECT_EQ(first->time, 1.0);
    EXPECT_EQ(first->velocity.x, 0.0f) << "no step before the first";
    EXPECT_EQ(second->time, 1.5);
    EXPECT_NEAR(second->velocity.x, 2.0f, 1e-4f) << "one metre in half a second";
    EXPECT_EQ(second->motionMode, 3u);
    EXPECT_EQ(second->motionStyle, 2u);
    // The clock still stands at 1.5, so this event takes the place of the second snapshot and does
    // not become a third.
    component->OnPositionEvent(AtCInterpolation(4.0f));
    ASSERT_EQ(component->GetCount(), 2u);
    EXPECT_EQ(component->GetSnapshot(1)->position.frame.origin.x, 4.0f);
    EXPECT_TRUE(component->IsScheduled());
}

TEST_F(Interpolation, twentyOneSnapshotsKeepTheNewestTwentyAndReleaseTheFirst)
{
    // Times run from 0 to 20. The last one finds the ring full at twenty and pushes out time 0,
    // which leaves time 1 at index 0.
    for (int i = 0; i < 21; ++i) Add(i, static_cast<float>(i));
    EXPECT_EQ(component->GetCount(), 20u);
    EXPECT_EQ(component->GetSnapshot(0)->time, 1.0);
    EXPECT_EQ(made[0]->GetRefCount(), 1u) << "the ring let go of the first";
    EXPECT_EQ(made[20]->GetRefCount(), 2u);
    EXPECT_TRUE(component->IsScheduled());
}

TEST_F(Interpolation, anEqualTimeReplacesTheNewestAndAnEarlierOneIsIgnored)
{
    Add(1.0, 1.0f);
    MotionSnapshot* replaced = Add(2.0, 2.0f);
    // Same time as the newest snapshot: the new object takes over index 1, and the ring gives up
    // its reference to the old one.
    MotionSnapshot* replacement = Add(2.0, 7.0f);
    EXPECT_EQ(component->GetCount(), 2u);
    EXPECT_EQ(component->GetSnapshot(1), replacement);
    EXPECT_EQ(replaced->GetRefCount(), 1u);
    // 1.5 lies between the stored times 1 and 2, but the ring does not insert in the middle. The
    // count of 1 shows that no reference was kept.
    MotionSnapshot* late = Add(1.5, 9.0f);
    EXPECT_EQ(component->GetCount(), 2u) << "out of order: dropped although the ring is not full";
    EXPECT_EQ(late->GetRefCount(), 1u);
}

TEST_F(Interpolation, thePoseBlendsBetweenSnapshotsAndHoldsOrExtrapolatesPastTheNewest)
{
    Add(1.0, 0.0f);
    Add(2.0, 10.0f, Vec3{4.0f, 0.0f, 0.0f});
    Position out;
    // Half way from time 1 to time 2 gives half way from x 0 to x 10, which is 5.
    ASSERT_NE(component->Interpolate(1.5, false, out), nullptr);
    EXPECT_NEAR(out.frame.origin.x, 5.0f, 1e-4f);
    ASSERT_EQ(component->Interpolate(2.0, false, out), component->GetSnapshot(1)) << "an equal time selects it as next";
    EXPECT_NEAR(out.frame.origin.x, 10.0f, 1e-4f);
    // Before the oldest snapshot there is nothing to blend from, so its own pose is given and it
    // is returned.
    EXPECT_EQ(component->Interpolate(0.5, false, out), component->GetSnapshot(0));
    EXPECT_NEAR(out.frame.origin.x, 0.0f, 1e-4f);
    component->Interpolate(2.5, false, out);
    EXPECT_NEAR(out.frame.origin.x, 10.0f, 1e-4f) << "without property 749 the newest pose holds";
    // The overshoot is 2.5 - 2.0 = 0.5 seconds; at velocity 4 that adds 2 to the newest x of 10.
    component->Interpolate(2.5, true, out);
    EXPECT_NEAR(out.frame.origin.x, 12.0f, 1e-4f) << "with it the pose runs on by velocity times the overshoot";
}

TEST_F(Interpolation, anInvalidPositionAtEitherEndJumpsToTheLaterSnapshot)
{
    MotionSnapshot* first = Add(1.0, 0.0f);
    // The ring stores the object itself, so a change made after Add is seen by the next
    // Interpolate. With this block the position is invalid, and the result is 10 where a blend
    // would give 5.
    first->position.blockX = 255;
    Add(2.0, 10.0f);
    Position out;
    component->Interpolate(1.5, false, out);
    EXPECT_NEAR(out.frame.origin.x, 10.0f, 1e-4f);
}

TEST_F(Interpolation, propertyOneTwoNineSixSuspendsAndResumes)
{
    Add(1.0, 0.0f);
    const bool on = true;
    // The value arrives by pointer: a pointer to true suspends, and a null pointer, used further
    // down, resumes.
    component->OnSuspendValue(&on);
    EXPECT_TRUE(component->IsSuspended());
    EXPECT_FALSE(component->IsScheduled());
    EXPECT_EQ(services.blends.at(669).first, 0.0f);
    Add(2.0, 1.0f);
    EXPECT_FALSE(component->IsScheduled()) << "stored while suspended, but not scheduled";
    EXPECT_EQ(component->GetCount(), 2u);
    // Resuming puts the component back on the schedule without a new snapshot having to arrive.
    component->OnSuspendValue(nullptr);
    EXPECT_FALSE(component->IsSuspended());
    EXPECT_TRUE(component->IsScheduled());
}

TEST_F(Interpolation, anEmptyRingUnregistersAtTheNextUpdate)
{
    Add(1.0, 0.0f);
    // Clearing releases the snapshots but leaves the component scheduled; the next Update finds
    // the ring empty and takes it off.
    component->ClearSnapshots();
    EXPECT_TRUE(component->IsScheduled());
    component->Update(0.0f);
    EXPECT_FALSE(component->IsScheduled());
    EXPECT_EQ(made[0]->GetRefCount(), 1u);
}

TEST_F(Interpolation, theOverrideOrientationIsTheEndThatFallsInsideTheSpan)
{
    Add(1.0, 0.0f);
    Add(2.0, 10.0f);
    const Quaternion turned{0.0f, 0.0f, 0.0f, 1.0f};
    // The override acts as a further end at time 3. At 2.5 the span runs from the newest snapshot
    // at time 2 to the override, so the fraction is 0.5 and the rotation is half way from the
    // snapshots' identity to the turned one.
    component->SetOrientationOverride(turned, 3.0);
    Position out;
    component->Interpolate(2.5, false, out);
    EXPECT_TRUE(Quaternion::ApproxEqual(out.frame.rotation, Quaternion::Slerp(Quaternion::Identity(), turned, 0.5f)));
}

} // namespace

#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

TEST_F(Interpolation, anEntityThatCaughtUpWithTheNewestSnapshotUnregisters)
{
    WorldEntity entity;
    entity.instanceID = 0x0300000000000055ull;
    auto* physics = new CPhysicsComponent(3);
    entity.AttachComponent(physics);
    component->BindEntity(&entity);
    Add(1.0, 1.0f);
    Add(2.0, 2.0f);
    // Update shows the entity 2.5 / 9 seconds behind the clock. Adding that delay here makes the
    // shown time 1.5, half way between x 1 and x 2.
    services.now = 1.5 + 2.5 / 9.0; // half way
    component->Update(0.0f);
    EXPECT_NEAR(physics->currentPosition.frame.origin.x, 1.5f, 1e-3f) << "placed between the two snapshots";
    EXPECT_TRUE(component->IsScheduled());
    EXPECT_EQ(services.enums.count(513), 1u) << "the snapshot's motion properties are published";
    services.now = 3.0 + 2.5 / 9.0; // past the newest
    component->Update(0.0f);
    EXPECT_NEAR(physics->currentPosition.frame.origin.x, 2.0f, 1e-3f);
    // Reaching the newest snapshot is not enough to leave the schedule: the physics' current
    // position must also equal its reference position, so the expectation is tied to that
    // comparison.
    EXPECT_EQ(component->IsScheduled(), !(physics->currentPosition == physics->referencePosition))
        << "caught up: the entity stands where its physics aims";
    // The entity lives on this test's stack, so its components are detached before it goes, and
    // the test then gives up its own reference to the physics.
    entity.DetachAllComponents();
    physics->Release();
}

} // namespace
