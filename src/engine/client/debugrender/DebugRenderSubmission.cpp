/*
 * Builds debug shapes for other engine code and hands them to the queue, answering with the GUID
 * that can later remove them. The add functions share one path: CreateShape gets an instance from
 * the service registry, the fields are filled, and Submit queues it and drops the creator's
 * reference. The fields have to be set before Submit, because queueing starts the shape at once.
 * The Install functions plug this drawing into the monitor, movement and detection code, and a
 * network message removes a shape by its handle. Without a registry or a queue nothing is drawn.
 */
#include "engine/client/debugrender/DebugRenderSubmission.h"

#include <bit>
#include <limits>

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/query/PhysicsDetect.h"
#include "net/message/MessageFactory.h"

namespace debugsubmission_detail {

template <class Kind> Kind* CreateShape()
{
    // The raw pointer is read back as IDebugRenderObject, the interface asked for, before the
    // downcast. That downcast is unchecked and relies on the class registered under Kind::ClassId
    // being Kind. The caller owns one reference.
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* raw = nullptr;
    if (registry == nullptr ||
        FAILED(registry->CreateInstance(Kind::ClassId, IDebugRenderObject::InterfaceId, nullptr, &raw)) ||
        raw == nullptr)
        return nullptr;
    return static_cast<Kind*>(static_cast<IDebugRenderObject*>(raw));
}

// Hands the shape to the queue (owned by the entity when one is given) and drops our reference.
DebugObjectHandle Submit(IDebugRenderObject* shape, const InstanceID* owner)
{
    DebugObjectHandle handle{};
    if (shape == nullptr) return handle;
    // The queue answers a GUID even when it drops the shape, so a filled handle does not prove
    // that the shape is queued. A missing queue leaves the handle zero.
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        handle = owner != nullptr ? queue->AddEntityObject(shape, *owner, nullptr) : queue->AddObject(shape, nullptr);
        queue->Release();
    }
    // Needed on both paths: the queue holds its own reference if it kept the shape, and otherwise
    // this one is the last.
    shape->Release();
    return handle;
}

DebugObjectHandle VectorShape(const InstanceID* owner, const Position& at, const Vec3& vector,
                              const DebugColour& colour, float lifetime)
{
    DebugRenderVectorShape* shape = CreateShape<DebugRenderVectorShape>();
    if (shape == nullptr) return DebugObjectHandle{};
    shape->Set(at, vector, colour, lifetime);
    return Submit(shape, owner);
}

DebugObjectHandle VectorCountFlag(const InstanceID* owner, const Position& at, const Vec3& vector,
                                  std::uint32_t word, const DebugColour& colour, std::uint32_t flag, float lifetime)
{
    DebugRenderVectorCountFlag* shape = CreateShape<DebugRenderVectorCountFlag>();
    if (shape == nullptr) return DebugObjectHandle{};
    shape->Set(at, vector, word, colour, flag, lifetime);
    return Submit(shape, owner);
}

DebugColour ColourOf(const float colour[4])
{
    return DebugColour{colour[0], colour[1], colour[2], colour[3]};
}

class SubmittedMoveDrawer final : public MoveDebugDrawer {
public:
    GUID DrawLine(const Position& from, const Position& to, const float colour[4], float duration) override
    {
        // The block displacement brings both origins into one frame. If it is 192 along x and the
        // origins are at 190 and 5, the line is 192 + 5 - 190 = 7 long.
        const Vec3 vector = from.BlockDisplacement(to) + to.frame.origin - from.frame.origin;
        return AddDebugVectorShape(from, vector, ColourOf(colour), duration);
    }
    GUID DrawSphere(const Position& centre, float radius, const float colour[4], float duration) override
    {
        // The radius travels as its bit pattern, so 1.0f becomes 0x3F800000; a numeric conversion
        // would lose the fraction.
        return AddDebugVectorCountFlag(centre, Vec3(), std::bit_cast<std::uint32_t>(radius), ColourOf(colour), 1,
                                       duration);
    }
    void Remove(const GUID& handle) override { RemoveDebugObject(handle); }
};

