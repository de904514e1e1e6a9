#include "engine/client/reziruza/camera/DBCameraState.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/reziruza/camera/CameraControllers.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

namespace {

std::vector<std::uint8_t> Write(DBCameraState& state)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    state.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    BufferSlice slice = out.GetWrittenSlice();
    return {slice.GetData(), slice.GetData() + slice.GetLength()};
}

bool Read(const std::vector<std::uint8_t>& bytes, DBCameraState& state)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    state.Serialize(in);
    return !in.IsInError();
}

struct DBCameraStateTest : ::testing::Test {
    DBCameraStateTest() { SetEngineCameraControllerMaker(&MakeEngineCameraController); }
    ~DBCameraStateTest() override { SetEngineCameraControllerMaker(nullptr); }
};

TEST_F(DBCameraStateTest, ARoundTripRecreatesTheControllerKindAndValues)
{
    DBCameraState state;
    state.cameraEntity = 0x70000010;
    state.farClip = 1500.0f;
    state.disableAutoTransitions = true;
    auto* controller = new ThirdPersonCameraController();
    controller->maxDistance = 25.0f;
    controller->offsetRange = {1, 2, 3};
    controller->detachedMouse = true;
    controller->targetInfo.bone = 7;
    controller->lookAtOffsetSpringHalfLife = 0.75f;
    state.SetController(controller);
    const auto bytes = Write(state);

    DBCameraState read;
    ASSERT_TRUE(Read(bytes, read));
    EXPECT_EQ(read.cameraEntity, 0x70000010u);
    EXPECT_FLOAT_EQ(read.farClip, 1500.0f);
    EXPECT_TRUE(read.disableAutoTransitions);
    ASSERT_NE(read.GetController(), nullptr);
    ASSERT_EQ(read.GetController()->GetControllerType(), 1u);
    auto* copy = static_cast<ThirdPersonCameraController*>(read.GetController());
    EXPECT_FLOAT_EQ(copy->maxDistance, 25.0f);
    EXPECT_FLOAT_EQ(copy->offsetRange.z, 3.0f);
    EXPECT_TRUE(copy->detachedMouse);
    EXPECT_EQ(copy->targetInfo.bone, 7u);
    EXPECT_FLOAT_EQ(copy->lookAtOffsetSpringHalfLife, 0.75f);
    EXPECT_EQ(Write(read), bytes);
}

TEST_F(DBCameraStateTest, ABadBoolByteOrAnUnknownKindFailsAndLeavesNoController)
{
    DBCameraState state;
    state.SetController(new ThirdPersonCameraController());
    const auto good = Write(state);
    // The object id (4) + entity (4) + three floats (12): the first bool byte follows.
    auto badBool = good;
    badBool[20] = 2;
    DBCameraState a;
    EXPECT_FALSE(Read(badBool, a));
    EXPECT_EQ(a.GetController(), nullptr);
    auto badKind = good;
    badKind[24] = 9;
    DBCameraState b;
    EXPECT_FALSE(Read(badKind, b));
    EXPECT_EQ(b.GetController(), nullptr);
    auto cut = good;
    cut.resize(cut.size() - 3);
    DBCameraState c;
    EXPECT_FALSE(Read(cut, c));
    EXPECT_EQ(c.GetController(), nullptr);
}

} // namespace

namespace {

TEST_F(DBCameraStateTest, TheEngineMakesAControllerOfEachKindOneToFour)
{
    for (std::uint32_t kind = 1; kind <= 4; ++kind) {
        CameraController* c = MakeEngineCameraController(kind);
        ASSERT_NE(c, nullptr) << kind;
        EXPECT_EQ(c->GetControllerType(), kind);
        DBCameraState state;
        state.SetController(c);
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        state.Serialize(out);
        BufferSlice slice = out.GetWrittenSlice();
        const std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
        DBCameraState read;
        ASSERT_TRUE(Read(bytes, read)) << kind;
        EXPECT_EQ(read.GetController()->GetControllerType(), kind);
    }
    EXPECT_EQ(MakeEngineCameraController(5), nullptr);
}

} // namespace
