// The debug render objects of message 0xA1: creation by class id, their interfaces, stored
// forms (hand-written bytes, and every class through the message byte for byte), lifetimes,
// drawing through the debug shape routines, and malformed messages refused without touching
// the message or the queue.
#include "engine/client/debugrender/DebugRenderWireObjects.h"

#include <bit>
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

namespace debug_wire_test {

using debugrendertest::At;
using debugrendertest::Bytes;
using debugrendertest::CountingSink;
using debugrendertest::Made;
using debugrendertest::Written;

// Reads the bytes into an existing message and turns the archive's state into a result: the
// archive's own error if the read failed, otherwise S_OK. The message may already hold an object,
// which the malformed cases rely on.
HRESULT ReadMessage(DebugRenderObjectMessage& message, const Bytes& bytes)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    message.Serialize(in);
    return in.IsInError() ? in.GetError() : S_OK;
}

// One object of every class with fields away from their defaults.
std::vector<DebugRenderWireObject*> EveryClass()
{
    const Color colour(0.2f, 0.4f, 0.6f, 1.0f);
    // Each pointer in the list carries one reference that passes to the caller, who must release
    // it or attach it to a message. Made sets the lifetime to 2.5 after the fill function has run.
    return {
        Made<DebugRenderSegment>([&](DebugRenderSegment& o) {
            o.position = At(1, 2, 3);
            o.end = At(4, 5, 6);
            o.colour = colour;
            o.depthTest = 1;
        }),
        Made<DebugRenderVectorShape>([&](DebugRenderVectorShape& o) {
            o.position = At(1, 2, 3);
            o.vector = Vec3(0, 0, 2);
            o.colour = colour;
        }),
        Made<DebugRenderBox>([&](DebugRenderBox& o) {
            o.position = At(1, 2, 3);
            o.flags[0] = 1;
            o.flags[3] = 1;
            o.minimum = Vec3(-1, -1, 0);
            o.maximum = Vec3(1, 2, 3);
            o.colour = colour;
        }),
        Made<DebugRenderVectorRecord>([&](DebugRenderVectorRecord& o) {
            o.position = At(1, 2, 3);
            o.vector = Vec3(0, 0, 0.5f);
            // The two words are untyped and here hold the bits of floats. They differ from each
            // other, so swapping them would change what is drawn.
            o.first = std::bit_cast<std::uint32_t>(2.0f);
            o.second = std::bit_cast<std::uint32_t>(0.5f);
            o.colour = colour;
            o.expiry = 42.0;
        }),
        Made<DebugRenderVectorCount>([&](DebugRenderVectorCount& o) {
            o.position = At(1, 2, 3);
            o.vector = Vec3(1, 2, 3);
            o.word = 0x01020304;
            o.colour = colour;
        }),
        Made<DebugRenderVectorCountFlag>([&](DebugRenderVectorCountFlag& o) {
            o.Set(At(1, 2, 3), Vec3(0, 0, 1), std::bit_cast<std::uint32_t>(1.5f), ToDebugColour(colour), 7, 2.5f);
        }),
        Made<DebugRenderPointList>([&](DebugRenderPointList& o) {
            o.position = At(1, 2, 3);
            o.points = {{At(0, 0, 0), colour}, {At(1, 0, 0), Color(1, 0, 0, 1)}};
        }),
        Made<DebugRenderPositionList>([&](DebugRenderPositionList& o) {
            o.positions = {At(0, 0, 0), At(1, 0, 0), At(1, 1, 0)};
            o.colour = colour;
        }),
        Made<DebugRenderMesh>([&](DebugRenderMesh& o) {
            o.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
            o.triangles = {{0, 1, 2}};
            o.position = At(1, 2, 3);
            o.colour = colour;
        }),
    };
}

class DebugRenderWireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        // Class registrations are kept apart from the services, so both registries are emptied
        // before the queue and the shape factories are registered anew.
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
    // A message carrying a sphere under handle 7, written out.
    static Bytes SphereMessage()
    {
        auto* message = new DebugRenderObjectMessage();
        auto* sphere = new DebugRenderVectorCountFlag();
        sphere->position = At(1, 2, 3);
        sphere->word = std::bit_cast<std::uint32_t>(2.0f);
        // Attach takes over the sphere's first reference without adding one, so releasing the
        // message below gives up the sphere too.
        message->object.Attach(sphere);
        message->handle = MakeGuid(7, 1, 2, 3, 4);
        Bytes bytes = Written([&](Archive& a) { message->Serialize(a); });
        message->Release();
        return bytes;
    }
    DebugRenderObjects* queue = nullptr;
};

TEST_F(DebugRenderWireTest, everyClassIsCreatedByItsClassIdAndSurvivesTheMessageByteForByte)
{
    for (DebugRenderWireObject* object : EveryClass()) {
        // Copied by value, because the object goes away with the sent message further down while
        // the id is still compared after that.
        const GUID classId = *object->GetClassID();
        SCOPED_TRACE(::testing::Message() << std::hex << classId.Data1);
        EXPECT_TRUE(IsDebugShapeClass(classId));

        IDebugRenderObject* created = nullptr;
        // Asks for the class's own interface and not the shared one, so the factory must build
        // exactly this class; this also makes the casts below valid.
        ASSERT_EQ(ServiceRegistry::Get()->CreateInstance(classId, object->GetOwnInterfaceId(), nullptr,
                                                         reinterpret_cast<void**>(&created)),
                  S_OK);
        EXPECT_EQ(*created->GetClassID(), classId);
        // A fresh object has lifetime and expiry -1, the draw-once state, until a message or
        // caller sets something else.
        EXPECT_EQ(static_cast<DebugRenderWireObject*>(created)->lifetime, -1.0f);
        EXPECT_EQ(static_cast<DebugRenderWireObject*>(created)->expiry, -1.0);
        created->Release();

        auto* sent = new DebugRenderObjectMessage();
        sent->object.Attach(object);
        sent->handle = MakeGuid(5, 6, 7, 8, 9);
        const Bytes first = Written([&](Archive& a) { sent->Serialize(a); });
        sent->Release();

        auto* received = new DebugRenderObjectMessage();
        ASSERT_EQ(ReadMessage(*received, first), S_OK);
        ASSERT_TRUE(received->object);
        EXPECT_EQ(*received->object->GetClassID(), classId);
        EXPECT_EQ(received->handle, MakeGuid(5, 6, 7, 8, 9));
        EXPECT_EQ(static_cast<DebugRenderWireObject*>(received->object.Get())->lifetime, 2.5f);
        // Writing the received message again must give the same bytes. This compares the stored
        // fields of each class without a comparison written per class, and it catches a field that
        // is written but not read back.
        EXPECT_EQ(Written([&](Archive& a) { received->Serialize(a); }), first);
        received->Release();
    }
}

TEST_F(DebugRenderWireTest, aBoxIsStoredAsFlagsCornersOnePackedColourWordAndItsLifetime)
{
    auto* box = new DebugRenderBox();
    box->flags[0] = 1;
    box->flags[2] = 1;
    box->minimum = Vec3(1.0f, 2.0f, 3.0f);
    box->maximum = Vec3(4.0f, 0.0f, 0.0f);
    box->colour = Color(1.0f, 0.0f, 0.0f, 0.5f);
    box->lifetime = 4.0f;
    const Bytes bytes = Written([&](Archive& a) { box->Serialize(a); });
    // Numbers are little-endian, so 1.0f is 00 00 80 3F. The colour is one word with alpha on top:
    // 0.5 * 255 = 127.5 is cut to 7F and red is FF, giving 0x7FFF0000, stored as 00 00 FF 7F. In
    // all 1 + 4 + 12 + 12 + 4 + 4 = 37 bytes.
    const Bytes expected{0x00,                                                                   // position flags
                         0x01, 0x00, 0x01, 0x00,                                                 // four flags
                         0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // first corner
                         0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // second corner
                         0x00, 0x00, 0xFF, 0x7F,                                                 // A R G B
                         0x00, 0x00, 0x80, 0x40};                                                // lifetime
    EXPECT_EQ(bytes, expected);
    box->Release();
}

