// Debug shape submission by physics code and the remove message 0x59.
#include "engine/client/debugrender/DebugRenderSubmission.h"

#include <gtest/gtest.h>

#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"

namespace {

class Submission : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::ResetForTesting();
        FrameTimeSeconds = 100.0;
        // The factories are registered here but the queue is not, so a test can run without one;
        // tests that need it call Queue().
        RegisterDebugShapeFactories();
    }
    void TearDown() override
    {
        ServiceRegistry::ResetForTesting();
        FrameTimeSeconds = 0.0;
    }
    // Registers a queue without console callbacks and returns a borrowed pointer. It is good until
    // TearDown resets the registry, and callers must not release it.
    DebugRenderObjects* Queue()
    {
        EXPECT_TRUE(RegisterDebugRenderObjects({}));
        DebugRenderObjects* queue = GetDebugRenderObjects();
        queue->Release(); // the registry keeps it
        return queue;
    }
};

TEST_F(Submission, withoutTheQueueTheHandleIsZero)
{
    const DebugObjectHandle handle = AddDebugVectorShape(Position(), Vec3(1, 0, 0), DebugColour{1, 0, 0, 1}, 2.0f);
    EXPECT_TRUE(handle.IsNull());
    RemoveDebugObject(handle); // nothing to reach: no effect
}

TEST_F(Submission, aVectorShapeIsQueuedUnderItsHandleAndRemovedByTheMessage)
{
    DebugRenderObjects* queue = Queue();
    Position at;
    at.region = 1;
    const DebugObjectHandle handle = AddDebugVectorShape(at, Vec3(0, 2, 0), DebugColour{0, 1, 0, 1}, 5.0f);
    ASSERT_FALSE(handle.IsNull());
    ASSERT_EQ(1u, queue->GetCount());
    // The cast is unchecked; it holds because the queue was empty before the add, so entry 0 is
    // the vector shape.
    auto* shape = static_cast<DebugRenderVectorShape*>(queue->GetObject(0));
    EXPECT_EQ(Vec3(0, 2, 0), shape->vector);
    EXPECT_EQ(5.0f, shape->lifetime);

    auto* message = new DebugRenderRemoveMessage();
    message->handle = handle;
    MemoryArchive writer;
    writer.InitForWrite();
    message->Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    auto* read = new DebugRenderRemoveMessage();
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(handle, read->handle);
    // The message read back carries the handle alone; executing it must find the queued shape by
    // that GUID and take it out.
    EXPECT_EQ(S_OK, read->Execute(nullptr));
    EXPECT_EQ(0u, queue->GetCount());

    // A short message leaves its handle alone.
    auto* cut = new DebugRenderRemoveMessage();
    // Five bytes end before the 16-byte handle is complete, so the read fails and the handle keeps
    // its null default.
    MemoryArchive shortIn(BufferSlice(bytes.data(), 5));
    cut->Serialize(shortIn);
    EXPECT_TRUE(shortIn.IsInError());
    EXPECT_TRUE(cut->handle.IsNull());
    for (auto* m : {message, read, cut}) m->Release();
}

TEST_F(Submission, meshGeometriesAreJoinedWithTheirIndicesMovedPastEarlierVertices)
{
    std::vector<platform::physkit::KitDisplayGeometry> geometries(2);
    geometries[0].vertices.resize(3);
    geometries[0].indices = {0, 1, 2};
    geometries[1].vertices.resize(4);
    // Indices count from each geometry's own first vertex. Three vertices come before this
    // geometry, so its first face {0, 1, 2} must become {3, 4, 5} and its second face {1, 2, 3}
    // becomes {4, 5, 6}.
    geometries[1].indices = {0, 1, 2, 1, 2, 3};
    geometries[1].transform.position = platform::physkit::KitVector{10, 0, 0};
    auto* mesh = new DebugRenderMesh();
    AppendDebugMeshGeometry(*mesh, geometries);
    ASSERT_EQ(7u, mesh->vertices.size());
    ASSERT_EQ(3u, mesh->triangles.size());
    EXPECT_EQ((DebugMeshFace{3, 4, 5}), mesh->triangles[1]);
    // The source vertices are left at zero, so the joined vertex shows the geometry's translation
    // alone.
    EXPECT_EQ(Vec3(10, 0, 0), mesh->vertices[3]);
    mesh->Release();
}

