// The registry's rows for the engine's process-wide ports: each reads what its subsystem installed,
// so a port left without its owner shows as at its stand-in, and comes back when the owner is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ports/PortRegistry.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/script/node/action/ScriptAnimationNode.h"
#include "engine/shared/script/node/action/ScriptStoryHookNode.h"
#include "game/client/program/ProgramPorts.h"

namespace engineports {

PortState EngineRowState(const std::string& name)
{
    for (const PortStatus& port : ListPorts())
        if (port.name == name) return port.state;
    ADD_FAILURE() << name << " is not registered";
    return PortState::StandIn;
}

bool EngineMethodAtStandIn(const std::string& name)
{
    const std::vector<std::string> methods = ListMethodsAtStandIn();
    return std::find(methods.begin(), methods.end(), name) != methods.end();
}

class NoAnimations final : public ScriptAnimations {
public:
    bool HasAnimations(WorldEntity*) override { return false; }
    std::uint32_t Play(WorldEntity*, const ScriptAnimationRequest&) override { return 0; }
    void SetTime(WorldEntity*, std::uint32_t, float) override {}
    void Stop(WorldEntity*, std::uint32_t, float) override {}
    void SetBoneOpacity(WorldEntity*, std::uint32_t, bool, float) override {}
    float GetDuration(DID) override { return -1.0f; }
};

class NoStoryHooks final : public StoryHookHandler {
public:
    bool HandleStoryHook(WorldEntity*, std::uint32_t, const ScriptRunParams&) override { return false; }
};

class OwnNeighbours final : public PhysicsWorldNeighbours {};

class ProgramEnginePorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearPortRegistry();
        RegisterProgramPorts();
    }
    void TearDown() override { ClearPortRegistry(); }
};

TEST_F(ProgramEnginePorts, aPortWithoutItsOwnerShowsAtItsStandInAndTheOwnerComesBack)
{
    ScriptAnimations* animationsBefore = GetScriptAnimations();
    StoryHookHandler* hooksBefore = GetStoryHookHandler();
    SetScriptAnimations(nullptr);
    SetStoryHookHandler(nullptr);
    SetPhysicsWorldNeighbours(nullptr);
    EXPECT_EQ(EngineRowState("ScriptAnimations"), PortState::StandIn);
    EXPECT_EQ(EngineRowState("StoryHookHandler"), PortState::StandIn);
    EXPECT_EQ(EngineRowState("PhysicsWorldNeighbours"), PortState::StandIn);
    EXPECT_TRUE(EngineMethodAtStandIn("ScriptAnimations.Play"));
    EXPECT_TRUE(EngineMethodAtStandIn("ScriptAnimations.GetDuration"));
    EXPECT_TRUE(EngineMethodAtStandIn("StoryHookHandler.HandleStoryHook"));
    EXPECT_TRUE(EngineMethodAtStandIn("PhysicsWorldNeighbours.AddToPhysicsWorld"));
    EXPECT_FALSE(EngineMethodAtStandIn("PhysicsWorldNeighbours.GetCurrentTime"));

    NoAnimations animations;
    NoStoryHooks hooks;
    OwnNeighbours neighbours;
    SetScriptAnimations(&animations);
    SetStoryHookHandler(&hooks);
    SetPhysicsWorldNeighbours(&neighbours);
    EXPECT_EQ(EngineRowState("ScriptAnimations"), PortState::Real);
    EXPECT_EQ(EngineRowState("StoryHookHandler"), PortState::Real);
    EXPECT_EQ(EngineRowState("PhysicsWorldNeighbours"), PortState::Real);
    EXPECT_FALSE(EngineMethodAtStandIn("ScriptAnimations.Play"));
    EXPECT_FALSE(EngineMethodAtStandIn("StoryHookHandler.HandleStoryHook"));
    EXPECT_FALSE(EngineMethodAtStandIn("PhysicsWorldNeighbours.AddToPhysicsWorld"));

    SetScriptAnimations(animationsBefore);
    SetStoryHookHandler(hooksBefore);
    SetPhysicsWorldNeighbours(nullptr);
}

} // namespace engineports
