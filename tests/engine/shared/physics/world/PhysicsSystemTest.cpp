/*
 * Checks how the physics system turns elapsed clock time into fixed steps, and how worlds enter
 * and leave its registry. The frame test drives a subclass whose clock is a plain field and whose
 * Step records each dt, so no real time has to pass. The service tests reset the service registry
 * before and after each test, register the system anew and then let PhysicsWorld objects add
 * themselves when constructed and drop out when destroyed.
 */
#include "engine/shared/physics/world/PhysicsSystem.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/PhysicsTestDoubles.h"

using platform::physkit::KitBackEnd;

namespace {

class SteppedSystem final : public PhysicsSystem {
public:
    double GetTime() override { return now; }
    void Step(float dt) override
    {
        steps.push_back(dt);
        PhysicsSystem::Step(dt);
    }
    std::uint16_t GetVisualDebuggerPort() const override { return 25001; }

    double now = 0.0;
    std::vector<float> steps;
};

} // namespace

struct FrameCase {
    double frameSeconds;
    std::size_t steps;
};

class PhysicsSystemFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PhysicsSystemFrames, StepWholeSixtiethsAndDropALagOverOneSecond)
{
    auto* system = new SteppedSystem();
    system->now = 100.0;
    system->Advance(); // the first frame drops the time since the clock's zero
    // Forgets whatever the priming Advance recorded, so the count below belongs to the second
    // frame alone.
    system->steps.clear();
    system->now += GetParam().frameSeconds;
    system->Advance();
    EXPECT_EQ(system->steps.size(), GetParam().steps);
    for (float dt : system->steps)
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
    system->Release();
}

// 0.06 s holds three whole sixtieths (0.05 s) with 0.01 s left over, 1.5 s is past the one-second
// limit and is dropped whole, and 0.01 s is shorter than one sixtieth.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsSystemFrames,
                         ::testing::Values(FrameCase{0.06, 3}, FrameCase{1.5, 0}, FrameCase{0.01, 0}));

class PhysicsSystemService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
    }
    void TearDown() override { ServiceRegistry::ResetForTesting(); }
    FakePhysicsNeighbours neighbours;
};

TEST_F(PhysicsSystemService, WorldsRegisterByTheirExactLandblockKeyAndLeaveWhenDestroyed)
{
    PhysicsSystem* system = PhysicsSystem::GetService();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetVisualDebuggerPort(), 25001);
    {
        PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
        EXPECT_EQ(system->GetWorld(MakeLandblock()), &world);
        // GetWorld compares the whole key, so cell 0x0100 of the same block finds nothing, while
        // GetCellWorld leads from the cell to its landblock's world.
        EXPECT_EQ(system->GetWorld(MakeLandblock(10, 20, 0x0100)), nullptr);
        EXPECT_EQ(system->GetCellWorld(MakeLandblock(10, 20, 0x0100)), &world);
        PhysicsWorld twin(MakeLandblock(), KitBackEnd::Null); // same key: not registered
        EXPECT_EQ(system->GetWorld(MakeLandblock()), &world);
        EXPECT_TRUE(system->AddWorld(&world));
        EXPECT_EQ(system->GetWorldCount(), 1u);
    }
    EXPECT_EQ(system->GetWorldCount(), 0u);
    EXPECT_EQ(system->GetWorld(MakeLandblock()), nullptr);
}

TEST_F(PhysicsSystemService, TheVisualDebuggerOnlyRemembersItsLandblock)
{
    PhysicsSystem* system = PhysicsSystem::GetService();
    EXPECT_EQ(system->GetDebuggedLandblock().blockX, 255);
    EXPECT_EQ(system->GetDebuggedLandblock().cell, 0xFFFF);
    PhysicsWorld world(MakeLandblock(), KitBackEnd::Null);
    system->AttachVisualDebugger(MakeLandblock());
    EXPECT_EQ(system->GetDebuggedLandblock().blockX, 10);
    EXPECT_FALSE(system->IsVisualDebuggerAttached());
    void* registry = nullptr;
    EXPECT_EQ(system->QueryInterface(PhysicsSystem::WorldRegistryId, &registry), S_OK);
    // A successful QueryInterface hands out a reference, which is given back here.
    system->Release();
}
