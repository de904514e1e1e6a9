// The nine debug shape kinds of the drawing side: their stored forms (written, read back and
// written again byte for byte), the shared lifetime rule, and what each kind draws.
#include "engine/client/debugrender/DebugShapes.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/client/debugrender/DebugRenderTestSupport.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace debug_shapes_test {

using debugrendertest::At;
using debugrendertest::Bytes;
using debugrendertest::CountingSink;
using debugrendertest::Made;

// Serialize handles both directions and follows the mode of the archive it is given; here it is a
// writing one.
Bytes WriteShape(IDebugRenderObject& shape)
{
    return debugrendertest::Written([&](Archive& out) { shape.Serialize(out); });
}

// A new, empty shape of the same kind.
IDebugRenderObject* BlankOf(const GUID& classId)
{
    // The caller owns the returned reference. Any id not listed falls through to the triangle
    // list, so a new shape kind needs its own line here or its bytes would be read back into the
    // wrong class.
    if (classId == DebugLineObject::ClassId) return new DebugLineObject();
    if (classId == DebugVectorObject::ClassId) return new DebugVectorObject();
    if (classId == DebugSegmentObject::ClassId) return new DebugSegmentObject();
    if (classId == DebugSphereObject::ClassId) return new DebugSphereObject();
    if (classId == DebugCapsuleObject::ClassId) return new DebugCapsuleObject();
    if (classId == DebugBoxObject::ClassId) return new DebugBoxObject();
    if (classId == DebugPathObject::ClassId) return new DebugPathObject();
    if (classId == DebugMeshObject::ClassId) return new DebugMeshObject();
    return new DebugTriangleListObject();
}

// One shape of every kind with fields away from their defaults.
std::vector<IDebugRenderObject*> EveryKind()
{
    // The caller owns one reference to each shape and must release it. No lambda sets a lifetime;
    // the 2.5 seconds the round trip expects come from Made. Fields away from their defaults
    // matter because a field that is skipped on reading would otherwise look the same as one that
    // was read.
    const DebugColour colour{0.25f, 0.5f, 0.75f, 1.0f};
    return {
        Made<DebugLineObject>([&](DebugLineObject& s) {
            s.from = At(1, 2, 3);
            s.to = At(4, 5, 6);
            s.colour = colour;
            s.depthTest = 1;
        }),
        Made<DebugVectorObject>([&](DebugVectorObject& s) {
            s.position = At(1, 2, 3);
            s.direction = Vec3(0, 0, 2);
            s.colour = colour;
        }),
        Made<DebugSegmentObject>([&](DebugSegmentObject& s) {
            s.position = At(1, 2, 3);
            s.arrow = 1;
            s.localFrame = 1;
            s.start = Vec3(0, 0, 1);
            s.end = Vec3(0, 3, 1);
            s.colour = colour;
        }),
        Made<DebugSphereObject>([&](DebugSphereObject& s) {
            s.position = At(1, 2, 3);
            s.offset = Vec3(0, 0, 1);
            s.radius = 1.5f;
            s.colour = colour;
            s.depthTest = 1;
        }),
        Made<DebugCapsuleObject>([&](DebugCapsuleObject& s) {
            s.position = At(1, 2, 3);
            s.base = Vec3(0, 0, 0.5f);
            s.height = 2.0f;
            s.radius = 0.5f;
            s.expiry = 42.0;
        }),
        Made<DebugBoxObject>([&](DebugBoxObject& s) {
            s.position = At(1, 2, 3);
            s.size = Vec3(1, 2, 3);
            s.boxValue = 0x01020304;
            s.colour = colour;
        }),
        Made<DebugPathObject>([&](DebugPathObject& s) {
            s.positions = {At(0, 0, 0), At(1, 0, 0), At(1, 1, 0)};
            s.colour = colour;
        }),
        Made<DebugMeshObject>([&](DebugMeshObject& s) {
            s.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
            s.faces = {{0, 1, 2}};
            s.position = At(1, 2, 3);
            s.colour = colour;
        }),
        Made<DebugTriangleListObject>([&](DebugTriangleListObject& s) {
            s.position = At(1, 2, 3);
            ColouredTriangle t;
            t.triangle.Append(Vec3(0, 0, 0));
            t.triangle.Append(Vec3(1, 0, 0));
            t.triangle.Append(Vec3(0, 1, 0));
            t.colour = Color(1, 0, 0, 1);
            // Two elements rather than one, so that reading has to find where the first triangle
            // ends and the second begins.
            s.triangles = {t, t};
        }),
    };
}

// Starts each test with empty registries, a newly registered queue and a fixed clock, and puts all
// of these back afterwards.
class DebugShapesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        // With the clock fixed at 100, expiry times are exact: a lifetime of 5 ends at 105.
        FrameTimeSeconds = 100.0;
        ASSERT_TRUE(RegisterDebugRenderObjects({}));
        queue = GetDebugRenderObjects();
        ASSERT_NE(queue, nullptr);
    }
    void TearDown() override
    {
        // The fixture's reference is given back before the registry that holds the service is
        // reset.
        queue->Release();
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        FrameTimeSeconds = 0.0;
    }
    DebugRenderObjects* queue = nullptr;
};

