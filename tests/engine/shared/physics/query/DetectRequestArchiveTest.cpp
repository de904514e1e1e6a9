// Detect requests by shape source and their archive form (as completion messages carry them).
#include "engine/shared/physics/query/PhysicsDetect.h"

#include <gtest/gtest.h>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/world/ObjectFilter.h"

namespace {

// Checks a detect request first in memory and then after a trip through a MemoryArchive. The
// fixture registers the filter and shape description classes, and Write turns a request into bytes
// that a test reads into a fresh request. Both registries are process-wide, so they are reset
// before and after each test; classes registered or dropped by one test do not reach the next.
class DetectRequestArchive : public testing::Test {
protected:
    DetectRequestArchive()
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        RegisterObjectFilterClasses();
        RegisterShapeDescriptionClasses();
        box = new BoxShapeDescription();
        box->SetBox(Vec3(-1, -2, -3), Vec3(1, 2, 3));
    }
    ~DetectRequestArchive() override
    {
        box->Release();
        SerializableClassRegistry::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }
    std::vector<std::uint8_t> Write(DetectRequest& request)
    {
        MemoryArchive writer;
        writer.InitForWrite();
        request.Serialize(writer);
        // An archive error gives an empty vector, so callers assert that it is not empty before
        // reading. The bytes are copied out, so the result outlives the local writer.
        if (writer.IsInError()) return {};
        const BufferSlice slice = writer.GetWrittenSlice();
        return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
    }
    BoxShapeDescription* box = nullptr;
};

TEST_F(DetectRequestArchive, aSourcePlacedAtAPositionTakesItAndMarksThePlacement)
{
    DetectRequest request;
    Position at;
    at.region = 1;
    at.blockX = 3;
    at.blockY = 4;
    at.cell = 0x100;
    request.SetShapeSourceAt(box, at);
    ASSERT_NE(nullptr, request.GetShape());
    EXPECT_EQ(box, request.GetShapeSource());
    EXPECT_EQ(1, request.placed);
    EXPECT_EQ(1, request.interior);
    EXPECT_NEAR(3.0f, request.box.maximum.z, 0.1f);

    // Setting a shape directly, even null, also drops the source set before.
    request.SetShape(nullptr);
    EXPECT_EQ(nullptr, request.GetShapeSource());
}

TEST_F(DetectRequestArchive, theArchiveRebuildsTheShapeFromItsSource)
{
    DetectRequest request;
    auto* filter = new SolidEntityFilter();
    request.SetFilter(filter);
    filter->Release();
    request.SetShapeSource(box);
    request.neighbourhood = 1;
    request.broadPhaseOnly = 1;
    const auto bytes = Write(request);
    ASSERT_FALSE(bytes.empty());

    DetectRequest read;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    ASSERT_TRUE(read.filter);
    ASSERT_NE(nullptr, read.GetShape());
    // The read builds its own description object, so it is compared by class and not by pointer
    // with box.
    EXPECT_EQ(BoxShapeDescription::ClassId, *read.GetShapeSource()->GetClassID());
    EXPECT_EQ(1, read.neighbourhood);
    EXPECT_EQ(1, read.broadPhaseOnly);
    EXPECT_EQ(kDetectNow, read.time);
}

TEST_F(DetectRequestArchive, aShapeSourceOfAClassNotListedFailsTheRead)
{
    DetectRequest request;
    request.SetShapeSource(box);
    const auto bytes = Write(request);
    ASSERT_FALSE(bytes.empty());
    // The bytes are written while the box class is still registered, so the failure comes from the
    // read alone.
    SerializableClassRegistry::ResetForTesting();
    RegisterObjectFilterClasses(); // filters only
    DetectRequest read;
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read.Serialize(in);
    EXPECT_TRUE(in.IsInError());
    EXPECT_EQ(nullptr, read.GetShape());
}

} // namespace
