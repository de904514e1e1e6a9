/*
 * Stores and draws the client's debug shapes. Each Serialize names its fields once for both
 * reading and writing, so the order of its calls is the stored layout, and moving a line changes
 * the format. Small helpers handle positions, vectors, colours and lists, and a failure stays on
 * the archive instead of being returned, so a caller has to check the archive afterwards. Draw
 * passes the fields to the matching drawing routine; the triangle list instead builds a mesh and
 * keeps it.
 */
#include "engine/client/debugrender/DebugShapes.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/time/Clock.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace debug_shapes_detail {

// Smallest stored sizes of list items, for checking counts before allocating.
constexpr std::uint32_t kMinPositionBytes = 1; // the flag byte alone
constexpr std::uint32_t kVertexBytes = 12;
constexpr std::uint32_t kFaceBytes = 6;
// Three corners of three floats and a colour of four floats: 36 + 16 = 52 bytes.
constexpr std::uint32_t kColouredTriangleBytes = 3 * 12 + 16;

void SerializeShapePosition(Archive& archive, Position& position)
{
    // Once the archive is in error the position keeps the value it had.
    if (!archive.IsInError()) position.SerializeCompact(archive);
}

void SerializeShapeVec3(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

void SerializeShapeColour(Archive& archive, DebugColour& colour)
{
    for (float& c : colour)
        SerializeFloatField(archive, c);
}

// The 32-bit count of a list; reading refuses a count the bytes left cannot hold.
bool SerializeShapeCount(Archive& archive, std::uint32_t& count, std::uint32_t itemBytes)
{
    if (archive.IsInError() || archive.SerializeUInt32(count) == nullptr) return false;
    // Dividing the bytes left avoids the overflow that count * itemBytes could have. With 100
    // bytes left and 12-byte vertices, 100 / 12 = 8, so a count of 8 passes and 9 sets the error
    // before anything is allocated.
    if (archive.IsReading() && count > archive.GetBytesLeft() / itemBytes) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

// A list of items stored one after another behind their count; a read replaces the list
// only when every item arrived.
template <class Item, class Each>
void SerializeShapeList(Archive& archive, std::vector<Item>& list, std::uint32_t itemBytes, Each each)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (!SerializeShapeCount(archive, count, itemBytes)) return;
    if (archive.IsWriting()) {
        for (Item& item : list)
            each(archive, item);
        return;
    }
    // Items are read into a list of their own, so an error halfway returns with the caller's list
    // untouched. A stored count of zero is a good read and leaves the caller's list empty.
    std::vector<Item> read(count);
    for (Item& item : read) {
        each(archive, item);
        if (archive.IsInError()) return;
    }
    list.swap(read);
}

} // namespace debug_shapes_detail

using namespace debug_shapes_detail;

// --- The kinds -------------------------------------------------------------------------------

void DebugLineObject::Serialize(Archive& archive)
{
    SerializeShapePosition(archive, from);
    SerializeShapePosition(archive, to);
    SerializeShapeColour(archive, colour);
    SerializeByteField(archive, depthTest);
    SerializeFloatField(archive, lifetime);
}

void DebugLineObject::Draw()
{
    DrawDebugLine(from, to, colour, depthTest != 0);
}

