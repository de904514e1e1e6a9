// The drawing of the debug shape kinds through a recording debug draw sink: what each kind
// draws, the capsule's default colours, and faces that name missing vertices.
#include "engine/client/debugrender/DebugShapeDraw.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/scene/SceneTransforms.h"

namespace debug_shape_draw_test {

// One recorded call, holding its own copy of the vertices, so a test can inspect them after the
// drawing function has returned and its buffer is gone.
struct Drawn {
    std::uint32_t type;
    std::uint32_t count;
    std::vector<DebugVertex> vertices;
};

class ShapeSink final : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t vertexCount) override
    {
        // The copy takes vertexCount vertices, not count: count is the number of primitives, which
        // Lines() adds up.
        calls.push_back({type, count, std::vector<DebugVertex>(vertices, vertices + vertexCount)});
        return true;
    }
    // Adds the primitive counts of the calls with type 2, the line type. A kind that sends twelve
    // lines in one call and one that sends them in twelve calls therefore both give 12.
    std::size_t Lines() const
    {
        std::size_t n = 0;
        for (const Drawn& d : calls)
            n += d.type == 2 ? d.count : 0;
        return n;
    }
    std::vector<Drawn> calls;
};

// The origin is written after SetOutside, so the position ends up with exactly these coordinates
// whatever that call does to the frame. A different blockX puts the point in another block.
Position At(float x, float y, float z, std::uint8_t blockX = 10)
{
    Position p;
    p.SetOutside(1, blockX, 20, 0);
    p.frame.origin = Vec3(x, y, z);
    return p;
}

// The sink and the scene transforms are global state, so they are reset on both sides of each test
// and nothing carries over from one to the next.
class DebugShapeDrawTest : public ::testing::Test {
protected:
    DebugShapeDrawTest()
    {
        ResetSceneTransformState();
        SetDebugDrawSink(&sink);
    }
    ~DebugShapeDrawTest() override
    {
        // The global sink must be cleared here, while the member is still alive; otherwise it
        // would point at a destroyed object.
        SetDebugDrawSink(nullptr);
        ResetSceneTransformState();
    }
    ShapeSink sink;
    const DebugColour red{1, 0, 0, 1};
};

TEST_F(DebugShapeDrawTest, aLineEndsAtTheSecondPositionSeenFromTheFirstBlock)
{
    DrawDebugLine(At(1, 2, 3), At(4, 5, 6, 11), red, true);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].type, 2u);
    EXPECT_FLOAT_EQ(sink.calls[0].vertices[0].x, 1.0f);
    // The second point lies one block further along x (11 against 10), and a block is 160 units
    // wide, so its x becomes 4 + 160 = 164. Its z stays 6.
    EXPECT_FLOAT_EQ(sink.calls[0].vertices[1].x, 164.0f);
    EXPECT_FLOAT_EQ(sink.calls[0].vertices[1].z, 6.0f);
}

TEST_F(DebugShapeDrawTest, eachKindDrawsItsPrimitives)
{
    DrawDebugBox(At(0, 0, 0), Vec3(1, 2, 3), red);
    EXPECT_EQ(sink.Lines(), 12u);
    sink.calls.clear();
    DrawDebugSegment(At(0, 0, 0), true, true, false, Vec3(0, 0, 0), Vec3(0, 0, 4), red);
    EXPECT_EQ(sink.Lines(), 3u); // the arrow head's two strokes and the segment
    sink.calls.clear();
    DrawDebugPath({At(0, 0, 0), At(1, 0, 0), At(2, 0, 0)}, red);
    EXPECT_EQ(sink.Lines(), 2u);
    EXPECT_EQ(sink.calls.size(), 5u); // three spheres and two lines
    sink.calls.clear();
    // A sphere with a radius of 0.0001 and a mesh without faces must not reach the sink at all,
    // not even as empty calls.
    DrawDebugSphere(At(0, 0, 0), Vec3(), 0.0001f, red, true);
    DrawDebugMesh(At(0, 0, 0), {Vec3(0, 0, 0)}, {}, red);
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(DebugShapeDrawTest, aCapsuleInTheDefaultColourIsGreenBlueAndRed)
{
    // Takes the first vertex colour of each recorded call in drawing order, then empties the sink
    // so that the next use sees only its own calls.
    auto firstColours = [this] {
        std::vector<std::uint32_t> colours;
        for (const Drawn& d : sink.calls)
            colours.push_back(d.vertices.empty() ? 0u : d.vertices[0].colour);
        sink.calls.clear();
        return colours;
    };
    DrawDebugCapsule(At(0, 0, 0), Vec3(), 2.0f, 0.5f, DebugColour{});
    const std::vector<std::uint32_t> defaults = firstColours();
    ASSERT_EQ(defaults.size(), 3u);
    // The expected colours come from drawing the same three primitives directly, which avoids
    // repeating the packing of a colour into 32 bits. The order matters: the green sphere, the
    // blue one, then the red cylinder.
    DebugDraw::Sphere(Vec3(), 1.0f, DebugColour{0, 1, 0, 1}, true, true, true, false);
    DebugDraw::Sphere(Vec3(), 1.0f, DebugColour{0, 0, 1, 1}, true, true, true, false);
    DebugDraw::Cylinder(Vec3(), 1.0f, 1.0f, DebugColour{1, 0, 0, 1}, true, true, true);
    EXPECT_EQ(defaults, firstColours());
    DrawDebugCapsule(At(0, 0, 0), Vec3(), 2.0f, 0.5f, red);
    const std::vector<std::uint32_t> coloured = firstColours();
    ASSERT_EQ(coloured.size(), 3u);
    EXPECT_EQ(coloured[0], coloured[1]);
    EXPECT_EQ(coloured[1], coloured[2]);
}

TEST_F(DebugShapeDrawTest, meshFacesNamingMissingVerticesAreSkipped)
{
    const std::vector<Vec3> vertices{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
    // The second face names vertex 7 of a list of three and is dropped whole, including its valid
    // edge from 0 to 1. What remains is three edges and one filled call.
    DrawDebugMesh(At(0, 0, 0), vertices, {{0, 1, 2}, {0, 1, 7}}, red);
    EXPECT_EQ(sink.Lines(), 3u);
    std::size_t filled = 0;
    for (const Drawn& d : sink.calls)
        filled += d.type != 2;
    EXPECT_EQ(filled, 1u);
}

} // namespace debug_shape_draw_test
