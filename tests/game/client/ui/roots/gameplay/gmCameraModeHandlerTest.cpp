/*
 * Drives gmCameraModeHandler through Update commands and broadcast notices, then looks at the
 * results in three places: the switches of a fake control set, the counters of a notice listener
 * and the visibility of the indicator. The fixture must install the fake controls before it builds
 * the handler. The tests follow how the primary and secondary switches combine into steering, and
 * what overlays and a missing UI manager change.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/roots/gameplay/camera/CameraModeControls.h"
#include "game/client/ui/roots/gameplay/camera/gmCameraModeHandler.h"

using namespace uitest;

namespace cameramode_test {

// Steering goes both ways: the handler reads back through IsActiveInSteeringMode what it last set,
// so the fake keeps real state instead of only logging calls.
class FakeCameraSet : public CameraModeControls {
public:
    bool HasUIManager() override { return manager; }
    bool HasActiveController() override { return true; }
    bool IsActiveInSteeringMode() override { return steering; }
    void SetSteeringMode(bool on) override { steering = on; }
    void SetSecondarySwitch(bool on) override { secondary = on; }
    void TellInputManager(bool on) override { input = on; }
    UIElement* FocusedElement() override { return focus; }
    bool manager = true, steering = false, secondary = false, input = false;
    UIElement* focus = nullptr;
};

// Counts the notices for entering and leaving, which shows that each change is announced once and
// not merely that it happened.
class ModeNotices : public ECM_Game15 {
public:
    ModeNotices()
    {
        ECM_Game15::Subscribe(kId_10000225, this);
        ECM_Game15::Subscribe(kId_10000226, this);
    }
    void RecvNotice_10000225() override { ++entered; }
    void RecvNotice_10000226() override { ++left; }
    int entered = 0, left = 0;
};

class IndicatorHost : public UIMainFramework {
public:
    explicit IndicatorHost(UIWorld& world) : m_world(world) {}
    // The layout number is ignored; the element gets the requested id, so the handler has a real
    // one to show and hide.
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        return m_world.Build(MakeDesc(id, 14, 0, 0, 10, 10));
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Only clears the caller's pointer; the element itself is not destroyed here.
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
};

class CameraMode : public ::testing::Test {
protected:
    CameraMode()
    {
        // Done in the constructor body, which runs after the members are built. That is why the
        // handler is held by pointer: as a plain member it would be constructed before the
        // controls are in place.
        SetCameraModeControls(&cameras);
        made = std::make_unique<gmCameraModeHandler>(&host);
    }
    // This body runs before the members are destroyed, so the handler is torn down with no
    // controls installed.
    ~CameraMode() override { SetCameraModeControls(nullptr); }
    // Declared first, so it exists before notices subscribes in its constructor and is destroyed
    // after it.
    NoticeTestSources sources;
    UIWorld world;
    IndicatorHost host{world};
    FakeCameraSet cameras;
    ModeNotices notices;
    std::unique_ptr<gmCameraModeHandler> made;
    gmCameraModeHandler& handler() { return *made; }
};

} // namespace cameramode_test

using namespace cameramode_test;

TEST_F(CameraMode, theHeldPrimaryCommandEntersAndLeavesTheModeWithItsNoticesAndIndicator)
{
    handler().Update(gmCameraModeHandler::kCommandStarted, gmCameraModeHandler::kPrimaryHeld);
    EXPECT_TRUE(cameras.steering);
    EXPECT_TRUE(cameras.input);
    EXPECT_EQ(notices.entered, 1);
    // Stops the test if no indicator was made, since the lines below call through the pointer.
    ASSERT_NE(handler().GetIndicator(), nullptr);
    EXPECT_TRUE(handler().GetIndicator()->IsVisible());
    handler().Update(gmCameraModeHandler::kCommandEnded, gmCameraModeHandler::kPrimaryHeld);
    EXPECT_FALSE(cameras.steering);
    EXPECT_EQ(notices.left, 1);
    // Leaving the mode hides the indicator but keeps it, so the pointer is still valid here.
    EXPECT_FALSE(handler().GetIndicator()->IsVisible());
}

TEST_F(CameraMode, overlaysSuspendOnlyThePrimarySwitchAndCountUpAndDown)
{
    // False raises the overlay count and true lowers it: up to 1, up to 2, then back to 1, so one
    // overlay is still open.
    ECM_Game15::SendNotice_10000108(false);
    ECM_Game15::SendNotice_10000108(false);
    ECM_Game15::SendNotice_10000108(true);
    EXPECT_EQ(handler().GetOverlayCount(), 1);
    // The press is remembered although the overlay keeps it from taking effect; the last steps of
    // this test depend on that.
    handler().Update(gmCameraModeHandler::kCommandStarted, gmCameraModeHandler::kPrimaryHeld);
    EXPECT_FALSE(cameras.steering);
    // The secondary switch turns steering on even with an overlay open.
    handler().Update(gmCameraModeHandler::kCommandStarted, gmCameraModeHandler::kSecondaryToggle);
    EXPECT_TRUE(cameras.steering);
    EXPECT_TRUE(cameras.secondary);
    ECM_Game15::SendNotice_10000108(true);
    // The count is now 0, and this second toggle turns the secondary switch off again.
    handler().Update(gmCameraModeHandler::kCommandStarted, gmCameraModeHandler::kSecondaryToggle);
    EXPECT_TRUE(cameras.steering); // the primary switch, no longer suspended, holds it
    EXPECT_FALSE(cameras.secondary);
}

TEST_F(CameraMode, withoutTheUIManagerPressesAreRefusedButReleasesStillCount)
{
    // Switched on while the manager is present, so there is something for the later release to
    // turn off.
    handler().Update(gmCameraModeHandler::kCommandStarted, gmCameraModeHandler::kPrimaryToggle);
    EXPECT_TRUE(handler().IsPrimaryOn());
    cameras.manager = false;
    handler().Update(gmCameraModeHandler::kCommandStarted, gmCameraModeHandler::kSecondaryHeld);
    EXPECT_FALSE(handler().IsSecondaryOn());
    handler().Update(gmCameraModeHandler::kCommandStarted, gmCameraModeHandler::kPrimaryHeld);
    // The press before it was refused, yet this release clears the switch that the toggle had set,
    // since the held and toggle commands share it. Ignoring releases as well would leave the mode
    // stuck on.
    handler().Update(gmCameraModeHandler::kCommandEnded, gmCameraModeHandler::kPrimaryHeld);
    EXPECT_FALSE(handler().IsPrimaryOn());
}