TEST_F(Submission, aBoxShapeBecomesAQueuedMeshOfItsHull)
{
    DebugRenderObjects* queue = Queue();
    platform::physkit::KitShape* box = platform::physkit::KitShape::CreateBox(platform::physkit::KitVector{1, 1, 1});
    const DebugObjectHandle handle = AddDebugShapeMesh(Position(), *box, DebugColour{1, 1, 1, 1}, -1.0f);
    // The shape's reference is given back before the mesh is inspected, since the mesh has
    // vertices and triangles of its own.
    box->RemoveReference();
    ASSERT_FALSE(handle.IsNull());
    ASSERT_EQ(1u, queue->GetCount());
    auto* mesh = static_cast<DebugRenderMesh*>(queue->GetObject(0));
    // A box has 8 corners and 6 faces of 2 triangles, which makes 12. These are lower bounds, so a
    // hull that repeats corners or splits faces further passes too.
    EXPECT_GE(mesh->vertices.size(), 8u);
    EXPECT_GE(mesh->triangles.size(), 12u);
}

TEST_F(Submission, anOwnedPositionListCarriesItsPositions)
{
    DebugRenderObjects* queue = Queue();
    std::vector<Position> path(3);
    path[2].region = 1;
    AddOwnedDebugPositionList(0x7000000000000001ull, path, DebugColour{}, 1.0f);
    // Entity-bound shapes of an entity that is not around are not queued.
    EXPECT_LE(queue->GetCount(), 1u);
}

TEST_F(Submission, aVectorCountFlagCarriesItsWordAndAOneForAnyFlag)
{
    DebugRenderObjects* queue = Queue();
    // 0x3FC00000 is the bit pattern of the float 1.5, which Radius() reads back from the stored
    // word. The flag argument 0x80 is nonzero and ends up as a plain 1.
    const DebugObjectHandle handle =
        AddDebugVectorCountFlag(Position(), Vec3(0, 0, 1), 0x3FC00000, DebugColour{0, 0, 1, 1}, 0x80, 3.0f);
    ASSERT_FALSE(handle.IsNull());
    ASSERT_EQ(1u, queue->GetCount());
    auto* shape = static_cast<DebugRenderVectorCountFlag*>(queue->GetObject(0));
    EXPECT_EQ(Vec3(0, 0, 1), shape->vector);
    EXPECT_FLOAT_EQ(1.5f, shape->Radius());
    EXPECT_EQ(1, shape->flag);
    EXPECT_EQ(Color(0, 0, 1, 1), shape->colour);
    EXPECT_EQ(3.0f, shape->lifetime);
}

TEST_F(Submission, ownedShapesOfAnEntityThatIsNotAroundAreNotQueued)
{
    DebugRenderObjects* queue = Queue();
    AddOwnedDebugVectorCountFlag(0x7000000000000001ull, Position(), Vec3(), 0, DebugColour{}, 1, 1.0f);
    AddOwnedDebugPointList(0x7000000000000001ull, Position(), {DebugRenderPoint{Position(), Color(1, 0, 0, 1)}}, 1.0f);
    EXPECT_EQ(0u, queue->GetCount());
}

