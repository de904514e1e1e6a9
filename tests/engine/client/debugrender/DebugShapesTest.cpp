// The nine debug shape kinds: creation by class id through their factories, their stored
// forms carried by message 161 (written, read back and written again byte for byte), the
// shared lifetime rule, what each kind draws, and malformed messages that must be refused
// without touching the message or the queue.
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
#include "engine/client/render/scene/SceneTransforms.h"

namespace debug_shapes_test {

using Bytes = std::vector<std::uint8_t>;

Position ShapeAt(float x, float y, float z)
{
    Position p;
    p.SetOutside(1, 10, 20, 0);
    p.frame.origin = Vec3(x, y, z);
    return p;
}

class CountingSink final : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t, const DebugVertex*, std::uint32_t) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

Bytes WriteMessage(DebugRenderObjectMessage& message)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    message.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// Reads into the message; the archive's error (S_OK when clean).
HRESULT ReadMessage(DebugRenderObjectMessage& message, const Bytes& bytes)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    message.Serialize(in);
    return in.IsInError() ? in.GetError() : S_OK;
}

template <class Kind> IDebugRenderObject* Made(const std::function<void(Kind&)>& fill)
{
    auto* shape = new Kind();
    fill(*shape);
    shape->lifetime = 2.5f;
    return shape;
}

// One shape of every kind with fields away from their defaults.
std::vector<IDebugRenderObject*> EveryKind()
{
    const DebugColour colour{0.25f, 0.5f, 0.75f, 1.0f};
    return {
        Made<DebugLineObject>([&](DebugLineObject& s) {
            s.from = ShapeAt(1, 2, 3);
            s.to = ShapeAt(4, 5, 6);
            s.colour = colour;
            s.depthTest = 1;
        }),
        Made<DebugVectorObject>([&](DebugVectorObject& s) {
            s.position = ShapeAt(1, 2, 3);
            s.direction = Vec3(0, 0, 2);
            s.colour = colour;
        }),
        Made<DebugSegmentObject>([&](DebugSegmentObject& s) {
            s.position = ShapeAt(1, 2, 3);
            s.arrow = 1;
            s.localFrame = 1;
            s.start = Vec3(0, 0, 1);
            s.end = Vec3(0, 3, 1);
            s.colour = colour;
        }),
        Made<DebugSphereObject>([&](DebugSphereObject& s) {
            s.position = ShapeAt(1, 2, 3);
            s.offset = Vec3(0, 0, 1);
            s.radius = 1.5f;
            s.colour = colour;
            s.depthTest = 1;
        }),
        Made<DebugCapsuleObject>([&](DebugCapsuleObject& s) {
            s.position = ShapeAt(1, 2, 3);
            s.base = Vec3(0, 0, 0.5f);
            s.height = 2.0f;
            s.radius = 0.5f;
            s.expiry = 42.0;
        }),
        Made<DebugBoxObject>([&](DebugBoxObject& s) {
            s.position = ShapeAt(1, 2, 3);
            s.size = Vec3(1, 2, 3);
            s.boxValue = 0x01020304;
            s.colour = colour;
        }),
        Made<DebugPathObject>([&](DebugPathObject& s) {
            s.positions = {ShapeAt(0, 0, 0), ShapeAt(1, 0, 0), ShapeAt(1, 1, 0)};
            s.colour = colour;
        }),
        Made<DebugMeshObject>([&](DebugMeshObject& s) {
            s.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
            s.faces = {{0, 1, 2}};
            s.position = ShapeAt(1, 2, 3);
            s.colour = colour;
        }),
        Made<DebugTriangleListObject>([&](DebugTriangleListObject& s) {
            s.position = ShapeAt(1, 2, 3);
            ColouredTriangle t;
            t.triangle.Append(Vec3(0, 0, 0));
            t.triangle.Append(Vec3(1, 0, 0));
            t.triangle.Append(Vec3(0, 1, 0));
            t.colour = Color(1, 0, 0, 1);
            s.triangles = {t, t};
        }),
    };
}

class DebugShapesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        FrameTimeSeconds = 100.0;
        ASSERT_TRUE(RegisterDebugRenderObjects({}));
        RegisterDebugShapeFactories();
        queue = GetDebugRenderObjects();
        ASSERT_NE(queue, nullptr);
    }
    void TearDown() override
    {
        queue->Release();
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        FrameTimeSeconds = 0.0;
    }
    // A message carrying a sphere under GUID 7, written out.
    Bytes SphereMessage()
    {
        auto* message = new DebugRenderObjectMessage();
        auto* sphere = new DebugSphereObject();
        sphere->position = ShapeAt(1, 2, 3);
        sphere->radius = 2.0f;
        message->shape.Attach(sphere);
        message->guid = MakeGuid(7, 1, 2, 3, 4);
        message->timeLow = 11;
        message->timeHigh = 12;
        Bytes bytes = WriteMessage(*message);
        message->Release();
        return bytes;
    }
    DebugRenderObjects* queue = nullptr;
};

TEST_F(DebugShapesTest, everyKindIsCreatedByItsClassIdAndSurvivesTheMessageByteForByte)
{
    for (IDebugRenderObject* shape : EveryKind()) {
        const GUID classId = *shape->GetClassID();
        SCOPED_TRACE(::testing::Message() << std::hex << classId.Data1);
        EXPECT_TRUE(IsDebugShapeClass(classId));

        IDebugRenderObject* created = nullptr;
        ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(classId, IID_DebugRenderObject, nullptr,
                                                         reinterpret_cast<void**>(&created)),
                  S_OK);
        EXPECT_EQ(*created->GetClassID(), classId);
        EXPECT_EQ(static_cast<DebugShapeObject*>(created)->lifetime, -1.0f);
        EXPECT_EQ(static_cast<DebugShapeObject*>(created)->expiry, -1.0);
        created->Release();

        auto* sent = new DebugRenderObjectMessage();
        sent->shape.Attach(shape);
        sent->guid = MakeGuid(5, 6, 7, 8, 9);
        sent->timeLow = 1;
        sent->timeHigh = 2;
        const Bytes first = WriteMessage(*sent);
        sent->Release();

        auto* received = new DebugRenderObjectMessage();
        ASSERT_EQ(ReadMessage(*received, first), S_OK);
        ASSERT_TRUE(received->shape);
        EXPECT_EQ(*received->shape->GetClassID(), classId);
        EXPECT_EQ(received->guid, MakeGuid(5, 6, 7, 8, 9));
        EXPECT_EQ(received->timeLow, 1u);
        EXPECT_EQ(received->timeHigh, 2u);
        EXPECT_EQ(static_cast<DebugShapeObject*>(received->shape.Get())->lifetime, 2.5f);
        EXPECT_EQ(WriteMessage(*received), first);
        received->Release();
    }
}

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
    const Bytes bytes(written.GetData(), written.GetData() + written.GetLength());
    // The default position is its flag byte and what it selects; the rest is fixed.
    ASSERT_GE(bytes.size(), 36u);
    const Bytes tail(bytes.end() - 36, bytes.end());
    const Bytes expected{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // size
                         0x04, 0x03, 0x02, 0x01,                                                 // box value
                         0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x3F,  // colour
                         0x00, 0x00, 0x80, 0x40}; // lifetime
    EXPECT_EQ(tail, expected);
    box->Release();
}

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
    EXPECT_FALSE(timed->IsExpired());
    FrameTimeSeconds = 105.01;
    EXPECT_TRUE(timed->IsExpired());
    timed->Release();
}