TEST_F(DebugRenderWireTest, aBoxAnswersTheSharedInterfacesButNotAnotherClasssOwn)
{
    auto* box = new DebugRenderBox();
    for (const IID& iid : {IID_DebugRenderObject, SerializableObject::InterfaceId, IID_Base, DebugRenderBox::InterfaceId}) {
        void* out = nullptr;
        EXPECT_EQ(box->QueryInterface(iid, &out), S_OK);
        // A successful query adds a reference, which is given back at once; the final Release can
        // reach zero only if these are balanced.
        static_cast<IUnknown*>(out)->Release();
    }
    // Starts as a non-null value so that the check below proves the failed query writes null and
    // does not merely leave the pointer alone.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(box->QueryInterface(DebugRenderMesh::InterfaceId, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(box->Release(), 0u);
}

TEST_F(DebugRenderWireTest, lifetimesRunOnFrameTime)
{
    auto* once = new DebugRenderSegment();
    EXPECT_TRUE(once->Start(0, 0));
    EXPECT_EQ(once->expiry, -1.0);
    EXPECT_TRUE(once->IsExpired()) << "a lifetime of -1 is finished at its first check";
    once->Release();

    auto* timed = new DebugRenderVectorShape();
    timed->lifetime = 2.0f;
    EXPECT_TRUE(timed->Start(0, 0));
    // Started at 100 with a lifetime of 2, the shape expires at 102. The limit itself still counts
    // as alive, so 102.0 passes and 102.5 does not.
    FrameTimeSeconds = 102.0;
    EXPECT_FALSE(timed->IsExpired());
    FrameTimeSeconds = 102.5;
    EXPECT_TRUE(timed->IsExpired());
    timed->Release();
}

TEST_F(DebugRenderWireTest, aTriangleCountBeyondTheBytesLeftFailsAndLeavesTheListEmpty)
{
    auto* mesh = new DebugRenderMesh();
    // One triangle is put in beforehand, so an empty list afterwards shows that the failed read
    // cleared it.
    mesh->triangles = {{0, 1, 2}};
    Bytes bytes{0x00, 0x00, 0x00, 0x00,  // no vertices
                0x10, 0x00, 0x00, 0x00}; // 16 triangles, 6 bytes each, in 12 bytes
    bytes.resize(bytes.size() + 12, 0);
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    mesh->Serialize(in);
    // The 16 triangles would need 96 bytes and 12 are left. The count has to be checked against
    // the rest of the archive before the list is sized by it.
    EXPECT_EQ(in.GetError(), E_FAIL);
    EXPECT_TRUE(mesh->triangles.empty());
    mesh->Release();
}

TEST_F(DebugRenderWireTest, everyClassDrawsThroughTheDebugShapeRoutines)
{
    ResetSceneTransformState();
    CountingSink sink;
    SetDebugDrawSink(&sink);
    for (DebugRenderWireObject* object : EveryClass()) {
        sink.calls = 0;
        queue->AddObject(object, nullptr);
        queue->Update();
        // Clear drops the queue's reference, but the test still holds its own, so the object can
        // be named in the failure text and is released last.
        queue->Clear();
        EXPECT_GT(sink.calls, 0) << std::hex << object->GetClassID()->Data1;
        object->Release();
    }
    // The sink is a local of this test, so it must be detached before the body ends or the global
    // setting would point at a dead object.
    SetDebugDrawSink(nullptr);
    ResetSceneTransformState();
}

TEST_F(DebugRenderWireTest, theFactoriesRefuseAggregation)
{
    // The queue merely serves as a non-null outer object here; the factory refuses because an
    // outer is given at all.
    IUnknown* outer = queue;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ServiceRegistry::Get()->CreateInstance(DebugRenderBox::ClassId, IID_DebugRenderObject, outer, &out),
              CLASS_E_NOAGGREGATION);
    // A class that is registered as a service is not thereby a debug shape: the queue's own id and
    // the null GUID are both turned down.
    EXPECT_FALSE(IsDebugShapeClass(DebugRenderObjects::ClassId));
    EXPECT_FALSE(IsDebugShapeClass(GUID{}));
}