void DebugVectorObject::Serialize(Archive& archive)
{
    SerializeShapePosition(archive, position);
    SerializeShapeVec3(archive, direction);
    SerializeShapeColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugVectorObject::Draw()
{
    DrawDebugVector(position, direction, colour);
}

void DebugSegmentObject::Serialize(Archive& archive)
{
    SerializeShapePosition(archive, position);
    SerializeByteField(archive, depthTest);
    // Not drawn, but it holds the second of the four flag bytes; leaving it out would make a
    // reader take arrow from the wrong byte.
    SerializeByteField(archive, reserved);
    SerializeByteField(archive, arrow);
    SerializeByteField(archive, localFrame);
    SerializeShapeVec3(archive, start);
    SerializeShapeVec3(archive, end);
    SerializeShapeColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugSegmentObject::Draw()
{
    DrawDebugSegment(position, depthTest != 0, arrow != 0, localFrame != 0, start, end, colour);
}

void DebugSphereObject::Serialize(Archive& archive)
{
    SerializeShapePosition(archive, position);
    SerializeShapeVec3(archive, offset);
    SerializeFloatField(archive, radius);
    SerializeShapeColour(archive, colour);
    SerializeByteField(archive, depthTest);
    SerializeFloatField(archive, lifetime);
}

void DebugSphereObject::Draw()
{
    DrawDebugSphere(position, offset, radius, colour, depthTest != 0);
}

void DebugCapsuleObject::Serialize(Archive& archive)
{
    SerializeShapePosition(archive, position);
    SerializeShapeVec3(archive, base);
    SerializeFloatField(archive, height);
    SerializeFloatField(archive, radius);
    SerializeShapeColour(archive, colour);
    SerializeFloatField(archive, lifetime);
    // A read replaces the expiry here, while the other kinds leave theirs as it was.
    SerializeDoubleField(archive, expiry);
}

void DebugCapsuleObject::Draw()
{
    DrawDebugCapsule(position, base, height, radius, colour);
}

void DebugBoxObject::Serialize(Archive& archive)
{
    SerializeShapePosition(archive, position);
    SerializeShapeVec3(archive, size);
    // Part of the layout though nothing draws it: without these four bytes the colour and lifetime
    // would be read from the wrong place.
    archive.SerializeUInt32(boxValue);
    SerializeShapeColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugBoxObject::Draw()
{
    DrawDebugBox(position, size, colour);
}

void DebugPathObject::Serialize(Archive& archive)
{
    // The stored length of a position varies, so the one-byte minimum only bounds the count. A
    // list that passes that check can still run out of bytes, and then the old positions stay.
    SerializeShapeList(archive, positions, kMinPositionBytes, &SerializeShapePosition);
    SerializeShapeColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugPathObject::Draw()
{
    DrawDebugPath(positions, colour);
}

void DebugMeshObject::Serialize(Archive& archive)
{
    // Unlike the other kinds with a position, the mesh stores its lists first and the position
    // after them. Indices are not compared with the vertex count here; DrawDebugMesh skips the
    // faces that reach beyond it.
    SerializeShapeList(archive, vertices, kVertexBytes, &SerializeShapeVec3);
    SerializeShapeList(archive, faces, kFaceBytes, [](Archive& a, DebugMeshFace& face) {
        for (std::uint16_t& index : face)
            SerializeUInt16Field(a, index);
    });
    SerializeShapePosition(archive, position);
    SerializeShapeColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugMeshObject::Draw()
{
    DrawDebugMesh(position, vertices, faces, colour);
}

DebugTriangleListObject::~DebugTriangleListObject()
{
    // The mesh exists only if a draw managed to build it; this gives back the reference the object
    // has held since then.
    if (m_mesh != nullptr) m_mesh->Release();
}

void DebugTriangleListObject::Serialize(Archive& archive)
{
    SerializeShapePosition(archive, position);
    SerializeShapeList(archive, triangles, kColouredTriangleBytes, [](Archive& a, ColouredTriangle& triangle) {
        Polygon& corners = triangle.triangle;
        const bool reading = a.IsReading();
        // The three corners are appended below, so the polygon has to be empty first. On writing
        // it is left alone, and corners after the third are not stored.
        if (reading) corners.Clear();
        for (std::size_t i = 0; i < 3; ++i) {
            // A triangle always stores three corners; missing ones travel as zero.
            Vec3 corner = !reading && i < corners.Count() ? corners.At(i) : Vec3();
            SerializeShapeVec3(a, corner);
            if (reading) corners.Append(corner);
        }
        SerializeFloatField(a, triangle.colour.r);
        SerializeFloatField(a, triangle.colour.g);
        SerializeFloatField(a, triangle.colour.b);
        SerializeFloatField(a, triangle.colour.a);
    });
    SerializeFloatField(archive, lifetime);
}

void DebugTriangleListObject::Draw()
{
    // The mesh is built from the triangles as they are at the first successful build and then
    // reused, so triangles read or changed later do not alter it. A failed build leaves the
    // pointer null, which is what makes the next draw try again.
    if (m_mesh == nullptr) m_mesh = BuildColouredTriangleMesh(triangles);
    if (m_mesh == nullptr) return;
    BeginDebugShape(position);
}

