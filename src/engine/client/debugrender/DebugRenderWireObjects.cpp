/*
 * Reads, writes, draws and registers the debug shapes that cross the wire, and carries them in a
 * message. Each shape's Serialize is one field list used in both directions, and its Draw converts
 * the stored colour and hands the fields to a shape routine. On arrival the message reads a shape
 * by class id, keeps it only if its class is on the list in IsDebugShapeClass, and Execute then
 * passes it to the queue.
 */
#include "engine/client/debugrender/DebugRenderWireObjects.h"

#include <bit>
#include <new>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/time/Clock.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace debug_wire_detail {

// Smallest stored size of one element, which WireList uses to judge a count before it allocates.
// These are lower bounds: a position can take more than its flag byte, so a larger figure would
// reject good lists.
constexpr std::uint32_t kWirePositionBytes = 1; // the flag byte alone
constexpr std::uint32_t kWireVertexBytes = 12;
constexpr std::uint32_t kWireTriangleBytes = 6;
constexpr std::uint32_t kWirePointBytes = kWirePositionBytes + 4;

void WirePosition(Archive& archive, Position& position)
{
    // Once the archive has failed the position keeps its old value, so callers can chain fields
    // without checking after each one.
    if (!archive.IsInError()) position.SerializeCompact(archive);
}

void WireVec3(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

void WireColour(Archive& archive, Color& colour)
{
    if (!archive.IsInError()) colour.Serialize(archive);
}

void WireWord(Archive& archive, std::uint32_t& word)
{
    if (!archive.IsInError()) archive.SerializeUInt32(word);
}

// A list behind its 32-bit count. A count the bytes left cannot hold records E_FAIL and reads
// nothing more; elements are read until the archive reports an error.
template <class Item, class Each>
void WireList(Archive& archive, std::vector<Item>& list, std::uint32_t itemBytes, Each each)
{
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (Item& item : list)
            each(archive, item);
        return;
    }
    // Dividing the bytes left, instead of multiplying the count, cannot overflow 32 bits. With 100
    // bytes left and points of at least 5 bytes, a count of 20 passes and 21 fails before anything
    // is allocated.
    if (count > archive.GetBytesLeft() / itemBytes) {
        archive.SetError(E_FAIL);
        list.clear();
        return;
    }
    list.clear();
    list.resize(count);
    for (Item& item : list) {
        each(archive, item);
        // An error part way leaves the list at its full count with the remaining elements
        // default-built, so the caller has to check the archive before using it.
        if (archive.IsInError()) return;
    }
}

template <class Kind> void RegisterWireClass()
{
    RegisterClassFactoryOnce<Kind>(Kind::ClassId);
    SerializableClassRegistry::RegisterFor(IDebugRenderObject::InterfaceId, Kind::ClassId);
}

NetMessage* CreateDebugRenderObjectMessage(MessageFactory&)
{
    return new (std::nothrow) DebugRenderObjectMessage();
}

// A position moved by an offset in its own block coordinates.
Position Shifted(const Position& at, const Vec3& by)
{
    Position moved = at;
    moved.frame.origin = at.frame.origin + by;
    return moved;
}

} // namespace debug_wire_detail

using namespace debug_wire_detail;