TEST_F(DebugRenderWireTest, aServerObjectReachesTheQueueButIsNotShown)
{
    auto* message = new DebugRenderObjectMessage();
    ASSERT_EQ(ReadMessage(*message, SphereMessage()), S_OK);
    EXPECT_EQ(message->handle, MakeGuid(7, 1, 2, 3, 4));
    // Execute reports success although the queue stays empty: a server shape that is not shown is
    // no error for the message.
    EXPECT_EQ(message->Execute(nullptr), S_OK);
    EXPECT_EQ(queue->GetCount(), 0u);
    message->Release();

    auto* empty = new DebugRenderObjectMessage();
    // Without an object there is nothing to hand to the queue, and this is reported as a failure.
    EXPECT_EQ(empty->Execute(nullptr), E_FAIL);
    empty->Release();
}

TEST_F(DebugRenderWireTest, aMalformedMessageIsRefusedAndChangesNothing)
{
    const Bytes good = SphereMessage();
    // Offsets: the base's flag byte, the present byte, then the 16-byte class id record.
    constexpr std::size_t kClassIdAt = 2;
    // Builds the start of a message for a chosen class: flag byte 0, present byte 1, then the GUID
    // field by field as 4 + 2 + 2 + 8 bytes. That makes 18 bytes, after which the object's own
    // data follows.
    const auto withClass = [](const GUID& id) {
        Bytes b{0x00, 0x01};
        const auto put = [&b](const void* p, std::size_t n) {
            const auto* bytes = static_cast<const std::uint8_t*>(p);
            b.insert(b.end(), bytes, bytes + n);
        };
        put(&id.Data1, 4);
        put(&id.Data2, 2);
        put(&id.Data3, 2);
        put(id.Data4, 8);
        return b;
    };
    struct Case {
        std::string name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // The cuts end the data after the flag byte, after the present byte, inside the class id (byte
    // 10 of 2 to 17), halfway through and one byte short of complete.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{10}, good.size() / 2, good.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    {
        Bytes other = withClass(DebugRenderObjects::ClassId); // a registered service that is no debug object
        // The rest of the good message is appended from offset 18, so the class id is the one
        // thing that differs from a valid message.
        other.insert(other.end(), good.begin() + kClassIdAt + 16, good.end());
        cases.push_back({"not a debug object class", other});
    }
    {
        Bytes unknown = good;
        // Flipping the first byte of the class id, the low byte of Data1, gives an id for which no
        // class is registered.
        unknown[kClassIdAt] ^= 0xFF;
        cases.push_back({"unknown class", unknown});
    }
    // A list whose count claims far more than the bytes hold.
    for (const CLSID& listKind : {DebugRenderPositionList::ClassId, DebugRenderMesh::ClassId, DebugRenderPointList::ClassId}) {
        Bytes huge = withClass(listKind);
        // A point list stores its position before the count, while the other two begin with a
        // count, so it needs this extra byte for the count to land in the right place.
        if (listKind == DebugRenderPointList::ClassId) huge.push_back(0x00); // the position's flag byte
        // Read as a little-endian word these bytes are 0x7FFFFFFF, or 2147483647 elements, with 40
        // bytes of data behind them.
        for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0x7F})
            huge.push_back(b);
        huge.resize(huge.size() + 40, 0);
        cases.push_back({"huge count " + std::to_string(listKind.Data1), huge});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* message = new DebugRenderObjectMessage();
        auto* before = new DebugRenderSegment();
        // The message starts out with an object and a handle of its own. A read that stored fields
        // as it went along would replace them before failing, so the new values may be taken over
        // only once everything has been read.
        message->object.Attach(before);
        message->handle = MakeGuid(1, 1, 1, 1, 1);
        EXPECT_TRUE(FAILED(ReadMessage(*message, c.bytes)));
        // Compares the pointer itself: the message must still hold the very same object, not an
        // equal one.
        EXPECT_EQ(message->object.Get(), before);
        EXPECT_EQ(message->handle, MakeGuid(1, 1, 1, 1, 1));
        message->Release();
    }
    // The messages were read but not executed, and reading alone must not put anything into the
    // queue.
    EXPECT_EQ(queue->GetCount(), 0u);
}

} // namespace debug_wire_test