// Static storage keeps the pointer given to SetMoveDebugDrawer valid until the program shuts down.
SubmittedMoveDrawer g_moveDrawer;

NetMessage* CreateDebugRenderRemoveMessage(MessageFactory&)
{
    return new (std::nothrow) DebugRenderRemoveMessage();
}

} // namespace debugsubmission_detail

using namespace debugsubmission_detail;

DebugObjectHandle AddDebugVectorShape(const Position& at, const Vec3& vector, const DebugColour& colour,
                                      float lifetime)
{
    return VectorShape(nullptr, at, vector, colour, lifetime);
}

DebugObjectHandle AddOwnedDebugVectorShape(InstanceID owner, const Position& at, const Vec3& vector,
                                           const DebugColour& colour, float lifetime)
{
    // The address of the parameter is enough, since the id is copied into the wrapper before
    // Submit returns.
    return VectorShape(&owner, at, vector, colour, lifetime);
}

DebugObjectHandle AddOwnedDebugPositionList(InstanceID owner, const std::vector<Position>& positions,
                                            const DebugColour& colour, float lifetime)
{
    DebugRenderPositionList* shape = CreateShape<DebugRenderPositionList>();
    if (shape == nullptr) return DebugObjectHandle{};
    shape->positions = positions;
    shape->colour = FromDebugColour(colour);
    shape->lifetime = lifetime;
    return Submit(shape, &owner);
}

DebugObjectHandle AddDebugVectorCountFlag(const Position& at, const Vec3& vector, std::uint32_t word,
                                          const DebugColour& colour, std::uint32_t flag, float lifetime)
{
    return VectorCountFlag(nullptr, at, vector, word, colour, flag, lifetime);
}

DebugObjectHandle AddOwnedDebugVectorCountFlag(InstanceID owner, const Position& at, const Vec3& vector,
                                               std::uint32_t word, const DebugColour& colour, std::uint32_t flag,
                                               float lifetime)
{
    return VectorCountFlag(&owner, at, vector, word, colour, flag, lifetime);
}

DebugObjectHandle AddOwnedDebugPointList(InstanceID owner, const Position& at,
                                         const std::vector<DebugRenderPoint>& points, float lifetime)
{
    DebugRenderPointList* shape = CreateShape<DebugRenderPointList>();
    if (shape == nullptr) return DebugObjectHandle{};
    shape->position = at;
    shape->points = points;
    shape->lifetime = lifetime;
    return Submit(shape, &owner);
}

void AppendDebugMeshGeometry(DebugRenderMesh& mesh, const std::vector<platform::physkit::KitDisplayGeometry>& geometries)
{
    for (const platform::physkit::KitDisplayGeometry& geometry : geometries) {
        // Indices count from the start of their own geometry, so they are shifted by the vertices
        // already in the mesh. After a first geometry of 8 vertices, the triangle 0, 1, 2 becomes
        // 8, 9, 10. The base has to be taken before the new vertices go in.
        const std::size_t base = mesh.vertices.size();
        const Quaternion rotation(geometry.transform.rotation.w, geometry.transform.rotation.x,
                                  geometry.transform.rotation.y, geometry.transform.rotation.z);
        const Vec3 origin(geometry.transform.position.x, geometry.transform.position.y, geometry.transform.position.z);
        // Rotating first and moving second applies each geometry's own transform, so that all of
        // them share the mesh's space.
        for (const platform::physkit::KitVector& v : geometry.vertices)
            mesh.vertices.push_back(rotation.Rotate(Vec3(v.x, v.y, v.z)) + origin);
        // Only whole triples become faces: 7 indices give two triangles and the last index is
        // ignored. Adding to t, not subtracting from the size, avoids an unsigned wrap when there
        // are no indices.
        for (std::size_t t = 0; t + 2 < geometry.indices.size(); t += 3) {
            DebugMeshFace face;
            for (int k = 0; k < 3; ++k) face[k] = static_cast<std::uint16_t>(geometry.indices[t + k] + base);
            mesh.triangles.push_back(face);
        }
    }
}

