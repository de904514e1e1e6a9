#include <gtest/gtest.h>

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

} // namespace
