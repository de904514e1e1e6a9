/*
 * Ties an optional render mesh to a polygon geometry object and passes the object's archive,
 * dependency, load and unload steps on to it. The object holds one reference to the mesh and gives
 * it up in the destructor, in Reset, or when it reads a record that has no mesh. With no mesh, the
 * load, resolve and unload steps succeed.
 */
#include "engine/client/render/mesh/MeshCarryingDescription.h"

#include <new>

#include "core/serialize/Archive.h"
#include "engine/client/render/mesh/RenderMesh.h"

MeshCarryingDescription::~MeshCarryingDescription()
{
    if (mesh != nullptr) mesh->Release();
}

void MeshCarryingDescription::Serialize(Archive& archive)
{
    PolygonGeometryObject::Serialize(archive);
    if (archive.IsInError()) return;
    bool present = mesh != nullptr;
    if (archive.SerializeBool(present) == nullptr) return;
    if (!present) {
        if (archive.IsReading() && mesh != nullptr) {
            mesh->Release();
            mesh = nullptr;
        }
        return;
    }
    // A mesh that is already there is read into in place; only a missing one is allocated.
    if (archive.IsReading() && mesh == nullptr) {
        mesh = new (std::nothrow) RenderMesh();
        if (mesh == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    mesh->Serialize(archive);
}

void MeshCarryingDescription::CollectDependencies(DataIDSet& set)
{
    properties.CollectDependencies(set);
    if (mesh != nullptr) mesh->CollectDependencies(set);
}

bool MeshCarryingDescription::Activate()
{
    // Resolve runs even when OnLoad failed; the kept result still makes the answer false.
    const bool loaded = OnLoad();
    return Resolve() && loaded;
}

bool MeshCarryingDescription::OnLoad()
{
    return mesh == nullptr || mesh->OnLoad();
}

bool MeshCarryingDescription::Resolve()
{
    return mesh == nullptr || mesh->Resolve();
}

bool MeshCarryingDescription::Unload()
{
    return mesh == nullptr || mesh->Unload();
}

void MeshCarryingDescription::Reset()
{
    if (mesh != nullptr) mesh->Release();
    mesh = nullptr;
}
