// The camera nodes' adapter over the camera set and the shake list: cinematic states are
// pushed and popped on the set, shakes are put on and taken off the list.
#include "engine/client/reziruza/camera/ScriptCameraAdapter.h"

#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/CameraShake.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"

using namespace cameratest;

namespace {

class StillController : public CameraController {
public:
    std::uint32_t GetControllerType() const override { return 3; }
    CameraController* Clone() const override { return new StillController(*this); }
    bool GetView(const CameraStateParams&, CameraView& out) override
    {
        out.target = CameraSpotAt(10.0f, 10.0f, 0.0f);
        out.orientation = Quaternion::Identity();
        return true;
    }
};

struct ScriptCameraAdapterTest : ::testing::Test, Fixture {
    void TearDown() override { CameraEffects::Clear(); }
};

TEST_F(ScriptCameraAdapterTest, aCinematicStateIsPushedAndPoppedOnTheCameraSet)
{
    descriptions.Add(1, new StillController());
    CameraSet set(&descriptions, nullptr);
    ScriptCameraSet& cameras = GetCameraSetScriptCameras();
    Position at;
    EXPECT_FALSE(cameras.GetActiveCameraPosition(at));
    CameraStateParams state;
    state.camera = 1;
    const std::int32_t pushed = cameras.PushCameraState(state);
    ASSERT_NE(0, pushed);
    EXPECT_EQ(1u, set.Count());
    EXPECT_TRUE(cameras.GetActiveCameraPosition(at));
    EXPECT_TRUE(cameras.PopCameraState(pushed));
    EXPECT_EQ(0u, set.Count());
    EXPECT_FALSE(cameras.PopCameraState(pushed));
    // A camera description that does not load pushes nothing and forms a data error record.
    const std::uint32_t errors = CountScriptDataErrors();
    state.camera = 99;
    EXPECT_EQ(0, cameras.PushCameraState(state));
    EXPECT_EQ(errors + 1, CountScriptDataErrors());
}

TEST_F(ScriptCameraAdapterTest, aShakeStaysOnTheListUntilRemovedAndIsFreedByItsLastHolder)
{
    ScriptCameraSet& cameras = GetCameraSetScriptCameras();
    ScriptCameraShake shake;
    shake.lifeTime = 1.0f;
    shake.strength = 0.5f;
    shake.y = Waveform::WaveformConstant(2.0f);
    const ScriptCameraSet::Handle made = cameras.AddShake(shake);
    ASSERT_NE(0u, made);
    ASSERT_EQ(1u, CameraEffects::Count());
    auto* held = reinterpret_cast<CameraShake*>(made);
    EXPECT_EQ(0.5f, held->amplitude);
    EXPECT_EQ(2.0f, held->y.base);
    cameras.RemoveShake(made);
    EXPECT_EQ(0u, CameraEffects::Count());
    cameras.ReleaseShake(made);
    // A transient shake: the caller lets go at once and the list keeps it.
    const ScriptCameraSet::Handle transient = cameras.AddShake(shake);
    cameras.ReleaseShake(transient);
    EXPECT_EQ(1u, CameraEffects::Count());
}

} // namespace