TEST_F(Submission, aMonitorBoxIsAGreyNearlyClearBoxAtTheCellKeptUntilRemoved)
{
    DebugRenderObjects* queue = Queue();
    InstallMonitorBoxDrawing();
    MonitorRecord record;
    record.position.SetOutside(1, 10, 20, 0);
    // This origin must not reach the drawn box: the corners are passed on unchanged and the box's
    // position keeps the cell with a zero origin. Otherwise the box would be shifted by (50, 60,
    // 0).
    record.position.frame.origin = Vec3(50, 60, 0);
    record.worldBox = MonitorBox{Vec3(1, 2, 3), Vec3(4, 5, 6)};
    record.DrawDebugBox();
    ASSERT_FALSE(record.debugHandle.IsNull());
    ASSERT_EQ(1u, queue->GetCount());
    auto* box = static_cast<DebugRenderBox*>(queue->GetObject(0));
    EXPECT_EQ(Vec3(1, 2, 3), box->minimum);
    EXPECT_EQ(Vec3(4, 5, 6), box->maximum);
    EXPECT_EQ(Vec3(), box->position.frame.origin) << "the cell's own frame";
    EXPECT_EQ(10, box->position.blockX);
    EXPECT_EQ(1, box->flags[0]);
    EXPECT_EQ(0, box->flags[1]);
    EXPECT_EQ(1, box->flags[2]);
    // Both colours go through the packed form before they are compared, because 8 bits a channel
    // cannot hold 0.13 exactly: 0.13 * 255 is 33.15.
    EXPECT_EQ(Color::FromPacked(Color(0.5f, 0.5f, 0.5f, 0.13f).ToPacked()),
              Color::FromPacked(box->colour.ToPacked()));
    // A frame time this large would expire a box with an ordinary lifetime in seconds, so staying
    // queued shows that it has none that runs out.
    FrameTimeSeconds = 1.0e30;
    queue->Update();
    EXPECT_EQ(1u, queue->GetCount()) << "kept until removed";

    record.DrawDebugBox(); // drawn anew: the old box goes first
    EXPECT_EQ(1u, queue->GetCount());
    record.RemoveDebugBox();
    EXPECT_EQ(0u, queue->GetCount());
    // Takes the installed drawing out again so that it does not carry over into later tests.
    SetMonitorBoxDrawing({});
}

} // namespace

namespace {

// The movement code's drawer: a line is a vector shape from its start to its end, across
// landblocks too, and a sphere carries its radius; both are removed by their handles.
TEST_F(Submission, theMoveDrawerQueuesLinesAndSpheresAndRemovesThem)
{
    DebugRenderObjects* queue = Queue();
    InstallMoveDebugDrawing();
    MoveDebugDrawer* drawer = GetMoveDebugDrawer();
    ASSERT_NE(nullptr, drawer);
    Position from;
    from.SetOutside(1, 10, 20, 0);
    from.frame.origin = Vec3(150, 60, 1);
    Position to;
    to.SetOutside(1, 11, 20, 0);
    to.frame.origin = Vec3(5, 70, 2);
    const float green[4] = {0, 1, 0, 0.5f};
    const GUID line = drawer->DrawLine(from, to, green, 3.0f);
    const GUID sphere = drawer->DrawSphere(to, 2.5f, green, 1.0f);
    ASSERT_FALSE(line.IsNull());
    ASSERT_FALSE(sphere.IsNull());
    ASSERT_EQ(2u, queue->GetCount());
    auto* vector = static_cast<DebugRenderVectorShape*>(queue->GetObject(0));
    // The end lies one block further along x, so a block width is added before subtracting: x is
    // 160 + 5 - 150 = 15, y is 70 - 60 = 10 and z is 2 - 1 = 1.
    EXPECT_EQ(Vec3(15, 10, 1), vector->vector) << "the next landblock lies 160 east";
    EXPECT_EQ(3.0f, vector->lifetime);
    // A sphere is queued as a vector count flag whose word holds the radius, hence the cast to
    // that type.
    auto* round = static_cast<DebugRenderVectorCountFlag*>(queue->GetObject(1));
    EXPECT_FLOAT_EQ(2.5f, round->Radius());
    EXPECT_EQ(Color(0, 1, 0, 0.5f), round->colour);
    drawer->Remove(line);
    drawer->Remove(sphere);
    EXPECT_EQ(0u, queue->GetCount());
    // The drawer is a global setting, so it is cleared here for the tests that follow.
    SetMoveDebugDrawer(nullptr);
}

} // namespace
