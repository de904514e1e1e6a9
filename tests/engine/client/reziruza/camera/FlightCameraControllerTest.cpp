/*
 * Exercises the flight camera's movement, field of view, console entries and link to its target. A
 * controller does its setup in its first live Update, which also registers the console entries, so
 * the tests begin with one before they send input or look up a command. Movement has two modes,
 * chosen by settings shared across controllers: direct, where input moves the camera at once, and
 * physics, where input gives a speed that later updates apply and wear down.
 */
#include "engine/client/reziruza/camera/FlightCameraController.h"

#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "core/console/Console.h"
#include "core/console/ConsoleEntry.h"
#include "core/console/ConsoleMemberAccess.h"
#include "core/reflect/ReflectedClass.h"

using namespace cameratest;

namespace {

struct FlightTest : ::testing::Test, Fixture {
    // The settings are shared by the whole process and MakeFPS changes them, so they are put back
    // to defaults before and after each test.
    FlightTest() { GetFlightCameraSettings() = FlightCameraSettings(); }
    ~FlightTest() override { GetFlightCameraSettings() = FlightCameraSettings(); }
    CameraStateParams params;
};

bool VariableExists(const char* name)
{
    ConsoleEntry* entry = nullptr;
    return Console::FindVariable(RefString(name), entry) && entry != nullptr;
}

TEST_F(FlightTest, MakeFPSMovesTheCameraDirectlyAt200UnitsASecond)
{
    FlightCameraController c;
    c.Update(params, InvalidPosition, 0.0f, true);
    ConsoleEntry* command = nullptr;
    ASSERT_TRUE(Console::FindCommand(RefString("FlightCamera.MakeFPS"), command));
    Console::ExecuteCommand(RefString("FlightCamera.MakeFPS"));
    EXPECT_FALSE(GetFlightCameraSettings().usePhysics);
    EXPECT_FLOAT_EQ(GetFlightCameraSettings().moveSpeedScale, 40.0f);
    const float y = c.GetCameraPosition().GetOffset().y;
    c.MoveForward(0.5f); // half a second of full input
    EXPECT_NEAR(c.GetCameraPosition().GetOffset().y - y, 100.0f, 1e-3f);
}

TEST_F(FlightTest, TheFieldOfViewStaysWithin5And160)
{
    FlightCameraController c;
    c.Update(params, InvalidPosition, 0.0f, true);
    // Far more steps than the range needs, so that the value comes to rest on the limit and
    // further input is seen to have no effect.
    for (int i = 0; i < 100; ++i) {
        c.OnFieldOfViewKey(1.0f);
        c.Update(params, InvalidPosition, 0.1f, true);
    }
    EXPECT_FLOAT_EQ(c.GetFieldOfView(), 160.0f);
    for (int i = 0; i < 200; ++i) {
        c.OnFieldOfViewKey(-1.0f);
        c.Update(params, InvalidPosition, 0.1f, true);
    }
    EXPECT_FLOAT_EQ(c.GetFieldOfView(), 5.0f);
}

TEST_F(FlightTest, PhysicsModeSlowsToRestUnderAirFriction)
{
    FlightCameraController c;
    c.Update(params, InvalidPosition, 0.0f, true);
    c.MoveForward(1.0f);
    const float y0 = c.GetCameraPosition().GetOffset().y;
    c.Update(params, InvalidPosition, 0.1f, true);
    const float step = c.GetCameraPosition().GetOffset().y - y0;
    // Friction comes off before the move: a speed of 8 loses 14 percent, leaving 6.88, and 0.1
    // seconds of that is 0.688 units.
    EXPECT_NEAR(step, 8.0f * (1.0f - 0.14f) * 0.1f, 1e-4f);
    for (int i = 0; i < 200; ++i)
        c.Update(params, InvalidPosition, 0.1f, true);
    const float y1 = c.GetCameraPosition().GetOffset().y;
    c.Update(params, InvalidPosition, 0.1f, true);
    EXPECT_FLOAT_EQ(c.GetCameraPosition().GetOffset().y, y1);
}

TEST_F(FlightTest, TheConsoleEntriesMoveToTheNewestControllerAndGoWithIt)
{
    auto first = std::make_unique<FlightCameraController>();
    first->Update(params, InvalidPosition, 0.0f, true);
    EXPECT_EQ(FlightCameraController::RegisteredSerial(), first->GetSerial());
    auto second = std::make_unique<FlightCameraController>();
    // The older one activating again does not take them back.
    first->Activate(params, false, false);
    EXPECT_EQ(FlightCameraController::RegisteredSerial(), first->GetSerial());
    // Constructing the second controller registered nothing; its first live update takes the
    // entries over.
    second->Update(params, InvalidPosition, 0.0f, true);
    EXPECT_EQ(FlightCameraController::RegisteredSerial(), second->GetSerial());
    // The console object is the registering controller, its fields settable by name.
    ConsoleEntry* entry = nullptr;
    ASSERT_TRUE(Console::FindVariable(RefString("FlightCameraData"), entry));
    ConsoleObject* object = entry->AsObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetObject(), second.get());
    const ReflectedField* fov = object->GetClass()->GetField(0);
    ASSERT_NE(fov, nullptr);
    EXPECT_STREQ(fov->GetName().CStr(), "InitialFOV");
    EXPECT_TRUE(SetConsoleMemberText(object->GetObject(), *fov, RefString("30")));
    EXPECT_FLOAT_EQ(second->initialFOV, 30.0f);
    // The older controller goes first on purpose: its destructor must leave the entries alone, as
    // they now belong to the second. Only the end of the registered controller removes them and
    // sets the serial to -1.
    first.reset();
    EXPECT_TRUE(VariableExists("FlightCamera.MoveSpeedScale"));
    second.reset();
    EXPECT_EQ(FlightCameraController::RegisteredSerial(), -1);
    EXPECT_FALSE(VariableExists("FlightCamera.MoveSpeedScale"));
    EXPECT_FALSE(VariableExists("FlightCameraData"));
}

TEST_F(FlightTest, TheCameraStartsAtItsTargetAndRejoinsItAfterATeleport)
{
    FlightCameraController c;
    c.Update(params, InvalidPosition, 0.0f, true);
    CameraView view;
    c.GetView(params, view);
    // The target's height of 10 plus the look-at offset of 1.5.
    EXPECT_NEAR(view.target.GetOffset().z, 11.5f, 1e-4f);
    target.where = CameraSpotAt(50.0f, 50.0f, 10.0f);
    target.where.SetOutside(1, 120, 100, 0);
    target.where.SetOffset({50.0f, 50.0f, 10.0f});
    // No Update comes between the jump from block 100 to 120 and this call, so GetView itself has
    // to notice it.
    c.GetView(params, view);
    EXPECT_EQ(view.target.blockX, target.where.blockX);
}

} // namespace
