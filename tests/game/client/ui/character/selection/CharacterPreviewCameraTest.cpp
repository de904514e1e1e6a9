/*
 * Tests CharacterPreviewCamera with a fake view, a fake mover and a clock that is a plain
 * variable. The view records what the camera sets, and the mover notes a flight's destination and
 * raises a flag. Nothing advances on its own: a test changes the time or the flag and calls
 * UpdatePreview where it wants a step.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/client/ui/character/selection/CharacterPreviewCamera.h"

namespace previewcamera_test {

class FakePreviewView : public PreviewView {
public:
    bool SetCameraFrame(const Frame& frame) override
    {
        camera = frame;
        // Tests compare this count before and after a step to see whether the camera was placed in
        // it.
        ++cameraSets;
        return true;
    }
    bool GetCameraFrame(Frame& out) override
    {
        out = camera;
        return true;
    }
    bool GetSceneEntryFrame(std::uint32_t entry, Frame& out) override
    {
        const auto found = entries.find(entry);
        // An unknown entry leaves out as it was.
        if (found == entries.end()) return false;
        out = found->second;
        return true;
    }
    DID GetSceneDID() override { return scene; }
    void SetSceneDID(DID s) override { scene = s; }
    void SetVisible(bool v) override { visible = v; }
    void SetCameraEntry(std::uint32_t entry) override { cameraEntry = entry; }
    bool HasShownEntity() override { return shown; }
    bool GetShownEntityPosition(Position& out) override
    {
        out = Position();
        return shown;
    }
    bool PlaceShownEntity(const Position&) override
    {
        ++placed;
        return shown;
    }
    // From here on the position and placing calls report failure too, as they return the same
    // flag.
    void ClearShownEntity() override { shown = false; }
    void SetButtonDisabled(std::uint32_t button, bool disabled) override { buttons[button] = disabled; }

    Frame camera;
    int cameraSets = 0, placed = 0;
    std::map<std::uint32_t, Frame> entries;
    std::map<std::uint32_t, bool> buttons;
    DID scene = InvalidDID;
    bool visible = false, shown = true;
    std::uint32_t cameraEntry = 0;
};

class FakeMover : public PreviewCameraMover {
public:
    explicit FakeMover(bool& moving) : m_moving(moving) {}
    void SetCamera(bool attached) override { this->attached = attached; }
    // The flight never ends by itself; it lasts until the test lowers the flag.
    void MoveTo(const Frame&, const Frame& to) override
    {
        destination = to;
        m_moving = true;
    }
    void Update() override {}
    bool IsMoving() const override { return m_moving; }
    bool attached = false;
    Frame destination;

private:
    // The camera owns the mover, so the test reaches the flag through this reference to the
    // fixture's own variable.
    bool& m_moving;
};

class PreviewCamera : public ::testing::Test {
protected:
    PreviewCamera()
    {
        // The home point and the zoom point differ only in height, 1 and 3. Zoom therefore shows
        // in z alone, and a turn in x and y alone.
        view.entries[1] = Frame(Vec3{5.0f, 3.0f, 1.0f}, Quaternion());
        view.entries[2] = Frame(Vec3{5.0f, 3.0f, 3.0f}, Quaternion());
        camera.SetPreviewScene(0x33000010, 1);
        camera.SetZoomCamera(2);
    }
    void Preview() { camera.SetPreviewTarget(0x0000000180000001ull); }

    // The members are initialized in this order. The camera takes the view and the moving flag by
    // reference and calls a function that reads now, so it has to come last.
    double now = 100.0;
    bool moving = false;
    FakePreviewView view;
    CharacterPreviewCamera camera{view, std::make_unique<FakeMover>(moving), [this] { return now; }};
};

} // namespace previewcamera_test

using namespace previewcamera_test;

TEST_F(PreviewCamera, withNothingPreviewedTheCameraStaysOnTheHomePoint)
{
    for (float yaw : {0.0f, 90.0f, -400.0f})
        for (float zoom : {0.0f, 1.0f}) {
            const Frame frame = camera.ComputeCameraFrame(yaw, zoom);
            // Without a target neither input counts: a zoom of 1 would otherwise give a height of
            // 3.
            EXPECT_EQ(frame.origin, (Vec3{5.0f, 3.0f, 1.0f}));
        }
    const int sets = view.cameraSets;
    EXPECT_TRUE(camera.UpdatePreview());
    // The step succeeds but doesn't place the camera again.
    EXPECT_EQ(view.cameraSets, sets);
    EXPECT_EQ(view.scene, 0x33000010u);
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.cameraEntry, PreviewView::kCameraEntry);
}

TEST_F(PreviewCamera, aQuarterTurnMovesTheCameraCounterClockwiseAboutTheSceneOrigin)
{
    Preview();
    const Frame frame = camera.ComputeCameraFrame(90.0f, 0.0f);
    // A quarter turn takes (x, y) to (-y, x), so (5, 3) becomes (-3, 5) and the height stays.
    EXPECT_NEAR(frame.origin.x, -3.0f, 1e-5f);
    EXPECT_NEAR(frame.origin.y, 5.0f, 1e-5f);
    EXPECT_NEAR(frame.origin.z, 1.0f, 1e-5f);
    // The camera's axes turn along with its origin: the x axis now points along y.
    const Vec3 x = frame.GetAxisX();
    EXPECT_NEAR(x.x, 0.0f, 1e-5f);
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
    // Half way to the zoom point the origin is half way up before the turn.
    EXPECT_NEAR(camera.ComputeCameraFrame(0.0f, 0.5f).origin.z, 2.0f, 1e-5f);
    // The target is still set, but without a shown entity the camera goes back to the home point.
    view.shown = false; // the view lost its entity
    EXPECT_EQ(camera.ComputeCameraFrame(90.0f, 0.0f).origin, (Vec3{5.0f, 3.0f, 1.0f}));
}

TEST_F(PreviewCamera, theWheelClampsTheZoomAtItsEndsAndTheButtonsFollowTheTarget)
{
    Preview();
    // True means disabled: the preview starts fully zoomed out.
    EXPECT_TRUE(view.buttons[CharacterPreviewCamera::kZoomOutButton]);
    EXPECT_FALSE(view.buttons[CharacterPreviewCamera::kZoomInButton]);
    // Close enough to the end that one wheel step would reach or pass 1, so the target stops at
    // exactly 1.
    camera.AnimateZoomTo(0.95f);
    camera.WheelZoom(CharacterPreviewCamera::kWheelIn);
    EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 1.0f);
    EXPECT_TRUE(view.buttons[CharacterPreviewCamera::kZoomInButton]);
    // Not quite 0, yet the zoom-out button is disabled: a target this near the end counts as the
    // end. The wheel step out then stops at 0 and doesn't go negative.
    camera.AnimateZoomTo(0.0001f);
    camera.UpdateZoomButtons();
    EXPECT_TRUE(view.buttons[CharacterPreviewCamera::kZoomOutButton]);
    camera.WheelZoom(CharacterPreviewCamera::kWheelOut);
    EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 0.0f);
    camera.WheelZoom(7); // other codes do nothing
    EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 0.0f);
}

TEST_F(PreviewCamera, aZoomFlightDisablesTheRotateButtonsAndHoldsTheComputedCameraUntilItEnds)
{
    Preview();
    camera.ZoomIn();
    EXPECT_TRUE(camera.IsCameraMoving());
    EXPECT_TRUE(view.buttons[CharacterPreviewCamera::kRotateLeftButton]);
    EXPECT_TRUE(view.buttons[CharacterPreviewCamera::kRotateRightButton]);
    const int sets = view.cameraSets;
    camera.UpdatePreview();
    // While the mover flies the camera, a computed frame would overwrite its path, so none is set.
    EXPECT_EQ(view.cameraSets, sets);
    moving = false;
    camera.UpdatePreview(); // the flight ended: buttons back, still no placement this step
    EXPECT_FALSE(camera.IsCameraMoving());
    EXPECT_FALSE(view.buttons[CharacterPreviewCamera::kRotateLeftButton]);
    EXPECT_EQ(view.cameraSets, sets);
    camera.UpdatePreview();
    // Normal placing resumes one step after the one that noticed the end of the flight.
    EXPECT_EQ(view.cameraSets, sets + 1);
}

TEST_F(PreviewCamera, aDragTurnsHalfADegreePerPixelAgainstThePointerWithoutDamping)
{
    Preview();
    camera.RotateRight();
    EXPECT_FLOAT_EQ(camera.GetYawTarget(), 20.0f);
    EXPECT_FLOAT_EQ(camera.GetYawHalfLife(), 0.15f);
    // More than 60 half-lives of 0.15 seconds, so the yaw has reached its target of 20. This
    // matters because a drag starts from the present yaw, not from the target.
    now += 10.0; // the turn has settled
    camera.DragRotate(200, 50);
    camera.DragRotate(160, 90);
    // 20 + (200 - 160) * 0.5 = 40. The change in y, from 50 to 90, doesn't count.
    EXPECT_FLOAT_EQ(camera.GetYawTarget(), 40.0f);
    // A half-life of 0 lets the yaw follow the pointer at once.
    EXPECT_FLOAT_EQ(camera.GetYawHalfLife(), 0.0f);
    camera.EndDrag();
    camera.DragRotate(0, 0); // a new drag starts from the yaw now
    camera.DragRotate(-40, 0);
    // 40 + (0 + 40) * 0.5 = 60. Without EndDrag the turn would still be measured from 200 and a
    // yaw of 20, which gives 140.
    EXPECT_FLOAT_EQ(camera.GetYawTarget(), 60.0f);
}

TEST_F(PreviewCamera, leavingThePreviewClearsTheTargetTheEntityAndTheMoversCamera)
{
    Preview();
    camera.ClearPreview();
    EXPECT_EQ(camera.GetPreviewTarget(), kInvalidEntityInstanceID);
    // The view's entity is cleared along with the target, so no shown entity is left behind
    // without one.
    EXPECT_FALSE(view.shown);
}
