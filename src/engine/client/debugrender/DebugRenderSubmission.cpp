#include "engine/client/debugrender/DebugRenderSubmission.h"

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "net/message/MessageFactory.h"

namespace debugsubmission_detail {

template <class Kind> Kind* CreateShape()
{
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
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        handle = owner != nullptr ? queue->AddEntityObject(shape, *owner, nullptr) : queue->AddObject(shape, nullptr);
        queue->Release();
    }
    shape->Release();
    return handle;
}

DebugObjectHandle VectorShape(const InstanceID* owner, const Position& at, const Vec3& vector,
                              const DebugColour& colour, float lifetime)
{
    DebugVectorObject* shape = CreateShape<DebugVectorObject>();
    if (shape == nullptr) return DebugObjectHandle{};
    shape->position = at;
    shape->direction = vector;
    shape->colour = colour;
    shape->lifetime = lifetime;
    return Submit(shape, owner);
}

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
    return VectorShape(&owner, at, vector, colour, lifetime);
}

DebugObjectHandle AddOwnedDebugPositionList(InstanceID owner, const std::vector<Position>& positions,
                                            const DebugColour& colour, float lifetime)
{
    DebugPathObject* shape = CreateShape<DebugPathObject>();
    if (shape == nullptr) return DebugObjectHandle{};
    shape->positions = positions;
    shape->colour = colour;
    shape->lifetime = lifetime;
    return Submit(shape, &owner);
}

void AppendDebugMeshGeometry(DebugMeshObject& mesh, const std::vector<platform::physkit::KitDisplayGeometry>& geometries)
{
    for (const platform::physkit::KitDisplayGeometry& geometry : geometries) {
        const std::size_t base = mesh.vertices.size();
        const Quaternion rotation(geometry.transform.rotation.w, geometry.transform.rotation.x,
                                  geometry.transform.rotation.y, geometry.transform.rotation.z);
        const Vec3 origin(geometry.transform.position.x, geometry.transform.position.y, geometry.transform.position.z);
        for (const platform::physkit::KitVector& v : geometry.vertices)
            mesh.vertices.push_back(rotation.Rotate(Vec3(v.x, v.y, v.z)) + origin);
        for (std::size_t t = 0; t + 2 < geometry.indices.size(); t += 3) {
            DebugMeshFace face;
            for (int k = 0; k < 3; ++k) face[k] = static_cast<std::uint16_t>(geometry.indices[t + k] + base);
            mesh.faces.push_back(face);
        }
    }
}

DebugObjectHandle AddDebugShapeMesh(const Position& at, const platform::physkit::KitShape& shape,
                                    const DebugColour& colour, float lifetime)
{
    DebugMeshObject* mesh = CreateShape<DebugMeshObject>();
    if (mesh == nullptr) return DebugObjectHandle{};
    std::vector<platform::physkit::KitDisplayGeometry> geometries;
    geometries.reserve(10);
    platform::physkit::BuildShapeDisplay(shape, geometries);
    AppendDebugMeshGeometry(*mesh, geometries);
    mesh->position = at;
    mesh->colour = colour;
    mesh->lifetime = lifetime;
    return Submit(mesh, nullptr);
}

void RemoveDebugObject(const DebugObjectHandle& handle)
{
    if (DebugRenderObjects* queue = GetDebugRenderObjects()) {
        queue->RemoveByGUID(handle);
        queue->Release();
    }
}

HRESULT DebugRenderRemoveMessage::Execute(MessageTarget*)
{
    RemoveDebugObject(handle);
    return S_OK;
}

void DebugRenderRemoveMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    GUID read = handle;
    if (SerializeGuidRecord(archive, read) && !archive.IsInError()) handle = read;
}

void RegisterDebugRenderRemoveMessage()
{
    MessageFactory::Instance().Register(DebugRenderRemoveMessage::kTypeId, &CreateDebugRenderRemoveMessage);
}