DebugObjectHandle AddDebugShapeMesh(const Position& at, const platform::physkit::KitShape& shape,
                                    const DebugColour& colour, float lifetime)
{
    DebugRenderMesh* mesh = CreateShape<DebugRenderMesh>();
    if (mesh == nullptr) return DebugObjectHandle{};
    std::vector<platform::physkit::KitDisplayGeometry> geometries;
    geometries.reserve(10);
    platform::physkit::BuildShapeDisplay(shape, geometries);
    AppendDebugMeshGeometry(*mesh, geometries);
    mesh->position = at;
    mesh->colour = FromDebugColour(colour);
    mesh->lifetime = lifetime;
    return Submit(mesh, nullptr);
}

void RemoveDebugObject(const DebugObjectHandle& handle)
{
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        // The handle of a shape that has already expired is not found and leaves a suppression,
        // which pruning clears later.
        queue->RemoveByGUID(handle);
        queue->Release();
    }
}

bool DrawMonitorDebugBox(const CellLocation& cell, const MonitorBox& box, GUID& handle)
{
    DebugRenderBox* shape = CreateShape<DebugRenderBox>();
    if (shape == nullptr) return false;
    Position at;
    at.AssignLocation(cell);
    // Clearing the origin after AssignLocation makes the box corners count from the cell's own
    // origin.
    at.frame.origin = Vec3();
    // Grey and nearly clear, and kept until the monitor removes it.
    shape->Set(at, box.minimum, box.maximum, DebugColour{0.5f, 0.5f, 0.5f, 0.13f}, std::numeric_limits<float>::max());
    shape->flags[0] = 1;
    shape->flags[1] = 0;
    shape->flags[2] = 1;
    // Submit would hide a missing queue behind a zero handle; this path reports it as false and
    // leaves the caller's handle untouched.
    DebugRenderObjects* queue = GetDebugRenderObjects();
    if (queue == nullptr) {
        shape->Release();
        return false;
    }
    handle = queue->AddObject(shape, nullptr);
    queue->Release();
    shape->Release();
    return true;
}

void InstallMonitorBoxDrawing()
{
    MonitorBoxDrawing drawing;
    // The GUID that draw writes is the one that remove takes, so the two hooks belong together.
    drawing.draw = &DrawMonitorDebugBox;
    drawing.remove = &RemoveDebugObject;
    SetMonitorBoxDrawing(drawing);
}

void InstallMoveDebugDrawing()
{
    SetMoveDebugDrawer(&g_moveDrawer);
}

namespace {

void DrawDetectBox(const Position& at, const AxisBox& box, const float colour[4], float seconds)
{
    DebugRenderBox* shape = CreateShape<DebugRenderBox>();
    if (shape == nullptr) return;
    shape->Set(at, box.minimum, box.maximum, DebugColour{colour[0], colour[1], colour[2], colour[3]}, seconds);
    // The handle is dropped, so the caller cannot remove the box by GUID; it stays until its
    // seconds run out or the queue is cleared.
    Submit(shape, nullptr);
}

void DrawDetectShape(const Position& at, const platform::physkit::KitShape& shape, const float colour[4],
                     float seconds)
{
    AddDebugShapeMesh(at, shape, DebugColour{colour[0], colour[1], colour[2], colour[3]}, seconds);
}

} // namespace

void InstallDetectDebugDrawing()
{
    DetectDebugDrawing drawing;
    drawing.box = &DrawDetectBox;
    drawing.shape = &DrawDetectShape;
    SetDetectDebugDrawing(drawing);
}

HRESULT DebugRenderRemoveMessage::Execute(MessageTarget*)
{
    // The target is not needed, as the queue is process-wide. S_OK comes back even when nothing
    // was removed.
    RemoveDebugObject(handle);
    return S_OK;
}

void DebugRenderRemoveMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    // Working on a copy means that a failed read leaves the handle as it was, while a write starts
    // from the current value.
    GUID read = handle;
    if (SerializeGuidRecord(archive, read) && !archive.IsInError()) handle = read;
}

void RegisterDebugRenderRemoveMessage()
{
    MessageFactory::Instance().Register(DebugRenderRemoveMessage::kTypeId, &CreateDebugRenderRemoveMessage);
}