TEST_F(DebugShapesTest, eachKindDrawsThroughTheQueueAndTheTriangleListDrawsNothing)
{
    ResetSceneTransformState();
    CountingSink sink;
    SetDebugDrawSink(&sink);
    for (IDebugRenderObject* shape : EveryKind()) {
        sink.calls = 0;
        queue->AddObject(shape, nullptr);
        queue->Update();
        queue->Clear();
        const bool triangleList = *shape->GetClassID() == DebugTriangleListObject::ClassId;
        EXPECT_EQ(sink.calls > 0, !triangleList) << std::hex << shape->GetClassID()->Data1;
        shape->Release();
    }
    SetDebugDrawSink(nullptr);
    ResetSceneTransformState();
}

TEST_F(DebugShapesTest, theFactoriesRefuseAggregationAndOnlyTheNineKindsAreCreatedFromData)
{
    IUnknown* outer = queue;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ServiceRegistry::Get()->CreateInstance(DebugBoxObject::ClassId, IID_DebugRenderObject, outer, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(IsDebugShapeClass(DebugRenderObjects::ClassId));
    EXPECT_FALSE(IsDebugShapeClass(GUID{}));
}

TEST_F(DebugShapesTest, aServerShapeReachesTheQueueButIsNotShown)
{
    auto* message = new DebugRenderObjectMessage();
    ASSERT_EQ(ReadMessage(*message, SphereMessage()), S_OK);
    EXPECT_EQ(message->Execute(nullptr), S_OK);
    EXPECT_EQ(queue->GetCount(), 0u);
    message->Release();

    auto* empty = new DebugRenderObjectMessage();
    EXPECT_EQ(empty->Execute(nullptr), E_FAIL);
    empty->Release();
}

TEST_F(DebugShapesTest, aMalformedMessageIsRefusedAndChangesNothing)
{
    const Bytes good = SphereMessage();
    // Offsets: flag byte, present byte, then the 16-byte class id record.
    constexpr std::size_t kClassIdAt = 2;
    struct Case {
        std::string name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{10}, good.size() / 2, good.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    {
        Bytes other = good; // a registered service that is not a shape kind
        const GUID queueId = DebugRenderObjects::ClassId;
        std::memcpy(&other[kClassIdAt], &queueId.Data1, 4);
        std::memcpy(&other[kClassIdAt + 4], &queueId.Data2, 2);
        std::memcpy(&other[kClassIdAt + 6], &queueId.Data3, 2);
        std::memcpy(&other[kClassIdAt + 8], queueId.Data4, 8);
        cases.push_back({"not a shape class", other});
    }
    {
        Bytes unknown = good;
        unknown[kClassIdAt] ^= 0xFF;
        cases.push_back({"unknown class", unknown});
    }
    // A path or mesh whose count claims far more than the bytes hold.
    for (const CLSID& listKind : {DebugPathObject::ClassId, DebugMeshObject::ClassId, DebugTriangleListObject::ClassId}) {
        Bytes huge{0x00, 0x01};
        const GUID id = listKind;
        const auto put = [&huge](const void* p, std::size_t n) {
            const auto* b = static_cast<const std::uint8_t*>(p);
            huge.insert(huge.end(), b, b + n);
        };
        put(&id.Data1, 4);
        put(&id.Data2, 2);
        put(&id.Data3, 2);
        put(id.Data4, 8);
        if (listKind == DebugTriangleListObject::ClassId) huge.push_back(0x00); // the position's flag byte
        for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0x7F})
            huge.push_back(b);
        huge.resize(huge.size() + 40, 0);
        cases.push_back({"huge count " + std::to_string(id.Data1), huge});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* message = new DebugRenderObjectMessage();
        auto* before = new DebugLineObject();
        message->shape.Attach(before);
        message->guid = MakeGuid(1, 1, 1, 1, 1);
        message->timeLow = 3;
        EXPECT_TRUE(FAILED(ReadMessage(*message, c.bytes)));
        EXPECT_EQ(message->shape.Get(), before);
        EXPECT_EQ(message->guid, MakeGuid(1, 1, 1, 1, 1));
        EXPECT_EQ(message->timeLow, 3u);
        message->Release();
    }
    EXPECT_EQ(queue->GetCount(), 0u);
}

} // namespace debug_shapes_test
