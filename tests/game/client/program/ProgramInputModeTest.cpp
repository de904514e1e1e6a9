#include <gtest/gtest.h>

#include <vector>

#include "../../../engine/client/reziruza/camera/CameraTestSupport.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/ui/frontend/GameScreenHandler.h"

namespace {

class ProgramInputMode : public ::testing::Test {
protected:
    void SetUp() override { GameScreenWorldControls::Set(&controls); }
    void TearDown() override
    {
        GameScreenWorldControls::Set(nullptr);
        CInputManager::Get().SetInGameMode(false);
    }
    ProgramGameScreenWorldControls controls;
};

// A full-screen state made while the world is in play takes the input manager out of its
// in-game mode, whether it is a handler of its own or a front-end framework taking the step.
TEST_F(ProgramInputMode, aFullScreenStateSwitchesTheInGameModeOff)
{
    CInputManager::Get().SetInGameMode(true);
    { GameScreenHandler screen; }
    EXPECT_FALSE(CInputManager::Get().IsInGameMode());

    CInputManager::Get().SetInGameMode(true);
    GameScreenHandler::TakeWorldOutOfPlay();
    EXPECT_FALSE(CInputManager::Get().IsInGameMode());
    // Already off stays off.
    GameScreenHandler::TakeWorldOutOfPlay();
    EXPECT_FALSE(CInputManager::Get().IsInGameMode());
}

// A camera controller that steers while told to and notes each time it is told to stop.
class SteeringController : public CameraController {
public:
    SteeringController(std::uint32_t name, std::vector<std::uint32_t>* ended) : m_name(name), m_ended(ended) {}
    std::uint32_t GetControllerType() const override { return 3; }
    CameraController* Clone() const override { return new SteeringController(*this); }
    bool GetView(const CameraStateParams&, CameraView& out) override
    {
        out.target = cameratest::CameraSpotAt(10.0f, 10.0f, 0.0f);
        out.orientation = Quaternion::Identity();
        return true;
    }
    void BeginMouseLook() override { m_steering = true; }
    void EndMouseLook() override
    {
        m_steering = false;
        m_ended->push_back(m_name);
    }
    bool IsMouseLookActive() const override { return m_steering; }

private:
    std::uint32_t m_name;
    std::vector<std::uint32_t>* m_ended;
    bool m_steering = false;
};

// The world manager's camera set as the program's controls see it: the live camera under a
// pending one that is still blending in.
class ProgramScreenCameraSet : public ProgramInputMode, public cameratest::Fixture {
protected:
    ProgramScreenCameraSet()
    {
        descriptions.Add(1, new SteeringController(1, &ended));
        descriptions.Add(2, new SteeringController(2, &ended));
        set.PushCamera(Params(1, 0.0f));
        set.PushCamera(Params(2, 1.0f));
    }
    ~ProgramScreenCameraSet() override { CInputManager::Get().SetMouseLookMode(false); }
    static CameraStateParams Params(DID camera, float fadeIn)
    {
        CameraStateParams p;
        p.camera = camera;
        p.fadeIn = fadeIn;
        return p;
    }
    std::vector<std::uint32_t> ended;
    CameraSet set{&descriptions, nullptr};
};

// Leaving the world for a full-screen state ends the steering mode: the pending camera leads,
// then the stacked ones, and the input manager hears the controllers are off.
TEST_F(ProgramScreenCameraSet, aFullScreenStateEndsTheSteeringOfEveryCamera)
{
    ASSERT_TRUE(set.IsPending());
    ASSERT_EQ(CameraSet::Get(), &set);
    set.BeginMouseLook();
    CInputManager::Get().SetMouseLookMode(true);
    ASSERT_TRUE(controls.HasControllerSet());
    ASSERT_TRUE(controls.IsFirstControllerActive());

    { GameScreenHandler screen; }
    EXPECT_EQ(ended, (std::vector<std::uint32_t>{2, 1}));
    EXPECT_FALSE(set.GetLiveController()->IsMouseLookActive());
    EXPECT_FALSE(set.GetActiveController()->IsMouseLookActive());
    EXPECT_FALSE(CInputManager::Get().IsMouseLookMode());
}

// The live camera decides: while it does not steer nothing is ended, and the input manager
// still hears the controllers are off.
TEST_F(ProgramScreenCameraSet, anIdleLiveCameraEndsNothing)
{
    set.GetActiveController()->BeginMouseLook();
    CInputManager::Get().SetMouseLookMode(true);
    EXPECT_FALSE(controls.IsFirstControllerActive());

    GameScreenHandler::TakeWorldOutOfPlay();
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(set.GetActiveController()->IsMouseLookActive());
    EXPECT_FALSE(CInputManager::Get().IsMouseLookMode());
}

// Without a camera set there is nothing to end.
TEST_F(ProgramInputMode, withoutACameraSetNoControllerIsAsked)
{
    ASSERT_EQ(CameraSet::Get(), nullptr);
    EXPECT_FALSE(controls.HasControllerSet());
    EXPECT_FALSE(controls.IsFirstControllerActive());
    controls.DeactivateControllers();
}

} // namespace