TEST_F(DebugShapesTest, everyKindSurvivesItsStoredFormByteForByte)
{
    for (IDebugRenderObject* shape : EveryKind()) {
        // The id is copied, since the shape it is read from is released before the id is used
        // again.
        const GUID classId = *shape->GetClassID();
        SCOPED_TRACE(::testing::Message() << std::hex << classId.Data1);
        const Bytes first = WriteShape(*shape);
        shape->Release();

        IDebugRenderObject* received = BlankOf(classId);
        // A blank shape starts with a lifetime of -1, so finding 2.5 after reading proves that the
        // value came from the bytes.
        EXPECT_EQ(static_cast<DebugShapeObject*>(received)->lifetime, -1.0f);
        MemoryArchive in(BufferSlice(first.data(), static_cast<std::uint32_t>(first.size())));
        received->Serialize(in);
        ASSERT_FALSE(in.IsInError());
        EXPECT_EQ(static_cast<DebugShapeObject*>(received)->lifetime, 2.5f);
        // Comparing a second writing with the first covers the stored fields of a kind without
        // naming them. A field that is neither written nor read goes unnoticed here, so a new
        // field also needs a check of its own.
        EXPECT_EQ(WriteShape(*received), first);
        received->Release();
    }
}

// The round trip would still pass if writing and reading changed in the same way, so this test
// pins the actual bytes of one kind.
TEST_F(DebugShapesTest, storedFormsAreLittleEndianFloatsAndBytesInFieldOrder)
{
    auto* box = new DebugBoxObject();
    box->size = Vec3(1.0f, 2.0f, 3.0f);
    box->boxValue = 0x01020304;
    box->colour = {1.0f, 0.0f, 0.0f, 0.5f};
    box->lifetime = 4.0f;
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    box->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    // The bytes are copied out of the archive's slice so that they can be cut and compared as a
    // vector.
    const Bytes bytes(written.GetData(), written.GetData() + written.GetLength());
    // The default position is its flag byte and what it selects; the rest is fixed.
    ASSERT_GE(bytes.size(), 36u);
    // Counting from the end leaves out the position, whose length depends on its flag. The fixed
    // part is 12 bytes of size, 4 of box value, 16 of colour and 4 of lifetime, 36 in all. As an
    // example, 1.0 is 0x3F800000 and is stored as 00 00 80 3F.
    const Bytes tail(bytes.end() - 36, bytes.end());
    const Bytes expected{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // size
                         0x04, 0x03, 0x02, 0x01,                                                 // box value
                         0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x3F,  // colour
                         0x00, 0x00, 0x80, 0x40}; // lifetime
    EXPECT_EQ(tail, expected);
    box->Release();
}

// Start turns the lifetime into an expiry time on the frame clock, and IsExpired compares that
// time with the clock. The default lifetime of -1 gives an expiry of -1, which is already past
// when the clock reads 100.
TEST_F(DebugShapesTest, aShapeWithoutLifetimeExpiresAtOnceAndOneWithALifetimeAfterIt)
{
    auto* once = new DebugLineObject();
    EXPECT_TRUE(once->Start(0, 0));
    EXPECT_EQ(once->expiry, -1.0);
    EXPECT_TRUE(once->IsExpired());
    once->Release();

    auto* timed = new DebugSphereObject();
    timed->lifetime = 5.0f;
    EXPECT_TRUE(timed->Start(0, 0));
    EXPECT_DOUBLE_EQ(timed->expiry, 105.0);
    FrameTimeSeconds = 105.0;
    // The comparison is strict: a shape is still alive at exactly 105 and expired only once the
    // clock has passed it.
    EXPECT_FALSE(timed->IsExpired());
    FrameTimeSeconds = 105.01;
    EXPECT_TRUE(timed->IsExpired());
    timed->Release();
}

// Runs each shape through the queue as the client would, instead of calling its drawing directly.
// The triangle list is stored and queued like the others but makes no draw calls.
TEST_F(DebugShapesTest, eachKindDrawsThroughTheQueueAndTheTriangleListDrawsNothing)
{
    ResetSceneTransformState();
    CountingSink sink;
    SetDebugDrawSink(&sink);
    for (IDebugRenderObject* shape : EveryKind()) {
        sink.calls = 0;
        queue->AddObject(shape, nullptr);
        queue->Update();
        // Emptying the queue after each shape makes the next count belong to one kind only. The
        // test's own reference keeps the shape alive, so its class id can still be read below.
        queue->Clear();
        const bool triangleList = *shape->GetClassID() == DebugTriangleListObject::ClassId;
        EXPECT_EQ(sink.calls > 0, !triangleList) << std::hex << shape->GetClassID()->Data1;
        shape->Release();
    }
    // The sink is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    SetDebugDrawSink(nullptr);
    ResetSceneTransformState();
}

// A count read from the data must be checked against the bytes that remain before it is used to
// size a list or drive a loop.
TEST_F(DebugShapesTest, aListCountBeyondTheBytesLeftIsRefused)
{
    for (IDebugRenderObject* shape : {static_cast<IDebugRenderObject*>(new DebugPathObject()),
                                      static_cast<IDebugRenderObject*>(new DebugMeshObject()),
                                      static_cast<IDebugRenderObject*>(new DebugTriangleListObject())}) {
        Bytes huge;
        // The path and the mesh begin with a list count, but the triangle list stores its position
        // first. Without this byte its count would be read from the wrong place.
        if (*shape->GetClassID() == DebugTriangleListObject::ClassId) huge.push_back(0x00); // the position's flag byte
        // In little-endian order these bytes are 0x7FFFFFFF, the largest positive signed 32-bit
        // number, so a signed check for negative counts would not catch it. Only 40 bytes follow.
        for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0x7F})
            huge.push_back(b);
        huge.resize(huge.size() + 40, 0);
        MemoryArchive in(BufferSlice(huge.data(), static_cast<std::uint32_t>(huge.size())));
        shape->Serialize(in);
        EXPECT_TRUE(in.IsInError()) << std::hex << shape->GetClassID()->Data1;
        shape->Release();
    }
}

} // namespace debug_shapes_test