DebugColour ToDebugColour(const Color& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

Color FromDebugColour(const DebugColour& colour)
{
    return Color(colour[0], colour[1], colour[2], colour[3]);
}

// --- The classes -----------------------------------------------------------------------------

void DebugRenderSegment::Serialize(Archive& archive)
{
    // The order of these calls is the wire layout, and the same calls read and write, so swapping
    // two of them breaks exchange with a peer that uses the old order.
    WirePosition(archive, position);
    WirePosition(archive, end);
    WireColour(archive, colour);
    SerializeByteField(archive, depthTest);
    SerializeFloatField(archive, lifetime);
}

void DebugRenderSegment::Draw()
{
    DrawDebugLine(position, end, ToDebugColour(colour), depthTest != 0);
}

void DebugRenderVectorShape::Serialize(Archive& archive)
{
    WirePosition(archive, position);
    WireVec3(archive, vector);
    WireColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugRenderVectorShape::Draw()
{
    DrawDebugVector(position, vector, ToDebugColour(colour));
}

void DebugRenderVectorShape::Set(const Position& at, const Vec3& v, const DebugColour& c, float life)
{
    position = at;
    vector = v;
    colour = FromDebugColour(c);
    lifetime = life;
}

void DebugRenderBox::Serialize(Archive& archive)
{
    WirePosition(archive, position);
    // Draw does not read the flags, but they still have to travel: leaving them out would shift
    // every field after them.
    for (std::uint8_t& f : flags)
        SerializeByteField(archive, f);
    WireVec3(archive, minimum);
    WireVec3(archive, maximum);
    WireColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugRenderBox::Draw()
{
    // Corners become a centre and half extents, which is what DrawDebugBox takes: minimum (1, 1,
    // 0) and maximum (3, 5, 2) give centre (2, 3, 1) and half extents (1, 2, 1).
    const Vec3 centre = (minimum + maximum) * 0.5f;
    DrawDebugBox(Shifted(position, centre), (maximum - minimum) * 0.5f, ToDebugColour(colour));
}

void DebugRenderBox::Set(const Position& at, const Vec3& first, const Vec3& second, const DebugColour& c, float life)
{
    position = at;
    minimum = first;
    maximum = second;
    colour = FromDebugColour(c);
    lifetime = life;
}

void DebugRenderVectorRecord::Serialize(Archive& archive)
{
    WirePosition(archive, position);
    WireVec3(archive, vector);
    WireWord(archive, first);
    WireWord(archive, second);
    WireColour(archive, colour);
    SerializeFloatField(archive, lifetime);
    SerializeDoubleField(archive, expiry);
}

void DebugRenderVectorRecord::Draw()
{
    // The words are float bit patterns kept as integers; 0x3F800000 in the first word draws a
    // height of 1.0.
    DrawDebugCapsule(position, vector, std::bit_cast<float>(first), std::bit_cast<float>(second),
                     ToDebugColour(colour));
}

void DebugRenderVectorCount::Serialize(Archive& archive)
{
    WirePosition(archive, position);
    WireVec3(archive, vector);
    WireWord(archive, word);
    WireColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugRenderVectorCount::Draw()
{
    // The word travels with the object but plays no part in drawing.
    DrawDebugBox(position, vector, ToDebugColour(colour));
}

void DebugRenderVectorCountFlag::Serialize(Archive& archive)
{
    WirePosition(archive, position);
    WireVec3(archive, vector);
    WireWord(archive, word);
    WireColour(archive, colour);
    SerializeByteField(archive, flag);
    SerializeFloatField(archive, lifetime);
}

float DebugRenderVectorCountFlag::Radius() const
{
    // Reinterprets the bits and does not convert the number: 0x3F000000 is a radius of 0.5, while
    // the integer 1 would be a vanishingly small one.
    return std::bit_cast<float>(word);
}

void DebugRenderVectorCountFlag::Draw()
{
    DrawDebugSphere(position, vector, Radius(), ToDebugColour(colour), flag != 0);
}

void DebugRenderVectorCountFlag::Set(const Position& at, const Vec3& v, std::uint32_t w, const DebugColour& c,
                                     std::uint32_t flagValue, float life)
{
    position = at;
    vector = v;
    word = w;
    colour = FromDebugColour(c);
    // Testing against zero before narrowing matters: a flag value of 256 cut to a byte would
    // become 0, whereas here it becomes 1.
    flag = flagValue != 0 ? 1 : 0;
    lifetime = life;
}

void DebugRenderPointList::Serialize(Archive& archive)
{
    WirePosition(archive, position);
    WireList(archive, points, kWirePointBytes, [](Archive& a, DebugRenderPoint& point) {
        WirePosition(a, point.position);
        WireColour(a, point.colour);
    });
    SerializeFloatField(archive, lifetime);
}

void DebugRenderPointList::Draw()
{
    // Each point uses its own position and colour and is drawn without depth test; the position of
    // the list itself is not used for drawing.
    for (const DebugRenderPoint& point : points)
        DrawDebugSphere(point.position, Vec3(), kPointRadius, ToDebugColour(point.colour), false);
}

void DebugRenderPositionList::Serialize(Archive& archive)
{
    WireList(archive, positions, kWirePositionBytes, &WirePosition);
    WireColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugRenderPositionList::Draw()
{
    DrawDebugPath(positions, ToDebugColour(colour));
}

void DebugRenderMesh::Serialize(Archive& archive)
{
    WireList(archive, vertices, kWireVertexBytes, &WireVec3);
    WireList(archive, triangles, kWireTriangleBytes, [](Archive& a, DebugMeshFace& triangle) {
        // Indices are taken as read, without comparing them with the vertex count; DrawDebugMesh
        // skips a triangle that points past the vertices.
        for (std::uint16_t& index : triangle)
            SerializeUInt16Field(a, index);
    });
    WirePosition(archive, position);
    WireColour(archive, colour);
    SerializeFloatField(archive, lifetime);
}

void DebugRenderMesh::Draw()
{
    DrawDebugMesh(position, vertices, triangles, ToDebugColour(colour));
}

// --- Registration ----------------------------------------------------------------------------

bool IsDebugShapeClass(REFCLSID classId)
{
    // This list has to match RegisterDebugShapeFactories: a class registered there but absent here
    // is refused when DebugRenderObjectMessage reads it.
    for (const CLSID& kind : {DebugRenderSegment::ClassId, DebugRenderVectorShape::ClassId, DebugRenderBox::ClassId,
                              DebugRenderVectorRecord::ClassId, DebugRenderVectorCount::ClassId,
                              DebugRenderVectorCountFlag::ClassId, DebugRenderPointList::ClassId,
                              DebugRenderPositionList::ClassId, DebugRenderMesh::ClassId})
        if (kind == classId) return true;
    return false;
}

void RegisterDebugShapeFactories()
{
    RegisterWireClass<DebugRenderSegment>();
    RegisterWireClass<DebugRenderVectorShape>();
    RegisterWireClass<DebugRenderBox>();
    RegisterWireClass<DebugRenderVectorRecord>();
    RegisterWireClass<DebugRenderVectorCount>();
    RegisterWireClass<DebugRenderVectorCountFlag>();
    RegisterWireClass<DebugRenderPointList>();
    RegisterWireClass<DebugRenderPositionList>();
    RegisterWireClass<DebugRenderMesh>();
}

// --- Message 0xA1 ----------------------------------------------------------------------------

HRESULT DebugRenderObjectMessage::Execute(MessageTarget* target)
{
    if (!object) return E_FAIL;
    DebugRenderObjects* queue = GetDebugRenderObjects();
    if (queue == nullptr) return E_FAIL;
    const InstanceID owner = target != nullptr ? InstanceID(target->GetAddress()) : kInvalidEntityInstanceID;
    queue->AddServerObject(object.Get(), handle, owner);
    // Gives back the reference that came with the queue pointer; the earlier returns hold no queue
    // and have nothing to release.
    queue->Release();
    return S_OK;
}

void DebugRenderObjectMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsWriting()) {
        SerializeInterface(archive, object);
        SerializeGuidRecord(archive, handle);
        return;
    }
    // Reading goes into locals first, so the members change only after object and handle have both
    // been read.
    InterfaceHolder<IDebugRenderObject> readObject;
    GUID readHandle{};
    if (!archive.IsInError()) {
        // Only the nine classes may be created here: any other class id fails the read.
        SerializeInterface(archive, readObject);
        // A missing object is refused as well, so a successful read leaves Execute an object to
        // work with. The null test has to come before GetClassID is called through the holder.
        if (!archive.IsInError() && (!readObject || !IsDebugShapeClass(*readObject->GetClassID())))
            archive.SetError(kMsgDecodeFailed);
    }
    if (!archive.IsInError()) SerializeGuidRecord(archive, readHandle);
    if (archive.IsInError()) return;
    object = std::move(readObject);
    handle = readHandle;
}

void RegisterDebugRenderObjectMessage()
{
    MessageFactory::Instance().Register(DebugRenderObjectMessage::kTypeId, &CreateDebugRenderObjectMessage);
}
